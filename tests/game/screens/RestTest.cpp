// The game's screens at rest: the title and a card waiting for its answer need no frames until input
// comes, a fade does, and what is timed stays exact across a sleep of the loop (the headless driver's
// clock jumps as a desktop loop's would): an answer's seconds, a fade, the pause before the next card
// and the caret of a name being typed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/TextInput.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

constexpr double kFrame = 1.0 / 60;

class Rest : public scene_test::GameScenesTest {
  protected:
    host::Engine& Engine() { return driver.Engine(); }
    /// Runs frames until the engine is at rest, at most `seconds` of them; whether it came to rest.
    bool Settle(float seconds = 5.0f) {
        return driver.RunUntil([&] { return Engine().AtRest(); }, static_cast<int>(seconds * 60));
    }
    static bool Fading() { return Zintra::SceneUtilsVisuals::IsFading(); }
    /// Opens the game of 7 + n from the title screen and waits until its first card is shown with
    /// the fade over.
    void PlaySevens() {
        ASSERT_TRUE(Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
        Click("Number 7");
        Click("Add");
        Click("Play");
        ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer() && !Fading(); }, 600));
    }
    /// Presses and releases a key, the press after a sleep of `seconds` at rest; returns the game time
    /// the press was seen at.
    double KeyAfterSleep(host::Key key, float seconds) {
        EXPECT_TRUE(Settle());
        driver.Queue(host::InputEvent::KeyDown(key));
        EXPECT_NEAR(driver.SleepAtRest(seconds), seconds, 1e-4) << "it sleeps the whole time";
        const double at = Engine().Time();
        driver.Queue(host::InputEvent::KeyUp(key));
        driver.Frame();
        return at;
    }
};

TEST_F(Rest, TheTitleAndAWaitingCardRestButNotWhileTheyFadeOrTheCardMoves) {
    ASSERT_TRUE(Engine().LoadSceneNow("Title Screen"));
    EXPECT_TRUE(Settle(0.1f)) << "the title comes to rest within frames of its first";
    EXPECT_EQ(Engine().NextDeadline(), host::Component::kOnChange) << "and nothing on it is timed";

    Click("Number 7");
    Click("Add");
    Click("Play");
    driver.Frames(2);
    EXPECT_FALSE(Engine().AtRest()) << "Play fades the title out";
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer() && !Fading(); }, 600));
    EXPECT_TRUE(Settle(1.5f)) << "the card settles and waits for its answer";
    EXPECT_EQ(Engine().NextDeadline(), host::Component::kOnChange);

    // A right answer flings the card: not at rest until the next card waits.
    const int answer = Deck()->CurrentFlashCard()->Answer();
    for (char d : std::to_string(answer))
        driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Keypad0) + (d - '0')));
    driver.PressKey(host::Key::Return);
    EXPECT_FALSE(Engine().AtRest());
    EXPECT_FALSE(Deck()->WaitingForAnswer());
}

TEST_F(Rest, AnAnswerIsTimedFromItsCardAcrossSleepsOfTheLoop) {
    learning::LearningRecord& record =
        learning::LearningRecord::Install(Engine(), std::make_unique<learning::MemoryStore>());
    PlaySevens();
    const double countsFrom = Zintra::SceneUtilsVisuals::Instance()->FadeInCompleteTime();
    const std::string answer = std::to_string(Deck()->CurrentFlashCard()->Answer());
    // The child looks at the card for a long while, types a digit, thinks again, then presses Return.
    for (std::size_t i = 0; i < answer.size(); ++i)
        KeyAfterSleep(static_cast<host::Key>(static_cast<int>(host::Key::Keypad0) + (answer[i] - '0')),
                      i == 0 ? 40.0f : 3.0f);
    const double judged = KeyAfterSleep(host::Key::Return, 7.5f);
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));

    const auto games = record.Store().Games(record.Current().id).value();
    ASSERT_EQ(games.size(), 1u);
    // The card is kept when it is completed; the first one is in once the second is shown.
    driver.RunUntil([&] { return !record.Store().Cards(games[0].id).value().empty(); }, 600);
    const auto kept = record.Store().Cards(games[0].id).value();
    ASSERT_FALSE(kept.empty());
    ASSERT_EQ(kept[0].submissions.size(), 1u);
    EXPECT_GT(kept[0].submissions[0].seconds, 40.0 + 3.0 * static_cast<double>(answer.size() - 1) + 7.5);
    EXPECT_NEAR(kept[0].submissions[0].seconds, judged - countsFrom, 1.5 * kFrame);
}

