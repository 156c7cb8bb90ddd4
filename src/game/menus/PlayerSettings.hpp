#pragma once
// The settings of the player now playing, as the game applies them: the sound switch (GameSound), the
// language the screens show and speak, and reading aloud. Each change is kept at once in the current
// profile of the learning record, so the player finds it again next time; a profile's settings are
// applied when it is chosen and whenever the title screen opens. Without a learning record the
// switches still work, for this run only.
//
// Reading aloud is a switch of its own: turning the game's sounds off does not silence the voice that
// reads the cards, which a child who cannot read yet still needs.
#include "language/Language.hpp"

class PlayerSettings {
  public:
    /// Applies the current profile's settings: its sound switch, its language (the system's when it
    /// has chosen none) and its read-aloud switch. Nothing without a learning record.
    static void ApplyCurrentProfile();

    static void SetSoundOn(bool on);
    static void SetLanguage(language::Language language);
    static void SetReadAloud(bool on);
};
