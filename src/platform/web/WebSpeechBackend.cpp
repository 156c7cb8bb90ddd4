/*
 * Passes speech requests to the page's JavaScript and translates its integer answers into the
 * host's types. No speech state is kept here: whether something is being spoken is asked of the
 * page at every call. The browser's language list is fetched separately, as one block of text that
 * is split into tags.
 */
#include "platform/web/WebSpeechBackend.hpp"

#include <vector>

extern "C" {
int fc_js_speech_available();
int fc_js_speech_has_voice(const char* language);
int fc_js_speech_speak(const char* text, const char* language);
void fc_js_speech_stop();
int fc_js_speech_speaking();
int fc_js_languages(char* out, int capacity);
}

namespace platform::web {

std::unique_ptr<WebSpeechBackend> WebSpeechBackend::Open() {
    if (!fc_js_speech_available()) return nullptr;
    return std::unique_ptr<WebSpeechBackend>(new WebSpeechBackend());
}

bool WebSpeechBackend::HasVoice(const std::string& language) {
    return fc_js_speech_has_voice(language.c_str()) != 0;
}

host::SpeechResult WebSpeechBackend::Speak(const std::string& text, const std::string& language) {
    // The page answers 0: speaking, 1: no voice for the language, anything else: no speech.
    switch (fc_js_speech_speak(text.c_str(), language.c_str())) {
        case 0:
            return host::SpeechResult::Speaking;
        case 1:
            return host::SpeechResult::NoVoice;
        default:
            return host::SpeechResult::Unavailable;
    }
}

void WebSpeechBackend::Stop() {
    fc_js_speech_stop();
}

bool WebSpeechBackend::IsSpeaking() {
    return fc_js_speech_speaking() != 0;
}

std::vector<std::string> BrowserLanguages() {
    std::vector<char> buffer(1024);
    const int needed = fc_js_languages(buffer.data(), static_cast<int>(buffer.size()));
    // The count leaves out the closing zero, so 1023 characters still fit in 1024 bytes, but 1024
    // do not: the buffer then grows to 1025 and the list is fetched again.
    if (needed >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<std::size_t>(needed) + 1);
        fc_js_languages(buffer.data(), static_cast<int>(buffer.size()));
    }
    // One tag a line.
    std::vector<std::string> tags;
    std::string tag;
    for (const char* c = buffer.data(); *c; ++c) {
        if (*c == '\n') {
            // Empty lines add no tag.
            if (!tag.empty()) tags.push_back(tag);
            tag.clear();
        } else {
            tag += *c;
        }
    }
    // The last tag may have no newline after it: "en-US\nde" leaves "de" to be added here.
    if (!tag.empty()) tags.push_back(tag);
    return tags;
}

}  // namespace platform::web
