/*
 * Runs the deck through shuffling, filtering, drawing, adding, copying, sorting and JSON output,
 * using small hand-built card lists. The random source is static state shared by all decks, so a
 * test installs a scripted source or a seed before it shuffles, and the fixture clears it around
 * each test. Results are read back through GetDeck, either as card pointers, which shows that
 * cards are shared and not copied, or as text labels, which shows their order.
 */
#include "card_model/FlashCardDeck.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>

#include "card_model/CardTestHelpers.hpp"
#include "host/Json.hpp"

using namespace card_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every test starts and ends on the program-wide generator, whatever a test installed.
class FlashCardDeckTest : public ::testing::Test {
  protected:
    void SetUp() override { FlashCardDeck::SetRandomSource({}); }
    // Sources installed by the tests capture their locals by reference, so one left in place would
    // dangle once its test returns.
    void TearDown() override { FlashCardDeck::SetRandomSource({}); }

    // Add skips null entries, so a test that wants a null in the deck has to push it through
    // GetDeck afterwards.
    static FlashCardDeck DeckOf(const FlashCardList& cards) {
        FlashCardDeck deck;
        deck.Add(cards);
        return deck;
    }
};

TEST_F(FlashCardDeckTest, ShuffleDrawsBoundsFromCountDownToTwo) {
    for (int32_t n : {0, 1, 2, 3, 5, 13}) {
        // For n = 0 the range runs from 1 to 0 and must yield an empty list, which then shuffles
        // without a draw.
        FlashCardDeck deck = DeckOf(FlashCard::GenerateFlashCardList(1, n, kAdd, 0));
        const auto before = Labels(*deck.GetDeck());
        std::vector<int32_t> bounds;
        FlashCardDeck::SetRandomSource([&](int32_t bound) {
            bounds.push_back(bound);
            return bound - 1;  // k == i: every exchange is a no-op
        });
        deck.Shuffle();
        // Five cards ask for bounds 5, 4, 3, 2. With no card or a single one nothing can be
        // exchanged, so the source must not be called.
        std::vector<int32_t> expected;
        for (int32_t b = n; b >= 2; --b) expected.push_back(b);
        EXPECT_EQ(bounds, expected) << "n = " << n;
        EXPECT_EQ(Labels(*deck.GetDeck()), before) << "n = " << n;
    }
}

TEST_F(FlashCardDeckTest, ShuffleExchangesPositionIWithTheDraw) {
    auto a = MakeCard(1, kAdd, 0), b = MakeCard(2, kAdd, 0), c = MakeCard(3, kAdd, 0),
         d = MakeCard(4, kAdd, 0);
    FlashCardDeck deck = DeckOf({a, b, c, d});
    // i = 3 draws 0: d b c a; i = 2 draws 2: unchanged; i = 1 draws 0: b d c a.
    std::vector<int32_t> draws = {0, 2, 0};
    size_t next = 0;
    // at() throws on a fourth draw, so a shuffle that asks for too many numbers fails here instead
    // of reading past the script.
    FlashCardDeck::SetRandomSource([&](int32_t) { return draws.at(next++); });
    deck.Shuffle();
    EXPECT_THAT(*deck.GetDeck(), ElementsAre(b, d, c, a));
}

TEST_F(FlashCardDeckTest, ShuffleClampsDrawsOutsideTheBound) {
    FlashCardDeck deck = DeckOf(FlashCard::GenerateFlashCardList(0, 4, kAdd, 0));
    const FlashCardList before = *deck.GetDeck();
    // Five cards make 5 the nearest value above the first valid draws, 0 to 4. The deck is not
    // rebuilt between values, so damage from one round would carry through to the final check.
    for (int32_t bad : {-1, INT32_MIN, 5, INT32_MAX}) {
        FlashCardDeck::SetRandomSource([bad](int32_t) { return bad; });
        deck.Shuffle();
    }
    FlashCardList after = *deck.GetDeck();
    // These are sets of pointers: a card overwritten by another would leave fewer distinct ones.
    // The order is left open.
    EXPECT_EQ(std::set(after.begin(), after.end()), std::set(before.begin(), before.end()));
}

TEST_F(FlashCardDeckTest, SeededShuffleIsARepeatablePermutation) {
    const FlashCardList cards = FlashCard::GenerateFlashCardList(0, 12, kMul, 3);
    FlashCardDeck first = DeckOf(cards), second = DeckOf(cards);
    FlashCardDeck::SeedRandom(1234);
    first.Shuffle();
    // Seeding again restarts the sequence; without it the second shuffle would carry on from where
    // the first one stopped.
    FlashCardDeck::SeedRandom(1234);
    second.Shuffle();
    EXPECT_EQ(*first.GetDeck(), *second.GetDeck());
    EXPECT_NE(*first.GetDeck(), cards);  // 1 in 13! to be the identity
    EXPECT_EQ(std::set(first.GetDeck()->begin(), first.GetDeck()->end()),
              std::set(cards.begin(), cards.end()));
}

