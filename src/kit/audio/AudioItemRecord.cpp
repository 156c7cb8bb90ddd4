/*
 * Holds the settings of one voice and applies them to its audio source. Configure takes an id and
 * marks the record in use, Play draws a clip and starts it, and Stop gives the id back as 0 and
 * marks the record free for the next Configure.
 */
#include "audio/AudioItemRecord.hpp"

#include <algorithm>
#include <cmath>

#include "host/Random.hpp"

namespace Zintra {

int32_t AudioItemRecord::nextIdIndex = 0;

// NaN is tested first because std::clamp would hand it back unchanged.
AudioItemRecord::AudioItemRecord(std::string argName, float argVolume, bool argLoop, ClipList argClips)
    : audioName(std::move(argName)),
      looping(argLoop),
      volume(std::isnan(argVolume) ? 0.0f : std::clamp(argVolume, 0.0f, 1.0f)),
      clips(std::move(argClips)) {}

int32_t AudioItemRecord::Configure(const std::string& argName, float argVolume, bool argLoop,
                                   const ClipList& argClips, host::Ref<host::AudioSource> argSource) {
    // Nothing to draw from: refuse before touching anything, so the record is not left half set up.
    if (argClips.empty()) return -1;
    // Counting starts at 1, so a handed-out id differs from the 0 of a free record and the -1 of a
    // refusal.
    id = ++nextIdIndex;
    available = false;
    audioName = argName;
    volume = argVolume;
    looping = argLoop;
    clips = argClips;
    source = argSource;
    if (host::AudioSource* s = source.Get()) {
        s->loop = looping;
        s->volume = volume;
        ChooseClip();
    }
    return id;
}

void AudioItemRecord::ChooseClip() {
    host::AudioSource* s = source.Get();
    if (!s || clips.empty()) return;
    const int32_t k = host::Random::Range(0, static_cast<int32_t>(clips.size()));
    const std::shared_ptr<AudClip>& entry = clips[static_cast<std::size_t>(k)];
    // Only the source gets the clip's volume; the record's own stays as it was.
    if (entry && entry->overrideVolume) s->volume = entry->volume;
    s->clip = entry ? entry->clip : nullptr;
}

void AudioItemRecord::AdjustAudio(float argVolume) {
    host::AudioSource* s = source.Get();
    if (!s) return;
    volume = argVolume;
    s->volume = volume;
}

void AudioItemRecord::Play() {
    host::AudioSource* s = source.Get();
    if (!s) return;
    // Must come before ChooseClip. With a record volume of 0.8, a clip that overrides it with 0.3
    // plays at 0.3, and a later clip without an override is back at 0.8.
    s->volume = volume;
    ChooseClip();
    s->Play();
}

void AudioItemRecord::Stop() {
    host::AudioSource* s = source.Get();
    if (!s) return;
    s->Stop();
    id = 0;
    available = true;
}

void AudioItemRecord::Pause() {
    if (host::AudioSource* s = source.Get()) s->Pause();
}

void AudioItemRecord::Unpause() {
    if (host::AudioSource* s = source.Get()) s->UnPause();
}

void AudioItemRecord::Mute() {
    if (host::AudioSource* s = source.Get()) s->mute = true;
}

void AudioItemRecord::Unmute() {
    if (host::AudioSource* s = source.Get()) s->mute = false;
}

}  // namespace Zintra
