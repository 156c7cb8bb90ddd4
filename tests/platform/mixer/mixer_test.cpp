// The SDL_mixer backend on SDL's dummy audio driver, which mixes in real time: waits poll with a bound
// instead of sleeping a fixed time.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/Audio.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "platform/mixer/MixerAudioBackend.hpp"

namespace {

using host::Audio;
using host::AudioClip;
using host::AudioSource;
using platform::MixerAudioBackend;

std::shared_ptr<AudioClip> Tone(double seconds, int rate = 22050, int channels = 1) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<int16_t> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(0.05 * double(i)));
    return AudioClip::FromSamples("tone", std::move(s), channels, rate);
}

// The test environment names the dummy driver; a run by hand gets it too instead of the real device.
const bool kDummyDriver = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

/// Polls `done` every 5 ms for up to `limit` of wall time; returns whether it held.
template <class F>
bool Within(std::chrono::milliseconds limit, F done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(kDummyDriver);
        auto b = MixerAudioBackend::Open();
        ASSERT_NE(b, nullptr) << "the dummy audio driver should always open";
        backend = static_cast<MixerAudioBackend*>(b.get());
        Audio::SetBackend(std::move(b));
    }
    void TearDown() override { Audio::SetBackend(nullptr); }

    MixerAudioBackend* backend = nullptr;
};

TEST_F(MixerTest, SourcePlaysPausesResumesAndStops) {
    host::Engine engine;
    auto& source = engine.PersistentScene().CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = Tone(1.0);
    source.loop = true;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());  // SDL_mixer itself counts a paused channel as playing
    EXPECT_TRUE(source.IsPaused());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerTest, AShortClipEndsOnItsOwn) {
    host::Engine engine;
    auto& source = engine.PersistentScene().CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = Tone(0.005);
    source.Play();
    EXPECT_TRUE(Within(std::chrono::seconds(2), [&] { return !source.IsPlaying(); }));
}

TEST_F(MixerTest, ClipsAreConvertedToTheDeviceRate) {
    // 0.3 s at 8 kHz mono: played unconverted on the device it would be over in a fraction of that.
    const auto clip = Tone(0.3, 8000, 1);
    const auto start = std::chrono::steady_clock::now();
    const auto v = backend->Play(clip, 1.0f, false);
    ASSERT_NE(v, host::kNoVoice);
    ASSERT_TRUE(Within(std::chrono::seconds(3), [&] { return !backend->IsPlaying(v); }));
    EXPECT_GE(SecondsSince(start), 0.25);
}

