/*
 * Checks the record that gathers answered cards, which adds, counts, sorts and copies like a deck
 * and also carries a start and an end time. Cards go in as shared pointers, so counters changed
 * elsewhere show up in the record and in its JSON. A last test covers a group that stores a number
 * range, an operator and a list of decks.
 */
#include "card_model/FlashCardSaveStats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "card_model/CardTestHelpers.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "card_model/FullFlashCardDeck.hpp"
#include "host/Clock.hpp"
#include "host/Json.hpp"

using namespace card_test;
using ::testing::ElementsAre;

namespace {

class FlashCardSaveStatsTest : public ::testing::Test {
  protected:
    // The clock source is static, so a fixed time left installed would reach later tests.
    void TearDown() override { host::Clock::Reset(); }
};

TEST_F(FlashCardSaveStatsTest, BothTimesAreTheCreationTimeAndStayOutOfJson) {
    // The source has to be in place before the record is built, because both times are taken at
    // construction. Each field has a different value, so swapped fields would show.
    host::Clock::SetDateTimeSource([] { return host::LocalDateTime{2024, 3, 9, 14, 5, 6, 789}; });
    FlashCardSaveStats stats;
    for (const host::LocalDateTime& t : {stats.StartTime(), stats.EndTime()}) {
        EXPECT_EQ(t.year, 2024);
        EXPECT_EQ(t.month, 3);
        EXPECT_EQ(t.day, 9);
        EXPECT_EQ(t.hour, 14);
        EXPECT_EQ(t.minute, 5);
        EXPECT_EQ(t.second, 6);
        EXPECT_EQ(t.millisecond, 789);
    }
    EXPECT_EQ(stats.ToJsonString(false), R"({"_deck":[]})");
    EXPECT_EQ(stats.ToJsonString(true), "{\n  \"_deck\": []\n}");
}

TEST_F(FlashCardSaveStatsTest, CollectsTheDealtCardsThemselvesInCompletionOrder) {
    FlashCardDeck deck;
    deck.Add(FlashCard::GenerateFlashCardList(1, 3, kMul, 2));
    FlashCardSaveStats stats;
    // DrawCard returns null on an empty deck, which ends the loop. It deals from the back, so the
    // cards generated as 2x1, 2x2, 2x3 are recorded in reverse.
    while (auto card = deck.DrawCard()) {
        card->GuessAnswer(card->Answer());
        stats.Add(card);
    }
    stats.Add(std::shared_ptr<FlashCard>());
    EXPECT_EQ(stats.Count(), 3);
    EXPECT_THAT(Labels(*stats.GetDeck()), ElementsAre("2x3", "2x2", "2x1"));

    // A counter change after the hand-over is seen in the record.
    FlashCardDeck replay;
    // The second deck receives the same card objects, so presenting its front card moves the
    // record's counter from 0 to 1.
    replay.Add(*stats.GetDeck());
    replay.GetDeck()->front()->PresentCard();
    EXPECT_EQ(stats.GetDeck()->front()->TimesPresented(), 1);

    const host::Json json = host::Json::parse(stats.ToJsonString(false));
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json.begin().key(), "_deck");
    EXPECT_EQ(json["_deck"].size(), 3u);
    EXPECT_EQ(json["_deck"][0].dump(), stats.GetDeck()->front()->ToJsonString());
    EXPECT_EQ(host::Json::parse(stats.ToJsonString(true)), json);
}

TEST_F(FlashCardSaveStatsTest, AddsDecksAndListsAndSorts) {
    auto a = MakeCard(3, kAdd, 5), b = MakeCard(2, kAdd, 9), c = MakeCard(3, kAdd, 2);
    FlashCardDeck deck;
    deck.Add(a);
    deck.Add(b);
    FlashCardSaveStats stats;
    stats.Add(deck);
    stats.Add(FlashCardList{c, nullptr});
    EXPECT_THAT(*stats.GetDeck(), ElementsAre(a, b, c));
    EXPECT_EQ(deck.Count(), 2);
    stats.SortDeck();
    // 2 + 9 leads on its first number; 3 + 2 and 3 + 5 tie there and are ordered by the second.
    EXPECT_THAT(*stats.GetDeck(), ElementsAre(b, c, a));

    FlashCardSaveStats copy = stats;
    // The copy has its own list, so removing its last entry leaves the record at three cards.
    copy.GetDeck()->pop_back();
    EXPECT_EQ(stats.Count(), 3);
    EXPECT_EQ(copy.GetDeck()->front(), b);
}

TEST(FullFlashCardDeck, StoresItsRangeAndWritesNestedDecks) {
    // The range and operator are only stored: 0 to 12 creates no cards, and the list of decks
    // starts empty.
    FullFlashCardDeck group(0, 12, kSub);
    EXPECT_EQ(group.LowNumber(), 0);
    EXPECT_EQ(group.HighNumber(), 12);
    EXPECT_EQ(group.Operator(), kSub);
    EXPECT_EQ(group.ToJsonString(), R"({"lowNumber":0,"highNumber":12,"_operator":1,"fullDeck":[]})");

    auto deck = std::make_shared<FlashCardDeck>();
    group.FullDeck().push_back(deck);
    group.FullDeck().push_back(std::make_shared<FlashCardDeck>());
    // The card is added after the deck joined the group, so it appears in the JSON only because
    // the pointer is shared.
    deck->Add(MakeCard(-4, kMul, 2));  // the group holds the caller's deck, not a copy
    group.SetLowNumber(-3);
    group.SetHighNumber(INT32_MAX);
    group.SetOperator(kMul);
    EXPECT_EQ(group.ToJsonString(),
              R"({"lowNumber":-3,"highNumber":2147483647,"_operator":2,"fullDeck":[)"
              R"({"_deck":[{"_firstNumber":-4,"_secondNumber":2,"_operator":2,"_timesPresented":0,)"
              R"("_timesAnsweredCorrect":0,"_timesAnsweredIncorrect":0}]},{"_deck":[]}]})");
}

}  // namespace
