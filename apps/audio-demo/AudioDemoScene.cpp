/*
 * Puts the audio demo together in three steps. LoadSounds reads the clips, RegisterAudioDemo
 * stores them in a scene function under the demo's name, and that function hands them to
 * BuildAudioDemo, which fills the scene. The small helpers above it each make one kind of object,
 * and object names double as the keys by which labels are found later. The manager is made first,
 * and the panel last, once the labels it is bound to exist.
 */
#include "AudioDemoScene.hpp"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioManager.hpp"
#include "audio/Demo.hpp"
#include "host/DrawList.hpp"
#include "host/Engine.hpp"
#include "host/Widgets.hpp"

// Wires the panel's private, scene-set fields.
struct DemoSceneAccess {
    // The fields are private to Demo, so this struct needs friend access. It sits outside the
    // namespaces, beside Demo itself.
    static void Bind(Demo& demo, host::Label& audioInfo, host::Label& musicInfo, host::Label& volumeInfo) {
        demo.audioSourceInfo = audioInfo;
        demo.musicSourceInfo = musicInfo;
        demo.volumeTestInfo = volumeInfo;
    }
};

namespace audio_demo {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;

constexpr Color kInk{0.12f, 0.15f, 0.25f, 1};
constexpr Color kSoftInk{0.35f, 0.40f, 0.52f, 1};
constexpr Color kSlot{0.86f, 0.91f, 0.98f, 1};
constexpr Color kMusicSlot{0.93f, 0.88f, 0.98f, 1};

host::Label& AddLabel(host::Scene& scene, const std::string& name, Vec2 center, Vec2 size, float fontSize,
                      const std::string& text, Color color = kInk, bool bold = false) {
    SceneObject& o = scene.CreateObject(name);
    o.SetPosition({center.x, center.y, 0});
    auto& label = o.AddComponent<host::Label>();
    label.size = size;
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    label.text = text;
    return label;
}

void AddPanel(host::Scene& scene, const std::string& name, Vec2 center, Vec2 size, Color color) {
    SceneObject& o = scene.CreateObject(name);
    o.SetPosition({center.x, center.y, 0});
    auto& image = o.AddComponent<host::Image>();
    image.size = size;
    image.color = color;
    image.cornerRadius = 10;
}

// Five slot labels in a row; the panel writes their texts every frame.
void AddSlotRow(host::Scene& scene, const std::string& kind, float y, Color color) {
    // Names count from 1 while i counts from 0. Centres run 48, 144, 240, 336, 432; at 84 wide
    // that leaves gaps of 12, and the row spans 6 to 474.
    for (int i = 0; i < 5; ++i) {
        const Vec2 center{48.0f + 96.0f * static_cast<float>(i), y};
        AddPanel(scene, "Slot " + kind + " (" + std::to_string(i + 1) + ")", center, {84, 76}, color);
        AddLabel(scene, "Text - " + kind + " (" + std::to_string(i + 1) + ")", center, {84, 76}, 26, "");
    }
}

// Handed to the manager as a function, so the manager can make as many items as its pools need.
// The scene owns each object; the reference only points at it.
SceneObject& BuildAudioItem(host::Scene& scene) {
    SceneObject& o = scene.CreateObject("Audio Item");
    o.AddComponent<host::AudioSource>();
    o.AddComponent<Zintra::AudioItemComponent>();
    return o;
}

Zintra::AudioItemRecord::ClipList Clips(
    std::initializer_list<std::pair<std::shared_ptr<host::AudioClip>, std::optional<float>>> entries) {
    Zintra::AudioItemRecord::ClipList list;
    for (const auto& [clip, ownVolume] : entries) {
        if (!clip) continue;  // a file that did not load; its error is already in the log
        auto entry = std::make_shared<Zintra::AudioItemRecord::AudClip>();
        entry->clip = clip;
        // Presence decides, not the value: an own volume of 0 would still override. For nullopt
        // the flag is false and volume is a plain 1.0; for the chirp it is true with 0.5.
        entry->overrideVolume = ownVolume.has_value();
        entry->volume = ownVolume.value_or(1.0f);
        list.push_back(std::move(entry));
    }
    return list;
}

// The size must match the number of strings. A shortfall would be filled with null pointers, and
// the loop in BuildAudioDemo reads the first character of every entry.
constexpr std::array<const char*, 14> kLegend = {
    "1-5: play / stop a looping Test sound",
    "6-9, 0: play / stop a looping Song",
    "Shift + digit: mute / unmute that slot",
    "K: pause / resume all audio",
    "L: pause / resume all music",
    "P: play Test once",
    "S: stop all audio    X: stop all music",
    "M: mute / unmute all audio",
    "N: mute / unmute all music",
    "Z: mute / unmute everything",
    "A: volume test (fades Test twice)",
    "Esc: quit",
    "Marks: P playing, M muted, - idle",
    "",
};

}  // namespace

