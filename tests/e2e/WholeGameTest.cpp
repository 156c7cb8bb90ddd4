// Whole games through the replay tool's interpreter on the real scenes, host, event bus and Box2D:
// a game answered partly wrong, play again, back to the menu, quick play, the title screen's counts
// and the fade shielding the buttons while it runs. The screen is read only through `dump`.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ReplayKit.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "card_model/GameSetup.hpp"
#include "event_bus/GameEvents.hpp"
#include "host/Json.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"

namespace {

using e2e::Screen;

class WholeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        GameInfo::Reset();
        FlashCardDeck::SeedRandom(20240611);
        tool = std::make_unique<e2e::InProcessTool>();
        player = std::make_unique<e2e::Player>(*tool);
    }
    void TearDown() override {
        player.reset();
        tool.reset();
        GameInfo::Reset();
    }

    /// Title screen: numbers and operators by their toggles, then the play button and the fade.
    void Setup(const std::vector<std::string>& toggles) {
        for (const auto& t : toggles) player->Do("click " + t);
        player->Do("click Play");
        player->Do("wait 1.2");
    }
    /// The cards of the latest "Shuffeled Deck: " entry (its JSON spans several lines).
    std::size_t LastDeckSize() const {
        const auto& log = player->Log();
        std::size_t start = log.size();
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind("[info] Shuffeled Deck: ", 0) == 0) start = i;
        if (start == log.size()) return 0;
        std::string json = log[start].substr(23);
        for (std::size_t i = start + 1; i < log.size() && log[i - 1] != "}"; ++i) json += "\n" + log[i];
        return host::Json::parse(json)["_deck"].size();
    }
    static float Fill(const Screen& s) { return std::stof(s.Attr("Progress/Progress Fill", "fill")); }
    static float FadeAlpha(const Screen& s) {
        const std::string c = s.Attr("Fade/Fade Image", "color");
        return std::stof(c.substr(c.rfind(',') + 1));
    }

    std::unique_ptr<e2e::InProcessTool> tool;
    std::unique_ptr<e2e::Player> player;
};

TEST_F(WholeGame, GamePartlyWrongDropsAndRetriesCardsThenSummarises) {
    Setup({"Number 3", "Subtract"});  // 3 - 0 ... 3 - 3 without negatives
    EXPECT_EQ(LastDeckSize(), 4u);
    Screen s = player->Look();
    EXPECT_FLOAT_EQ(FadeAlpha(s), 0.0f) << "uncovered once the game shows";
    EXPECT_EQ(s.All("Flash Card").size(), 1u);
    EXPECT_EQ(s.Text("Flash Card/Answer"), "");

    // First card: two wrong answers. Each one clears the pad, drops the old view through the floor
    // and deals the same card in a fresh view that settles on the floor.
    const std::string first = s.Text("Flash Card/First Number") + " - " + s.Text("Flash Card/Second Number");
    const int answer = s.CurrentAnswer();
    for (int miss = 1; miss <= 2; ++miss) {
        player->Answer(answer + 1, true);
        player->Do("wait 1");
        s = player->Look();
        EXPECT_EQ(s.Text("Number Pad/Pad Value"), "0");
        const auto cards = s.CardPositions();
        ASSERT_EQ(cards.size(), static_cast<std::size_t>(miss + 1));
        EXPECT_LT(cards[miss - 1].second, -2.0f) << "the dropped view falls through the floor";
        EXPECT_NEAR(cards.back().second, 3.0f, 0.25f) << "the new view rests";
        EXPECT_EQ(s.Text("Flash Card/First Number") + " - " + s.Text("Flash Card/Second Number"), first);
    }
    player->Do("wait 1.5");
    s = player->Look();
    EXPECT_LT(s.CardPositions().front().second, -9.0f) << "off the bottom of the screen";

    player->Answer(answer, true);
    player->Do("wait 1");
    s = player->Look();
    EXPECT_FLOAT_EQ(Fill(s), 0.25f);
    EXPECT_GT(std::abs(s.CardPositions().back().first), 8.0f) << "flung off the side";
    player->Do("wait 1.1");

    player->AnswerRight(false);
    player->Answer(player->Look().CurrentAnswer() - 1, false);  // third card: one miss
    player->AnswerRight(false);
    player->AnswerRight(true);

    s = player->Look();
    ASSERT_TRUE(s.Has("Game Over"));
    EXPECT_EQ(s.Text("Game Over/Total Cards"), "4");
    EXPECT_EQ(s.Text("Game Over/Cards Retried"), "3") << "wrong answers in all";
    const std::string time = s.Text("Game Over/Game Time");
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d\.\d)"))) << time;
    EXPECT_GE(std::stof(time), 4 * 2.0f) << "at least the four pauses";
    EXPECT_FLOAT_EQ(Fill(s), 1.0f);

    EXPECT_EQ(player->Count("[info] Correct Answer: "), 4u);
    EXPECT_EQ(player->Count("[info] Correct Answer: " + first + " = " + std::to_string(answer) +
                            "  --  Presented: 1 Correct: 1 Incorrect: 2"),
              1u);
    EXPECT_EQ(player->Count("[info] Game Over. Number of retries: 2"), 1u) << "cards that needed a retry";
    EXPECT_EQ(player->Count("[error]"), 0u);

    // The panel shields the pad beneath it.
    player->Do("click Key 7");
    EXPECT_EQ(player->Look().Text("Number Pad/Pad Value"), "0");
}

