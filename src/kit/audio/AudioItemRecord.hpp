#pragma once
// One pooled playback voice's data: what a play needs (name, volume, looping, candidate clips) and,
// while in use, its id and the audio source it drives. The manager's definition lists use the same
// class, with only the scene-data fields set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Audio.hpp"
#include "host/Ref.hpp"
#include "utilities/ReadOnlyAttribute.hpp"

namespace Zintra {

class AudioItemRecord {
  public:
    /// One variant of a sound, optionally with a volume of its own.
    class AudClip {
      public:
        /// When true this clip plays at its own `volume` instead of the item's.
        bool overrideVolume = false;
        float volume = 1.0f;
        std::shared_ptr<host::AudioClip> clip;
    };
    /// Entries are shared: a configured record holds its own list of the definition's entries.
    using ClipList = std::vector<std::shared_ptr<AudClip>>;

    AudioItemRecord() = default;
    /// A definition as scene data gives it. `argVolume` is limited to 0..1 as the editor limits it
    /// (NaN counts as 0).
    AudioItemRecord(std::string argName, float argVolume, bool argLoop, ClipList argClips);

    int32_t ID() const { return id; }
    bool Available() const { return available; }
    const std::string& AudioName() const { return audioName; }
    bool Looping() const { return looping; }
    float Volume() const { return volume; }
    const ClipList& Clips() const { return clips; }
    /// The driven source; empty before the first Configure and once the source's object is gone.
    host::AudioSource* Source() const { return source.Get(); }

    /// Takes the next process-wide id and prepares `argSource` to play one of `argClips` (drawn at
    /// random). Starts no sound. An empty `argClips` has nothing to play: returns -1 and leaves the
    /// record as it was (free, no id taken). A null entry counts as an entry without a clip, which
    /// sounds nothing and ends at once.
    int32_t Configure(const std::string& argName, float argVolume, bool argLoop, const ClipList& argClips,
                      host::Ref<host::AudioSource> argSource);

    // Each of these does nothing while the record has no source.
    /// Sets the volume now and for later plays; replaces a clip's own volume until the next Play.
    void AdjustAudio(float argVolume);
    /// Draws a clip anew and starts it at the record's volume (or the clip's own).
    void Play();
    /// Stops the source and frees the record (id 0). The mute flag stays as it is.
    void Stop();
    void Pause();
    void Unpause();
    void Mute();
    void Unmute();

  private:
    friend struct AudioItemRecordTestAccess;
    template <auto>
    friend struct ::FieldAttributes;
    void ChooseClip();

    // The last id handed out, shared by every record of the process; it only grows.
    static int32_t nextIdIndex;

    std::string audioName;
    bool looping = false;
    float volume = 1.0f;
    ClipList clips;
    int32_t id = 0;
    bool available = true;
    host::Ref<host::AudioSource> source;
};

}  // namespace Zintra

// The inspector's descriptions of what a scene sets.
template <>
struct FieldAttributes<&Zintra::AudioItemRecord::audioName> {
    static constexpr std::string_view tooltip = "The name used to reference the audio item";
};
template <>
struct FieldAttributes<&Zintra::AudioItemRecord::looping> {
    static constexpr std::string_view tooltip = "Is this a looping audio item?";
};
template <>
struct FieldAttributes<&Zintra::AudioItemRecord::volume> {
    static constexpr std::string_view tooltip = "The default volume of the audio item ( 0.0 - 1.0 )";
};
