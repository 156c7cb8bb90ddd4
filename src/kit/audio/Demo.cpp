/*
 * Turns key releases into AudioManager calls and shows the results on text labels. Digit keys work
 * on ten slots, five per pool, and each slot keeps the id of its last play so that a later key can
 * stop or mute that item. Whole-pool commands also rewrite the slots and flags, because the labels
 * are drawn from this local state; only the in-use and available counts are asked of the manager.
 * The volume test runs as a coroutine beside the frame loop and shares just one flag with it.
 */
#include "audio/Demo.hpp"

#include <string>

#include "audio/AudioManager.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "utilities/ExtensionMethods.hpp"

using host::Input;
using host::Key;
using Zintra::AudioManager;

namespace {

// Array position is what selects the slot, so the order matters: Alpha0 comes last and stands for
// the tenth slot.
constexpr std::array<Key, 10> kDigitKeys = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4, Key::Alpha5,
                                            Key::Alpha6, Key::Alpha7, Key::Alpha8, Key::Alpha9, Key::Alpha0};

// The slot's key digit and its mark: M (muted), P (playing) or - (idle).
std::string SlotText(int32_t digit, const Demo::LoopingInfo& slot, bool poolMuted) {
    // Mute wins over playing: slot 2, playing in a muted pool, reads "2" with "M" below it.
    const char* mark = (slot.muted || poolMuted) ? "\nM" : slot.playing ? "\nP" : "\n-";
    return std::to_string(digit) + mark;
}

host::Label* FindLabel(const std::string& name) {
    host::SceneObject* o = host::Find(name);
    return o ? o->GetComponent<host::Label>() : nullptr;
}

}  // namespace

// Keys are handled before the labels are refreshed, so a key's effect on the flags and slots shows
// in the same frame.
void Demo::Update() {
    HandleDigitKeys();
    HandlePauseKeys();
    HandleCommandKeys();

    UpdateLoopingUICollection();
    UpdateMusicUICollection();
    UpdateSourceInfo();
    UpdateVolumeTestInfo();

    if (Input::GetKeyUp(Key::Escape)) host::Application::Quit();
}

void Demo::HandleDigitKeys() {
    // Shift only has to be held at the moment the digit is released; it turns play/stop into
    // mute/unmute.
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    for (int32_t i = 0; i < static_cast<int32_t>(kDigitKeys.size()); ++i) {
        if (!Input::GetKeyUp(kDigitKeys[static_cast<std::size_t>(i)])) continue;
        // Positions 0 to 4 (keys 1 to 5) are audio slots; 5 to 9 become music slots 0 to 4, so key
        // 0 reaches music slot 4.
        if (i < 5)
            UpdateLoopingInfo(i, shift);
        else
            UpdateMusicInfo(i - 5, shift);
        return;  // one digit a frame
    }
}

void Demo::HandlePauseKeys() {
    if (Input::GetKeyUp(Key::K)) {
        if (audioPaused) {
            audioPaused = false;
            AudioManager::UnpauseAllAudio();
        } else {
            audioPaused = true;
            AudioManager::PauseAllAudio();
        }
    }
    // Separate from the K test, so both pools can toggle in one frame, unlike the command keys,
    // where the first match ends the chain.
    if (Input::GetKeyUp(Key::L)) {
        if (musicPaused) {
            musicPaused = false;
            AudioManager::UnpauseAllMusic();
        } else {
            musicPaused = true;
            AudioManager::PauseAllMusic();
        }
    }
}

void Demo::HandleCommandKeys() {
    if (Input::GetKeyUp(Key::P)) {
        AudioManager::PlayAudio("Test");
    } else if (Input::GetKeyUp(Key::S)) {
        AudioManager::StopAllAudio();
        // Resetting the slots forgets their ids and also empties their label references, which
        // UpdateLoopingUICollection then finds again by name.
        loopingInfo = {};
    } else if (Input::GetKeyUp(Key::X)) {
        AudioManager::StopAllMusic();
        musicInfo = {};
    } else if (Input::GetKeyUp(Key::M)) {
        // While everything is muted the per-pool toggles do nothing, so their flags stay as they
        // were until Z lifts the mute.
        if (everythingMuted) return;
        allAudioMuted = !allAudioMuted;
        if (allAudioMuted)
            AudioManager::MuteAllAudio();
        else
            AudioManager::UnmuteAllAudio();
        for (LoopingInfo& slot : loopingInfo) slot.muted = allAudioMuted;
    } else if (Input::GetKeyUp(Key::N)) {
        if (everythingMuted) return;
        allMusicMuted = !allMusicMuted;
        if (allMusicMuted)
            AudioManager::MuteAllMusic();
        else
            AudioManager::UnmuteAllMusic();
        for (LoopingInfo& slot : musicInfo) slot.muted = allMusicMuted;
    } else if (Input::GetKeyUp(Key::Z)) {
        if (everythingMuted) {
            // Lifting the global mute clears both pool flags too: pressing M, Z, Z ends with audio
            // unmuted, not back in the state M left.
            everythingMuted = false;
            allAudioMuted = false;
            allMusicMuted = false;
            AudioManager::UnmuteEverything();
        } else {
            everythingMuted = true;
            AudioManager::MuteEverything();
        }
        // SlotText is never given everythingMuted, so the slots themselves must carry the mark.
        for (LoopingInfo& slot : musicInfo) slot.muted = everythingMuted;
        for (LoopingInfo& slot : loopingInfo) slot.muted = everythingMuted;
    } else if (Input::GetKeyUp(Key::A)) {
        StartTask(AdjustVolumeTest());
    }
}