TEST_F(WholeGame, PlayAgainDealsANewGameWithTheSameSettings) {
    Setup({"Number 2", "Subtract"});  // 2 - 0, 2 - 1, 2 - 2
    for (int i = 0; i < 3; ++i) player->AnswerRight(true);
    ASSERT_TRUE(player->Look().Has("Game Over"));

    player->Do("click Play Again");
    player->Do("wait 1.2");
    Screen s = player->Look();
    EXPECT_FALSE(s.Has("Game Over"));
    EXPECT_EQ(s.All("Flash Card").size(), 1u) << "a fresh scene: the old views went with it";
    EXPECT_FLOAT_EQ(Fill(s), 0.0f);
    EXPECT_EQ(player->Count("[info] Shuffeled Deck: "), 2u);
    EXPECT_EQ(LastDeckSize(), 3u);
    EXPECT_EQ(GameInfo::numbers, std::vector<int32_t>{2});

    for (int i = 0; i < 3; ++i) player->AnswerRight(false);
    s = player->Look();
    EXPECT_EQ(s.Text("Game Over/Total Cards"), "3");
    EXPECT_EQ(s.Text("Game Over/Cards Retried"), "0");
    EXPECT_EQ(player->Count("[info] Game Over. Number of retries: 0"), 2u);
}

// Play Again deals the choice standing at the summary, exactly: a normal game and quick play as they
// were played, a practice round with what follows it.
TEST_F(WholeGame, PlayAgainReplaysTheChoiceAsItStands) {
    player.reset();
    tool.reset();  // one engine at a time
    tool = std::make_unique<e2e::InProcessTool>([](host::Engine& engine) {
        learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
    });
    player = std::make_unique<e2e::Player>(*tool);
    using Game = std::pair<int32_t, GameEvents::Choice>;
    struct Started {
        std::vector<Game> games;
        void On(int32_t kind, const GameEvents::Choice& choice) { games.emplace_back(kind, choice); }
    } started;
    const Subscription heard = GameEvents::GameStarted.Subscribe(&started, &Started::On);
    const auto finish = [&] {
        for (int i = 0; i < 40 && !player->Look().Has("Game Over"); ++i) player->AnswerRight(false);
        ASSERT_TRUE(player->Look().Has("Game Over"));
    };
    const auto playAgain = [&] {
        const Game standing{static_cast<int32_t>(GameSetup::Kind()), GameSetup::Current()};
        player->Do("click Play Again");
        player->Do("wait 1.2");
        ASSERT_FALSE(started.games.empty());
        EXPECT_EQ(started.games.back(), standing);
        finish();
        player->Do("click Main Menu");
        player->Do("wait 1.2");
    };
    const auto kind = [](GameEvents::GameKind k) { return static_cast<int32_t>(k); };

    Setup({"Number 2", "Subtract", "Allow Negative"});
    finish();
    playAgain();
    ASSERT_EQ(started.games.size(), 2u);
    EXPECT_EQ(started.games[1], started.games[0]);
    EXPECT_EQ(started.games[0].first, kind(GameEvents::GameKind::Normal));
    EXPECT_EQ(started.games[0].second.numbers, std::vector<int32_t>{2});
    EXPECT_TRUE(started.games[0].second.allowNegative);

    player->Do("click Quick Play");
    player->Do("wait 1.2");
    finish();
    playAgain();
    ASSERT_EQ(started.games.size(), 4u);
    EXPECT_EQ(started.games[3], started.games[2]);
    EXPECT_EQ(started.games[2].first, kind(GameEvents::GameKind::QuickPlay));
    EXPECT_TRUE(started.games[2].second.randomGame);

    player->Do("click Practise");
    player->Do("wait 1.2");
    finish();
    playAgain();
    ASSERT_EQ(started.games.size(), 6u);
    EXPECT_EQ(started.games[5].first, kind(GameEvents::GameKind::Practice));
    EXPECT_FALSE(started.games[5].second.practiceCards.empty());
}

