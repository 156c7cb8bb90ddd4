#pragma once
// The audio backend that sounds voices through SDL_mixer: one mixer channel per voice, clips
// converted once to the device's format and kept while they live.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/Audio.hpp"

struct Mix_Chunk;

namespace platform {

class MixerAudioBackend : public host::AudioBackend {
  public:
    /// Opens the default audio device. When there is none (or another MixerAudioBackend has it open)
    /// logs one warning and returns nullptr, so the caller keeps the silent backend.
    static std::unique_ptr<host::AudioBackend> Open();
    /// Checks the audio driver now (one warning and nullptr when there is none) and opens the device
    /// only when the first sound plays, so a program that never makes a sound keeps no audio thread
    /// waking to mix silence. A device that then cannot be opened gives the warning of Open once and
    /// leaves the program silent.
    static std::unique_ptr<host::AudioBackend> OpenOnFirstPlay();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>& clip, float volume, bool loop) override;
    void Stop(host::AudioVoice voice) override;
    void Pause(host::AudioVoice voice) override;
    void Resume(host::AudioVoice voice) override;
    void SetVolume(host::AudioVoice voice, float volume) override;
    void SetLoop(host::AudioVoice voice, bool loop) override;
    bool IsPlaying(host::AudioVoice voice) override;

    /// The mixer channel sounding the voice, or -1 when it is not playing or paused.
    int Channel(host::AudioVoice voice);
    /// Mixer channels allocated so far (they grow when every one is busy).
    int ChannelCount() const { return static_cast<int>(slots_.size()); }

  private:
    // One mixer channel. Every voice plays its chunk on endless repeat; an effect on the channel counts
    // the bytes mixed and, at the end of a pass when the voice is not looping, silences the channel
    // and marks it ended. So looping can change while a voice plays, and the end is sample-exact.
    struct Slot {
        host::AudioVoice voice = host::kNoVoice;  // kNoVoice: the channel is free
        std::shared_ptr<host::AudioClip> clip;    // keeps the chunk in the cache while it plays
        bool paused = false;
        std::atomic<bool> loop{false};
        std::atomic<bool> ended{false};
        // Touched by the audio thread only once the effect is registered.
        long length = 0;  // bytes of one pass in the device format
        long position = 0;
        long passes = 0;
        unsigned char silence = 0;
    };
    struct Chunk {
        std::weak_ptr<host::AudioClip> clip;
        std::vector<unsigned char> data;
        Mix_Chunk* chunk = nullptr;
    };

    MixerAudioBackend(int rate, uint16_t format, int channels);
    static void Mix(int channel, void* stream, int len, void* slot);

    /// The slot of a live voice; a finished voice is released first and gives nullptr.
    Slot* Find(host::AudioVoice voice);
    int IndexOf(const Slot& s) const;
    void Release(Slot& s);
    int FreeChannel();
    Mix_Chunk* ChunkFor(const std::shared_ptr<host::AudioClip>& clip);

    int rate_;
    uint16_t format_;
    int channels_;
    unsigned char silence_;
    std::vector<std::unique_ptr<Slot>> slots_;  // stable addresses: the effect holds them
    std::map<const host::AudioClip*, Chunk> chunks_;
    host::AudioVoice next_ = host::kNoVoice;
};

}  // namespace platform
