#pragma once
// Reading aloud in the browser: the page's speech wrapper (web/speech.js) says each text with the
// Web Speech API, in a voice it picks by language, and records what it was asked to say (the browser
// tests read that record). Emscripten builds only.
#include <memory>
#include <string>
#include <vector>

#include "host/Speech.hpp"

namespace platform::web {

class WebSpeechBackend : public host::SpeechBackend {
  public:
    /// The backend, or nullptr when the browser offers no speech at all (the game then has no voice).
    static std::unique_ptr<WebSpeechBackend> Open();

    bool HasVoice(const std::string& language) override;
    host::SpeechResult Speak(const std::string& text, const std::string& language) override;
    void Stop() override;
    bool IsSpeaking() override;

  private:
    WebSpeechBackend() = default;
};

/// The browser's preferred languages (navigator.languages), most preferred first.
std::vector<std::string> BrowserLanguages();

}  // namespace platform::web
