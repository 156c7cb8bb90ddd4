// The learning record seen through the replay tool, as a parent and a child would meet it: a game of
// the 7 times table with known wrong answers, then Progress, read only through `dump`: the missed
// facts' cells marked, the others learning, the counts, a tapped fact's answers; a practice round
// that deals the most missed fact first and is kept as practice; facts that become fluent over games
// on two days counted on the summary; and a fresh child's practice button saying there is nothing yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplayKit.hpp"
#include "host/Json.hpp"

namespace {

using e2e::Screen;

class ProgressReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        tool = std::make_unique<e2e::ChildTool>(FC_REPLAY_TOOL);
        player = std::make_unique<e2e::Player>(*tool);
    }
    void TearDown() override {
        player.reset();
        if (tool) tool->Finish();
    }

    /// From the title: the 7 times table, answering each card right except the misses given, typed
    /// on the on-screen pad. Returns the cards in the order dealt.
    std::vector<std::string> PlaySevens(const std::vector<std::pair<int, std::vector<int>>>& misses) {
        player->Do("click Number 7");
        player->Do("click Multiply");
        player->Do("click Play");
        player->Do("wait 1.2");
        return PlayDeck(misses);
    }
    std::vector<std::string> PlayDeck(const std::vector<std::pair<int, std::vector<int>>>& misses) {
        std::vector<std::string> dealt;
        for (int i = 0; i < 40 && !player->Look().Has("Game Over"); ++i) {
            // The newest card view is the one asking; flung ones linger for a while.
            const Screen s = player->Look();
            const std::string first = s.Attr("Flash Card/First Number", "text", true);
            const int second = std::stoi(s.Attr("Flash Card/Second Number", "text", true));
            dealt.push_back(first + " x " + std::to_string(second));
            for (const auto& [fact, wrong] : misses)
                if (fact == second && first == "7")
                    for (int w : wrong) {
                        player->Answer(w, true);
                        player->Do("wait 1");
                    }
            player->AnswerRight(true);
        }
        EXPECT_TRUE(player->Look().Has("Game Over"));
        return dealt;
    }
    /// Through the fade to the title screen and on to another screen by a title button.
    void FromSummaryTo(const std::string& button) {
        player->Do("click Main Menu");
        player->Do("wait 1.2");
        player->Do("click " + button);
        player->Do("wait 1.2");
    }
    std::string Cell(const std::string& fact) { return "Progress/Multiplication Grid/" + fact; }

    std::unique_ptr<e2e::ChildTool> tool;
    std::unique_ptr<e2e::Player> player;
};