TEST_F(FlashCardDeckTest, RemoveNegativeKeepsZeroAndLeavesAnEarlierListAlone) {
    auto deck = std::make_unique<FlashCardDeck>();
    deck->Add(FlashCard::GenerateFlashCardList(0, 12, kSub, 5));
    // Holding the list across the filter shows that the deck switches to a new list and does not
    // erase from the one already handed out.
    std::shared_ptr<FlashCardList> earlier = deck->GetDeck();

    deck->RemoveNegativeAnswerCards();
    EXPECT_EQ(deck->Count(), 6);
    EXPECT_THAT(Labels(*deck->GetDeck()), ElementsAre("5-0", "5-1", "5-2", "5-3", "5-4", "5-5"));
    EXPECT_EQ(earlier->size(), 13u);
    EXPECT_NE(earlier, deck->GetDeck());
    EXPECT_EQ((*earlier)[5], (*deck->GetDeck())[5]);  // the same cards, not copies

    // The old list is no longer the deck's, and outlives the deck.
    earlier->clear();
    EXPECT_EQ(deck->Count(), 6);
    deck.reset();
    earlier->push_back(MakeCard(1, kAdd, 1));
    EXPECT_EQ(earlier->size(), 1u);
}

TEST_F(FlashCardDeckTest, RemoveNegativeUsesTheWrappedAnswerAndKeepsOrder) {
    // Answers wrap at 32 bits: INT32_MAX + 1 becomes negative and is dropped, while INT32_MIN - 1
    // becomes INT32_MAX and stays. 3 - 4 and -1 + 0 go, -2 x -3 = 6 and 0 + 0 stay, and the card
    // with the unknown operator is kept too.
    FlashCardDeck deck = DeckOf({MakeCard(3, kSub, 4), MakeCard(INT32_MAX, kAdd, 1), MakeCard(-2, kMul, -3),
                                 MakeCard(0, kAdd, 0), MakeCard(-1, kAdd, 0), MakeCard(INT32_MIN, kSub, 1),
                                 MakeCard(1, static_cast<Op>(9), -5)});
    // The filter must cope with a null entry, and it removes it.
    deck.GetDeck()->push_back(nullptr);
    deck.RemoveNegativeAnswerCards();
    EXPECT_THAT(Labels(*deck.GetDeck()), ElementsAre("-2x-3", "0+0", "-2147483648-1", "1?-5"));
}

TEST_F(FlashCardDeckTest, DrawDealsFromTheTopUntilEmpty) {
    auto a = MakeCard(1, kAdd, 1), b = MakeCard(2, kAdd, 2), c = MakeCard(3, kAdd, 3);
    FlashCardDeck deck;
    // Cards are appended at the back and drawn from the back, so the last one added comes out
    // first.
    deck.Add(a);
    deck.Add(b);
    deck.Add(c);
    EXPECT_EQ(deck.DrawCard(), c);
    EXPECT_EQ(deck.DrawCard(), b);
    EXPECT_EQ(deck.Count(), 1);
    EXPECT_EQ(deck.DrawCard(), a);
    EXPECT_EQ(deck.DrawCard(), nullptr);
    EXPECT_EQ(deck.DrawCard(), nullptr);
    EXPECT_EQ(deck.Count(), 0);
    EXPECT_EQ(deck.ToJsonString(false), R"({"_deck":[]})");
}

TEST_F(FlashCardDeckTest, AddSharesCardsWithoutEmptyingTheSource) {
    auto a = MakeCard(1, kAdd, 1), b = MakeCard(2, kAdd, 2), c = MakeCard(3, kMul, 3);
    FlashCardDeck source = DeckOf({a, b});
    FlashCardDeck target;
    target.Add(c);
    target.Add(source);
    target.Add(FlashCardList{b, nullptr, a});
    target.Add(std::shared_ptr<FlashCard>());

    EXPECT_THAT(*target.GetDeck(), ElementsAre(c, a, b, b, a));
    EXPECT_THAT(*source.GetDeck(), ElementsAre(a, b));
    // 2 is the right answer to 1 + 1, and the count shows up in the target because both decks
    // point to the same card.
    source.GetDeck()->front()->GuessAnswer(2);
    EXPECT_EQ((*target.GetDeck())[1]->TimesAnsweredCorrect(), 1);
}

