#include "menus/TitleOptionsBehavior.hpp"

#include "host/Clock.hpp"
#include "host/Speech.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "menus/PlayerSettings.hpp"

namespace {
/// The first character of a name, a capital when it is a plain letter ("léa" -> "l" stays "l" in its
/// own alphabet; "sam" -> "S").
std::string Initial(const std::string& name) {
    if (name.empty()) return "";
    std::size_t n = 1;
    while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
    std::string first = name.substr(0, n);
    if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z')
        first[0] = static_cast<char>(first[0] - 'a' + 'A');
    return first;
}
}  // namespace

void TitleOptionsBehavior::Awake() {
    // Before anything is drawn, so the first picture is already in the player's language.
    PlayerSettings::ApplyCurrentProfile();
}

void TitleOptionsBehavior::NextLanguage() {
    PlayerSettings::SetLanguage(language::NextLanguage(language::CurrentLanguage()));
}

void TitleOptionsBehavior::ReadAloudChanged(bool on) {
    PlayerSettings::SetReadAloud(on);
}

void TitleOptionsBehavior::Update() {
    // Asked every frame while it lasts: the answer should show as soon as it comes.
    const bool checking = host::Speech::Checking();
    if (checking != checking_ || host::Clock::Time() >= nextVoiceCheck_ ||
        shownLanguage_ != language::LanguageGeneration() || voices_ != host::Speech::VoicesGeneration()) {
        checking_ = checking;
        voices_ = host::Speech::VoicesGeneration();
        hasVoice_ = language::HasVoice(language::CurrentLanguage());
        nextVoiceCheck_ = host::Clock::Time() + voiceCheckSeconds;
    }
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (host::Button* b = sameAsLastTime_.Get()) {
        const bool offered = record && record->Settings().last.has_value();
        if (b->Object().ActiveSelf() != offered) b->Object().SetActive(offered);
    }
    if (host::Toggle* t = readAloud_.Get(); t && t->isOn != language::ReadAloudOn())
        t->SetIsOnWithoutNotify(language::ReadAloudOn());
    const std::string name = record ? record->Current().name : std::string();
    if (!shown_ || name != shownName_ || shownLanguage_ != language::LanguageGeneration() ||
        hasVoice_ != shownVoice_ || checking_ != shownChecking_)
        Show();
}

void TitleOptionsBehavior::Show() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    shown_ = true;
    shownName_ = record ? record->Current().name : std::string();
    shownLanguage_ = language::LanguageGeneration();
    shownVoice_ = hasVoice_;
    shownChecking_ = checking_;
    if (host::Button* chip = chip_.Get()) {
        // Without a record there is nobody to pick: the screen is as it always was.
        if (chip->Object().ActiveSelf() != (record != nullptr)) chip->Object().SetActive(record != nullptr);
        if (host::Label* l = chipCaption_.Get())
            l->text = language::Ellipsized(shownName_, chipNameWidth, l->fontSize, l->bold) + chipSuffix;
        if (host::Label* l = chipInitial_.Get()) l->text = Initial(shownName_);
        chip->accessibleName = language::Text(playerButtonKey, {{"name", shownName_}});
    }
    const std::string native(language::NativeName(language::CurrentLanguage()));
    if (host::Label* l = languageCaption_.Get()) l->text = native;
    if (host::Button* b = language_.Get())
        b->accessibleName = language::Text(languageButtonKey, {{"language", native}});
    if (host::Label* l = readAloudCaption_.Get()) {
        const float room = (readAloud_ ? readAloud_->size.x : l->size.x) - 16;
        l->text = language::InTwoLinesCut(language::Text(readAloudKey), room, l->fontSize, l->bold);
    }
    // Until the device knows, "no voice" would be said too soon.
    const std::string note = checking_   ? language::Text(checkingVoicesKey)
                             : hasVoice_ ? std::string()
                                         : language::Text(noVoiceKey);
    if (host::Label* l = voiceNote_.Get())
        l->text = note.empty() ? note : language::Ellipsized(note, l->size.x, l->fontSize, l->bold);
    // A screen reader hears what the switch is, and why it may not read yet.
    if (host::Toggle* t = readAloud_.Get())
        t->accessibleName =
            note.empty() ? language::Text(readAloudKey) : language::Text(readAloudKey) + ". " + note;
}
