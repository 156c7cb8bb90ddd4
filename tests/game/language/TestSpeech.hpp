/*
 * Records speech instead of producing it, so a test can compare what was said, and in which
 * language, with a list it owns. Speak turns down a language without a voice before recording
 * anything; otherwise it adds an entry and counts as speaking until Stop is called, since nothing
 * here ends by itself.
 */
#pragma once
// A speech backend that writes down what it is asked to say, with voices for chosen languages.
#include <set>
#include <string>
#include <vector>

#include "host/Speech.hpp"

namespace language_test {

struct Said {
    std::string text;
    std::string language;
    bool operator==(const Said&) const = default;
};

class RecordingSpeech : public host::SpeechBackend {
  public:
    // The list is kept by reference and must outlive the backend.
    explicit RecordingSpeech(std::vector<Said>& said, std::set<std::string> voices = {"en", "fr", "de", "es"})
        : said_(said), voices_(std::move(voices)) {}
    // The whole tag must match: a voice for "fr-CA" does not serve "fr".
    bool HasVoice(const std::string& language) override { return voices_.count(language) > 0; }
    host::SpeechResult Speak(const std::string& text, const std::string& language) override {
        if (!HasVoice(language)) return host::SpeechResult::NoVoice;
        said_.push_back({text, language});
        speaking_ = true;
        return host::SpeechResult::Speaking;
    }
    void Stop() override { speaking_ = false; }
    bool IsSpeaking() override { return speaking_; }

  private:
    std::vector<Said>& said_;
    std::set<std::string> voices_;
    bool speaking_ = false;
};

}  // namespace language_test