void Demo::UpdateLoopingInfo(int32_t index, bool toggleMute) {
    LoopingInfo& slot = loopingInfo[static_cast<std::size_t>(index)];
    if (toggleMute) {
        // The manager's answer decides the new state: an unmute refused during a pool-wide mute
        // returns false, so the slot stays marked muted.
        slot.muted = slot.muted ? !AudioManager::UnmuteAudio(slot.id) : AudioManager::MuteAudio(slot.id);
        return;
    }
    if (slot.playing) {
        slot.playing = !AudioManager::StopAudio(slot.id);
        slot.muted = false;
    } else {
        slot.id = AudioManager::PlayAudio("Test", 1.0f, true);
        // A failed play gives -1, which leaves the slot idle, so the next press tries to play
        // again.
        slot.playing = slot.id >= 1;
    }
}

void Demo::UpdateMusicInfo(int32_t index, bool toggleMute) {
    LoopingInfo& slot = musicInfo[static_cast<std::size_t>(index)];
    if (toggleMute) {
        slot.muted = slot.muted ? !AudioManager::UnmuteMusic(slot.id) : AudioManager::MuteMusic(slot.id);
        return;
    }
    if (slot.playing) {
        slot.playing = !AudioManager::StopMusic(slot.id);
        slot.muted = false;
    } else {
        slot.id = AudioManager::PlayMusic("Song", 1.0f, true);
        slot.playing = slot.id >= 1;
    }
}

void Demo::UpdateLoopingUICollection() {
    for (int32_t i = 0; i < static_cast<int32_t>(loopingInfo.size()); ++i) {
        LoopingInfo& slot = loopingInfo[static_cast<std::size_t>(i)];
        // The label is looked up once and kept; while it is missing, the search repeats every
        // frame.
        if (!slot.ui) slot.ui = FindLabel("Text - Audio (" + std::to_string(i + 1) + ")");
        // A scene without this label simply shows nothing for the slot.
        if (host::Label* label = slot.ui.Get()) label->SetText(SlotText(i + 1, slot, allAudioMuted));
    }
}

void Demo::UpdateMusicUICollection() {
    for (int32_t i = 0; i < static_cast<int32_t>(musicInfo.size()); ++i) {
        LoopingInfo& slot = musicInfo[static_cast<std::size_t>(i)];
        if (!slot.ui) slot.ui = FindLabel("Text - Music (" + std::to_string(i + 1) + ")");
        // Maps the slot to its key digit: i = 0 gives 6, i = 3 gives 9 and i = 4 wraps to 0.
        if (host::Label* label = slot.ui.Get()) label->SetText(SlotText((i + 6) % 10, slot, allMusicMuted));
    }
}

void Demo::UpdateSourceInfo() {
    if (host::Label* label = audioSourceInfo.Get())
        label->SetText("Audio:\n" + std::to_string(AudioManager::AudioItemsPlaying()) + " In Use\n" +
                       std::to_string(AudioManager::UnallocatedAudioItems()) + " Available");
    if (host::Label* label = musicSourceInfo.Get())
        label->SetText("Music:\n" + std::to_string(AudioManager::MusicItemsPlaying()) + " In Use\n" +
                       std::to_string(AudioManager::UnallocatedMusicItems()) + " Available");
}

void Demo::UpdateVolumeTestInfo() {
    if (host::Label* label = volumeTestInfo.Get()) label->Object().SetActive(volumeTestInProgress);
}

host::Task Demo::AdjustVolumeTest() {
    // One test at a time: the flag is held across every wait below and cleared only at the end.
    if (volumeTestInProgress) {
        host::Log::Info(ExtensionMethods::DebugClassName(*this) + " Adjust volume test already in progress");
        co_return;
    }
    host::Log::Info(ExtensionMethods::DebugClassName(*this) + " Starting Adjust volume test...");
    volumeTestInProgress = true;
    // If this play fails, id is -1, so the adjustments and the stop match no item and the test
    // still runs its full length.
    const int32_t id = AudioManager::PlayAudio("Test", 1.0f, true);

    // Single precision on purpose: twenty steps of 0.05 each way follow from float rounding.
    for (int cycle = 0; cycle < 2; ++cycle) {
        float v = 1.0f;
        co_await host::WaitForSeconds(0.1f);
        do {
            // Applied before the step, so the first volume set is 1.0 and the loop ends without
            // applying a value at or below zero.
            AudioManager::AdjustAudio(id, v);
            v -= 0.05f;
            co_await host::WaitForSeconds(0.1f);
        } while (v > 0.0f);

        // Drops the leftover of the repeated subtraction, so the rise starts from exactly zero.
        v = 0.0f;
        co_await host::WaitForSeconds(0.1f);
        while (true) {
            AudioManager::AdjustAudio(id, v);
            v += 0.05f;
            // Leaves before a value of 1.0 or more is applied; full volume returns only when the
            // next cycle starts, and the last cycle stops just below it.
            if (!(v < 1.0f)) break;
            co_await host::WaitForSeconds(0.1f);
        }
    }

    AudioManager::StopAudio(id);
    volumeTestInProgress = false;
    host::Log::Info(ExtensionMethods::DebugClassName(*this) + " Adjust volume test complete");
}