TEST_F(Rest, AFadeBegunByTheTapThatEndsASleepRunsItsWholeLength) {
    ASSERT_TRUE(Engine().LoadSceneNow("Title Screen"));
    driver.RunSeconds(1.0f);
    Click("Number 7");
    Click("Add");
    const Zintra::SceneUtilsVisuals& fade = *Zintra::SceneUtilsVisuals::Instance();
    const double length = fade.fadeCurve.Key(fade.fadeCurve.Length() - 1).time;
    // The press is held at rest; its release, after a long sleep, is the tap that starts the game.
    const host::Vec2 play = FindWidget("Play")->ScreenCenter();
    driver.Queue(host::InputEvent::PointerMove(play));
    driver.Queue(host::InputEvent::PointerDown(play));
    driver.Frame();
    ASSERT_TRUE(Settle());
    driver.Queue(host::InputEvent::PointerUp(play));
    ASSERT_NEAR(driver.SleepAtRest(120.0f), 120.0f, 1e-3);
    const double woke = Engine().Time();
    ASSERT_TRUE(Fading());
    EXPECT_NEAR(fade.StartTime(), woke, 1e-3) << "the fade starts when the tap came";
    ASSERT_TRUE(driver.RunUntil([] { return !Fading(); }, 600));
    EXPECT_NEAR(fade.FadeOutCompleteTime() - fade.StartTime(), length, 1.5 * kFrame)
        << "the fade-out takes its whole length, none of it spent in the frame that woke";
}

TEST_F(Rest, AReadButtonsMarkGoesWhenItsTimeIsUpAcrossASleep) {
    host::Speech::SetBackend(std::make_unique<scene_test::Voices>());
    ASSERT_TRUE(Engine().LoadSceneNow("Title Screen"));
    driver.RunSeconds(1.0f);
    language::SetReadAloud(true);
    Click("Number 7");
    Click("Add");
    Click("Play");  // with reading aloud on, a first tap says what the button does and marks it
    const double markedAt = Engine().Time();
    auto marked = [&] {
        host::SceneObject* mark = Engine().Find("Read Mark");
        return mark && mark->ActiveInHierarchy();
    };
    ASSERT_TRUE(marked());
    ASSERT_TRUE(Settle());
    const float slept = driver.SleepAtRest(600.0f);
    EXPECT_GT(slept, 4.5f) << "one sleep, to the end of the second tap's time";
    ASSERT_TRUE(driver.RunUntil([&] { return !marked(); }, 3));
    EXPECT_NEAR(Engine().Time() - markedAt, 5.0, 2.5 * kFrame);
    EXPECT_EQ(Engine().ActiveScene()->Name(), "Title Screen") << "the tap only marked it";
}

TEST_F(Rest, TheCaretBlinksOnTimeWhileTheLoopSleepsBetweenBlinks) {
    learning::LearningRecord::Install(Engine(), std::make_unique<learning::MemoryStore>());
    ASSERT_TRUE(Engine().LoadSceneNow("Title Screen"));
    driver.RunSeconds(1.0f);
    Click("Player Chip");
    driver.RunSeconds(0.4f);
    Click("Add Player");
    driver.Queue(host::InputEvent::Typed("Ann"));
    driver.Frame();
    ASSERT_FALSE(host::TextInput::PlatformDrawsText());
    host::SceneObject* field = Engine().Find("Name Text");
    host::Label* name = field ? field->GetComponent<host::Label>() : nullptr;
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(Settle());
    // Each sleep ends at the next blink, half a second after the last, and the caret has turned.
    double last = Engine().Time();
    std::string shown = name->text;
    for (int blink = 0; blink < 4; ++blink) {
        SCOPED_TRACE(blink);
        const float slept = driver.SleepAtRest(10.0f);
        ASSERT_GT(slept, 0.0f);
        ASSERT_LE(slept, 0.5f + 1e-4f);
        if (name->text == shown) {  // a rounding short of the blink: the next frame has it
            driver.Frame();
        }
        EXPECT_NE(name->text, shown);
        EXPECT_EQ(name->text.rfind("Ann", 0), 0u);
        shown = name->text;
        if (blink > 0) {
            EXPECT_NEAR(Engine().Time() - last, 0.5, 1.5 * kFrame);
        }
        last = Engine().Time();
        ASSERT_TRUE(Settle(0.1f));
    }
}

}  // namespace
