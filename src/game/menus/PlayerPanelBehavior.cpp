/*
 * Runs the panel where players are picked, added, renamed, deleted, given settings or joined to a
 * class. One mode decides which section is visible and which taps count; SetMode switches sections
 * and refills the new one from the learning record. Adding, renaming and the steps of joining
 * share one text field, told apart by the adding flag and the join step. Update moves the sheet,
 * handles Escape and Enter, and redraws when the language or the current player changes. Closing
 * ends the mode at once, while the sheet still slides away.
 */
#include "menus/PlayerPanelBehavior.hpp"

#include <algorithm>
#include <cmath>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "host/Log.hpp"
#include "host/TextInput.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/RecordCsv.hpp"
#include "menus/PlayerSettings.hpp"
#include "path/FamilyColumn.hpp"
#include "sync/ServerAddress.hpp"
#include "sync/SyncService.hpp"

namespace {

// Looked up at each use instead of being held; the result can be null, so the operations test it
// before they start.
learning::LearningRecord* Record() {
    return learning::LearningRecord::Find();
}

void Show(const host::Ref<host::SceneObject>& o, bool shown) {
    if (host::SceneObject* object = o.Get(); object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

void Show(host::Selectable* s, bool shown) {
    if (s && s->Object().ActiveSelf() != shown) s->Object().SetActive(shown);
}

/// A name as a file name: the characters file systems refuse become "_".
std::string FileName(std::string name) {
    // Control characters are replaced too. The cast to unsigned keeps the bytes of accented
    // letters, which are 0x80 and above, from counting as below 0x20. "a/b?" becomes "a_b_".
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return name;
}

/// The end of `text` that fits `width`, after "…" when the start is cut: where typing goes on.
std::string TailThatFits(const std::string& text, float width, float fontSize, bool bold) {
    if (language::EstimatedWidth(text, fontSize, bold) <= width) return text;
    std::size_t from = 0;
    // Drops one character at a time from the front until the rest fits together with the ellipsis.
    // If nothing fits, the ellipsis alone is returned.
    while (from < text.size() &&
           language::EstimatedWidth(std::string_view(text).substr(from), fontSize, bold) +
                   language::EstimatedWidth("…", fontSize, bold) >
               width) {
        // After the first byte of a character, its UTF-8 continuation bytes (10xxxxxx) are skipped
        // as well, so the cut never splits a character.
        ++from;
        while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    }
    return "…" + text.substr(from);
}

}  // namespace

bool PlayerPanelBehavior::KeepsEscape() const {
    // The frame in which Escape was handled still counts, although the mode may already be Closed
    // by then. Otherwise the same key press could close the panel and also act on the screen
    // beneath.
    return mode_ != Mode::Closed || escapeFrame_ == host::Engine::Current().FrameCount();
}

std::vector<learning::Profile> PlayerPanelBehavior::Page(int page) {
    std::vector<learning::Profile> all = Record() ? Record()->Profiles() : std::vector<learning::Profile>{};
    // A negative page counts as the first, and a page past the end is empty. With five rows and 12
    // profiles, page 2 would start at index 10 and hold two.
    const std::size_t from = static_cast<std::size_t>(std::max(page, 0)) * kRows;
    if (from >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), from + kRows))};
}

int PlayerPanelBehavior::PageCount() {
    const std::size_t n = Record() ? Record()->Profiles().size() : 0;
    // Rounds up, so a partly filled page counts: 12 profiles on five rows would give (12 + 4) / 5
    // = 3. An empty list still has one page, which keeps the clamp in ShowList valid.
    return std::max<int>(1, static_cast<int>((n + kRows - 1) / kRows));
}

