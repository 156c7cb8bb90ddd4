// The practice round: learning facts first, then due, then slow, each group in order of need; the
// 20-card cut; the scope of the last choice; the empty cases; and the same choice read from a store,
// where a long run of right answers needs the fact's history read further back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "learning/PracticeDeck.hpp"
#include "learning/stores/memory/MemoryStore.hpp"

namespace {

using learning::Fact;
using learning::Meeting;
using learning::PracticeGroup;
using learning::PracticeOutcome;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr std::int64_t kToday = 19'800;

// Meetings, oldest first: right first time (or missed `wrong` times) after `seconds`, `daysAgo`.
struct Met {
    int wrong;
    double seconds;
    std::int64_t daysAgo;
};

std::vector<Meeting> History(std::initializer_list<Met> oldestFirst) {
    std::vector<Meeting> out;
    learning::LocalMillis tick = 0;
    for (const Met& m : oldestFirst)
        out.push_back(Meeting{1, (kToday - m.daysAgo) * kDay + 9 * 3'600'000 + ++tick, m.wrong == 0, m.wrong,
                              m.seconds});
    std::reverse(out.begin(), out.end());
    return out;
}

std::string Names(const learning::PracticeChoice& choice) {
    std::string out;
    for (const auto& c : choice.cards)
        out += (out.empty() ? "" : " ") + std::to_string(c.fact.first) + learning::OperatorText(c.fact.op) +
               std::to_string(c.fact.second);
    return out;
}

const learning::PracticeScope kEverything = learning::ScopeOf(std::nullopt);

TEST(PracticeDeck, LearningThenDueThenSlowEachInOrderOfNeed) {
    const learning::FactHistories histories = {
        {{2, Op::add, 2}, History({{0, 1.0, 10}, {0, 1.0, 9}, {0, 1.0, 9}})},      // fluent, box 2: due
        {{3, Op::add, 3}, History({{0, 4.0, 9}, {0, 5.0, 8}, {0, 4.0, 0}})},       // slow: 4 s
        {{4, Op::add, 4}, History({{0, 1.0, 1}, {0, 1.0, 1}, {0, 1.0, 0}})},       // fluent, not due
        {{5, Op::add, 5}, History({{0, 1.0, 0}})},                                 // learning: met once
        {{6, Op::add, 6}, History({{1, 6.0, 5}, {0, 2.0, 4}, {0, 2.0, 3}})},       // learning: one miss
        {{7, Op::multiply, 8}, History({{2, 9.0, 2}, {0, 1.0, 1}})},               // learning: two wrong
        {{8, Op::add, 8}, History({{0, 1.0, 2}, {0, 1.0, 2}, {1, 4.0, 1}})},       // learning: last missed
        {{9, Op::add, 9}, History({{0, 3.0, 20}, {0, 3.5, 20}, {0, 3.2, 20}})},    // slow: 3.2 s
        {{1, Op::add, 1}, History({{0, 1.0, 31}, {0, 1.0, 30}, {0, 1.0, 30}})},    // fluent, due longer
        {{3, Op::subtract, 1}, History({{0, 8.0, 9}, {0, 9.0, 2}, {0, 8.5, 0}})},  // slow: 8.5 s
    };
    const learning::PracticeChoice choice = learning::ChoosePractice(histories, kEverything, kToday);
    EXPECT_EQ(choice.outcome, PracticeOutcome::Ready);
    // 7 x 8 (two wrong), then one wrong each: 8 + 8 (missed last) before 6 + 6; then 5 + 5, met once.
    // Due: 1 + 1 (due 28 days ago), then 2 + 2 (7 days ago). Slow, the slowest first: 3 - 1, 3 + 3, 9 + 9.
    EXPECT_EQ(Names(choice), "7x8 8+8 6+6 5+5 1+1 2+2 3-1 3+3 9+9");
    std::vector<PracticeGroup> groups;
    for (const auto& c : choice.cards) groups.push_back(c.group);
    EXPECT_EQ(groups, (std::vector<PracticeGroup>{PracticeGroup::Learning, PracticeGroup::Learning,
                                                  PracticeGroup::Learning, PracticeGroup::Learning,
                                                  PracticeGroup::Due, PracticeGroup::Due, PracticeGroup::Slow,
                                                  PracticeGroup::Slow, PracticeGroup::Slow}));
}

TEST(PracticeDeck, CutToTwentyKeepingTheNeediest) {
    learning::FactHistories histories;
    // 15 learning facts (one of them missed twice), 10 due ones.
    for (int n = 1; n <= 15; ++n)
        histories.push_back({{n <= 12 ? n : n - 12, Op::multiply, n <= 12 ? 0 : 1},
                             n == 11 ? History({{2, 6.0, 1}}) : History({{1, 6.0, 1}})});
    for (int n = 1; n <= 10; ++n)
        histories.push_back(
            {{n, Op::add, 0}, History({{0, 1.0, 21 + n}, {0, 1.0, 20 + n}, {0, 1.0, 20 + n}})});
    const learning::PracticeChoice choice = learning::ChoosePractice(histories, kEverything, kToday);
    ASSERT_EQ(choice.cards.size(), 20u);
    EXPECT_EQ(choice.cards[0].fact, (Fact{11, Op::multiply, 0})) << "two wrong answers first";
    EXPECT_EQ(std::count_if(choice.cards.begin(), choice.cards.end(),
                            [](const auto& c) { return c.group == PracticeGroup::Learning; }),
              15);
    // The five due facts kept are the longest overdue: 10 + 0 ... 6 + 0.
    EXPECT_EQ(choice.cards[15].fact, (Fact{10, Op::add, 0}));
    EXPECT_EQ(choice.cards[19].fact, (Fact{6, Op::add, 0}));

    learning::FactRules few;
    few.practiceCards = 3;
    EXPECT_EQ(learning::ChoosePractice(histories, kEverything, kToday, few).cards.size(), 3u);
}

TEST(PracticeDeck, OnlyWithinTheLastChoice) {
    const learning::FactHistories histories = {
        {{7, Op::multiply, 8}, History({{1, 5.0, 1}})},
        {{7, Op::add, 8}, History({{1, 5.0, 1}})},
        {{3, Op::multiply, 8}, History({{1, 5.0, 1}})},
        {{7, Op::subtract, 9}, History({{1, 5.0, 1}})},  // negative answer
        {{7, Op::subtract, 2}, History({{1, 5.0, 1}})},
        // A division's row is its divisor: 49 / 7 is of the 7s, 7 / 1 of the 1s.
        {{49, Op::divide, 7}, History({{1, 5.0, 1}})},
        {{7, Op::divide, 1}, History({{1, 5.0, 1}})},
        {{56, Op::divide, 8}, History({{1, 5.0, 1}})},
    };
    const learning::PracticeScope sevens =
        learning::ScopeOf(learning::LastChoice{{7}, {Op::multiply, Op::subtract}, false});
    EXPECT_EQ(Names(learning::ChoosePractice(histories, sevens, kToday)), "7-2 7x8");
    const learning::PracticeScope withNegatives =
        learning::ScopeOf(learning::LastChoice{{7}, {Op::subtract}, true});
    EXPECT_EQ(Names(learning::ChoosePractice(histories, withNegatives, kToday)), "7-2 7-9");
    const learning::PracticeScope dividingBySeven =
        learning::ScopeOf(learning::LastChoice{{7}, {Op::divide, Op::add}, false});
    EXPECT_EQ(Names(learning::ChoosePractice(histories, dividingBySeven, kToday)), "7+8 49\u00F77");
    EXPECT_EQ(learning::ChoosePractice(histories, kEverything, kToday).cards.size(), 8u)
        << "no last game: every fact, negative answers too";
    EXPECT_TRUE(kEverything.allowNegative);
}

TEST(PracticeDeck, NothingToPractiseSaysWhy) {
    EXPECT_EQ(learning::ChoosePractice({}, kEverything, kToday).outcome, PracticeOutcome::NothingPlayed);
    const learning::FactHistories fluent = {
        {{4, Op::add, 4}, History({{0, 1.0, 1}, {0, 1.0, 1}, {0, 1.0, 0}})},
    };
    const learning::PracticeChoice none = learning::ChoosePractice(fluent, kEverything, kToday);
    EXPECT_TRUE(none.cards.empty());
    EXPECT_EQ(none.outcome, PracticeOutcome::NothingToPractise);
    // It climbed to box 2 today: due again in two days, not tomorrow.
    EXPECT_TRUE(learning::ChoosePractice(fluent, kEverything, kToday + 1).cards.empty());
    EXPECT_EQ(learning::ChoosePractice(fluent, kEverything, kToday + 2).cards.size(), 1u);
    // Facts only outside the scope: nothing played there yet.
    EXPECT_EQ(learning::ChoosePractice(fluent, learning::ScopeOf(learning::LastChoice{{9}, {Op::add}, false}),
                                       kToday)
                  .outcome,
              PracticeOutcome::NothingPlayed);

    // The cards the deck deals for a round: none for an empty one, a real one in dealing order.
    EXPECT_TRUE(learning::PracticeCards(none).empty());
    const FlashCardList cards = learning::PracticeCards(
        {{{{7, Op::multiply, 8}, PracticeGroup::Learning}, {{3, Op::subtract, 5}, PracticeGroup::Due}},
         PracticeOutcome::Ready});
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->ToString(), "7 x 8 = 56  --  Presented: 0 Correct: 0 Incorrect: 0");
    EXPECT_EQ(cards[1]->Answer(), -2);
}

