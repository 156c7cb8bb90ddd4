// The audio demo panel in its real scene (generated sounds, real manager), driven by keys through the
// headless driver.
#include <cstdlib>

#include "AudioDemoScene.hpp"
#include "audio/AudioTestKit.hpp"
#include "host/Clock.hpp"
#include "host/Widgets.hpp"

namespace {

using host::Key;
using Zintra::AudioManager;

// Without FC_BINARY_DIR the path is relative, so the tests then find the sounds only when run from
// the build folder.
std::string SoundsFolder() {
    const char* build = std::getenv("FC_BINARY_DIR");
    return std::string(build ? build : ".") + "/sounds";
}

class DemoTest : public audio_test::AudioFixture {
  protected:
    // The scene is registered before it is loaded by name, and the driver exists before the engine
    // is asked for anything. The closing frame gives the panel a chance to write its labels, which
    // the first test reads without running a frame of its own. Missing sounds stop the setup at
    // once, so no test runs on a half-filled manager.
    void SetUp() override {
        AudioFixture::SetUp();
        const audio_demo::Sounds sounds = audio_demo::LoadSounds(SoundsFolder());
        ASSERT_TRUE(sounds.testBlip && sounds.testChirp && sounds.song) << "sounds in " << SoundsFolder();
        audio_demo::RegisterAudioDemo(sounds);
        driver = std::make_unique<platform::HeadlessDriver>();
        ASSERT_TRUE(Engine().LoadSceneNow(audio_demo::kSceneName));
        driver->Frame();
    }

    std::string Text(const std::string& object) {
        host::SceneObject* o = Engine().Find(object);
        host::Label* label = o ? o->GetComponent<host::Label>() : nullptr;
        // A missing label yields a readable text instead of a crash. It ends in '>', which is none
        // of the marks, so Marks shows the gap as well.
        return label ? label->Text() : "<no label " + object + ">";
    }
    std::string AudioSlot(int n) { return Text("Text - Audio (" + std::to_string(n) + ")"); }
    std::string MusicSlot(int n) { return Text("Text - Music (" + std::to_string(n) + ")"); }
    /// The marks of the five audio slots, then of the five music slots: "PP---|-----".
    std::string Marks() {
        std::string out;
        // A slot's text is its key digit, a line break and the mark, so the last character of
        // "1\nP" is the P.
        for (int n = 1; n <= 5; ++n) out += AudioSlot(n).back();
        out += '|';
        for (int n = 1; n <= 5; ++n) out += MusicSlot(n).back();
        return out;
    }
    void Press(Key key) { driver->PressKey(key); }
    // Shift goes down before the digit and is still held when the digit is released. The last
    // frame delivers Shift's own release, so a plain Press that follows is not taken for a shifted
    // one.
    void ShiftPress(Key key) {
        driver->Queue(host::InputEvent::KeyDown(Key::LeftShift));
        Press(key);
        driver->Queue(host::InputEvent::KeyUp(Key::LeftShift));
        driver->Frame();
    }
    // False covers both a hidden label and one that no live scene holds.
    bool VolumeTestLabelShown() {
        for (host::Scene* s : Engine().LiveScenes())
            if (host::SceneObject* o = s->Find("Volume Test Info")) return o->ActiveInHierarchy();
        return false;
    }
};

// The fifth music slot answers to 0, as on the keyboard's digit row. Both pools start with ten
// free items, twice the number of slots.
TEST_F(DemoTest, LabelsStartIdleWithTheKeyDigits) {
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(AudioSlot(n), std::to_string(n) + "\n-");
    const char* musicDigits[] = {"6", "7", "8", "9", "0"};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(MusicSlot(n), std::string(musicDigits[n - 1]) + "\n-");
    EXPECT_EQ(Text("Audio Source Info"), "Audio:\n0 In Use\n10 Available");
    EXPECT_EQ(Text("Music Source Info"), "Music:\n0 In Use\n10 Available");
    EXPECT_FALSE(VolumeTestLabelShown());
}

TEST_F(DemoTest, DigitsPlayAndStopLoopingSlots) {
    Press(Key::Alpha1);
    EXPECT_EQ(AudioSlot(1), "1\nP");
    EXPECT_EQ(Text("Audio Source Info"), "Audio:\n1 In Use\n9 Available");
    Press(Key::Alpha7);
    EXPECT_EQ(MusicSlot(2), "7\nP");
    EXPECT_EQ(Text("Music Source Info"), "Music:\n1 In Use\n9 Available");
    EXPECT_EQ(Marks(), "P----|-P---");

    // Looping plays: still in use long after either sound's length.
    driver->RunSeconds(1.0f);
    // Song is still playing here too, yet the count is 1: it covers the audio pool alone.
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 1);

