/*
 * Runs one voice of the pool on its scene object: Play starts the record's sound and a task that
 * waits until it is neither playing nor paused, then frees the voice. The record must be
 * configured before Play, because without a source the record's calls do nothing.
 */
#include "audio/AudioItemComponent.hpp"

namespace Zintra {

void AudioItemComponent::Awake() {
    host::AudioSource* s = Object().GetComponent<host::AudioSource>();
    // An item cannot work without a source, so one is added as the template's requirement.
    source = s ? s : &Object().AddComponent<host::AudioSource>();
}

bool AudioItemComponent::SourcePlaying() const {
    const host::AudioSource* s = source.Get();
    return s && s->IsPlaying();
}

int32_t AudioItemComponent::Configure(const std::string& argName, float argVolume, bool argLoop,
                                      const AudioItemRecord::ClipList& argClips) {
    return audioItem.Configure(argName, argVolume, argLoop, argClips, source);
}

void AudioItemComponent::AdjustAudio(float volume) {
    audioItem.AdjustAudio(volume);
}

void AudioItemComponent::Play(bool muted) {
    if (SourcePlaying()) return;
    if (muted) audioItem.Mute();
    audioItem.Play();
    StartTask(FinalizeAudioItem());
}

void AudioItemComponent::Stop() {
    if (!SourcePlaying() && !paused) return;
    audioItem.Stop();
    paused = false;
}

void AudioItemComponent::Pause() {
    if (!SourcePlaying()) return;
    // The finalize task waits on this flag too, so a paused sound is not taken for an ended one
    // and freed.
    paused = true;
    audioItem.Pause();
}

void AudioItemComponent::Unpause() {
    if (!SourcePlaying() && !paused) return;
    paused = false;
    audioItem.Unpause();
}

void AudioItemComponent::Mute() {
    audioItem.Mute();
}

void AudioItemComponent::Unmute() {
    audioItem.Unmute();
}

host::Task AudioItemComponent::FinalizeAudioItem() {
    co_await host::WaitWhile([this] { return SourcePlaying() || paused; });
    audioItem.Unmute();
    // This goes to the record directly: the component's own Stop returns early once nothing is
    // playing or paused.
    audioItem.Stop();
}

}  // namespace Zintra
