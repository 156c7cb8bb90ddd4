#pragma once
// One pooled voice of the audio manager as a scene component: it owns the voice's record, drives the
// audio source on its own scene object, and after each play runs a task that frees the item once its
// sound has ended.
#include <cstdint>
#include <string>

#include "audio/AudioItemRecord.hpp"
#include "host/Audio.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Task.hpp"

namespace Zintra {

class AudioItemComponent : public host::Component {
  public:
    /// The item's record, owned for the component's whole life.
    AudioItemRecord audioItem;

    int32_t ID() const { return audioItem.ID(); }
    bool Available() const { return audioItem.Available(); }

    /// Takes the audio source of its own object, adding one when the object has none.
    void Awake() override;

    /// Configures the record on this component's source; the new id, or -1 for an empty clip list.
    int32_t Configure(const std::string& argName, float argVolume, bool argLoop,
                      const AudioItemRecord::ClipList& argClips);
    void AdjustAudio(float volume);
    /// Starts the configured sound (silent when `muted`) and its finalize task; nothing while the
    /// source is already playing.
    void Play(bool muted);
    /// Stops and frees the item while it is playing or paused; otherwise nothing.
    void Stop();
    /// Pauses a playing item; otherwise nothing.
    void Pause();
    /// Resumes while playing or paused; otherwise nothing.
    void Unpause();
    void Mute();
    void Unmute();

    /// True from a successful Pause until the item is resumed or stopped.
    bool Paused() const { return paused; }

  private:
    /// Waits while the sound plays or is paused, then unmutes and frees the item.
    host::Task FinalizeAudioItem();
    bool SourcePlaying() const;

    host::Ref<host::AudioSource> source;
    bool paused = false;
};

}  // namespace Zintra