TEST_F(MixerTest, AClipTooLongToConvertSaysHowLongAndAtWhatRate) {
    // What 0.36 s of sound at 44.1 kHz holds, declared as 1 Hz: four hours and more at that rate.
    host::LogCapture log;
    const auto clip = AudioClip::FromSamples("slow", std::vector<int16_t>(15876), 1, 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(backend->Play(clip, 1.0f, false), host::kNoVoice);
    const auto errors = log.Texts(host::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    const std::string start = "Cannot play audio clip 'slow': it lasts 15876 s at 1 Hz, too long to convert";
    EXPECT_EQ(errors[0].rfind(start, 0), 0u) << errors[0];
}

TEST_F(MixerTest, PausedTimeDoesNotCountTowardsTheEnd) {
    const auto v = backend->Play(Tone(0.1), 1.0f, false);
    backend->Pause(v);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // longer than the whole clip
    EXPECT_FALSE(backend->IsPlaying(v));
    EXPECT_NE(backend->Channel(v), -1) << "a paused voice must not be taken for finished";
    backend->Resume(v);
    EXPECT_TRUE(backend->IsPlaying(v));
    EXPECT_TRUE(Within(std::chrono::seconds(2), [&] { return !backend->IsPlaying(v); }));
    EXPECT_GE(SecondsSince(start), 0.2);
}

TEST_F(MixerTest, LoopingIsFollowedWhilePlaying) {
    // Looping: many passes of a 30 ms clip go by and it is still playing.
    const auto v = backend->Play(Tone(0.03), 1.0f, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(backend->IsPlaying(v));
    backend->SetLoop(v, false);  // the pass under way is the last
    EXPECT_TRUE(Within(std::chrono::seconds(2), [&] { return !backend->IsPlaying(v); }));

    // Not looping at first, switched on well before its end: it outlives its own length.
    const auto w = backend->Play(Tone(0.2), 1.0f, false);
    backend->SetLoop(w, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(backend->IsPlaying(w));
    backend->Stop(w);
    EXPECT_FALSE(backend->IsPlaying(w));
}

TEST_F(MixerTest, AReusedChannelIsNotMistakenForTheOldVoice) {
    const auto shortClip = Tone(0.005), longClip = Tone(1.0);
    const auto old = backend->Play(shortClip, 1.0f, false);
    const int channel = backend->Channel(old);
    ASSERT_TRUE(Within(std::chrono::seconds(2), [&] { return !backend->IsPlaying(old); }));
    const auto fresh = backend->Play(longClip, 0.5f, true);
    ASSERT_EQ(backend->Channel(fresh), channel) << "the freed channel should be the one reused";
    // Every request for the old voice must leave the new one alone.
    backend->Pause(old);
    backend->SetVolume(old, 0.0f);
    backend->SetLoop(old, false);
    backend->Stop(old);
    EXPECT_FALSE(backend->IsPlaying(old));
    EXPECT_TRUE(backend->IsPlaying(fresh));
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(backend->IsPlaying(fresh));
}

TEST_F(MixerTest, MuteAndVolumeReachThePlayingChannel) {
    host::Engine engine;
    auto& source = engine.PersistentScene().CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = Tone(1.0);
    source.loop = true;
    source.volume = 0.5f;
    source.Play();
    const int channel = backend->Channel(source.Voice());
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    source.mute = true;
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    EXPECT_TRUE(source.IsPlaying());
    source.volume = 1.0f;
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    source.mute = false;
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
}

TEST_F(MixerTest, ChannelsGrowWhenAllAreBusy) {
    const auto clip = Tone(1.0);
    const int initial = backend->ChannelCount();
    std::vector<host::AudioVoice> voices;
    for (int i = 0; i < initial + 8; ++i) voices.push_back(backend->Play(clip, 1.0f, true));
    EXPECT_GT(backend->ChannelCount(), initial);
    for (auto v : voices) EXPECT_TRUE(backend->IsPlaying(v));
}

TEST_F(MixerTest, ASecondOpenIsRefusedWithOneWarning) {
    host::LogCapture log;
    EXPECT_EQ(MixerAudioBackend::Open(), nullptr);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
    const auto v = backend->Play(Tone(1.0), 1.0f, true);
    EXPECT_TRUE(backend->IsPlaying(v));  // the open device is untouched
}

TEST(MixerOpen, NoDeviceGivesNullAndOneWarning) {
    const std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    host::LogCapture log;
    EXPECT_EQ(MixerAudioBackend::Open(), nullptr);
    const auto warnings = log.Texts(host::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("No audio device: ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("The game runs silently."), std::string::npos);
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    // Nothing was left half open: the device opens once the driver exists again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(MixerAudioBackend::Open(), nullptr);
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

// Opened on the first sound: until then no device is open (no audio thread runs); then it sounds like
// the plain backend. A driver that is missing is told at once, a device that cannot open at the first
// sound once, and the program stays silent.
TEST(MixerOpen, OnFirstPlayOpensTheDeviceWithTheFirstSound) {
    ASSERT_TRUE(kDummyDriver);
    host::LogCapture log;
    {
        auto lazy = MixerAudioBackend::OpenOnFirstPlay();
        ASSERT_NE(lazy, nullptr);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0) << "no device before a sound";
        EXPECT_FALSE(lazy->IsPlaying(1));
        lazy->Stop(1);
        EXPECT_EQ(lazy->Play(nullptr, 1.0f, false), host::kNoVoice) << "no clip opens nothing";
        EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0);
        const auto v = lazy->Play(Tone(1.0), 1.0f, true);
        EXPECT_NE(Mix_QuerySpec(&rate, &format, &channels), 0) << "the first sound opened the device";
        EXPECT_TRUE(lazy->IsPlaying(v));
        lazy->Pause(v);
        EXPECT_FALSE(lazy->IsPlaying(v));
        lazy->Resume(v);
        EXPECT_TRUE(lazy->IsPlaying(v));
        lazy->Stop(v);
        EXPECT_FALSE(lazy->IsPlaying(v));
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0) << "closed with the backend";
    EXPECT_TRUE(log.Texts(host::LogLevel::Warning).empty());

    // The device is taken: the first sound finds out, warns once, and every sound stays silent.
    auto holder = MixerAudioBackend::Open();
    ASSERT_NE(holder, nullptr);
    auto lazy = MixerAudioBackend::OpenOnFirstPlay();
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->Play(Tone(0.5), 1.0f, false), host::kNoVoice);
    EXPECT_EQ(lazy->Play(Tone(0.5), 1.0f, false), host::kNoVoice);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
    lazy.reset();
    holder.reset();

    const std::string saved = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(MixerAudioBackend::OpenOnFirstPlay(), nullptr) << "a missing driver is told at once";
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 2u);
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