    Press(Key::Alpha1);
    EXPECT_EQ(AudioSlot(1), "1\n-");
    EXPECT_EQ(Text("Audio Source Info"), "Audio:\n0 In Use\n10 Available");
    Press(Key::Alpha7);
    EXPECT_EQ(Marks(), "-----|-----");
}

// Both keys go down in one frame and come up together in the next. The release of 0 is queued
// first, so a result of slot 3 shows that the panel's own order decides, not the order of the
// events.
TEST_F(DemoTest, OnlyTheFirstReleasedDigitCountsInAFrame) {
    driver->Queue(host::InputEvent::KeyDown(Key::Alpha0));
    driver->Queue(host::InputEvent::KeyDown(Key::Alpha3));
    driver->Frame();
    driver->Queue(host::InputEvent::KeyUp(Key::Alpha0));
    driver->Queue(host::InputEvent::KeyUp(Key::Alpha3));
    driver->Frame();
    EXPECT_EQ(Marks(), "--P--|-----") << "3 comes before 0";
}

TEST_F(DemoTest, ShiftDigitMutesTheSlotsStoredId) {
    // An idle slot holds id 0, which the manager takes for its first free item: success, so M.
    ShiftPress(Key::Alpha2);
    EXPECT_EQ(AudioSlot(2), "2\nM");
    ShiftPress(Key::Alpha2);
    EXPECT_EQ(AudioSlot(2), "2\n-");

    Press(Key::Alpha6);
    ShiftPress(Key::Alpha6);
    EXPECT_EQ(MusicSlot(1), "6\nM");
    // The first music play takes the first item of its pool. The mark on the label and the mute
    // flag on the source are checked separately, since the label alone would not prove that the
    // sound is silenced.
    host::SceneObject* item = Engine().Find("Audio Manager/MusicPool/Item (1)");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetComponent<host::AudioSource>()->mute);
    ShiftPress(Key::Alpha6);
    // Back to P, not to idle: muting does not stop the play or free its slot.
    EXPECT_EQ(MusicSlot(1), "6\nP");
    EXPECT_FALSE(item->GetComponent<host::AudioSource>()->mute);
}

TEST_F(DemoTest, ZMutesEverythingAndBlocksMAndNUntilPressedAgain) {
    Press(Key::Alpha1);
    Press(Key::Alpha6);
    Press(Key::Z);
    EXPECT_EQ(Marks(), "MMMMM|MMMMM");
    host::AudioSource* music =
        Engine().Find("Audio Manager/MusicPool/Item (1)")->GetComponent<host::AudioSource>();
    EXPECT_TRUE(music->mute);

    // M and N do nothing while everything is muted: toggled twice, they would have unmuted their pools.
    for (Key k : {Key::M, Key::M, Key::N, Key::N}) Press(k);
    EXPECT_EQ(Marks(), "MMMMM|MMMMM");
    EXPECT_TRUE(music->mute);
    // Cleared so that the single warning counted below can come only from the shifted press.
    log.Clear();
    ShiftPress(Key::Alpha1);  // the slot's unmute is refused by the manager
    EXPECT_EQ(AudioSlot(1), "1\nM");
    const auto warnings = log.Texts(host::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].ends_with(
        "] [AudioManager.UnmuteAudio]  Cannot unmute an audio item when the whole manager is in Mute mode"));

    Press(Key::Z);
    // Lifting the mute brings back what each slot was doing: the two playing slots show P and the
    // eight others are idle again.
    EXPECT_EQ(Marks(), "P----|P----");
    EXPECT_FALSE(music->mute);
}

