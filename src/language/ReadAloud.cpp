/*
 * Holds the read-aloud switch, off at first, and speaks texts in the current language only while
 * it is on; turning it off also stops current speech.
 */
#include "language/ReadAloud.hpp"

#include "host/Speech.hpp"

namespace language {
namespace {
bool readAloud = false;
}

void SetReadAloud(bool on) {
    if (readAloud && !on) host::Speech::Stop();
    readAloud = on;
}

bool ReadAloudOn() { return readAloud; }

bool HasVoice(Language language) { return host::Speech::Backend().HasVoice(std::string(Code(language))); }

bool SayAloud(const std::string& text) {
    if (!readAloud) return false;
    return host::Speech::Say(text, std::string(Code(CurrentLanguage()))) == host::SpeechResult::Speaking;
}

}  // namespace language
