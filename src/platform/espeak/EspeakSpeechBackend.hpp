#pragma once
// Reading aloud on the desktop with eSpeak NG. The library runs in a helper process
// (flashcards-speech, beside the game's executable) so that damaged voice data, a crash or a hang
// inside it costs the game its speech and nothing else. The game thread never waits for the
// helper: a thread of this backend starts it, asks its questions with a deadline, and the answers
// (voices, samples) are picked up on the game thread, where the samples become a clip that plays
// through the host's audio backend like any other sound.
//
// Clips reach the audio backend at any call of this backend and, once DeliverEachFrame has been
// given the engine, at the end of each frame.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/Audio.hpp"
#include "host/Speech.hpp"

namespace host {
class Engine;
}

namespace platform {

class EspeakSpeechBackend : public host::SpeechBackend {
  public:
    struct Options {
        /// The helper executable; empty: flashcards-speech beside this program.
        std::string helper;
        /// eSpeak NG's data folder; empty: the installed data.
        std::string dataPath;
        /// The library file the helper loads; empty: libespeak-ng.so.1.
        std::string library;
        /// More arguments for the helper (a stand-in helper's instructions).
        std::vector<std::string> arguments;
        /// How long the helper may take to start eSpeak NG and list its voices, and to synthesise one
        /// text; past that it is taken for hung and stopped.
        std::chrono::milliseconds startTimeout{5000};
        std::chrono::milliseconds speakTimeout{5000};
    };

    EspeakSpeechBackend();
    explicit EspeakSpeechBackend(Options options);
    /// Stops the helper without waiting for it.
    ~EspeakSpeechBackend() override;
    EspeakSpeechBackend(const EspeakSpeechBackend&) = delete;
    EspeakSpeechBackend& operator=(const EspeakSpeechBackend&) = delete;

    /// The first call of any operation starts the helper in the background; until it has listed its
    /// voices, Checking() is true and HasVoice false. A helper that cannot start, or whose eSpeak NG
    /// does not start, and one that crashes, hangs or answers nonsense later, logs one warning; from
    /// then on there are no voices and Speak answers Unavailable.
    bool Checking() override;
    /// Whether eSpeak NG has a voice whose language has the tag's primary subtag ("fr-CA" finds French).
    bool HasVoice(const std::string& language) override;
    /// Asks for the text to be synthesised and played, stopping what this backend was saying.
    /// Speaking at once (while voices are still being checked too: the text is said once they are
    /// known, if one reads the language); NoVoice for a language with no voice; Unavailable when
    /// there is no speech. IsSpeaking is true from here until the clip ends or synthesis fails.
    host::SpeechResult Speak(const std::string& text, const std::string& language) override;
    void Stop() override;
    bool IsSpeaking() override;

    /// Has the engine hand arrived clips to the audio backend at the end of each of its frames.
    void DeliverEachFrame(host::Engine& engine);

    // For tests and tools, not for the game thread: these wait for the helper.
    /// Waits until the voices are known or speech has failed; whether there is speech.
    bool WaitForVoices();
    /// The text said in `language` as a mono clip at eSpeak NG's rate, or nullptr when there is no
    /// voice for it or no speech.
    std::shared_ptr<host::AudioClip> Synthesize(const std::string& text, const std::string& language);
    /// The helper's process id once started (kept after it ended), 0 before.
    int HelperProcessId();

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace platform
