/*
 * Plays clips as voices on SDL_mixer channels, where channel i belongs to slots_[i]. Play takes
 * the clip's converted chunk from a cache, claims a free channel and starts it with an effect that
 * runs on the audio thread and decides where the sound ends. That thread only sets a flag; the
 * channel is reclaimed later, when Find or FreeChannel comes across it. Atomics carry what both
 * threads use while a voice plays, but slots_ and chunks_ have no lock, so calls on the backend
 * must not overlap. A wrapper can put off opening the device until a sound is wanted.
 */
#include "platform/mixer/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/Log.hpp"

namespace platform {
namespace {

constexpr int kInitialChannels = 32;
// FreeChannel doubles from 32 up to this cap, so five growths (64, 128, 256, 512, 1024) reach it.
constexpr int kMaxChannels = 1024;
bool deviceOpen = false;  // SDL_mixer is one device per process

int MixVolume(float volume) {
    const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<host::AudioBackend> MixerAudioBackend::Open() {
    if (deviceOpen) {
        host::Log::Warning("No audio device: the SDL_mixer device is already open. The game runs silently.");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        host::Log::Warning(std::string("No audio device: ") + SDL_GetError() + ". The game runs silently.");
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) != 0) {
        host::Log::Warning(std::string("No audio device: ") + Mix_GetError() + ". The game runs silently.");
        // SDL counts subsystem starts, so the one made above is given back on this path.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on a rate or channel count other than the one asked for, so clips are
    // converted to what it reports.
    Mix_QuerySpec(&rate, &format, &channels);
    deviceOpen = true;
    return std::unique_ptr<host::AudioBackend>(new MixerAudioBackend(rate, format, channels));
}

namespace {
/// Stands for a MixerAudioBackend until the first sound plays. Before that no voice exists, so every
/// other call has nothing to act on.
class OnFirstPlay : public host::AudioBackend {
  public:
    ~OnFirstPlay() override {
        device_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the driver check's hold
    }
    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>& clip, float volume, bool loop) override {
        if (!tried_ && clip) {
            // Set before the attempt, so a failed open is neither retried nor warned about again.
            // A null clip does not use up the attempt.
            tried_ = true;
            device_ = MixerAudioBackend::Open();
        }
        return device_ ? device_->Play(clip, volume, loop) : host::kNoVoice;
    }
    void Stop(host::AudioVoice v) override {
        if (device_) device_->Stop(v);
    }
    void Pause(host::AudioVoice v) override {
        if (device_) device_->Pause(v);
    }
    void Resume(host::AudioVoice v) override {
        if (device_) device_->Resume(v);
    }
    void SetVolume(host::AudioVoice v, float volume) override {
        if (device_) device_->SetVolume(v, volume);
    }
    void SetLoop(host::AudioVoice v, bool loop) override {
        if (device_) device_->SetLoop(v, loop);
    }
    bool IsPlaying(host::AudioVoice v) override { return device_ && device_->IsPlaying(v); }

  private:
    std::unique_ptr<host::AudioBackend> device_;
    bool tried_ = false;
};
}  // namespace

std::unique_ptr<host::AudioBackend> MixerAudioBackend::OpenOnFirstPlay() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        host::Log::Warning(std::string("No audio device: ") + SDL_GetError() + ". The game runs silently.");
        return nullptr;
    }
    return std::make_unique<OnFirstPlay>();
}

MixerAudioBackend::MixerAudioBackend(int rate, uint16_t format, int channels)
    : rate_(rate), format_(format), channels_(channels) {
    // Unsigned samples rest at mid-range, not at zero. Mix fills byte by byte, so a 16-bit
    // unsigned sample becomes 0x8080, close to its midpoint 0x8000.
    silence_ = (format == AUDIO_U8 || format == AUDIO_U16LSB || format == AUDIO_U16MSB) ? 0x80 : 0;
    const int n = Mix_AllocateChannels(kInitialChannels);
    for (int i = 0; i < n; ++i) slots_.push_back(std::make_unique<Slot>());
}