// The pools are muted one after the other and released in the same order, so each step shows that
// one key leaves the other pool's marks alone.
TEST_F(DemoTest, MAndNMuteTheirOwnPoolOnly) {
    Press(Key::Alpha1);
    Press(Key::M);
    EXPECT_EQ(Marks(), "MMMMM|-----");
    Press(Key::Alpha6);
    EXPECT_TRUE(Engine().Find("Audio Manager/MusicPool/Item (1)")->GetComponent<host::AudioSource>()->mute)
        << "all audio muted: new music starts muted too";
    Press(Key::N);
    EXPECT_EQ(Marks(), "MMMMM|MMMMM");
    // Releasing audio while music is still muted must change the left half only.
    Press(Key::M);
    EXPECT_EQ(Marks(), "P----|MMMMM");
    Press(Key::N);
    EXPECT_EQ(Marks(), "P----|P----");
}

// K and L overlap on purpose: audio is resumed while music is still paused, which would fail if
// either key acted on both pools.
TEST_F(DemoTest, KAndLPauseAndResumeTheirPools) {
    Press(Key::Alpha1);
    Press(Key::Alpha6);
    host::AudioSource* audio =
        Engine().Find("Audio Manager/AudioPool/Item (1)")->GetComponent<host::AudioSource>();
    host::AudioSource* music =
        Engine().Find("Audio Manager/MusicPool/Item (1)")->GetComponent<host::AudioSource>();
    Press(Key::K);
    EXPECT_TRUE(audio->IsPaused());
    EXPECT_TRUE(music->IsPlaying());
    Press(Key::L);
    EXPECT_TRUE(music->IsPaused());
    Press(Key::K);
    EXPECT_TRUE(audio->IsPlaying());
    Press(Key::L);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(DemoTest, SAndXStopTheirPoolsAndTheSlotLabelsAreFoundAgain) {
    Press(Key::Alpha1);
    Press(Key::Alpha2);
    Press(Key::Alpha9);
    Press(Key::S);
    // Key 9 is the fourth music slot, hence the P in fourth place; S must leave it playing.
    EXPECT_EQ(Marks(), "-----|---P-");
    EXPECT_EQ(Text("Audio Source Info"), "Audio:\n0 In Use\n10 Available");
    // The new slots found their labels by name: a play shows at once.
    Press(Key::Alpha2);
    EXPECT_EQ(Marks(), "-P---|---P-");
    Press(Key::X);
    EXPECT_EQ(Marks(), "-P---|-----");
    EXPECT_EQ(Text("Music Source Info"), "Music:\n0 In Use\n10 Available");
}

// This play belongs to no slot, so all the marks stay idle while the pool's count shows one item
// in use. It does not loop, so the count falls back without a key being pressed.
TEST_F(DemoTest, POnePlaysTestOnceAndItsItemIsFreedWhenItEnds) {
    Press(Key::P);
    EXPECT_EQ(Text("Audio Source Info"), "Audio:\n1 In Use\n9 Available");
    EXPECT_EQ(Marks(), "-----|-----");
    EXPECT_TRUE(FramesUntil([&] { return Text("Audio Source Info") == "Audio:\n0 In Use\n10 Available"; }));
}

// Follows one volume test from start to end through three witnesses: the log lines, the message
// label and the backend's record of volume settings. The record is emptied just before the key
// press, so index 0 is the test's first setting.
TEST_F(DemoTest, VolumeTestFadesTwiceInTwentyStepsEachWayThenStops) {
    backend->volumes.clear();
    log.Clear();
    Press(Key::A);
    const float started = host::Clock::Time();  // the frame in which A was released
    // The prefix's time text is that of the frame the line was written in, so compare what follows it.
    const auto infoEndingWith = [&](const std::string& text) {
        std::size_t n = 0;
        for (const std::string& line : log.Texts(host::LogLevel::Info))
            if (line.ends_with("] [Demo.AdjustVolumeTest] " + text) && line.starts_with("[")) ++n;
        return n;
    };
    EXPECT_EQ(infoEndingWith(" Starting Adjust volume test..."), 1u);
    EXPECT_TRUE(VolumeTestLabelShown());
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 1);

    // One second is well inside the test, so the second press must meet a running one and be
    // refused with a log line.
    driver->RunSeconds(1.0f);
    Press(Key::A);
    EXPECT_EQ(infoEndingWith(" Adjust volume test already in progress"), 1u);
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 1) << "a second launch plays nothing";

    bool shownThroughout = true;
    // Each cycle takes 41 waits: one before its first setting, 38 single steps and the double wait
    // in the middle. Two cycles make 82 waits, at least 8.2 s, and the limit of 60 * 12 leaves
    // room for that.
    ASSERT_TRUE(driver->RunUntil(
        [&] {
            shownThroughout = shownThroughout && VolumeTestLabelShown();
            return infoEndingWith(" Adjust volume test complete") == 1;
        },
        60 * 12));
    EXPECT_TRUE(shownThroughout);
    const float completed = host::Clock::Time();
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 0);
    driver->Frame();
    EXPECT_FALSE(VolumeTestLabelShown()) << "hidden in the refresh after the test ends";

    // Every setting reached the one voice: 1.0 down to 0.05 and 0.0 up to 0.95, twice, each 0.1 s
    // (and at most one frame) after the one before; two waits at the bottom of a fade, none before
    // the stop, which comes in the frame of the last setting.
    const auto& v = backend->volumes;
    // Two cycles of 20 settings down and 20 up.
    ASSERT_EQ(v.size(), 80u);
    const float frame = driver->FrameSeconds();
    // Each wait may overrun by up to one frame, so the slack grows with their number: two waits
    // may take from 0.2 s to 0.2 s plus two frames. The 1e-4 absorbs rounding in the clock's
    // floats.
    const auto waitsBetween = [&](float from, float to, int waits) {
        const float gap = to - from;
        return gap >= 0.1f * static_cast<float>(waits) - 1e-4f &&
               gap <= (0.1f + frame) * static_cast<float>(waits) + 1e-4f;
    };
    EXPECT_TRUE(waitsBetween(started, v[0].time, 1));
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Index within a cycle: at(0) in the second cycle is v[40].
        const auto at = [&](int i) { return v[static_cast<std::size_t>(cycle * 40 + i)]; };
        EXPECT_EQ(at(0).volume, 1.0f);
        EXPECT_NEAR(at(19).volume, 0.05f, 1e-5f);
        EXPECT_EQ(at(20).volume, 0.0f);
        EXPECT_NEAR(at(39).volume, 0.95f, 1e-5f);
        // Each value is the one before it with 0.05 taken away or added in single precision.
        for (int i = 1; i < 40; ++i) {
            // Step 20 starts the rise afresh at exactly 0.0 rather than continuing from the value
            // before it. The other steps repeat the same float arithmetic, so they can be compared
            // exactly, while the end values, which carry the summed rounding, get a tolerance.
            if (i != 20) {
                const float expected = i < 20 ? at(i - 1).volume - 0.05f : at(i - 1).volume + 0.05f;
                EXPECT_EQ(at(i).volume, expected) << cycle << " step " << i;
            }
            EXPECT_TRUE(waitsBetween(at(i - 1).time, at(i).time, i == 20 ? 2 : 1)) << cycle << " step " << i;
        }
        // After the last setting the test ends in the same frame; after the first cycle's last
        // setting comes one wait and then v[40], the start of the second.
        if (cycle == 1) {
            EXPECT_EQ(at(39).time, completed);
        } else {
            EXPECT_TRUE(waitsBetween(at(39).time, v[40].time, 1));
        }
    }
    for (const auto& change : v) EXPECT_EQ(change.voice, v.front().voice);
}

TEST_F(DemoTest, EscapeQuitsAfterTheFramesRefresh) {
    driver->Queue(host::InputEvent::KeyDown(Key::Alpha1));
    driver->Queue(host::InputEvent::KeyDown(Key::Escape));
    driver->Frame();
    // Escape is only held down so far; quitting waits for its release, as the digits do.
    EXPECT_FALSE(Engine().QuitRequested());
    driver->Queue(host::InputEvent::KeyUp(Key::Alpha1));
    driver->Queue(host::InputEvent::KeyUp(Key::Escape));
    driver->Frame();
    EXPECT_TRUE(Engine().QuitRequested());
    EXPECT_EQ(AudioSlot(1), "1\nP") << "the refresh ran in the quitting frame";
}

}  // namespace