TEST_F(WholeGame, MainMenuAndQuitReturnToAFreshTitleScreen) {
    Setup({"Number 1", "Add", "Allow Negative"});
    // Quit in the middle of a game.
    player->Do("click Quit");
    player->Do("wait 1.2");
    Screen s = player->Look();
    ASSERT_TRUE(s.Has("Title Screen"));
    EXPECT_EQ(s.Attr("Title Screen/Number 1", "on"), "0");
    EXPECT_TRUE(GameInfo::numbers.empty());

    Setup({"Number 1", "Add"});
    for (int i = 0; i < 13; ++i) player->AnswerRight(false);
    player->Do("click Main Menu");
    player->Do("wait 1.2");
    s = player->Look();
    ASSERT_TRUE(s.Has("Title Screen"));
    EXPECT_FALSE(s.Has("Game Over"));
    for (const char* t : {"Title Screen/Number 1", "Title Screen/Add", "Title Screen/Allow Negative"})
        EXPECT_EQ(s.Attr(t, "on"), "0") << t;
    EXPECT_EQ(s.Text("Title Screen/Number Of Cards"), "0");
    EXPECT_EQ(s.Attr("Title Screen/Play", "interactable"), "0");
    EXPECT_TRUE(GameInfo::numbers.empty());
    EXPECT_TRUE(GameInfo::operators.empty());
    EXPECT_EQ(GameInfo::gameResults, nullptr);
}

TEST_F(WholeGame, QuickPlayDealsExactlyTwentyCards) {
    player->Do("click Quick Play");
    EXPECT_EQ(player->Look().Attr("Title Screen/Play", "interactable"), "0") << "disabled while it fades out";
    player->Do("wait 1.2");
    EXPECT_EQ(LastDeckSize(), 20u);
    for (int i = 0; i < 20; ++i) player->AnswerRight(false);
    const Screen s = player->Look();
    EXPECT_EQ(s.Text("Game Over/Total Cards"), "20");
    EXPECT_EQ(s.Text("Game Over/Cards Retried"), "0");
    EXPECT_EQ(player->Count("[info] Correct Answer: "), 20u);

    // Play again after quick play is quick play again.
    player->Do("click Play Again");
    player->Do("wait 1.2");
    EXPECT_EQ(LastDeckSize(), 20u);
}