void PlayerPanelBehavior::OpenPlayers() {
    learning::LearningRecord* record = Record();
    if (!record || mode_ != Mode::Closed) return;
    // The page that holds the player now playing.
    const std::vector<learning::Profile> all = record->Profiles();
    const auto at = std::find_if(all.begin(), all.end(),
                                 [&](const learning::Profile& p) { return p.id == record->Current().id; });
    page_ = at == all.end() ? 0 : static_cast<int>((at - all.begin()) / kRows);
    // Cleared before Slide runs, so a panel reopened while sliding away turns round from where it
    // is instead of going on to hide itself.
    closing_ = false;
    Show(parts_.panel, true);
    if (host::Image* dim = parts_.dim.Get()) dim->raycastTarget = true;
    SetMode(Mode::List);
    // Places the sheet at once, so it does not wait for the next Update to leave its old position.
    Slide();
}

void PlayerPanelBehavior::ClosePlayers() {
    if (mode_ == Mode::Closed) return;
    host::TextInput::End();
    // Set directly, not through SetMode, as there is no section to fill. The panel object itself
    // stays active until Slide has brought the sheet all the way out and hides it.
    mode_ = Mode::Closed;
    closing_ = true;
    // The screen beneath takes taps again while the panel slides away.
    if (host::Image* dim = parts_.dim.Get()) dim->raycastTarget = false;
    Show(parts_.list, false);
    Show(parts_.naming, false);
    Show(parts_.confirming, false);
    Show(parts_.settings, false);
}

void PlayerPanelBehavior::PickRow(int row) {
    learning::LearningRecord* record = Record();
    // The row is looked up in the profiles last drawn, not in the record, so a tap means the name
    // that was on screen even if the record has changed since.
    if (!record || mode_ != Mode::List || row < 0 || row >= static_cast<int>(shownProfiles_.size())) return;
    if (record->Select(shownProfiles_[static_cast<std::size_t>(row)].id))
        PlayerSettings::ApplyCurrentProfile();
    // Closes even when the selection was refused; in that case the settings are not applied again.
    ClosePlayers();
}

void PlayerPanelBehavior::PreviousPage() {
    if (mode_ != Mode::List || page_ == 0) return;
    --page_;
    ShowList();
}

void PlayerPanelBehavior::NextPage() {
    if (mode_ != Mode::List || page_ + 1 >= PageCount()) return;
    ++page_;
    ShowList();
}

void PlayerPanelBehavior::BeginAdd() {
    if (mode_ == Mode::List) BeginNaming(true, "");
}

void PlayerPanelBehavior::BeginRename() {
    if (mode_ == Mode::List && Record()) BeginNaming(false, Record()->Current().name);
}

namespace {
// An address, a code or a fingerprint ("AB:CD:..." is 95 characters) all fit in this.
constexpr std::size_t kJoinFieldLength = 120;
}  // namespace

void PlayerPanelBehavior::BeginNaming(bool adding, const std::string& text) {
    adding_ = adding;
    // The join step has to be reset before SetMode and BeginEntry, because both read it to choose
    // the title, the length limit and the field's label.
    joinStep_ = JoinStep::None;
    problemKey_.clear();
    SetMode(Mode::Naming);
    BeginEntry(text);
}

void PlayerPanelBehavior::BeginEntry(const std::string& text) {
    const host::Image* field = parts_.nameField.Get();
    const bool joining = joinStep_ != JoinStep::None;
    // Also called from Update to move a running entry, so the limit and label are worked out from
    // the join step each time rather than passed in. Without a field the entry gets an empty
    // rectangle.
    host::TextInput::Begin(text, field ? field->ScreenRect() : host::Rect{},
                           joining ? kJoinFieldLength : kNameLength,
                           language::Text(joining ? joinAddressKey : nameFieldKey));
}

void PlayerPanelBehavior::BeginJoin() {
    classsync::SyncService* sync = classsync::SyncService::Find();
    if (mode_ != Mode::List || !Record() || !sync) return;
    adding_ = false;
    // An address accepted earlier is offered again; the service's suggestion is used while there
    // is none.
    AskJoin(JoinStep::Address, joinAddress_.empty() ? sync->suggestedServer : joinAddress_);
}

