#pragma once
// The audio manager's demonstration panel: keys play, stop, mute and pause five looping sounds and
// five looping music items, whole pools, a one-shot sound and a volume fade test, and labels show
// what the panel believes about each slot and how many items each pool has in use.
#include <array>
#include <cstdint>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Task.hpp"
#include "host/Widgets.hpp"
#include "utilities/ReadOnlyAttribute.hpp"

class Demo : public host::Component {
  public:
    /// One key slot's view of its last play; the panel's own bookkeeping, not read back from the manager.
    struct LoopingInfo {
        int32_t id = 0;
        bool playing = false;
        bool muted = false;
        /// The slot's label; found by name when empty.
        host::Ref<host::Label> ui;
    };

    /// Keys, then every label, then Escape; see Demo.cpp for the bindings.
    void Update() override;

  private:
    friend struct DemoSceneAccess;
    template <auto>
    friend struct ::FieldAttributes;

    void UpdateLoopingInfo(int32_t index, bool toggleMute);
    void UpdateMusicInfo(int32_t index, bool toggleMute);
    void UpdateLoopingUICollection();
    void UpdateMusicUICollection();
    void UpdateSourceInfo();
    void UpdateVolumeTestInfo();
    /// Fades a looping "Test" down and up twice in steps of 0.05, then stops it.
    host::Task AdjustVolumeTest();

    void HandleDigitKeys();
    void HandlePauseKeys();
    void HandleCommandKeys();

    host::Ref<host::Label> audioSourceInfo;
    host::Ref<host::Label> musicSourceInfo;
    host::Ref<host::Label> volumeTestInfo;
    std::array<LoopingInfo, 5> loopingInfo{};
    std::array<LoopingInfo, 5> musicInfo{};

    // Debug Information:
    bool allAudioMuted = false;
    bool allMusicMuted = false;
    bool everythingMuted = false;
    bool volumeTestInProgress = false;
    bool audioPaused = false;
    bool musicPaused = false;
};

// The inspector shows the panel's flags, under one header, without letting them be edited.
template <>
struct FieldAttributes<&Demo::allAudioMuted> : ReadOnlyAttribute {
    static constexpr std::string_view header = "Debug Information:";
};
template <>
struct FieldAttributes<&Demo::allMusicMuted> : ReadOnlyAttribute {};
template <>
struct FieldAttributes<&Demo::everythingMuted> : ReadOnlyAttribute {};
template <>
struct FieldAttributes<&Demo::volumeTestInProgress> : ReadOnlyAttribute {};
template <>
struct FieldAttributes<&Demo::audioPaused> : ReadOnlyAttribute {};
template <>
struct FieldAttributes<&Demo::musicPaused> : ReadOnlyAttribute {};
