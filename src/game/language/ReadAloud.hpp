#pragma once
// Reading the game aloud for children who cannot read yet: the switch (off until the player turns it
// on; the title screen's "Read aloud" keeps it per profile) and saying a text in the current language
// through host::Speech.
#include <string>

#include "language/Language.hpp"

namespace language {

/// Turns reading aloud on or off; turning it off stops what is being said.
void SetReadAloud(bool on);
bool ReadAloudOn();

/// The tag a voice is asked for `language` in: the system's own variety of it when it prefers one
/// ("es-MX", "fr-CA"), else the speech tag of its row (LanguageTable.hpp).
std::string SpeechTag(Language language);

/// Whether this device has a voice for `language`: when it has none, the switch should say so
/// ("title.no_voice"). In a browser this can turn true a moment after start.
bool HasVoice(Language language);

/// Says `text` in the current language (SpeechTag) when reading aloud is on, replacing what is being said.
/// Returns whether a voice is saying it (false when off, or with no voice: see host::Speech::Say).
bool SayAloud(const std::string& text);

}  // namespace language
