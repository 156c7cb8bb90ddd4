/*
 * Carries settings both ways between the running game and the current profile: applying reads the
 * stored values out to GameSound and the language functions, while each setter changes the running
 * game first and then the record, if there is one.
 */
#include "menus/PlayerSettings.hpp"

#include "game_sound/GameSound.hpp"
#include "language/ReadAloud.hpp"
#include "learning/LearningRecord.hpp"

void PlayerSettings::ApplyCurrentProfile() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record) return;
    const learning::ProfileSettings& s = record->Settings();
    GameSound::SetSoundOn(s.soundOn);
    // A language saved before its file fell short of the offered ones is not forced on the player.
    if (const auto chosen = language::FromTag(s.language); chosen && language::IsOffered(*chosen))
        language::SetCurrentLanguage(*chosen);
    else
        language::UseSystemLanguage();
    language::SetReadAloud(s.readAloud);
}

void PlayerSettings::SetSoundOn(bool on) {
    GameSound::SetSoundOn(on);
    // Stored only when it differs, so setting the value the profile already holds writes nothing.
    if (learning::LearningRecord* record = learning::LearningRecord::Find())
        if (record->Settings().soundOn != on) record->SetSoundOn(on);
}

void PlayerSettings::SetLanguage(language::Language language) {
    language::SetCurrentLanguage(language);
    // Stored without a comparison, unlike the two switches, as the code that ApplyCurrentProfile
    // later reads back through FromTag.
    if (learning::LearningRecord* record = learning::LearningRecord::Find())
        record->SetLanguage(language::Code(language));
}

void PlayerSettings::SetReadAloud(bool on) {
    language::SetReadAloud(on);
    if (learning::LearningRecord* record = learning::LearningRecord::Find())
        if (record->Settings().readAloud != on) record->SetReadAloud(on);
}
