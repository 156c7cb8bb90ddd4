#pragma once
// Plays named music and sounds from two fixed pools of audio items, built once before the manager's
// first frame. One manager serves the process through static operations; a play hands back an id by
// which that one play is paused, resumed, stopped, re-adjusted, muted or unmuted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioItemRecord.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "utilities/ReadOnlyAttribute.hpp"

namespace Zintra {

class AudioManager : public host::Component {
  public:
    /// Keep the manager (and its pools) alive across scene loads.
    bool dontDestroyOnLoad = true;
    /// The template every pool item is copied from; it must carry an AudioItemComponent.
    host::Template audioItemPrefab;
    /// The music definitions, looked up by exact name, first match wins.
    std::vector<AudioItemRecord> musicItems;
    /// The audio (sound effect) definitions.
    std::vector<AudioItemRecord> audioItems;
    /// Maximum number of music items that play at once.
    int32_t musicPoolSize = 10;
    /// Maximum number of audio items that play at once.
    int32_t audioPoolSize = 10;

    /// Claims the single instance, or destroys this manager's scene object when another is live.
    void Awake() override;
    /// Builds the two pools (and keeps the manager across loads when asked).
    void Start() override;

    // Every operation returns at once while there is no manager: plays give -1, single-item
    // operations false, counters -1; nothing is logged then.

    /// The new item's id (1 or more), or -1 with a warning when the name is not defined, the pool has
    /// no free item, or the definition has no clips.
    static int32_t PlayMusic(const std::string& audioName);
    static int32_t PlayMusic(const std::string& audioName, float volume);
    static int32_t PlayMusic(const std::string& audioName, bool loop);
    static int32_t PlayMusic(const std::string& audioName, float volume, bool loop);
    static int32_t PlayAudio(const std::string& audioName);
    static int32_t PlayAudio(const std::string& audioName, float volume);
    static int32_t PlayAudio(const std::string& audioName, bool loop);
    static int32_t PlayAudio(const std::string& audioName, float volume, bool loop);

    // True when the pool holds an item with that id (free items have id 0), whether or not the item
    // changed; false otherwise.
    static bool PauseMusic(int32_t itemID);
    static bool PauseAudio(int32_t itemID);
    static bool UnpauseMusic(int32_t itemID);
    static bool UnpauseAudio(int32_t itemID);
    static bool StopMusic(int32_t itemID);
    static bool StopAudio(int32_t itemID);
    static bool AdjustMusic(int32_t itemID, float volume);
    static bool AdjustAudio(int32_t itemID, float volume);
    static bool MuteMusic(int32_t itemID);
    static bool MuteAudio(int32_t itemID);
    /// Refused with a warning (false) while everything or all music is muted.
    static bool UnmuteMusic(int32_t itemID);
    /// Refused with a warning (false) while everything or all audio is muted.
    static bool UnmuteAudio(int32_t itemID);

    static void PauseAllMusic();
    static void PauseAllAudio();
    static void UnpauseAllMusic();
    static void UnpauseAllAudio();
    static void StopAllMusic();
    static void StopAllAudio();
    static void MuteAllMusic();
    /// Also makes every later play, music or audio, start muted until UnmuteAllAudio.
    static void MuteAllAudio();
    static void UnmuteAllMusic();
    static void UnmuteAllAudio();
    static void MuteEverything();
    static void UnmuteEverything();

    // Items in use (paused ones and ended ones not yet freed included) and free items; -1 without a
    // manager. The two of a pool add up to its size.
    static int32_t MusicItemsPlaying();
    static int32_t UnallocatedMusicItems();
    static int32_t AudioItemsPlaying();
    static int32_t UnallocatedAudioItems();

  private:
    using Pool = std::vector<host::Ref<AudioItemComponent>>;
    using Definitions = std::vector<AudioItemRecord>;
    friend struct AudioManagerTestAccess;
    template <auto>
    friend struct ::FieldAttributes;

    /// The live single instance, or nullptr.
    static AudioManager* Instance();

    int32_t _PlayAudio(const std::string& audioName, Pool& audioPool, const Definitions& audioItems);
    int32_t _PlayAudio(const std::string& audioName, float volume, Pool& audioPool,
                       const Definitions& audioItems);
    int32_t _PlayAudio(const std::string& audioName, bool loop, Pool& audioPool,
                       const Definitions& audioItems);
    int32_t _PlayAudio(const std::string& audioName, float volume, bool loop, Pool& audioPool,
                       const Definitions& audioItems);
    bool _PauseAudio(int32_t itemID, Pool& audioPool);
    bool _UnpauseAudio(int32_t itemID, Pool& audioPool);
    bool _StopAudio(int32_t itemID, Pool& audioPool);
    bool _AdjustAudio(int32_t itemID, float volume, Pool& audioPool);
    bool _MuteAudio(int32_t itemID, Pool& audioPool);
    bool _UnmuteAudio(int32_t itemID, Pool& audioPool);
    void _PauseAllAudio(Pool& audioPool);
    void _UnpauseAllAudio(Pool& audioPool);
    void _StopAllAudio(Pool& audioPool);
    void _MuteAllAudio(Pool& audioPool);
    void _UnmuteAllAudio(Pool& audioPool);

    static const AudioItemRecord* RetrieveItem(const Definitions& pool, const std::string& audioName);
    static AudioItemComponent* RetrieveAvailableItem(const Pool& pool);
    static AudioItemComponent* RetrievePlayingItem(const Pool& pool, int32_t id);
    static int32_t CountItems(const Pool& pool, bool available);

    /// Fills `pool` with `size` copies of the template under a new child object named `poolName`
    /// ("Pool (n)" when absent).
    void InitPool(Pool& pool, int32_t size, std::optional<std::string> poolName = std::nullopt);

    Pool musicPool;
    Pool audioPool;
    bool muteEverything = false;
    bool muteAllMusic = false;
    bool muteAllAudio = false;

    static host::Ref<AudioManager> mySelf;
    static int32_t nextPoolID;
};

}  // namespace Zintra

// The inspector: descriptions of what a scene sets, the pool sizes under one header, and the mute
// flags under another, shown without letting them be edited.
template <>
struct FieldAttributes<&Zintra::AudioManager::dontDestroyOnLoad> {
    static constexpr std::string_view tooltip =
        "Enable to prevent the AudioManager from getting destroyed when a new scene is loaded";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::musicItems> {
    static constexpr std::string_view tooltip = "Define all potential 'music' items in this list";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::audioItems> {
    static constexpr std::string_view tooltip = "Define all potential 'audio' (sfx, etc.) items in this list";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::musicPoolSize> {
    static constexpr std::string_view header = "Pool Information:";
    static constexpr std::string_view tooltip =
        "Maximum number of 'music' items that can be played simultaneously";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::audioPoolSize> {
    static constexpr std::string_view tooltip =
        "Maximum number of 'audio' items that can be played simultaneously";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::muteEverything> : ReadOnlyAttribute {
    static constexpr std::string_view header = "Internal Information:";
    static constexpr std::string_view tooltip =
        "True if all sound items controlled by the AudioManager should be muted";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::muteAllMusic> : ReadOnlyAttribute {
    static constexpr std::string_view tooltip =
        "True if all 'music' items controlled by the AudioManager should be muted";
};
template <>
struct FieldAttributes<&Zintra::AudioManager::muteAllAudio> : ReadOnlyAttribute {
    static constexpr std::string_view tooltip =
        "True if all 'audio' items controlled by the AudioManager should be muted";
};
