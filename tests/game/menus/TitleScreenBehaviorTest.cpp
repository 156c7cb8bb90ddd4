// The title screen's bookkeeping: choices toggled into GameInfo, the card count after every change,
// the play button's state each frame, quick play's settings and Escape on release.
#include <gtest/gtest.h>

#include <vector>

#include "card_model/GameInfo.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "menus/TitleScreenBehavior.hpp"

namespace {

using Op = FlashCard::OperatorType;

class TitleScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        // Left over from an earlier game: the screen's first frame must clear all of it.
        GameInfo::numbers = {7};
        GameInfo::operators = {Op::multiply};
        GameInfo::allowNegative = true;
        GameInfo::randomGame = true;
        GameInfo::gameDuration = 12.0f;
        GameInfo::gameResults = std::make_shared<FlashCardSaveStats>();

        auto& o = engine.PersistentScene().CreateObject("Title Screen");
        play = &o.CreateChild("Play").AddComponent<host::Button>();
        count = &o.CreateChild("Number Of Cards").AddComponent<host::Label>();
        count->text = "scene text";
        negative = &o.CreateChild("Allow Negative").AddComponent<host::Toggle>();
        title = &o.AddComponent<TitleScreenBehavior>();
        title->SetPlayButton(*play);
        title->SetNumberOfCardsText(*count);
        hint = &o.CreateChild("Play Hint").AddComponent<host::Label>();
        title->SetPlayHintText(*hint);
        title->pickNumberText = "NUMBER";
        title->pickOperatorText = "OPERATOR";
        title->pickBothText = "BOTH";
        Frame();
    }
    void TearDown() override {
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    void Frame(const host::InputEvents& e = {}) { engine.Frame(e, 1.0f / 60); }

    host::Engine engine;
    host::Button* play = nullptr;
    host::Label* count = nullptr;
    host::Label* hint = nullptr;
    host::Toggle* negative = nullptr;
    TitleScreenBehavior* title = nullptr;
};

TEST_F(TitleScreenTest, FirstFrameResetsTheSettingsAndLeavesTheCountLabel) {
    EXPECT_TRUE(GameInfo::numbers.empty());
    EXPECT_TRUE(GameInfo::operators.empty());
    EXPECT_FALSE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    EXPECT_EQ(GameInfo::gameResults, nullptr);
    EXPECT_FLOAT_EQ(GameInfo::gameDuration, 0.0f);
    EXPECT_EQ(count->text, "scene text");
    EXPECT_FALSE(play->interactable);
}

TEST_F(TitleScreenTest, ChoicesToggleMembershipAndRecountEachTime) {
    // Each step: the action, then the count shown and whether play is enabled at the next frame.
    struct Step {
        const char* name;
        void (*act)(TitleScreenBehavior&, host::Toggle&);
        const char* count;
        bool playEnabled;
    };
    const Step steps[] = {
        {"3 alone counts its addition row", [](auto& t, auto&) { t.NumpadNumKeyPress(3); }, "13", false},
        {"5 added", [](auto& t, auto&) { t.NumpadNumKeyPress(5); }, "26", false},
        {"3 again removes it", [](auto& t, auto&) { t.NumpadNumKeyPress(3); }, "13", false},
        {"subtract: 5 - 0 ... 5 - 5", [](auto& t, auto&) { t.NumpadOpKeyPress(1); }, "6", true},
        {"negatives on add the 7 negative cards",
         [](auto& t, auto& n) {
             n.isOn = true;
             t.NumpadAllowNegativeKeyPress(&n);
         },
         "13", true},
        {"multiply too", [](auto& t, auto&) { t.NumpadOpKeyPress(2); }, "26", true},
        {"divide: 5 is the divisor, 0 / 5 ... 60 / 5", [](auto& t, auto&) { t.NumpadOpKeyPress(3); }, "39",
         true},
        {"negatives off again",
         [](auto& t, auto& n) {
             n.isOn = false;
             t.NumpadAllowNegativeKeyPress(&n);
         },
         "32", true},
        {"divide alone",
         [](auto& t, auto&) {
             t.NumpadOpKeyPress(1);
             t.NumpadOpKeyPress(2);
         },
         "13", true},
        {"no operator left counts addition", [](auto& t, auto&) { t.NumpadOpKeyPress(3); }, "13", false},
        {"no number: 0 whatever the operators",
         [](auto& t, auto&) {
             t.NumpadOpKeyPress(0);
             t.NumpadNumKeyPress(5);
         },
         "0", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*title, *negative);
        EXPECT_EQ(count->text, s.count);
        Frame();
        EXPECT_EQ(play->interactable, s.playEnabled);
    }
    EXPECT_TRUE(GameInfo::numbers.empty());
    EXPECT_EQ(GameInfo::operators, std::vector<Op>{Op::add});
}