Sounds LoadSounds(const std::string& folder) {
    // "sounds" becomes "sounds/", and "sounds/" stays as it is. An empty folder stays empty, so
    // the bare file names are looked up in the working directory rather than at the root.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // The order must follow the fields of Sounds. All three have the same type, so a swap would
    // still compile.
    return {host::AudioClip::LoadWav(base + kTestBlipFile), host::AudioClip::LoadWav(base + kTestChirpFile),
            host::AudioClip::LoadWav(base + kSongFile)};
}

void BuildAudioDemo(host::Scene& scene, const Sounds& sounds) {
    AddPanel(scene, "Backdrop", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
             {host::kCanvasWidth, host::kCanvasHeight}, {0.97f, 0.97f, 1.0f, 1});

    SceneObject& managerObject = scene.CreateObject("Audio Manager");
    auto& manager = managerObject.AddComponent<Zintra::AudioManager>();
    manager.audioItemPrefab = BuildAudioItem;
    manager.audioItems.emplace_back(
        "Test", 1.0f, false, Clips({{sounds.testBlip, std::nullopt}, {sounds.testChirp, kChirpVolume}}));
    manager.musicItems.emplace_back("Song", 0.8f, true, Clips({{sounds.song, std::nullopt}}));

    AddLabel(scene, "Title", {240, 824}, {460, 40}, 30, "Audio Manager Demo", kInk, true);
    host::Label& audioInfo = AddLabel(scene, "Audio Source Info", {125, 750}, {220, 90}, 22, "");
    host::Label& musicInfo = AddLabel(scene, "Music Source Info", {355, 750}, {220, 90}, 22, "");

    AddLabel(scene, "Audio Caption", {240, 678}, {460, 26}, 20, "Audio (Test)", kSoftInk, true);
    AddSlotRow(scene, "Audio", 628, kSlot);
    AddLabel(scene, "Music Caption", {240, 560}, {460, 26}, 20, "Music (Song)", kSoftInk, true);
    AddSlotRow(scene, "Music", 510, kMusicSlot);

    host::Label& volumeInfo = AddLabel(scene, "Volume Test Info", {240, 440}, {460, 30}, 22,
                                       "Volume test running...", {0.8f, 0.3f, 0.1f, 1}, true);
    // The text is already in place, so showing or hiding the message is a matter of the object's
    // active state alone.
    volumeInfo.Object().SetActive(false);

    float y = 396;
    for (const char* line : kLegend) {
        // An empty entry makes no label but still takes its 25 units of height. The first line
        // sits at 396, the second at 371, the thirteenth at 96.
        if (*line) AddLabel(scene, "Legend", {240, y}, {460, 24}, 17, line, kSoftInk);
        y -= 25;
    }

    auto& demo = scene.CreateObject("Demo").AddComponent<Demo>();
    // Runs after AddComponent has returned, so Demo's constructor cannot use these three fields.
    DemoSceneAccess::Bind(demo, audioInfo, musicInfo, volumeInfo);
}

void RegisterAudioDemo(Sounds sounds) {
    // The stored function owns the clips through its own copy of Sounds, so they outlive the
    // caller and the same clips serve each time the scene is built.
    host::Engine::RegisterScene(
        kSceneName, [sounds = std::move(sounds)](host::Scene& scene) { BuildAudioDemo(scene, sounds); });
}

}  // namespace audio_demo