TEST(PracticeDeck, ReadFromAStoreAsFarBackAsTheBoxNeeds) {
    learning::MemoryStore store;
    const auto child = *store.AddProfile("Child"), sibling = *store.AddProfile("Sibling");
    const auto record = [&](learning::ProfileId who, Fact fact, std::int64_t daysAgo, int wrong,
                            double seconds) {
        const auto game = *store.BeginGame(who, learning::GameKind::Normal, (kToday - daysAgo) * kDay);
        learning::CardRecord card{game, fact, (kToday - daysAgo) * kDay + 36'000'000, {}, seconds};
        for (int i = 0; i < wrong; ++i) card.submissions.push_back({-1, false, seconds / 2});
        card.submissions.push_back({1, true, seconds});
        ASSERT_TRUE(store.RecordCard(card));
    };
    // 2 x 2: a miss long ago, then right and quick every day for 40 days.
    const Fact easy{2, Op::multiply, 2}, hard{7, Op::multiply, 8};
    record(child, easy, 45, 1, 4.0);
    for (int daysAgo = 40; daysAgo >= 1; --daysAgo) record(child, easy, daysAgo, 0, 1.0);
    record(child, hard, 3, 2, 8.0);
    record(sibling, {9, Op::add, 9}, 1, 1, 3.0);  // another child's miss is not this child's

    const learning::FactHistories histories = learning::ReadFactHistories(store, child).value();
    ASSERT_EQ(histories.size(), 2u);
    const auto& easyHistory = histories[1].first == easy ? histories[1].second : histories[0].second;
    EXPECT_EQ(easyHistory.size(), 41u) << "read back to the miss";
    const auto box = learning::BoxOf(easyHistory);
    ASSERT_TRUE(box);
    // Box 1 from the miss 45 days ago; fluent again at the third quick meeting, 38 days ago: box 2;
    // box 3 at 36, 4 at 32, 5 at 24 days ago, and box 5 again when it was due, 8 days ago.
    EXPECT_EQ(*box, (learning::ReviewBox{5, kToday - 8}));

    const learning::PracticeChoice choice =
        learning::ChoosePractice(store, child, learning::ScopeOf(std::nullopt), kToday);
    EXPECT_EQ(Names(choice), "7x8") << "2 x 2 is in box 5 and not due for 8 more days";
    EXPECT_EQ(Names(learning::ChoosePractice(store, child, learning::ScopeOf(std::nullopt), kToday + 8)),
              "7x8 2x2");
}

