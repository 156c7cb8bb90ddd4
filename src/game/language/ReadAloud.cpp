/*
 * Speaks texts through host::Speech behind a single switch shared by the whole program. SayAloud
 * checks the switch, then asks for a voice by the current language's SpeechTag, the same tag
 * HasVoice tests.
 */
#include "language/ReadAloud.hpp"

#include "host/Locale.hpp"
#include "host/Speech.hpp"

namespace language {
namespace {
bool readAloud = false;
}

std::string SpeechTag(Language language) {
    // With "en-GB" and "fr-CA" preferred, French gives "fr-CA"; unknown tags parse to nullopt and
    // match nothing.
    for (const std::string& tag : host::Locale::Preferred())
        if (FromTag(tag) == language) return tag;
    return std::string(Info(language).speechTag);
}

void SetReadAloud(bool on) {
    if (readAloud && !on) host::Speech::Stop();
    readAloud = on;
}

bool ReadAloudOn() {
    return readAloud;
}

bool HasVoice(Language language) {
    return host::Speech::Backend().HasVoice(SpeechTag(language));
}

bool SayAloud(const std::string& text) {
    if (!readAloud) return false;
    return host::Speech::Say(text, SpeechTag(CurrentLanguage())) == host::SpeechResult::Speaking;
}

}  // namespace language