void PlayerPanelBehavior::AskJoin(JoinStep step, const std::string& text) {
    joinStep_ = step;
    if (mode_ != Mode::Naming) SetMode(Mode::Naming);
    // When the mode is already Naming, SetMode is skipped, so the title must be redrawn here to
    // match the new step.
    ShowNaming();
    BeginEntry(text);
}

// Takes the typed text as the answer to the current step and moves on: address, code, then a
// fingerprint if one is needed, then waiting for the service. A refused address stays on its step
// with a message.
void PlayerPanelBehavior::JoinNext() {
    classsync::SyncService* sync = classsync::SyncService::Find();
    const std::string typed = host::TextInput::Text();
    // Keeps the text along with the message key; Update drops the message as soon as the field
    // holds something else.
    auto refuse = [&](const std::string& key) {
        problemKey_ = key;
        refusedText_ = typed;
    };
    // A second Enter while an answer is awaited must not send another request.
    if (!sync || joinStep_ == JoinStep::Waiting) return;
    if (joinStep_ == JoinStep::Address) {
        if (!classsync::ParseServerAddress(typed).Ok()) return refuse(joinBadAddressKey);
        joinAddress_ = typed;
        problemKey_.clear();
        return AskJoin(JoinStep::Code, "");
    }
    if (joinStep_ == JoinStep::Code) {
        joinCode_ = typed;
        problemKey_.clear();
        // The fingerprint step comes up just for an https address when the service asks for one;
        // otherwise the code leads straight to the request with an empty fingerprint.
        if (classsync::ParseServerAddress(joinAddress_).https && sync->AsksFingerprint())
            return AskJoin(JoinStep::Fingerprint, "");
    }
    const std::string fingerprint = joinStep_ == JoinStep::Fingerprint ? typed : std::string();
    // Set before the call, so the callback finds the step it expects even if it runs before
    // JoinCurrent returns.
    joinStep_ = JoinStep::Waiting;
    // The progress message uses the same line as the problems, and so disappears too if the text
    // is edited.
    refuse(joiningKey);
    // The answer may come after this component is gone, so the callback holds a Ref and looks the
    // panel up again instead of capturing this.
    host::Ref<PlayerPanelBehavior> self(*this);
    sync->JoinCurrent(joinAddress_, joinCode_, fingerprint, [self](classsync::JoinResult r) {
        PlayerPanelBehavior* p = self.Get();
        if (!p || p->joinStep_ != JoinStep::Waiting) return;  // the field was closed meanwhile
        if (r.outcome == classsync::JoinOutcome::Joined) {
            p->joinStep_ = JoinStep::None;
            host::TextInput::End();
            p->SetMode(Mode::List);
            return;
        }
        host::Log::Info("Joining a class did not work: " + r.detail);
        using O = classsync::JoinOutcome;
        const std::string& key = r.outcome == O::BadAddress || r.outcome == O::NeedFingerprint
                                     ? p->joinBadAddressKey
                                 : r.outcome == O::UnknownCode     ? p->joinUnknownCodeKey
                                 : r.outcome == O::Unreachable     ? p->joinUnreachableKey
                                 : r.outcome == O::TooManyAttempts ? p->joinWaitKey
                                 : r.outcome == O::AlreadyJoined   ? p->joinAlreadyKey
                                                                   : p->joinFailedKey;
        // A bad or unreachable address sends the player back to the address; other failures go
        // back to the code. Either way the earlier text is filled in again, to be corrected rather
        // than retyped.
        const bool addressAgain = r.outcome == O::BadAddress || r.outcome == O::Unreachable;
        p->AskJoin(addressAgain ? JoinStep::Address : JoinStep::Code,
                   addressAgain ? p->joinAddress_ : p->joinCode_);
        p->problemKey_ = key;
        // Read after AskJoin has put the earlier text into the field. The text from before would
        // differ from it, and Update would clear the message before it could be read.
        p->refusedText_ = host::TextInput::Text();
    });
}