TEST_F(ProgressReplay, MissedFactsAreMarkedAndPractisedFirst) {
    // 7 x 8 missed twice, 7 x 6 once; every other card right first time.
    PlaySevens({{8, {57, 58}}, {6, {48}}});
    Screen s = player->Look();
    EXPECT_EQ(s.Text("Game Over/Newly Fluent"), "Newly fluent facts: 0")
        << "one meeting makes no fact fluent";

    FromSummaryTo("Progress");
    s = player->Look();
    ASSERT_TRUE(s.Has("Progress/Multiplication Grid")) << "the operator last played is shown";
    EXPECT_FALSE(s.Has("Progress/Addition Grid"));
    EXPECT_EQ(s.Text("Progress/Profile Name"), "Player 1");
    const std::string learning = s.Attr("Progress/Counts/Learning/Swatch", "color");
    const std::string unseen = s.Attr("Progress/Counts/Unseen/Swatch", "color");
    for (const char* fact : {"7 x 8", "7 x 6"}) {
        EXPECT_EQ(s.Attr(Cell(fact), "color"), learning) << fact;
        EXPECT_TRUE(s.Has(Cell(fact) + "/Mark")) << fact << ": the dot of a miss";
    }
    EXPECT_EQ(s.Text(Cell("7 x 8") + "/State"), "7 \xC3\x97 8: learning, missed lately");
    EXPECT_EQ(s.Attr(Cell("7 x 3"), "color"), learning) << "met once: still learning";
    EXPECT_FALSE(s.Has(Cell("7 x 3") + "/Mark"));
    EXPECT_EQ(s.Text(Cell("7 x 3") + "/State"), "7 \xC3\x97 3: learning");
    EXPECT_EQ(s.Attr(Cell("8 x 7"), "color"), unseen);
    EXPECT_EQ(s.Text(Cell("8 x 7") + "/State"), "8 \xC3\x97 7: not played yet");
    EXPECT_EQ(s.Text("Progress/Counts/Learning/Count"), "13");
    EXPECT_EQ(s.Text("Progress/Counts/Fluent/Count"), "0");
    EXPECT_EQ(s.Text("Progress/Counts/Slow/Count"), "0");
    EXPECT_EQ(s.Text("Progress/Counts/Unseen/Count"), "455");
    EXPECT_EQ(s.Text("Progress/Chart/Chart Summary"), "13 cards on 1 day, 85% right first time");

    player->Do("click 7 x 8");
    s = player->Look();
    EXPECT_EQ(s.Text("Progress/Details/Heading"), "7 \xC3\x97 8 = 56 \xC2\xB7 Learning");
    const std::string answers = s.Text("Progress/Details/Answers 1");
    EXPECT_EQ(answers.rfind("Today: 57, 58, then 56 in ", 0), 0u) << answers;

    // Back, and a practice round: the neediest first, recorded as practice.
    player->Do("click Back");
    player->Do("wait 1.2");
    player->Do("click Practise");
    player->Do("wait 1.2");
    s = player->Look();
    EXPECT_EQ(s.Attr("Flash Card/First Number", "text", true) + " x " +
                  s.Attr("Flash Card/Second Number", "text", true),
              "7 x 8");
    const std::vector<std::string> dealt = PlayDeck({});
    ASSERT_EQ(dealt.size(), 13u) << "all 13 sevens are still being learned";
    EXPECT_EQ(dealt[0], "7 x 8") << "two wrong answers";
    EXPECT_EQ(dealt[1], "7 x 6") << "one";
    EXPECT_EQ(player->Count("[info] Shuffeled Deck: "), 2u);
}

TEST_F(ProgressReplay, FactsThatBecomeFluentAreCountedOnTheSummary) {
    PlaySevens({{8, {57}}});
    EXPECT_EQ(player->Look().Text("Game Over/Newly Fluent"), "Newly fluent facts: 0");
    player->Do("click Play Again");
    player->Do("wait 1.2");
    PlayDeck({});
    EXPECT_EQ(player->Look().Text("Game Over/Newly Fluent"), "Newly fluent facts: 0");
    player->Do("click Play Again");
    player->Do("wait 1.2");
    PlayDeck({});
    // Three quick meetings in one day are not yet fluent: they must span two days.
    EXPECT_EQ(player->Look().Text("Game Over/Newly Fluent"), "Newly fluent facts: 0");
    player->Do("days 1");
    player->Do("click Play Again");
    player->Do("wait 1.2");
    PlayDeck({});
    // The last three meetings now span two days, and 7 x 8's miss is four meetings back.
    EXPECT_EQ(player->Look().Text("Game Over/Newly Fluent"), "Newly fluent facts: 13");

    FromSummaryTo("Progress");
    const Screen s = player->Look();
    EXPECT_EQ(s.Text("Progress/Counts/Fluent/Count"), "13");
    EXPECT_EQ(s.Text("Progress/Counts/Learning/Count"), "0");
    EXPECT_EQ(s.Attr(Cell("7 x 2"), "color"), s.Attr("Progress/Counts/Fluent/Swatch", "color"));
}

TEST_F(ProgressReplay, AFreshChildHasNothingToPractiseYet) {
    player->Do("click Practise");
    player->Do("frames 2");
    Screen s = player->Look();
    ASSERT_TRUE(s.Has("Title Screen/Practice Message"));
    EXPECT_EQ(s.Text("Title Screen/Practice Message/Text"),
              "Play a game first: then Practise\ndeals the cards you need.");
    player->Do("wait 1.2");
    s = player->Look();
    EXPECT_TRUE(s.Has("Title Screen/Play")) << "no game started";
    EXPECT_FALSE(s.Has("Flash Card"));
    EXPECT_EQ(player->Count("[info] Shuffeled Deck: "), 0u);
    player->Do("wait 4");
    EXPECT_FALSE(player->Look().Has("Title Screen/Practice Message")) << "the word goes after a few seconds";
}

}  // namespace
