#pragma once
// Reading aloud on the desktop with eSpeak NG: each text is synthesised here, on the calling thread
// (a sentence takes a few milliseconds), into a clip that plays through the host's audio backend like
// any other sound, so it follows the game's audio device (or its silence, when there is none).
#include <memory>
#include <string>

#include "host/Audio.hpp"
#include "host/Speech.hpp"

namespace platform {

class EspeakSpeechBackend : public host::SpeechBackend {
  public:
    /// eSpeak NG's speed, in words per minute: slower than its brisk default of 175, for children.
    static constexpr int kWordsPerMinute = 150;

    /// eSpeak NG starts on first use, once per process (it cannot be started again once stopped), from
    /// `dataPath` or, when empty, its installed data; every later backend shares that start. When it
    /// cannot start, the first use logs one warning and the backend stays silent (Unavailable).
    explicit EspeakSpeechBackend(std::string dataPath = {});
    ~EspeakSpeechBackend() override;
    EspeakSpeechBackend(const EspeakSpeechBackend&) = delete;
    EspeakSpeechBackend& operator=(const EspeakSpeechBackend&) = delete;

    /// Whether eSpeak NG has a voice whose language has the tag's primary subtag ("fr-CA" finds French).
    bool HasVoice(const std::string& language) override;
    /// Synthesises the text and plays it on host::Audio's backend, stopping what this backend was
    /// saying. NoVoice for a language with no voice; Unavailable when eSpeak NG could not start, the text
    /// gives no sound, or the audio backend will not play it.
    host::SpeechResult Speak(const std::string& text, const std::string& language) override;
    void Stop() override;
    bool IsSpeaking() override;

    /// The text said in `language` as a mono clip at eSpeak NG's rate (22050 Hz), or nullptr when there
    /// is no voice for it or eSpeak NG is not available.
    std::shared_ptr<host::AudioClip> Synthesize(const std::string& text, const std::string& language);

    /// Whether eSpeak NG is running (starting it if this is the first use).
    bool Available();

  private:
    std::string dataPath_;
    host::AudioVoice voice_ = host::kNoVoice;
    std::uint64_t generation_ = 0;  // host::Audio's backend generation when voice_ started
};

}  // namespace platform
