/*
 * Lets sources play clips through one process-wide backend, by default a silent one that only
 * keeps time. A source stores its voice id with the backend generation it came from and uses the
 * id only while that generation is current. The silent backend needs no tick: it works out
 * positions from the clock when asked, and drops finished voices during later calls.
 */
#include "host/Audio.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/Clock.hpp"
#include "host/Log.hpp"

namespace host {
namespace {

float Clamp01(float v) {
    // NaN is tested first because std::clamp would hand it back unchanged.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    std::uint64_t generation = 1;
};
// Never destroyed: sources destroyed during static teardown must still find a backend. Platforms
// close their device with SetBackend(nullptr) before they exit.
AudioState& State() {
    static auto* state = new AudioState;
    return *state;
}

}  // namespace

// ---- SilentAudioBackend ----

double SilentAudioBackend::Position(const Voice& v) {
    return v.pausedAt >= 0 ? v.pausedAt : static_cast<double>(Clock::Time()) - v.origin;
}

SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioVoice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    // A paused voice has a fixed position short of its end, so it never expires here however long
    // the pause lasts.
    if (Position(it->second) >= it->second.end) {
        voices_.erase(it);
        return nullptr;
    }
    return &it->second;
}

AudioVoice SilentAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip || clip->FrameCount() == 0) return kNoVoice;
    // Voices nobody asks about again would otherwise pile up in the map.
    std::erase_if(voices_, [](const auto& kv) { return Position(kv.second) >= kv.second.end; });
    Voice v;
    v.length = static_cast<double>(clip->FrameCount()) / clip->SampleRate();
    v.origin = Clock::Time();
    v.end = loop ? std::numeric_limits<double>::infinity() : v.length;
    v.volume = Clamp01(volume);
    v.loop = loop;
    // Counting up before use makes the first id 1, so no voice gets kNoVoice.
    voices_.emplace(++next_, v);
    return next_;
}

void SilentAudioBackend::Stop(AudioVoice voice) {
    voices_.erase(voice);
}

void SilentAudioBackend::Pause(AudioVoice voice) {
    if (Voice* v = Find(voice); v && v->pausedAt < 0) v->pausedAt = Position(*v);
}

void SilentAudioBackend::Resume(AudioVoice voice) {
    if (Voice* v = Find(voice); v && v->pausedAt >= 0) {
        // Moving the origin leaves the pause out: started at 10 and paused at 12, a voice holds
        // position 2; resumed at 20 its origin becomes 18, so at 21 it is at 3.
        v->origin = static_cast<double>(Clock::Time()) - v->pausedAt;
        v->pausedAt = -1;
    }
}

void SilentAudioBackend::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = Clamp01(volume);
}

void SilentAudioBackend::SetLoop(AudioVoice voice, bool loop) {
    Voice* v = Find(voice);
    if (!v || v->loop == loop) return;
    // Positions run on across passes instead of wrapping. For a 2 s clip at position 5, floor(5 /
    // 2) + 1 gives 3 passes, so switching looping off sets the end to 6.
    v->loop = loop;
    // Looping switched off: the pass under way is the last one.
    v->end = loop ? std::numeric_limits<double>::infinity()
                  : (std::floor(Position(*v) / v->length) + 1.0) * v->length;
}

bool SilentAudioBackend::IsPlaying(AudioVoice voice) {
    const Voice* v = Find(voice);
    return v && v->pausedAt < 0;
}

float SilentAudioBackend::Volume(AudioVoice voice) {
    const Voice* v = Find(voice);
    return v ? v->volume : -1.0f;
}

std::size_t SilentAudioBackend::VoiceCount() {
    std::erase_if(voices_, [](const auto& kv) { return Position(kv.second) >= kv.second.end; });
    return voices_.size();
}

// ---- Audio ----

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    AudioState& s = State();
    // The old backend goes first, so a device backend has closed before its successor opens.
    s.backend.reset();
    s.backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // A new backend may hand out the same ids again, as the silent one restarts at 1. The new
    // generation keeps a source from steering another source's voice with its old id.
    ++s.generation;
}

AudioBackend& Audio::Backend() {
    return *State().backend;
}

std::uint64_t Audio::BackendGeneration() {
    return State().generation;
}

// ---- AudioSource ----

AudioSource::~AudioSource() {
    // Harmless after OnDestroy, since the first Stop clears the voice id.
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

float AudioSource::Accept(float v) {
    return Clamp01(v);
}

bool AudioSource::Live() const {
    return voice_ != kNoVoice && generation_ == Audio::BackendGeneration();
}

void AudioSource::Apply(const void* setting) {
    if (!Live()) return;
    // The setting is recognised by its address. Volume and mute share the other branch, where
    // HeardVolume combines them, so unmuting brings back the last assigned volume.
    if (setting == &loop)
        Audio::Backend().SetLoop(voice_, loop);
    else
        Audio::Backend().SetVolume(voice_, HeardVolume());
}

void AudioSource::Play() {
    if (!clip) return;
    // Without this the old voice would play on with its id overwritten, out of this source's
    // reach.
    Stop();
    voice_ = Audio::Backend().Play(clip, HeardVolume(), loop);
    generation_ = Audio::BackendGeneration();
}

void AudioSource::Stop() {
    if (Live()) Audio::Backend().Stop(voice_);
    voice_ = kNoVoice;
    paused_ = false;
}

void AudioSource::Pause() {
    // Keeps a finished or never started sound from being marked as paused.
    if (!IsPlaying()) return;
    Audio::Backend().Pause(voice_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_ || !Live()) return;
    Audio::Backend().Resume(voice_);
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    return !paused_ && Live() && Audio::Backend().IsPlaying(voice_);
}

}  // namespace host
