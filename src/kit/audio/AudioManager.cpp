// In this file, in order:
//   the instance, Awake, Start, pools        Instance, InitPool
//   lookups                                  RetrieveItem, RetrieveAvailableItem, RetrievePlayingItem
//   plays                                    PlayMusic, PlayAudio and their overloads
//   one item by id                           pause, unpause, stop, adjust, mute, unmute
//   every item of a pool                     the *All* operations, MuteEverything
//   counters                                 items playing, items unallocated

#include "audio/AudioManager.hpp"

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "utilities/ExtensionMethods.hpp"

namespace Zintra {

// The manager that serves the process. The static calls further down reach it through Instance(),
// so without a manager they return -1 or false, or do nothing.
host::Ref<AudioManager> AudioManager::mySelf;
// Numbers only the pools made without a name. Start names both of its pools, so they leave it
// untouched.
int32_t AudioManager::nextPoolID = 0;

AudioManager* AudioManager::Instance() {
    return mySelf.Get();
}

// The first manager to awake claims `mySelf`. A later one finds it taken and leaves it alone, so
// the pools and ids of the first stay in use.
void AudioManager::Awake() {
    if (AudioManager* live = Instance(); live && live != this) {
        // Another manager already serves the process: this copy takes itself (and its object) away.
        host::Destroy(Object());
        return;
    }
    mySelf = this;
}

void AudioManager::Start() {
    // A copy that lost in Awake must not build pools: the static calls would never reach them.
    if (Instance() != this) return;
    if (dontDestroyOnLoad) host::SceneManager::KeepAcrossLoads(Object());
    InitPool(musicPool, musicPoolSize, "MusicPool");
    InitPool(audioPool, audioPoolSize, "AudioPool");
}

// Makes a child object for the pool and fills it with up to `size` copies of the template. A play
// takes a free voice and never adds one, so the number made here caps how many sounds the pool can
// hold at once.
void AudioManager::InitPool(Pool& pool, int32_t size, std::optional<std::string> poolName) {
    // The counter is raised before use, so the first unnamed pool is "Pool (1)". An empty string
    // still counts as a name.
    if (!poolName) poolName = "Pool (" + std::to_string(++nextPoolID) + ")";
    host::SceneObject& poolObject = Object().CreateChild(*poolName);
    // The child object already exists at this point, so a size of 0 or less leaves it empty and
    // logs nothing here. Plays of a defined sound from such a pool then warn that no source is
    // available.
    if (size <= 0) return;
    if (!audioItemPrefab) {
        // Nothing to copy: say so once instead of once per missing item.
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) +
                           " Attempting to initialize AudioItem pool without an AudioItem template.");
        return;
    }
    for (int32_t i = 1; i <= size; ++i) {
        host::SceneObject& copy = host::Instantiate(audioItemPrefab, &poolObject);
        AudioItemComponent* item = copy.GetComponent<AudioItemComponent>();
        if (!item) {
            host::Log::Warning(
                ExtensionMethods::DebugClassName(*this) +
                " Attempting to initialize AudioItem pool with a GameObject that does NOT have an "
                "AudioItem component.");
            continue;
        }
        copy.SetName("Item (" + std::to_string(i) + ")");
        // The pool only refers to the item, which lives on its scene object. An entry can
        // therefore turn empty later, which is why the loops over a pool test what Get() returns.
        pool.push_back(item);
    }
}

// ---- lookups ----

const AudioItemRecord* AudioManager::RetrieveItem(const Definitions& pool, const std::string& audioName) {
    // Names must match exactly, including case, and the first of two equal names wins. The result
    // points into the list itself, so it must not be kept across a change to that list.
    for (const AudioItemRecord& definition : pool)
        if (definition.AudioName() == audioName) return &definition;
    return nullptr;
}

AudioItemComponent* AudioManager::RetrieveAvailableItem(const Pool& pool) {
    // Takes the first free voice in pool order. Looking does not reserve it: the voice stays free
    // until Configure, so two lookups in a row give the same one.
    for (const auto& ref : pool)
        if (AudioItemComponent* item = ref.Get(); item && item->Available()) return item;
    return nullptr;
}

// Finds the voice by the id of its current play, paused or not. A voice that got id 7 drops to 0
// when it is freed and gets a higher id next time, so a caller still holding 7 cannot reach the
// later sound by mistake.
AudioItemComponent* AudioManager::RetrievePlayingItem(const Pool& pool, int32_t id) {
    for (const auto& ref : pool)
        if (AudioItemComponent* item = ref.Get(); item && item->ID() == id) return item;
    return nullptr;
}

int32_t AudioManager::CountItems(const Pool& pool, bool available) {
    int32_t n = 0;
    // A paused voice is not available, so it counts as in use. Empty references count on neither
    // side, so the two counts can add up to less than the pool's size.
    for (const auto& ref : pool)
        if (const AudioItemComponent* item = ref.Get(); item && item->Available() == available) ++n;
    return n;
}