void PlayerPanelBehavior::ConfirmName() {
    learning::LearningRecord* record = Record();
    if (mode_ != Mode::Naming || !record) return;
    if (joinStep_ != JoinStep::None) return JoinNext();
    const std::string typed = host::TextInput::Text();
    learning::NameProblem problem = learning::NameProblem::None;
    bool done = false;
    if (adding_) {
        // Read before the new player is selected, since Settings() then belongs to that player.
        // The new player thus starts in the language now in use.
        const std::string language = record->Settings().language;
        if (const auto id = record->AddProfile(typed, &problem)) {
            if (record->Select(*id) && !language.empty()) record->SetLanguage(language);
            PlayerSettings::ApplyCurrentProfile();
            done = true;
        }
    } else {
        done = record->RenameProfile(record->Current().id, typed, &problem);
    }
    switch (problem) {
        case learning::NameProblem::None:
            break;
        case learning::NameProblem::Empty:
            problemKey_ = emptyNameKey;
            break;
        case learning::NameProblem::TooLong:
            problemKey_ = longNameKey;
            break;
        case learning::NameProblem::NotText:
            problemKey_ = notTextKey;
            break;
        case learning::NameProblem::Taken:
            problemKey_ = takenNameKey;
            break;
    }
    if (problem != learning::NameProblem::None) {
        // The mode and the entry are left alone, so the text stays in the field next to the
        // message.
        refusedText_ = typed;
        return;
    }
    // Kept, or the record could not keep it (it has said so in its warning): either way the field is done.
    host::TextInput::End();
    // A new player is already selected, so the panel closes as it does after picking a row. A
    // rename, or a name that was not kept, returns to the list.
    if (done && adding_)
        ClosePlayers();
    else
        SetMode(Mode::List);
}

void PlayerPanelBehavior::CancelName() {
    if (mode_ != Mode::Naming) return;
    // Makes a join answer that arrives later fail its test for the waiting step, so it cannot
    // reopen the field.
    joinStep_ = JoinStep::None;
    host::TextInput::End();
    SetMode(Mode::List);
}

void PlayerPanelBehavior::AskDelete() {
    if (mode_ != Mode::List || !Record()) return;
    SetMode(Mode::Confirming);
}

void PlayerPanelBehavior::ConfirmDelete() {
    learning::LearningRecord* record = Record();
    if (mode_ != Mode::Confirming || !record) return;
    // Deleting the current player leaves another one current, whose settings must take effect.
    if (record->DeleteProfile(record->Current().id)) PlayerSettings::ApplyCurrentProfile();
    page_ = 0;
    SetMode(Mode::List);
}

void PlayerPanelBehavior::CancelDelete() {
    if (mode_ == Mode::Confirming) SetMode(Mode::List);
}

void PlayerPanelBehavior::DownloadAnswers() {
    learning::LearningRecord* record = Record();
    if (!record || mode_ != Mode::List) return;
    const std::string name = language::Text(answersFileKey, {{"name", record->Current().name}});
    std::string csv = learning::ProfileCsv(record->Store(), record->Current().id, path::FamilyColumn());
    // Even a child with no answers yet gets the header; nothing at all means the read failed, and an
    // empty file must not pass for the child's answers.
    if (csv.empty()) {
        host::Log::Warning("The answers could not be read, so there is nothing to download (" +
                           record->Store().LastError() + ").");
        return;
    }
    // The name is cleaned after it was put into the translated text, so characters from either
    // part are covered.
    host::FileOffer::Offer({FileName(name) + ".csv", "text/csv", std::move(csv)});
}

void PlayerPanelBehavior::OpenSettings() {
    if (mode_ == Mode::List && Record()) SetMode(Mode::Settings);
}

void PlayerPanelBehavior::CloseSettings() {
    if (mode_ == Mode::Settings) SetMode(Mode::List);
}

// Runs the change on a copy of the stored settings and saves just when something differs, so
// tapping the choice already in force writes nothing.
template <class Change>
void PlayerPanelBehavior::ChangeSettings(Change change) {
    learning::LearningRecord* record = Record();
    if (mode_ != Mode::Settings || !record) return;
    learning::ProfileSettings s = record->Settings();
    change(s);
    if (!(s == record->Settings())) record->SaveSettings(s);
    // What is shown is what was kept: a toggle tapped off again, or a write refused, shows the stored value.
    ShowSettings();
}