// While Play cannot be pressed the hint says what is missing; once it can, or during quick play
// (nothing is missing then), the hint is empty.
TEST_F(TitleScreenTest, TheHintSaysWhatPlayStillNeeds) {
    EXPECT_EQ(hint->text, "BOTH");
    title->NumpadNumKeyPress(3);
    Frame();
    EXPECT_EQ(hint->text, "OPERATOR");
    title->NumpadOpKeyPress(2);
    Frame();
    EXPECT_EQ(hint->text, "");
    EXPECT_TRUE(play->interactable);
    title->NumpadNumKeyPress(3);
    Frame();
    EXPECT_EQ(hint->text, "NUMBER");
    host::LogCapture log;  // no fading loader here: quick play's load is refused with a warning
    title->NumpadQuickPlayKeyPress();
    Frame();
    EXPECT_FALSE(play->interactable);
    EXPECT_EQ(hint->text, "");
}

TEST_F(TitleScreenTest, QuickPlaySetsAllRowsAndOperatorsKeepsNegativesAndDisablesPlay) {
    title->NumpadNumKeyPress(4);
    title->NumpadOpKeyPress(3);  // quick play keeps to +, - and x all the same
    negative->isOn = true;
    title->NumpadAllowNegativeKeyPress(negative);
    Frame();
    ASSERT_TRUE(play->interactable);
    const std::string before = count->text;

    host::LogCapture log;
    title->NumpadQuickPlayKeyPress();  // no fading loader here: refused with a warning
    Frame();
    EXPECT_TRUE(GameInfo::randomGame);
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(GameInfo::operators, (std::vector<Op>{Op::add, Op::subtract, Op::multiply}));
    EXPECT_TRUE(GameInfo::allowNegative);
    EXPECT_FALSE(play->interactable);
    EXPECT_EQ(count->text, before) << "quick play does not recount";
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);

    title->NumpadPlayKeyPress();
    EXPECT_FALSE(GameInfo::randomGame);
}

// "Same as last time" brings back the current profile's last normal game, in place, as a normal
// game; without a record or a last game it changes nothing.
TEST_F(TitleScreenTest, SameAsLastTimeBringsBackTheLastChoiceWhenThereIsOne) {
    title->NumpadSameAsLastTimeKeyPress();
    EXPECT_TRUE(GameInfo::numbers.empty()) << "no record installed";
    learning::LearningRecord& record = learning::LearningRecord::Install(engine, nullptr);
    title->NumpadSameAsLastTimeKeyPress();
    EXPECT_TRUE(GameInfo::numbers.empty()) << "no last game";
    learning::ProfileSettings s = record.Settings();
    s.last = learning::LastChoice{{9, 2}, {Op::multiply, Op::subtract}, true};
    ASSERT_TRUE(record.SaveSettings(s));
    GameInfo::randomGame = true;
    const std::vector<int32_t>* numbers = &GameInfo::numbers;
    title->NumpadSameAsLastTimeKeyPress();
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{9, 2}));
    EXPECT_EQ(&GameInfo::numbers, numbers) << "the same list object";
    EXPECT_EQ(GameInfo::operators, (std::vector<Op>{Op::multiply, Op::subtract}));
    EXPECT_TRUE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    EXPECT_EQ(count->text, "52") << "recounted: 9 x 0 ... 12, 2 x 0 ... 12, 9 - 0 ... 12, 2 - 0 ... 12";
}

TEST_F(TitleScreenTest, EscapeQuitsOnReleaseNotOnPress) {
    Frame({host::InputEvent::KeyDown(host::Key::Escape)});
    EXPECT_FALSE(engine.QuitRequested());
    Frame({host::InputEvent::KeyUp(host::Key::Escape)});
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(TitleScreenTest, OnPlayOnlyLogs) {
    host::LogCapture log;
    title->OnPlay();
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Play"});
    EXPECT_TRUE(GameInfo::numbers.empty());
}

}  // namespace