MixerAudioBackend::~MixerAudioBackend() {
    // The chunks point into buffers that chunks_ owns, so the channels must stop before those are
    // freed.
    Mix_HaltChannel(-1);
    for (auto& s : slots_) s->clip.reset();
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// Runs on the audio thread for each stretch of the channel's chunk that is mixed. SDL_mixer never
// lets one stretch cross the end of a pass, so a stretch that starts at position 0 after a full pass
// is the start of a repeat.
void MixerAudioBackend::Mix(int, void* stream, int len, void* slot) {
    Slot& s = *static_cast<Slot*>(slot);
    // Looping is looked at only on a pass boundary. With a length of 1000 bytes, stretches of 600
    // and 400 bring position to 1000, which wraps to 0 with passes at 1; the next stretch then
    // either repeats or ends the voice. The passes test lets the first pass of a voice that does
    // not loop be heard.
    if (!s.ended.load(std::memory_order_relaxed) && s.position == 0 && s.passes > 0 &&
        !s.loop.load(std::memory_order_acquire))
        s.ended.store(true, std::memory_order_release);
    if (s.ended.load(std::memory_order_relaxed)) {
        std::memset(stream, s.silence, static_cast<std::size_t>(len));
        return;
    }
    s.position += len;
    if (s.position >= s.length) {
        s.position = 0;
        ++s.passes;
    }
}

// Gives -1 for a slot that is not in slots_. SDL_mixer reads -1 as all channels, so pass only
// slots of this backend.
int MixerAudioBackend::IndexOf(const Slot& s) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].get() == &s) return static_cast<int>(i);
    return -1;
}

void MixerAudioBackend::Release(Slot& s) {
    const int channel = IndexOf(s);
    // Halting removes the channel's effects under the audio lock, so the audio thread is done with it.
    Mix_HaltChannel(channel);
    // Also takes the effect off a channel whose chunk never started, as when Play fails after
    // registering it.
    Mix_UnregisterAllEffects(channel);
    s.voice = host::kNoVoice;
    s.clip.reset();
    s.paused = false;
}

MixerAudioBackend::Slot* MixerAudioBackend::Find(host::AudioVoice voice) {
    // Free slots hold kNoVoice too, so without this test the loop would match one of them.
    if (voice == host::kNoVoice) return nullptr;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        if (s.voice != voice) continue;
        // Mix_Playing stays true for a paused channel, so a paused voice is not mistaken for a
        // finished one.
        if (s.ended.load(std::memory_order_acquire) || !Mix_Playing(static_cast<int>(i))) {
            Release(s);
            return nullptr;
        }
        return &s;
    }
    return nullptr;
}

int MixerAudioBackend::FreeChannel() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        if (s.voice != host::kNoVoice && (s.ended.load(std::memory_order_acquire) || !Mix_Playing(int(i))))
            Release(s);
        // A slot without a voice is still passed over while SDL_mixer reports its channel as
        // playing.
        if (s.voice == host::kNoVoice && !Mix_Playing(int(i))) return static_cast<int>(i);
    }
    const int had = static_cast<int>(slots_.size());
    if (had >= kMaxChannels) {
        host::Log::Warning("All " + std::to_string(had) +
                           " audio channels are busy; the sound is not played.");
        return -1;
    }
    // With 32 busy channels this asks for 64, and the first new one, index 32, is returned. If
    // SDL_mixer grants no more, the result is -1.
    const int now = Mix_AllocateChannels(std::min(had * 2, kMaxChannels));
    for (int i = had; i < now; ++i) slots_.push_back(std::make_unique<Slot>());
    return now > had ? had : -1;
}

