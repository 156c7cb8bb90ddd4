// The game's sounds: the files the build writes are the synthesiser's sounds, audible, unclipped and
// silent at their edges; the four moments play through the audio manager while the switch is on and
// not at all when it is off, without a clip or without a free item, and never write to the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/AudioItemComponent.hpp"
#include "audio/AudioManager.hpp"
#include "game_sound/GameSound.hpp"
#include "game_sound/GameSoundSynth.hpp"
#include "host/Audio.hpp"
#include "host/Log.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

// Load reads the files under the build directory, or under the current one when the variable is
// unset, and the log must stay empty while it does. Each file is then compared sample for sample
// with the clip made in memory, so a change to the synthesiser needs the files built again.
TEST(GameSounds, TheBuiltFilesAreTheSynthesisedSounds) {
    const char* build = std::getenv("FC_BINARY_DIR");
    host::LogCapture log;
    const GameSound::Clips files = GameSound::Load(std::string(build ? build : ".") + "/sounds");
    const GameSound::Clips made = GameSound::Synthesised();
    EXPECT_TRUE(log.Lines().empty());
    struct Case {
        const char* name;
        std::shared_ptr<host::AudioClip> file, made;
        float seconds;
    };
    const Case cases[] = {{"key tap", files.keyTap, made.keyTap, 0.05f},
                          {"right answer", files.rightAnswer, made.rightAnswer, 0.45f},
                          {"wrong answer", files.wrongAnswer, made.wrongAnswer, 0.5f},
                          {"game over", files.gameOver, made.gameOver, 1.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing clip ends the whole test here, before the pointers are used below.
        ASSERT_NE(c.file, nullptr);
        ASSERT_NE(c.made, nullptr);
        EXPECT_EQ(c.file->Samples(), c.made->Samples())
            << "the browser makes the very sound the desktop reads";
        EXPECT_NEAR(c.file->Length(), c.seconds, 0.001f);
        int peak = 0;
        // Widened to int first, so a sample of -32768 gives 32768 and fails the limit below
        // instead of overflowing.
        for (int16_t v : c.file->Samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "loud enough to hear";
        EXPECT_LT(peak, 32767) << "not clipped";
        // A sound that starts or stops far from zero is heard as a click; 200 is under one percent
        // of full scale.
        EXPECT_LT(std::abs(static_cast<int>(c.file->Samples().front())), 200);
        EXPECT_LT(std::abs(static_cast<int>(c.file->Samples().back())), 200);
    }
}

// Sets up a headless engine with one audio manager. The clips and the switch are global, so
// TearDown clears the clips and leaves the switch on.
class GameSoundPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clips must be set before Definitions is called below, because a moment without a
        // clip gets no definition.
        GameSound::SetClips(GameSound::Synthesised());
        GameSound::SetSoundOn(true);
        host::SceneObject& o = driver.Engine().PersistentScene().CreateObject("Audio Manager");
        auto& manager = o.AddComponent<Zintra::AudioManager>();
        manager.audioItemPrefab = [](host::Scene& s) -> host::SceneObject& {
            host::SceneObject& item = s.CreateObject("Audio Item");
            item.AddComponent<host::AudioSource>();
            item.AddComponent<Zintra::AudioItemComponent>();
            return item;
        };
        manager.audioItems = GameSound::Definitions();
        // One fewer than the four moments, so a test can fill the pool and still have a moment
        // left to drop.
        manager.audioPoolSize = 3;
        driver.Frame();  // the pools are made before the manager's first frame
    }
    void TearDown() override {
        GameSound::SetClips({});
        GameSound::SetSoundOn(true);
    }
    platform::HeadlessDriver driver;
};

// The counts are read with no frame in between, so starting and stopping must both take effect
// within the call. The log is captured from the first line, which makes the dropped tap and the
// muted answer prove their silence there too.
TEST_F(GameSoundPlay, EachMomentPlaysWhileTheSwitchIsOn) {
    host::LogCapture log;
    EXPECT_EQ(GameSound::Definitions().size(), 4u);
    GameSound::RightAnswer();
    GameSound::WrongAnswer();
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 2);
    GameSound::GameOver();
    GameSound::KeyTap();  // the pool is full: the tap is dropped, without a warning
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 3);

    GameSound::SetSoundOn(false);
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 0) << "switching off stops what sounds";
    GameSound::RightAnswer();
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 0);
    GameSound::SetSoundOn(true);
    // The tap finds a free item now, because switching off gave back the three that were busy.
    GameSound::KeyTap();
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 1);
    // Four times the tap's 0.05 s, enough for it to finish and free its item.
    driver.RunSeconds(0.2f);
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 0) << "a tap ends on its own";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameSoundPlay, WithoutAClipAMomentIsSilentAndSaysNothing) {
    host::LogCapture log;
    GameSound::Clips clips = GameSound::Synthesised();
    clips.wrongAnswer = nullptr;
    // The manager was given its definitions in SetUp and is not set up again; just the clips held
    // by GameSound change, and the definitions drop from four to three.
    GameSound::SetClips(clips);
    EXPECT_EQ(GameSound::Definitions().size(), 3u);
    GameSound::WrongAnswer();
    EXPECT_EQ(Zintra::AudioManager::AudioItemsPlaying(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