void PlayerPanelBehavior::PickMinutes(int index) {
    if (index < 0 || index >= static_cast<int>(kMinutes.size())) return;
    ChangeSettings(
        [&](learning::ProfileSettings& s) { s.sessionMinutes = kMinutes[static_cast<std::size_t>(index)]; });
}

void PlayerPanelBehavior::PickFluency(int index) {
    if (index < 0 || index >= static_cast<int>(kFluencySeconds.size())) return;
    ChangeSettings([&](learning::ProfileSettings& s) {
        s.fluencyMillis = 1000 * static_cast<std::int64_t>(kFluencySeconds[static_cast<std::size_t>(index)]);
    });
}

void PlayerPanelBehavior::SetUpToTwelve(bool on) {
    ChangeSettings([&](learning::ProfileSettings& s) { s.upToTwelve = on; });
}

void PlayerPanelBehavior::SetWarmUpAgain(bool on) {
    ChangeSettings([&](learning::ProfileSettings& s) { s.warmUpAgain = on; });
}

// Sets the toggles from the stored settings without notifying, or each redraw would come back as a
// tap through ChangeSettings. A stored time that matches none of the choices leaves that whole
// group off.
void PlayerPanelBehavior::ShowSettings() {
    const learning::LearningRecord* record = Record();
    if (!record) return;
    const learning::ProfileSettings& s = record->Settings();
    auto show = [](const host::Ref<host::Toggle>& t, bool on) {
        if (host::Toggle* toggle = t.Get(); toggle && toggle->isOn != on) toggle->SetIsOnWithoutNotify(on);
    };
    for (std::size_t i = 0; i < kMinutes.size(); ++i)
        show(parts_.minutes[i], s.sessionMinutes == kMinutes[i]);
    for (std::size_t i = 0; i < kFluencySeconds.size(); ++i)
        show(parts_.fluency[i], s.fluencyMillis == 1000 * static_cast<std::int64_t>(kFluencySeconds[i]));
    show(parts_.upToTwelve, s.upToTwelve);
    show(parts_.warmUpAgain, s.warmUpAgain);
    if (host::Label* l = parts_.settingsTitle.Get()) {
        // A long name is cut so the title keeps its words.
        const std::string name =
            language::Ellipsized(record->Current().name, l->size.x * 0.6f, l->fontSize, l->bold);
        l->text = language::Ellipsized(language::Text(settingsTitleKey, {{"name", name}}), l->size.x,
                                       l->fontSize, l->bold);
    }
}

// Calling it with the mode already in force is a full redraw, which Update uses after a language
// change.
void PlayerPanelBehavior::SetMode(Mode mode) {
    mode_ = mode;
    Show(parts_.settings, mode == Mode::Settings);
    Show(parts_.list, mode == Mode::List);
    Show(parts_.naming, mode == Mode::Naming);
    Show(parts_.confirming, mode == Mode::Confirming);
    if (mode == Mode::List) ShowList();
    if (mode == Mode::Naming) ShowNaming();
    if (mode == Mode::Settings) ShowSettings();
    if (mode == Mode::Confirming) {
        if (host::Label* q = parts_.question.Get()) {
            // A long name is cut so the question keeps its end.
            const std::string name =
                language::Ellipsized(Record()->Current().name, q->size.x * 0.6f, q->fontSize, q->bold);
            const std::string text = language::Text(deleteQuestionKey, {{"name", name}});
            q->text = language::InTwoLinesCut(text, q->size.x, q->fontSize, q->bold);
        }
    }
    // Remembers which language the texts were drawn in; without this Update would redraw on every
    // run after a change.
    shownLanguage_ = language::LanguageGeneration();
}