// Failures are not cached, so each later Play of the same clip tries the conversion and logs
// again.
Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<host::AudioClip>& clip) {
    // Chunks of clips that no longer exist are free to go: no voice holds them.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
    // The key is a bare address, which a new clip can inherit from a dead one. The sweep above
    // must therefore run first, or this lookup could return the old clip's sound.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;

    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()),
                                        clip->SampleRate(), format_, static_cast<Uint8>(channels_), rate_);
    const std::size_t bytes = clip->Samples().size() * sizeof(int16_t);
    if (built < 0) {
        host::Log::Error("Cannot play audio clip '" + clip->name + "': " + SDL_GetError() + ".");
        return nullptr;
    }
    // SDL converts in place and counts bytes in an int, so the grown size must fit as well. A
    // len_mult of 4, for instance, allows at most 536870911 source bytes.
    if (bytes > static_cast<std::size_t>(INT_MAX / std::max(1, cvt.len_mult))) {
        // Say how long and at what rate: a short clip at a far too low rate (1 Hz) is long too.
        char length[32];
        std::snprintf(length, sizeof length, "%g", static_cast<double>(clip->Length()));
        host::Log::Error("Cannot play audio clip '" + clip->name + "': it lasts " + length + " s at " +
                         std::to_string(clip->SampleRate()) + " Hz, too long to convert to the device's " +
                         std::to_string(rate_) + " Hz.");
        return nullptr;
    }
    Chunk c;
    c.clip = clip;
    c.data.resize(bytes * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(c.data.data(), clip->Samples().data(), bytes);
    int length = static_cast<int>(bytes);
    if (built > 0) {
        cvt.buf = c.data.data();
        cvt.len = length;
        if (SDL_ConvertAudio(&cvt) != 0) {
            host::Log::Error("Cannot play audio clip '" + clip->name + "': " + SDL_GetError() + ".");
            return nullptr;
        }
        length = cvt.len_cvt;
    }
    const int frame = SDL_AUDIO_BITSIZE(format_) / 8 * channels_;
    // Only whole frames are kept, so a pass ends on a frame boundary. For 16-bit stereo a frame is
    // 4 bytes, and 4098 bytes become 4096.
    length -= length % frame;
    if (length <= 0) return nullptr;
    // The chunk refers to these samples without copying them, so c.data must outlive it.
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(length));
    if (!c.chunk) {
        host::Log::Error("Cannot play audio clip '" + clip->name + "': " + Mix_GetError() + ".");
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    chunks_[clip.get()] = std::move(c);  // the vector's buffer moves with it, its address unchanged
    return chunk;
}

host::AudioVoice MixerAudioBackend::Play(const std::shared_ptr<host::AudioClip>& clip, float volume,
                                         bool loop) {
    if (!clip || clip->FrameCount() == 0) return host::kNoVoice;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return host::kNoVoice;
    const int channel = FreeChannel();
    if (channel < 0) return host::kNoVoice;
    Slot& s = *slots_[static_cast<std::size_t>(channel)];
    // Numbers count up and are not tied to the channel, so a handle to an earlier voice does not
    // match the one that now uses its slot.
    s.voice = ++next_;
    s.clip = clip;
    s.paused = false;
    s.loop.store(loop);
    s.ended.store(false);
    s.length = static_cast<long>(chunk->alen);
    s.position = 0;
    s.passes = 0;
    s.silence = silence_;
    // The effect goes on before the chunk starts, so no stretch of it is mixed uncounted.
    Mix_RegisterEffect(channel, &MixerAudioBackend::Mix, nullptr, &s);
    // A channel keeps its volume from one voice to the next, so it is set before the chunk starts.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
        host::Log::Error("Cannot play audio clip '" + clip->name + "': " + Mix_GetError() + ".");
        Release(s);
        return host::kNoVoice;
    }
    return s.voice;
}

void MixerAudioBackend::Stop(host::AudioVoice voice) {
    if (Slot* s = Find(voice)) Release(*s);
}

void MixerAudioBackend::Pause(host::AudioVoice voice) {
    if (Slot* s = Find(voice); s && !s->paused) {
        // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in the very
        // first millisecond after SDL started (tick 0) would not take.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(IndexOf(*s));
        s->paused = true;
    }
}

void MixerAudioBackend::Resume(host::AudioVoice voice) {
    if (Slot* s = Find(voice); s && s->paused) {
        Mix_Resume(IndexOf(*s));
        s->paused = false;
    }
}

void MixerAudioBackend::SetVolume(host::AudioVoice voice, float volume) {
    if (Slot* s = Find(voice)) Mix_Volume(IndexOf(*s), MixVolume(volume));
}

void MixerAudioBackend::SetLoop(host::AudioVoice voice, bool loop) {
    // Takes effect at the next pass boundary: turning looping off lets the current pass finish.
    if (Slot* s = Find(voice)) s->loop.store(loop, std::memory_order_release);
}

bool MixerAudioBackend::IsPlaying(host::AudioVoice voice) {
    const Slot* s = Find(voice);
    // A paused voice answers false here but keeps its slot, so Resume can still find it.
    return s && !s->paused;
}

int MixerAudioBackend::Channel(host::AudioVoice voice) {
    const Slot* s = Find(voice);
    return s ? IndexOf(*s) : -1;
}

}  // namespace platform
