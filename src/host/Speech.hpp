#pragma once
// Reading text aloud. SpeechBackend is what a device offers (a synthesiser that plays through the
// host's audio on the desktop, the browser's own voices on the web); Speech is the process-wide one.
// The default backend has no voices, so a game without speech behaves the same, only quietly.
#include <cstdint>
#include <memory>
#include <string>

namespace host {

/// What became of a request to speak.
enum class SpeechResult {
    Speaking,     ///< the text is being said (or, on a device with no sound, would be)
    NoVoice,      ///< the device has no voice for the language: nothing is said
    Unavailable,  ///< there is no speech on this device at all: nothing is said
};

/// A device's voices. Languages are BCP 47 style tags ("fr", "fr-CA"); a backend matches them by
/// their primary language at least.
class SpeechBackend {
  public:
    virtual ~SpeechBackend() = default;
    /// Whether a voice for `language` exists. In a browser the answer can turn true a moment after
    /// start, once the browser has listed its voices.
    virtual bool HasVoice(const std::string& language) = 0;
    /// Stops whatever is being said and starts saying `text` in `language`.
    virtual SpeechResult Speak(const std::string& text, const std::string& language) = 0;
    /// Stops whatever is being said; nothing when silent.
    virtual void Stop() = 0;
    virtual bool IsSpeaking() = 0;
    /// True while the device is still finding out whether it has voices at all (a synthesiser that
    /// starts in the background); HasVoice answers false meanwhile. False once it knows.
    virtual bool Checking() { return false; }
};

/// The default backend: no voices, never speaks.
class SilentSpeechBackend : public SpeechBackend {
  public:
    bool HasVoice(const std::string&) override { return false; }
    SpeechResult Speak(const std::string&, const std::string&) override { return SpeechResult::Unavailable; }
    void Stop() override {}
    bool IsSpeaking() override { return false; }
};

/// The process-wide speech backend.
class Speech {
  public:
    /// Replaces the backend (stopping the old one); nullptr returns to the silent one.
    static void SetBackend(std::unique_ptr<SpeechBackend> backend);
    static SpeechBackend& Backend();

    /// Says `text` in `language` on the backend, replacing anything being said; an empty text only
    /// stops what is being said (and gives Speaking: nothing is left unsaid). When the backend has no voice
    /// for the language, the first such request logs one warning for that language and every one stays
    /// silent. An unavailable backend stays silent without a word: the platform that could not open it has
    /// already said why.
    static SpeechResult Say(const std::string& text, const std::string& language);
    static void Stop() { Backend().Stop(); }
    static bool IsSpeaking() { return Backend().IsSpeaking(); }
    /// Whether the backend is still finding out which voices it has (see SpeechBackend::Checking).
    static bool Checking() { return Backend().Checking(); }
    /// Changes whenever the device's answer about its voices may have changed (its check ended, a
    /// browser listed its voices): what shows that answer asks again then, not on every frame.
    static std::uint64_t VoicesGeneration();
    /// Called by a platform, on any thread, when its voices may have changed; wakes a resting loop.
    static void NoteVoicesChanged();
};

}  // namespace host