TEST_F(WholeGame, TitleScreenCountsAndPlayButtonFollowTheToggles) {
    struct Step {
        const char* click;
        const char* count;
        const char* play;
    };
    const Step steps[] = {
        {"Number 5", "13", "0"},        // a number without an operator counts addition
        {"Subtract", "6", "1"},         // 5 - 0 ... 5 - 5
        {"Allow Negative", "13", "1"},  // and the seven negative ones
        {"Number 12", "26", "1"},      {"Subtract", "26", "0"},  // no operator: addition rows again
        {"Number 5", "13", "0"},       {"Number 12", "0", "0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click);
        player->Do(std::string("click ") + step.click);
        const Screen s = player->Look();
        EXPECT_EQ(s.Text("Title Screen/Number Of Cards"), step.count);
        EXPECT_EQ(s.Attr("Title Screen/Play", "interactable"), step.play);
    }
}

TEST_F(WholeGame, TheFadeShieldsButtonsWhileItRuns) {
    player->Do("click Number 4");
    player->Do("click Multiply");
    player->Do("click Play");
    player->Do("click Number 6");  // the screen is being covered
    Screen s = player->Look();
    EXPECT_EQ(s.Attr("Title Screen/Number 6", "on"), "0");
    EXPECT_EQ(s.Text("Title Screen/Number Of Cards"), "13");
    EXPECT_EQ(GameInfo::numbers, std::vector<int32_t>{4});
    EXPECT_GT(FadeAlpha(s), 0.0f);

    player->Do("wait 0.55");  // "Main" is loaded and being uncovered
    s = player->Look();
    ASSERT_TRUE(s.Has("Number Pad"));
    ASSERT_GT(FadeAlpha(s), 0.0f);
    player->Do("click Key 7");
    EXPECT_EQ(player->Look().Text("Number Pad/Pad Value"), "0");

    player->Do("wait 0.5");
    EXPECT_FLOAT_EQ(FadeAlpha(player->Look()), 0.0f);
    player->Do("click Key 7");
    EXPECT_EQ(player->Look().Text("Number Pad/Pad Value"), "7");
}

}  // namespace

namespace {

TEST_F(WholeGame, TheSummaryShowsItsFiguresInTheFrameItAppears) {
    Setup({"Number 2", "Subtract"});  // 2 - 0, 2 - 1, 2 - 2
    player->AnswerRight(true);
    player->AnswerRight(true);
    player->Answer(player->Look().CurrentAnswer(), true);
    // Step a frame at a time through the last pause until the panel is there.
    for (int frame = 0; frame < 400 && !player->Look().Has("Game Over"); ++frame) player->Do("frames 1");
    const Screen s = player->Look();
    ASSERT_TRUE(s.Has("Game Over"));
    EXPECT_EQ(s.Text("Game Over/Total Cards"), "3");
    EXPECT_EQ(s.Text("Game Over/Cards Retried"), "0");
    EXPECT_FALSE(s.Text("Game Over/Game Time").empty());
    // And the words around them.
    EXPECT_EQ(s.Text("Game Over/Title"), "Perfect!");
    EXPECT_EQ(s.Text("Game Over/Time"), "Time (seconds)");
    EXPECT_EQ(s.Text("Game Over/Hard Cards Caption"), "Every card right first time!");
}

// Digits typed in the pause after a right answer neither join the old answer nor get lost: the pad
// starts afresh as the card flies (which keeps its answer), and what is typed shows on the next card.
TEST_F(WholeGame, DigitsTypedInThePauseStartTheNextAnswer) {
    Setup({"Number 4", "Add"});
    const int answer = player->Look().CurrentAnswer();
    player->Answer(answer, true);
    player->Do("frames 2");
    Screen s = player->Look();
    EXPECT_EQ(s.Text("Number Pad/Pad Value"), "0") << "the pad starts afresh";
    player->Do("click Key 1");
    player->Do("click Key 2");
    s = player->Look();
    EXPECT_EQ(s.Text("Number Pad/Pad Value"), "12") << "not " << answer << "12";
    EXPECT_EQ(s.Attr("Flash Card/Answer", "text"), std::to_string(answer))
        << "the flying card keeps its answer";

    player->Do("wait 2.1");
    s = player->Look();
    EXPECT_EQ(s.Text("Number Pad/Pad Value"), "12") << "not cleared away when the pause ends";
    EXPECT_EQ(s.Attr("Flash Card/Answer", "text", true), "12") << "shown on the new card";
    player->Do("click Key Clear");
    player->AnswerRight(true);
    EXPECT_EQ(player->Count("[info] Correct Answer: "), 2u);
    EXPECT_EQ(player->Count("[error]"), 0u);
    EXPECT_EQ(player->Count("[warning]"), 0u);
}

}  // namespace