// Round after round of one child's record, PracticeRounds (which replays only what came since the
// round before) chooses what ChoosePractice chooses reading the whole record: through misses, slow
// spells, days of one meeting and days of many, and free play between rounds.
TEST(PracticeDeck, RoundsKeptBetweenReadsChooseAsAWholeReadDoes) {
    learning::MemoryStore store;
    const auto child = *store.AddProfile("Child");
    learning::PracticeRounds rounds(child);
    const learning::PracticeScope scope =
        learning::ScopeOf(learning::LastChoice{{6, 7}, {Op::multiply}, false});
    std::uint64_t draw = 12345;
    const auto next = [&](std::uint64_t below) {
        draw = draw * 6364136223846793005ULL + 1442695040888963407ULL;
        return (draw >> 33) % below;
    };
    learning::LocalMillis at = 0;
    int compared = 0;
    for (std::int64_t day = 0; day < 60; ++day) {
        at = (kToday - 60 + day) * kDay + 9 * 3'600'000;
        for (int round = 0; round < 1 + static_cast<int>(next(4)); ++round) {
            const std::int64_t today = kToday - 60 + day;
            const learning::PracticeChoice whole = learning::ChoosePractice(store, child, scope, today);
            const learning::PracticeChoice kept = rounds.Choose(store, scope, today);
            EXPECT_EQ(kept.cards, whole.cards) << "day " << day << ", round " << round;
            EXPECT_EQ(kept.outcome, whole.outcome) << "day " << day << ", round " << round;
            ++compared;
            // The round as dealt, or (now and then, or with nothing to practise) every fact once.
            std::vector<Fact> dealt;
            for (const auto& c : whole.cards) dealt.push_back(c.fact);
            if (dealt.empty() || next(5) == 0)
                for (std::int32_t f : {6, 7})
                    for (std::int32_t g = 0; g <= 12; ++g) dealt.push_back({f, Op::multiply, g});
            const auto game = *store.BeginGame(child, learning::GameKind::Practice, at);
            for (const Fact& f : dealt) {
                const int wrong = next(6) == 0 ? 1 : 0;
                const double seconds = 0.8 + static_cast<double>(next(40)) / 10.0;
                learning::CardRecord card{game, f, at += 5'000, {}, seconds};
                if (wrong) card.submissions.push_back({-1, false, seconds / 2});
                card.submissions.push_back({learning::AnswerOf(f), true, seconds});
                ASSERT_TRUE(store.RecordCard(card));
            }
        }
    }
    EXPECT_GT(compared, 100);
    store.FailReads(learning::MemoryStore::FailedReads::History);
    EXPECT_EQ(rounds.Choose(store, scope, kToday).outcome, PracticeOutcome::Unreadable);
}

}  // namespace