// ---- plays ----

int32_t AudioManager::_PlayAudio(const std::string& audioName, float volume, bool loop, Pool& audioPool,
                                 const Definitions& audioItems) {
    // Both lookups come before either test, and the name is tested first, so an undefined name is
    // reported as such even when the pool is full.
    AudioItemComponent* item = RetrieveAvailableItem(audioPool);
    const AudioItemRecord* definition = RetrieveItem(audioItems, audioName);
    if (!definition) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " '" + audioName +
                           "' can not be found. Did you define it?");
        return -1;
    }
    if (!item) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " No available audio sources.");
        return -1;
    }
    // Only the clips come from the definition here. Volume and looping are the caller's; the
    // shorter overloads fill them in from the definition.
    const int32_t id = item->Configure(audioName, volume, loop, definition->Clips());
    if (id < 0) {
        // The item refused and is still free; there is nothing to play.
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " '" + audioName +
                           "' has no clips to play.");
        return -1;
    }
    // Only the audio flag asks new plays to start muted, for music too.
    if (muteAllAudio) item->Mute();
    // False does not unmute: Play only ever adds a mute, so one set just above lasts until the
    // finalize task lifts it at the end of the sound.
    item->Play(false);
    // The id of this play, even when a clip that cannot sound has already freed the item again.
    return id;
}

// Needs the definition only for its looping flag. The checks are repeated so that the definition
// is never read through a null pointer, and since a failure returns here, it is logged once and
// not again by the full overload.
int32_t AudioManager::_PlayAudio(const std::string& audioName, float volume, Pool& audioPool,
                                 const Definitions& audioItems) {
    const AudioItemComponent* item = RetrieveAvailableItem(audioPool);
    const AudioItemRecord* definition = RetrieveItem(audioItems, audioName);
    if (!definition) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " '" + audioName +
                           "' can not be found. Did you define it?");
        return -1;
    }
    if (!item) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " No available audio sources.");
        return -1;
    }
    // The full overload searches again and finds the same voice, as nothing has claimed it in
    // between.
    return _PlayAudio(audioName, volume, definition->Looping(), audioPool, audioItems);
}

// The counterpart with the looping given: the volume is the one the definition was set up with.
int32_t AudioManager::_PlayAudio(const std::string& audioName, bool loop, Pool& audioPool,
                                 const Definitions& audioItems) {
    const AudioItemComponent* item = RetrieveAvailableItem(audioPool);
    const AudioItemRecord* definition = RetrieveItem(audioItems, audioName);
    if (!definition) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " '" + audioName +
                           "' can not be found. Did you define it?");
        return -1;
    }
    if (!item) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " No available audio sources.");
        return -1;
    }
    return _PlayAudio(audioName, definition->Volume(), loop, audioPool, audioItems);
}

// Takes both settings from the definition, so a sound defined with volume 0.5 and looping on plays
// just so.
int32_t AudioManager::_PlayAudio(const std::string& audioName, Pool& audioPool,
                                 const Definitions& audioItems) {
    const AudioItemComponent* item = RetrieveAvailableItem(audioPool);
    const AudioItemRecord* definition = RetrieveItem(audioItems, audioName);
    if (!definition) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " '" + audioName +
                           "' can not be found. Did you define it?");
        return -1;
    }
    if (!item) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*this) + " No available audio sources.");
        return -1;
    }
    return _PlayAudio(audioName, definition->Volume(), definition->Looping(), audioPool, audioItems);
}

// The music and audio calls share the same code and differ only in the pool and the definition
// list they hand over. A name is looked up in its own list alone, so both lists may use the same
// name for different sounds.
int32_t AudioManager::PlayMusic(const std::string& audioName) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, m->musicPool, m->musicItems) : -1;
}
// The type of the second argument picks the overload, so a volume must be a float: 0.5f selects
// this one and true the looping one, while a plain 0.5 is a double, converts equally well to both
// and does not compile.
int32_t AudioManager::PlayMusic(const std::string& audioName, float volume) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, volume, m->musicPool, m->musicItems) : -1;
}
int32_t AudioManager::PlayMusic(const std::string& audioName, bool loop) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, loop, m->musicPool, m->musicItems) : -1;
}
int32_t AudioManager::PlayMusic(const std::string& audioName, float volume, bool loop) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, volume, loop, m->musicPool, m->musicItems) : -1;
}
// Music and audio voices draw their ids from one counter, so an id from here matches no voice in
// the music pool and has to go to the audio calls.
int32_t AudioManager::PlayAudio(const std::string& audioName) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, m->audioPool, m->audioItems) : -1;
}
int32_t AudioManager::PlayAudio(const std::string& audioName, float volume) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, volume, m->audioPool, m->audioItems) : -1;
}
int32_t AudioManager::PlayAudio(const std::string& audioName, bool loop) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, loop, m->audioPool, m->audioItems) : -1;
}
int32_t AudioManager::PlayAudio(const std::string& audioName, float volume, bool loop) {
    AudioManager* m = Instance();
    return m ? m->_PlayAudio(audioName, volume, loop, m->audioPool, m->audioItems) : -1;
}

