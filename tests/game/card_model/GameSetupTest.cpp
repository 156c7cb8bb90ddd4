// The one writer of the next game's choice: what each call leaves in GameInfo, who is told, and what
// follows a practice round when it ends.
#include "card_model/GameSetup.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "card_model/CardTestHelpers.hpp"
#include "card_model/GameInfo.hpp"

using namespace card_test;

namespace {

// The setup is static state shared by the tests of the program. Resetting on both sides lets a
// test start from an empty choice whatever ran before it, and leaves nothing behind for the next
// one.
class GameSetupTest : public ::testing::Test {
  protected:
    void SetUp() override { GameSetup::Reset(); }
    void TearDown() override { GameSetup::Reset(); }
};

// The full text of a card covers its operands, operator, answer and counters, so one comparison of
// the lists checks the dealt cards and their order.
std::vector<std::string> Facts(const FlashCardList& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c->ToString());
    return out;
}

TEST_F(GameSetupTest, EveryChangeIsToldToTheWatchersStillWatching) {
    int told = 0, other = 0;
    // The returned Watch carries the registration. It has to be kept in a variable, because the
    // callback is told of changes for as long as the watch lives.
    GameSetup::Watch watch = GameSetup::OnChange([&] { ++told; });
    {
        // This watch ends with the block, so it hears the one toggle inside; the first watch hears
        // that toggle too.
        GameSetup::Watch gone = GameSetup::OnChange([&] { ++other; });
        GameSetup::ToggleNumber(3);
    }
    GameSetup::ToggleOperator(kMul);
    GameSetup::SetAllowNegative(true);
    GameSetup::QuickPlay();
    GameSetup::Play();
    GameSetup::Choose({2}, {kSub}, false);
    GameSetup::Practice({{MakeCard(1, kAdd, 1)}, true});
    GameSetup::DropPractice();
    GameSetup::Reset();
    // One change inside the block and eight after it. A call counts once even when it sets several
    // values, as Choose does with numbers, operators and the negative flag.
    EXPECT_EQ(told, 9);
    EXPECT_EQ(other, 1) << "a watch that went is not told";
    // The registration moves along with the watch. A count of exactly 10 afterwards shows that the
    // callback was neither lost nor registered twice.
    GameSetup::Watch moved = std::move(watch);
    GameSetup::ToggleNumber(3);
    EXPECT_EQ(told, 10) << "a moved watch keeps watching";
}

TEST_F(GameSetupTest, ThePracticeRoundTakesTheDealAndTheRestOfTheChoiceStays) {
    GameSetup::Choose({4, 5}, {kAdd}, false);
    GameSetup::Practice({{}, true});
    EXPECT_FALSE(GameInfo::allowNegative) << "a round without cards changes nothing";
    // Set by hand so that the check for false below proves that Practice clears it.
    GameInfo::randomGame = true;
    GameSetup::Practice({{MakeCard(7, kMul, 8), MakeCard(3, kSub, 5)}, true});
    EXPECT_EQ(Facts(GameInfo::practiceCards),
              (std::vector<std::string>{"7 x 8 = 56  --  Presented: 0 Correct: 0 Incorrect: 0",
                                        "3 - 5 = -2  --  Presented: 0 Correct: 0 Incorrect: 0"}));
    // Comes from the true given with the round and replaces the false that Choose had set.
    EXPECT_TRUE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    EXPECT_EQ(GameSetup::Kind(), GameEvents::GameKind::Practice);
    const GameEvents::Choice choice = GameSetup::Current();
    EXPECT_EQ(choice.numbers, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(choice.operators, (std::vector<std::int32_t>{static_cast<std::int32_t>(kAdd)}));
    // A practice card is told as first operand, operator number and second operand, so 7 x 8
    // becomes {7, 2, 8}.
    EXPECT_EQ(choice.practiceCards,
              (std::vector<std::array<std::int32_t, 3>>{{7, static_cast<std::int32_t>(kMul), 8},
                                                        {3, static_cast<std::int32_t>(kSub), 5}}));
    // Dropping the round removes its cards and turns the kind back to Normal. The negative flag is
    // not restored: it keeps the round's true, although Choose had set false.
    GameSetup::DropPractice();
    EXPECT_TRUE(GameInfo::practiceCards.empty());
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(GameInfo::allowNegative);
    EXPECT_EQ(GameSetup::Kind(), GameEvents::GameKind::Normal);
}

// What follows a round is asked when a game ends while the round is the setup: a new round replaces
// it, an empty one keeps it, none ends practice.
TEST_F(GameSetupTest, APracticeRoundIsFollowedAsItsNextRoundSaysWhenTheGameEnds) {
    struct Case {
        const char* what;
        std::optional<GameSetup::Round> next;
        std::vector<std::string> dealtAfter;
        // Only the new round brings a flag of its own, here false. The other two outcomes leave
        // the true of the first round standing, even when its cards are gone.
        bool allowNegativeAfter;
    };
    const std::string first = "7 x 8 = 56  --  Presented: 0 Correct: 0 Incorrect: 0";
    const std::string second = "2 + 2 = 4  --  Presented: 0 Correct: 0 Incorrect: 0";
    const Case cases[] = {
        {"a new round", GameSetup::Round{{MakeCard(2, kAdd, 2)}, false}, {second}, false},
        {"nothing new", GameSetup::Round{}, {first}, true},
        {"no round can be told", std::nullopt, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind, so the round and its callback are set up afresh
        // for each outcome.
        GameSetup::Reset();
        int asked = 0;
        GameSetup::Practice({{MakeCard(7, kMul, 8)}, true}, [&] {
            ++asked;
            return c.next;
        });
        GameEvents::CardCompleted.Broadcast();
        EXPECT_EQ(asked, 0) << "only the game's end asks";
        GameEvents::GameEnded.Broadcast();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Facts(GameInfo::practiceCards), c.dealtAfter);
        EXPECT_EQ(GameInfo::allowNegative, c.allowNegativeAfter);
    }
    // Once the setup is no practice round any more, a game's end asks nothing.
    int asked = 0;
    GameSetup::Practice({{MakeCard(7, kMul, 8)}, true}, [&] {
        ++asked;
        return std::optional<GameSetup::Round>{};
    });
    // Replaces the round with a normal choice, so the callback handed over with that round must
    // not be asked when the next game ends.
    GameSetup::Choose({1}, {kAdd}, false);
    GameInfo::practiceCards.clear();  // as the summary's Main Menu leaves it (GameInfo::Reset)
    GameEvents::GameEnded.Broadcast();
    EXPECT_EQ(asked, 0);
}

}  // namespace