void PlayerPanelBehavior::ShowList() {
    learning::LearningRecord* record = Record();
    // The list may have become shorter since the page was chosen, for example after a deletion.
    page_ = std::clamp(page_, 0, PageCount() - 1);
    shownProfiles_ = Page(page_);
    // Update compares this with the record to notice a current player changed from elsewhere; -1
    // stands for no record.
    shownCurrent_ = record ? record->Current().id : -1;
    for (int i = 0; i < kRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        host::Toggle* t = parts_.rows[row].Get();
        const bool used = row < shownProfiles_.size();
        Show(t, used);
        if (!t || !used) continue;
        t->SetIsOnWithoutNotify(shownProfiles_[row].id == shownCurrent_);
        if (host::Label* l = parts_.rowCaptions[row].Get())
            l->text = language::Ellipsized(shownProfiles_[row].name, rowNameWidth, l->fontSize, l->bold);
        // The whole name for a screen reader, however much of it fits on the row.
        t->accessibleName = shownProfiles_[row].name;
    }
    const bool paged = PageCount() > 1;
    Show(parts_.previous.Get(), paged);
    Show(parts_.next.Get(), paged);
    if (host::Button* b = parts_.previous.Get()) b->interactable = page_ > 0;
    if (host::Button* b = parts_.next.Get()) b->interactable = page_ + 1 < PageCount();
    Show(parts_.download.Get(), host::FileOffer::Available());  // (made only where it is)

    // Fewer rows than there is room for: the buttons follow the last one and the card ends under them.
    const float shift =
        static_cast<float>(kRows - static_cast<int>(shownProfiles_.size())) * parts_.rowPitch +
        (paged ? 0.0f : parts_.pagingRow);
    if (host::SceneObject* actions = parts_.actions.Get()) actions->SetLocalPosition({0, shift, 0});
    if (host::Image* card = parts_.card.Get()) {
        // The built height is taken once, while the field is still negative. Measuring the card
        // anew on each redraw would shrink it further every time.
        if (cardHeight_ < 0) cardHeight_ = card->size.y;
        card->size.y = cardHeight_ - shift;
        // Half the shift makes up for a card that shrinks about its centre, so its top edge stays
        // where it was.
        if (host::SceneObject* holder = parts_.cardHolder.Get()) holder->SetLocalPosition({0, shift / 2, 0});
    }
}

void PlayerPanelBehavior::ShowNaming() {
    if (host::Label* l = parts_.nameTitle.Get()) {
        // The join step is tested before the adding flag, which means nothing during a join.
        // Waiting keeps the address title.
        const std::string title = joinStep_ == JoinStep::Code          ? language::Text(joinCodeKey)
                                  : joinStep_ == JoinStep::Fingerprint ? language::Text(joinFingerprintKey)
                                  : joinStep_ != JoinStep::None        ? language::Text(joinAddressKey)
                                  : adding_
                                      ? language::Text(newPlayerKey)
                                      : language::Text(renameTitleKey, {{"name", Record()->Current().name}});
        l->text = language::Ellipsized(title, l->size.x, l->fontSize, l->bold);
    }
}

void PlayerPanelBehavior::Start() {
    Show(parts_.panel, false);
}

void PlayerPanelBehavior::OnDestroy() {
    // A text entry still running would otherwise outlive the panel it belongs to.
    if (mode_ == Mode::Naming) host::TextInput::End();
}

void PlayerPanelBehavior::Slide() {
    const float dt = host::Clock::DeltaTime();
    // A slide time of zero or less finishes in one step, which also avoids dividing by zero.
    const float step = slideSeconds > 0 ? dt / slideSeconds : 1.0f;
    slide_ = std::clamp(slide_ + (closing_ ? -step : step), 0.0f, 1.0f);
    if (closing_ && slide_ <= 0) {
        closing_ = false;
        Show(parts_.panel, false);
    }
    if (host::SceneObject* sheet = parts_.sheet.Get()) {
        // Eased out: quick at first, settling into place. Hidden, it waits above the screen's top.
        const float eased = 1 - (1 - slide_) * (1 - slide_);
        host::Vec3 at = sheet->LocalPosition();
        at.y = (1 - eased) * host::Engine::Current().CanvasSize().y;
        sheet->SetLocalPosition(at);
    }
}