// ---- one item by id ----

bool AudioManager::_PauseAudio(int32_t itemID, Pool& audioPool) {
    // The result tells whether the id was found, not whether anything changed: pausing a voice
    // that is already paused still returns true.
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    item->Pause();
    return true;
}

bool AudioManager::_UnpauseAudio(int32_t itemID, Pool& audioPool) {
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    item->Unpause();
    return true;
}

bool AudioManager::_StopAudio(int32_t itemID, Pool& audioPool) {
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    // Once the voice is freed its id is 0, so a second stop with the same id finds nothing and
    // returns false.
    item->Stop();
    return true;
}

bool AudioManager::_AdjustAudio(int32_t itemID, float volume, Pool& audioPool) {
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    // Goes to the record without asking whether the source is playing, so a paused voice takes the
    // new volume too.
    item->audioItem.AdjustAudio(volume);
    return true;
}

bool AudioManager::_MuteAudio(int32_t itemID, Pool& audioPool) {
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    item->audioItem.Mute();
    return true;
}

bool AudioManager::_UnmuteAudio(int32_t itemID, Pool& audioPool) {
    AudioItemComponent* item = RetrievePlayingItem(audioPool, itemID);
    if (!item) return false;
    // Clears the voice's flag without looking at the manager's mute flags; UnmuteMusic and
    // UnmuteAudio test those before they call this.
    item->audioItem.Unmute();
    return true;
}

// False means that there is no manager or that no voice of this pool has the id, for instance
// because its sound has already ended.
bool AudioManager::PauseMusic(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_PauseAudio(itemID, m->musicPool);
}
bool AudioManager::PauseAudio(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_PauseAudio(itemID, m->audioPool);
}
bool AudioManager::UnpauseMusic(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_UnpauseAudio(itemID, m->musicPool);
}
bool AudioManager::UnpauseAudio(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_UnpauseAudio(itemID, m->audioPool);
}
bool AudioManager::StopMusic(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_StopAudio(itemID, m->musicPool);
}
bool AudioManager::StopAudio(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_StopAudio(itemID, m->audioPool);
}
bool AudioManager::AdjustMusic(int32_t itemID, float volume) {
    AudioManager* m = Instance();
    return m && m->_AdjustAudio(itemID, volume, m->musicPool);
}
bool AudioManager::AdjustAudio(int32_t itemID, float volume) {
    AudioManager* m = Instance();
    return m && m->_AdjustAudio(itemID, volume, m->audioPool);
}
bool AudioManager::MuteMusic(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_MuteAudio(itemID, m->musicPool);
}
bool AudioManager::MuteAudio(int32_t itemID) {
    AudioManager* m = Instance();
    return m && m->_MuteAudio(itemID, m->audioPool);
}

bool AudioManager::UnmuteMusic(int32_t itemID) {
    AudioManager* m = Instance();
    if (!m) return false;
    // A manager-wide mute outranks the single voice. The caller gets the same false as for an
    // unknown id, and only the warning tells the two apart.
    if (m->muteEverything || m->muteAllMusic) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*m) +
                           " Cannot unmute an audio item when the whole manager is in Mute mode");
        return false;
    }
    return m->_UnmuteAudio(itemID, m->musicPool);
}

bool AudioManager::UnmuteAudio(int32_t itemID) {
    AudioManager* m = Instance();
    if (!m) return false;
    // Only the flags that cover this pool count: after MuteAllMusic alone, audio voices can still
    // be unmuted one by one.
    if (m->muteEverything || m->muteAllAudio) {
        host::Log::Warning(ExtensionMethods::DebugClassName(*m) +
                           " Cannot unmute an audio item when the whole manager is in Mute mode");
        return false;
    }
    return m->_UnmuteAudio(itemID, m->audioPool);
}

// ---- every item of a pool ----

void AudioManager::_PauseAllAudio(Pool& audioPool) {
    // Needs no test for idle voices, since the component's Pause does nothing unless its source is
    // playing.
    for (const auto& ref : audioPool)
        if (AudioItemComponent* item = ref.Get()) item->Pause();
}

void AudioManager::_UnpauseAllAudio(Pool& audioPool) {
    // Does not remember who paused what: a voice paused by its id beforehand resumes along with
    // the rest.
    for (const auto& ref : audioPool)
        if (AudioItemComponent* item = ref.Get()) item->Unpause();
}