TEST_F(FlashCardDeckTest, AddingADeckOrItsOwnListToItselfRepeatsIt) {
    auto a = MakeCard(1, kAdd, 1), b = MakeCard(2, kAdd, 2);
    FlashCardDeck deck = DeckOf({a, b});
    // Source and destination are one list here, so the append must neither loop over its own
    // additions nor use iterators invalidated by growth.
    deck.Add(deck);
    EXPECT_THAT(*deck.GetDeck(), ElementsAre(a, b, a, b));
    deck.Add(*deck.GetDeck());
    EXPECT_EQ(deck.Count(), 8);
}

TEST_F(FlashCardDeckTest, GetDeckIsTheDecksOwnList) {
    FlashCardDeck deck;
    auto card = MakeCard(4, kSub, 1);
    deck.GetDeck()->push_back(card);
    EXPECT_EQ(deck.Count(), 1);
    EXPECT_EQ(deck.DrawCard(), card);
    EXPECT_THAT(*deck.GetDeck(), IsEmpty());
}

TEST_F(FlashCardDeckTest, CopyHasItsOwnListOfTheSameCards) {
    FlashCardDeck original = DeckOf(FlashCard::GenerateFlashCardList(0, 2, kAdd, 7));
    FlashCardDeck copy = original;
    FlashCardDeck assigned;
    assigned = original;
    EXPECT_EQ(*copy.GetDeck(), *original.GetDeck());
    copy.DrawCard();
    // All answers, 7 + 0 to 7 + 2, are positive, so the filter drops nothing and the two draws
    // alone take this deck from 3 cards to 1.
    assigned.RemoveNegativeAnswerCards();
    assigned.DrawCard();
    assigned.DrawCard();
    EXPECT_EQ(original.Count(), 3);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(assigned.Count(), 1);
}

TEST_F(FlashCardDeckTest, SortDeckByFirstThenSecondOperand) {
    FlashCardDeck deck = DeckOf({MakeCard(3, kAdd, 5), MakeCard(2, kAdd, 9), MakeCard(3, kAdd, 2)});
    deck.SortDeck();
    EXPECT_THAT(Labels(*deck.GetDeck()), ElementsAre("2+9", "3+2", "3+5"));

    // Extreme operands catch a comparison done by subtraction, since INT32_MIN - INT32_MAX
    // overflows. Nulls sort to the front, and the operator plays no part in the expected order.
    FlashCardDeck wide =
        DeckOf({MakeCard(INT32_MAX, kMul, 0), MakeCard(0, kSub, INT32_MIN), MakeCard(-1, kAdd, 4),
                MakeCard(INT32_MIN, kAdd, INT32_MAX), MakeCard(0, kSub, -3)});
    wide.GetDeck()->push_back(nullptr);
    wide.SortDeck();
    EXPECT_THAT(Labels(*wide.GetDeck()), ElementsAre("null", "-2147483648+2147483647", "-1+4",
                                                     "0--2147483648", "0--3", "2147483647x0"));
}

TEST_F(FlashCardDeckTest, JsonForms) {
    FlashCardDeck deck;
    EXPECT_EQ(deck.ToJsonString(false), R"({"_deck":[]})");
    deck.Add(MakeCard(2, kSub, 7));
    deck.Add(MakeCard(3, kMul, 4));
    // A right guess raises only the correct count; the presented count stays 0 because PresentCard
    // was not called.
    deck.GetDeck()->back()->GuessAnswer(12);
    const std::string compact = deck.ToJsonString(false);
    EXPECT_EQ(compact, R"({"_deck":[{"_firstNumber":2,"_secondNumber":7,"_operator":1,"_timesPresented":0,)"
                       R"("_timesAnsweredCorrect":0,"_timesAnsweredIncorrect":0},)"
                       R"({"_firstNumber":3,"_secondNumber":4,"_operator":2,"_timesPresented":0,)"
                       R"("_timesAnsweredCorrect":1,"_timesAnsweredIncorrect":0}]})");

    const std::string pretty = deck.ToJsonString(true);
    // Comparing parsed values ignores whitespace, so the layout is checked separately below.
    EXPECT_EQ(host::Json::parse(pretty), host::Json::parse(compact));
    std::vector<std::string> lines;
    std::istringstream in(pretty);
    for (std::string line; std::getline(in, line);) {
        // Indentation is stripped so that the checks depend on line breaks and not on the indent
        // width.
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    EXPECT_EQ(lines.front(), "{");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"_firstNumber\": 2,"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"_timesAnsweredCorrect\": 1,"), 1);
    // There is no trailing comma because this is the last member of each card.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"_timesAnsweredIncorrect\": 0"), 2);
    // Two lines open the object and its array, each card takes eight (six members and two braces),
    // and two lines close: 2 + 16 + 2 = 20.
    EXPECT_EQ(lines.size(), 20u);  // every member and bracket on its own line
}

}  // namespace