// Asks for every frame while the sheet moves. At rest the sole thing that changes by itself is the
// caret, so the next run is due at its next flip: at phase 0.2 that is 0.3 seconds on, when it
// goes dark.
double PlayerPanelBehavior::UpdateDue() const {
    const bool open = mode_ != Mode::Closed;
    if (closing_ || (open && slide_ < 1)) return kEveryFrame;
    if (mode_ != Mode::Naming || host::TextInput::PlatformDrawsText()) return kOnChange;
    if (caretAt_ < 0) return kEveryFrame;
    return caretAt_ + (caretPhase_ < 0.5f ? 0.5f - caretPhase_ : 1.0f - caretPhase_);
}

void PlayerPanelBehavior::Update() {
    // Forgets the caret's last time outside naming, so the next entry starts with one frame's time
    // and not with the whole pause between.
    if (mode_ != Mode::Naming) caretAt_ = -1;
    const bool open = mode_ != Mode::Closed;
    if (open || closing_) Slide();
    if (!open) return;

    using host::Input;
    using host::Key;
    // Escape goes back one level: from a section to the list, and from the list out of the panel.
    if (Input::GetKeyUp(Key::Escape)) {
        escapeFrame_ = host::Engine::Current().FrameCount();
        if (mode_ == Mode::Naming)
            CancelName();
        else if (mode_ == Mode::Confirming)
            CancelDelete();
        else if (mode_ == Mode::Settings)
            CloseSettings();
        else
            ClosePlayers();
        return;
    }
    if (mode_ == Mode::Naming && (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::KeypadEnter))) {
        ConfirmName();
        // A refused name or a further join step leaves the mode at Naming, and the rest of Update
        // then shows the outcome in the same run.
        if (mode_ != Mode::Naming) return;
    }

    if (shownLanguage_ != language::LanguageGeneration()) SetMode(mode_);
    if (mode_ == Mode::List && Record() && Record()->Current().id != shownCurrent_) ShowList();
    if (mode_ != Mode::Naming) return;

    // The field follows its entry: the typed text with a blinking caret, unless the platform's own
    // editor shows it over the field.
    if (const host::Image* field = parts_.nameField.Get()) {
        const host::Rect r = field->ScreenRect();
        const host::TextInput* input = host::Engine::Current().FindService<host::TextInput>();
        // If the layout has moved or resized the field, the entry is begun again over the new
        // rectangle with the text typed so far.
        if (input && input->Entry().active &&
            (input->Entry().rect.center != r.center || input->Entry().rect.size != r.size))
            BeginEntry(host::TextInput::Text());
    }
    // The whole time since the caret was last placed, a sleep at rest included, so it blinks on time.
    const double now = host::Clock::Time();
    const float elapsed = caretAt_ < 0 ? host::Clock::DeltaTime() : static_cast<float>(now - caretAt_);
    caretAt_ = now;
    // One blink lasts a second, lit for the first half. From phase 0.8, another 0.9 seconds gives
    // 1.7, wrapped to 0.7: dark.
    caretPhase_ = std::fmod(caretPhase_ + elapsed, 1.0f);
    if (host::Label* l = parts_.nameText.Get()) {
        const std::string& typed = host::TextInput::Text();
        if (host::TextInput::PlatformDrawsText())
            l->text.clear();
        else
            l->text =
                TailThatFits(typed, l->size.x - 20, l->fontSize, l->bold) + (caretPhase_ < 0.5f ? "|" : "");
    }
    // What was refused stops being the problem once the name is changed.
    if (!problemKey_.empty() && host::TextInput::Text() != refusedText_) problemKey_.clear();
    if (host::Label* l = parts_.nameProblem.Get()) {
        const std::string text = problemKey_.empty() ? std::string() : language::Text(problemKey_);
        l->text = language::InTwoLinesCut(text, l->size.x, l->fontSize, l->bold);
    }
}