void AudioManager::_StopAllAudio(Pool& audioPool) {
    // Stopping frees the voices but leaves the pool's list as it is, so the loop can go on over
    // it.
    for (const auto& ref : audioPool)
        if (AudioItemComponent* item = ref.Get()) item->Stop();
}

void AudioManager::_MuteAllAudio(Pool& audioPool) {
    // Reaches free voices as well: one that was configured before still has its source and is
    // muted with the others. A voice never configured has no source yet, so the call does nothing
    // there.
    for (const auto& ref : audioPool)
        if (AudioItemComponent* item = ref.Get()) item->audioItem.Mute();
}

void AudioManager::_UnmuteAllAudio(Pool& audioPool) {
    // Also lifts mutes that were set on single voices by id.
    for (const auto& ref : audioPool)
        if (AudioItemComponent* item = ref.Get()) item->audioItem.Unmute();
}

void AudioManager::PauseAllMusic() {
    if (AudioManager* m = Instance()) m->_PauseAllAudio(m->musicPool);
}
void AudioManager::PauseAllAudio() {
    if (AudioManager* m = Instance()) m->_PauseAllAudio(m->audioPool);
}
void AudioManager::UnpauseAllMusic() {
    if (AudioManager* m = Instance()) m->_UnpauseAllAudio(m->musicPool);
}
void AudioManager::UnpauseAllAudio() {
    if (AudioManager* m = Instance()) m->_UnpauseAllAudio(m->audioPool);
}
void AudioManager::StopAllMusic() {
    if (AudioManager* m = Instance()) m->_StopAllAudio(m->musicPool);
}
void AudioManager::StopAllAudio() {
    if (AudioManager* m = Instance()) m->_StopAllAudio(m->audioPool);
}

void AudioManager::MuteAllMusic() {
    AudioManager* m = Instance();
    if (!m) return;
    // From here on UnmuteMusic refuses to unmute a single voice, until UnmuteAllMusic or
    // UnmuteEverything clears the flag.
    m->muteAllMusic = true;
    m->_MuteAllAudio(m->musicPool);
}

void AudioManager::MuteAllAudio() {
    AudioManager* m = Instance();
    if (!m) return;
    // Besides blocking UnmuteAudio, this flag is read by _PlayAudio. The loop below reaches only
    // voices that already have a source, so a voice configured for the first time later gets its
    // mute there.
    m->muteAllAudio = true;
    m->_MuteAllAudio(m->audioPool);
}

void AudioManager::UnmuteAllMusic() {
    AudioManager* m = Instance();
    if (!m) return;
    // Clearing the flag lets UnmuteMusic work again, provided `muteEverything` is off as well.
    m->muteAllMusic = false;
    m->_UnmuteAllAudio(m->musicPool);
}

void AudioManager::UnmuteAllAudio() {
    AudioManager* m = Instance();
    if (!m) return;
    m->muteAllAudio = false;
    m->_UnmuteAllAudio(m->audioPool);
}

void AudioManager::MuteEverything() {
    AudioManager* m = Instance();
    if (!m) return;
    // Set in addition to the two pool flags that the calls below raise. The single unmutes test it
    // too, so they stay refused while it is set even if one pool's flag has been cleared.
    m->muteEverything = true;
    MuteAllAudio();
    MuteAllMusic();
}

void AudioManager::UnmuteEverything() {
    AudioManager* m = Instance();
    if (!m) return;
    // All three flags end up false, whatever set them. After MuteAllMusic, MuteEverything and then
    // this call, the music is audible again; the earlier music mute is not restored.
    m->muteEverything = false;
    UnmuteAllAudio();
    UnmuteAllMusic();
}

// ---- counters ----

int32_t AudioManager::MusicItemsPlaying() {
    const AudioManager* m = Instance();
    // Counts voices that are in use, so paused and muted ones are included. A result of -1 means
    // there is no manager, which keeps it apart from the 0 of an idle pool.
    return m ? CountItems(m->musicPool, false) : -1;
}
int32_t AudioManager::UnallocatedMusicItems() {
    const AudioManager* m = Instance();
    // How many more music plays can start before _PlayAudio runs out of voices.
    return m ? CountItems(m->musicPool, true) : -1;
}
int32_t AudioManager::AudioItemsPlaying() {
    const AudioManager* m = Instance();
    return m ? CountItems(m->audioPool, false) : -1;
}
int32_t AudioManager::UnallocatedAudioItems() {
    const AudioManager* m = Instance();
    // Falls when a play claims a voice and rises again when the voice is stopped or its finalize
    // task frees it.
    return m ? CountItems(m->audioPool, true) : -1;
}

}  // namespace Zintra
