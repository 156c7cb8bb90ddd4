#pragma once
// Sounds for scene objects: AudioClip is a sound held in memory, AudioSource the component that plays
// one, and AudioBackend the device that actually sounds its voices. The process has one backend; the
// default is silent but keeps time, so a game without an audio device behaves the same, only quietly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Scene.hpp"

namespace host {

/// A sound in memory: interleaved 16-bit signed PCM, mono or stereo, at one sample rate. Clips are
/// shared assets; sources and backends hold them by shared_ptr and never change their samples.
class AudioClip {
  public:
    /// The clip's name (a loaded file's name without folder and extension).
    std::string name;

    /// Reads a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. A missing or malformed file logs
    /// one error naming the file and gives nullptr.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    /// A clip of these interleaved samples. Channels other than 1 or 2, a rate of 0 or less, or a
    /// sample count that is not a whole number of frames log one error and give nullptr.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int rate);

    const std::vector<int16_t>& Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return rate_; }
    /// Samples per channel.
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    /// Duration in seconds.
    float Length() const;

  private:
    AudioClip(std::string n, std::vector<int16_t> samples, int channels, int rate)
        : name(std::move(n)), samples_(std::move(samples)), channels_(channels), rate_(rate) {}

    std::vector<int16_t> samples_;
    int channels_;
    int rate_;
};

/// Writes 16-bit PCM samples as a RIFF/WAVE file. Returns false and logs one error naming the file
/// when the arguments are invalid (as for AudioClip::FromSamples) or the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate);

/// One play of a clip on a backend; 0 (kNoVoice) is no voice. A backend never reuses an id.
using AudioVoice = std::uint64_t;
inline constexpr AudioVoice kNoVoice = 0;

/// What a device offers to play clips. Every operation on an unknown, stopped or finished voice does
/// nothing (IsPlaying answers false). Volumes are clamped to 0..1.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` from its beginning. kNoVoice when there is no clip, it is empty, or the device
    /// has no room for it.
    virtual AudioVoice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void Pause(AudioVoice voice) = 0;
    virtual void Resume(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
    /// Turning looping off lets the current pass finish; turning it on keeps the voice going round.
    virtual void SetLoop(AudioVoice voice, bool loop) = 0;
    /// True while the voice sounds: false once it is paused, stopped or has finished.
    virtual bool IsPlaying(AudioVoice voice) = 0;
};

/// The default backend: sounds nothing, but a voice lasts exactly its clip's length on the host clock
/// (Clock::Time()), paused time excluded; a looping voice never ends.
class SilentAudioBackend : public AudioBackend {
  public:
    AudioVoice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetLoop(AudioVoice voice, bool loop) override;
    bool IsPlaying(AudioVoice voice) override;

    /// The voice's current volume; -1 when it is not playing or paused.
    float Volume(AudioVoice voice);
    /// Voices that are playing or paused.
    std::size_t VoiceCount();

  private:
    struct Voice {
        double length = 0;     // seconds of one pass
        double origin = 0;     // clock time at which position 0 was (or would have been) heard
        double pausedAt = -1;  // position while paused, -1 when not paused
        double end = 0;        // position at which the voice finishes; infinite while looping
        float volume = 1;
        bool loop = false;
    };
    /// The live voice, or nullptr once it is unknown, stopped or finished (finished voices are dropped).
    Voice* Find(AudioVoice voice);
    static double Position(const Voice& v);

    std::map<AudioVoice, Voice> voices_;
    AudioVoice next_ = 0;
};

/// The process-wide audio backend.
class Audio {
  public:
    /// Replaces the backend; nullptr returns to a fresh silent one. Voices of the old backend end with
    /// it, and sources that were playing on it report not playing.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    /// Changes with every SetBackend, so a voice id is only ever used on the backend that made it.
    static std::uint64_t BackendGeneration();
};

/// Plays a clip for its scene object. `volume`, `loop` and `mute` reach a playing voice at once;
/// `clip` is taken by the next Play. Muting keeps the voice going at volume 0. Destroying the source
/// stops its voice.
class AudioSource : public Component {
  public:
    /// A value that a playing voice follows as soon as it is assigned.
    template <class T>
    class Setting {
      public:
        Setting(AudioSource& owner, T value) : owner_(owner), value_(value) {}
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting& other) { return *this = other.value_; }
        Setting& operator=(T value) {
            value_ = owner_.Accept(value);
            owner_.Apply(this);
            return *this;
        }
        operator T() const { return value_; }
        T Get() const { return value_; }

      private:
        AudioSource& owner_;
        T value_;
    };

    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    /// 0..1; values outside are clamped and NaN counts as 0.
    Setting<float> volume{*this, 1.0f};
    Setting<bool> loop{*this, false};
    Setting<bool> mute{*this, false};

    /// Plays `clip` from its beginning, restarting it when it is already playing or paused. Without a
    /// clip nothing happens.
    void Play();
    void Stop();
    /// Pauses a playing sound; otherwise nothing.
    void Pause();
    /// Resumes a paused sound; otherwise nothing.
    void UnPause();
    /// True while the sound is heard (or would be, when muted): false while paused, stopped or finished.
    bool IsPlaying() const;
    bool IsPaused() const { return paused_ && Live(); }
    /// The backend voice of the current or last play (kNoVoice when there is none on this backend).
    AudioVoice Voice() const { return Live() ? voice_ : kNoVoice; }

    void OnDestroy() override;

  private:
    static float Accept(float v);
    static bool Accept(bool v) { return v; }
    void Apply(const void* setting);
    bool Live() const;
    float HeardVolume() const { return mute ? 0.0f : volume.Get(); }

    AudioVoice voice_ = kNoVoice;
    std::uint64_t generation_ = 0;
    bool paused_ = false;
};

}  // namespace host
