#pragma once
// Shared fixture of the audio tests: the real host on the headless driver, SDL_mixer on SDL's dummy
// driver (behind a thin wrapper that notes every volume change a voice receives), and helpers to
// reach the pool items. The dummy driver mixes in real time, so waits for a clip's end poll with a
// bound instead of sleeping a fixed time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioItemRecord.hpp"
#include "audio/AudioManager.hpp"
#include "host/Audio.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Random.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/mixer/MixerAudioBackend.hpp"
#include "utilities/ExtensionMethods.hpp"

namespace Zintra {
// Lets a test start from a fresh process's id counter.
struct AudioItemRecordTestAccess {
    static void ResetIds() { AudioItemRecord::nextIdIndex = 0; }
};
struct AudioManagerTestAccess {
    static AudioManager* Manager() { return AudioManager::Instance(); }
    static bool MuteEverythingFlag(const AudioManager& m) { return m.muteEverything; }
    static bool MuteAllMusicFlag(const AudioManager& m) { return m.muteAllMusic; }
    static bool MuteAllAudioFlag(const AudioManager& m) { return m.muteAllAudio; }
};
}  // namespace Zintra

namespace audio_test {

/// The mixer, with a note of every SetVolume call it receives and the frame time of the call.
class RecordingBackend : public host::AudioBackend {
  public:
    explicit RecordingBackend(std::unique_ptr<host::AudioBackend> inner) : inner_(std::move(inner)) {}
    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>& clip, float volume, bool loop) override {
        return inner_->Play(clip, volume, loop);
    }
    void Stop(host::AudioVoice v) override { inner_->Stop(v); }
    void Pause(host::AudioVoice v) override { inner_->Pause(v); }
    void Resume(host::AudioVoice v) override { inner_->Resume(v); }
    void SetVolume(host::AudioVoice v, float volume) override {
        volumes.push_back({v, volume, host::Clock::Time()});
        inner_->SetVolume(v, volume);
    }
    void SetLoop(host::AudioVoice v, bool loop) override { inner_->SetLoop(v, loop); }
    bool IsPlaying(host::AudioVoice v) override { return inner_->IsPlaying(v); }

    struct VolumeChange {
        host::AudioVoice voice;
        float volume;
        float time;
    };
    std::vector<VolumeChange> volumes;

  private:
    std::unique_ptr<host::AudioBackend> inner_;
};

/// A mono tone at 8 kHz.
inline std::shared_ptr<host::AudioClip> Tone(const std::string& name, double seconds, double hz = 440) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * 8000));
    std::vector<int16_t> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = static_cast<int16_t>(6000 * std::sin(6.283185307 * hz * static_cast<double>(i) / 8000));
    return host::AudioClip::FromSamples(name, std::move(s), 1, 8000);
}

inline Zintra::AudioItemRecord::ClipList ClipsOf(std::vector<std::shared_ptr<host::AudioClip>> clips,
                                                 bool overrideVolume = false, float ownVolume = 1.0f) {
    Zintra::AudioItemRecord::ClipList list;
    for (auto& c : clips) {
        auto entry = std::make_shared<Zintra::AudioItemRecord::AudClip>();
        entry->clip = std::move(c);
        entry->overrideVolume = overrideVolume;
        entry->volume = ownVolume;
        list.push_back(std::move(entry));
    }
    return list;
}

/// The pool item template: an audio source and an item component.
inline host::SceneObject& AudioItemTemplate(host::Scene& scene) {
    host::SceneObject& o = scene.CreateObject("Audio Item");
    o.AddComponent<host::AudioSource>();
    o.AddComponent<Zintra::AudioItemComponent>();
    return o;
}

// Wall-clock bound for a sound to end on the dummy driver.
inline constexpr auto kEndBound = std::chrono::seconds(3);

class AudioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto mixer = platform::MixerAudioBackend::Open();
        ASSERT_NE(mixer, nullptr) << "SDL's dummy audio driver should always open";
        auto recording = std::make_unique<RecordingBackend>(std::move(mixer));
        backend = recording.get();
        host::Audio::SetBackend(std::move(recording));
        Zintra::AudioItemRecordTestAccess::ResetIds();
        host::Random::Seed(7);
    }
    void TearDown() override {
        driver.reset();
        host::Audio::SetBackend(nullptr);
    }

    /// Starts the headless host on a scene built by `build` (already registered under `name`).
    void Start(const std::string& name, host::SceneBuilder build) {
        host::Engine::RegisterScene(name, std::move(build));
        driver.reset();
        driver = std::make_unique<platform::HeadlessDriver>();
        ASSERT_TRUE(driver->Engine().LoadSceneNow(name));
    }

    /// A scene with one manager: music "Song" (long, looping) and "Blip" (a few ms); audio "Test"
    /// (long, volume 0.6, not looping), "Tick" (a few ms), "Loud" (its clip's own volume 0.25),
    /// "Empty" (no clips) and a second "Test" that the first hides. `tune` may change the manager before its
    /// first frame.
    void StartStandard(std::function<void(Zintra::AudioManager&)> tune = {}) {
        Start("Audio Test", [tune](host::Scene& scene) {
            auto& m = scene.CreateObject("Audio Manager").AddComponent<Zintra::AudioManager>();
            m.audioItemPrefab = AudioItemTemplate;
            m.musicItems.emplace_back("Song", 1.0f, true, ClipsOf({Tone("song", 10.0)}));
            m.musicItems.emplace_back("Blip", 1.0f, false, ClipsOf({Tone("blip", 0.004)}));
            m.audioItems.emplace_back("Test", 0.6f, false, ClipsOf({Tone("test", 10.0)}));
            m.audioItems.emplace_back("Tick", 1.0f, false, ClipsOf({Tone("tick", 0.004)}));
            m.audioItems.emplace_back("Loud", 1.0f, false, ClipsOf({Tone("loud", 10.0)}, true, 0.25f));
            m.audioItems.emplace_back("Empty", 1.0f, false, Zintra::AudioItemRecord::ClipList{});
            // A later definition of a name already defined is never used: the first match wins.
            m.audioItems.emplace_back("Test", 0.1f, true, ClipsOf({Tone("shadowed", 10.0)}));
            if (tune) tune(m);
        });
        driver->Frame();  // the manager's Start builds the pools
    }

    host::Engine& Engine() { return driver->Engine(); }

    /// Pool item n (1-based) of "MusicPool" or "AudioPool" under the manager.
    Zintra::AudioItemComponent* Item(const std::string& pool, int n) {
        host::SceneObject* o = Engine().Find("Audio Manager/" + pool + "/Item (" + std::to_string(n) + ")");
        return o ? o->GetComponent<Zintra::AudioItemComponent>() : nullptr;
    }
    host::AudioSource& SourceOf(Zintra::AudioItemComponent& item) {
        return *item.Object().GetComponent<host::AudioSource>();
    }
    /// The item of the pool that carries `id`, or nullptr.
    Zintra::AudioItemComponent* ItemWithId(const std::string& pool, int32_t id) {
        for (int n = 1; n <= 10; ++n)
            if (auto* item = Item(pool, n); item && item->ID() == id) return item;
        return nullptr;
    }

    /// Runs frames (sleeping a little between them, as the mixer plays in real time) until `done`
    /// holds, within kEndBound of wall time.
    template <class F>
    bool FramesUntil(F done) {
        const auto until = std::chrono::steady_clock::now() + kEndBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            driver->Frame();
        }
        return true;
    }

    /// What DebugClassName gives inside `operation` of `obj` in this frame.
    template <class T>
    static std::string Prefix(const T& obj, const char* operation) {
        return ExtensionMethods::DebugClassName(obj, ExtensionMethods::CallerName{operation});
    }

    RecordingBackend* backend = nullptr;
    std::unique_ptr<platform::HeadlessDriver> driver;
    host::LogCapture log;
};

}  // namespace audio_test
