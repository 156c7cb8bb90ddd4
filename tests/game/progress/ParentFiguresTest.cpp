// The figures of Progress's path view on a small record of four days: the path's facts fluent at the
// end of each day (with the player's fluency time, and with 11 and 12 on the path), the pace and the
// days it gives to the next family, the facts right the first time and on their way to fluent, and a
// history read whole even where the first read of recent meetings cuts it short.
#include <gtest/gtest.h>

#include <vector>

#include "learning/FactState.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "progress/ParentFigures.hpp"

namespace {

using learning::Fact;
using Op = FlashCard::OperatorType;
using path_screen::Step;
using progress::FluentDay;
using rules::FamilyId;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr std::int64_t kFirstDay = 20'000;

struct Met {
    int day;  // after kFirstDay
    bool right;
    double seconds;
};

// A fact's meetings given oldest first, kept most recent first as the record gives them.
void Add(progress::History& h, Fact fact, std::vector<Met> met) {
    std::vector<learning::Meeting>& list = h[fact];
    for (const Met& m : met)
        list.insert(list.begin(), learning::Meeting{1, (kFirstDay + m.day) * kDay + 10 * 3'600'000, m.right,
                                                    m.right ? 0 : 1, m.seconds});
}

constexpr bool R = true, X = false;

// Four days of play: facts that become fluent on different days, one that slips back after a miss,
// one slow under 3 s and fluent under 4 s, one only on a path to 12, and facts of other grids.
progress::History FourDays() {
    progress::History h;
    Add(h, {2, Op::multiply, 3}, {{0, R, 1.0}, {0, R, 1.2}, {1, R, 1.1}});               // fluent from day 1
    Add(h, {3, Op::multiply, 2}, {{0, R, 1.5}, {1, R, 1.5}, {2, R, 1.5}});               // from day 2
    Add(h, {5, Op::multiply, 5}, {{0, R, 1.0}, {1, R, 1.0}, {1, R, 1.0}, {2, X, 5.0}});  // day 1 only
    Add(h, {4, Op::multiply, 4}, {{1, R, 3.5}, {2, R, 3.5}, {3, R, 3.5}});               // slow at 3 s
    Add(h, {6, Op::multiply, 6}, {{2, R, 1.0}, {3, R, 1.0}, {3, R, 1.0}});               // from day 3
    Add(h, {7, Op::multiply, 8}, {{0, X, 8.0}, {1, R, 4.0}, {2, R, 4.0}});
    Add(h, {9, Op::multiply, 9}, {{0, X, 9.0}, {2, R, 2.0}, {3, R, 2.0}});
    Add(h, {6, Op::multiply, 1}, {{0, R, 2.0}});
    Add(h, {11, Op::multiply, 3}, {{0, R, 1.0}, {1, R, 1.0}, {2, R, 1.0}});  // on the path to 12
    Add(h, {3, Op::add, 4}, {{0, R, 1.0}, {1, R, 1.0}, {2, R, 1.0}});
    Add(h, {13, Op::add, 5}, {{0, R, 1.0}});  // off every grid
    return h;
}

TEST(ParentFigures, TheFluentCountOfEachDayPlayedFollowsTheRuleWithThePlayersTime) {
    const progress::History h = FourDays();
    const std::vector<std::int64_t> days = {kFirstDay, kFirstDay + 1, kFirstDay + 2, kFirstDay + 3};
    struct Case {
        std::int64_t fluentUnderMillis;
        std::int32_t maxFactor;
        std::vector<int> counts;
    };
    for (const Case& c :
         {Case{3000, 10, {0, 2, 2, 3}}, Case{4000, 10, {0, 2, 2, 4}}, Case{3000, 12, {0, 2, 3, 4}}}) {
        SCOPED_TRACE(testing::Message() << c.fluentUnderMillis << " ms, to " << c.maxFactor);
        const auto fluent =
            progress::FluentByDay(2, h, learning::RulesFor(c.fluentUnderMillis), c.maxFactor, days);
        ASSERT_EQ(fluent.size(), days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(fluent[i].day, days[i]);
            EXPECT_EQ(fluent[i].fluent, c.counts[i]) << "day " << i;
        }
    }
    // Addition's path holds only 3 + 4 of these facts.
    const std::vector<std::int64_t> last = {kFirstDay + 3};
    EXPECT_EQ(progress::FluentByDay(0, h, learning::kFactRules, 10, last),
              (std::vector<FluentDay>{{last[0], 1}}));
}

TEST(ParentFigures, ThePaceOverTheLastDaysPlayedGivesTheDaysToTheNextFamily) {
    const std::vector<Step> steps = {{FamilyId::MulZeroOne, 40, 40, 40, 3},
                                     {FamilyId::MulTwo, 36, 10, 4, 1},
                                     {FamilyId::MulTen, 36, 0, 0, 0}};
    const auto days = [](std::vector<int> counts) {
        std::vector<FluentDay> out;
        for (std::size_t i = 0; i < counts.size(); ++i)
            out.push_back({kFirstDay + static_cast<std::int64_t>(i), counts[i]});
        return out;
    };
    struct Case {
        const char* what;
        std::vector<int> counts;
        int paceDays;
        double perDay;
        int over;  // the days played the pace is taken over
        std::optional<int> daysLeft;
    };
    const Case cases[] = {
        {"2 a day over 3 days: 32 facts in 16", {0, 2, 2, 6}, 7, 2.0, 3, 16},
        {"the last day alone", {0, 2, 2, 6}, 1, 4.0, 1, 8},
        {"only the last 7 days: 7 in 7", {0, 0, 10, 10, 11, 12, 13, 14, 15, 16, 17}, 7, 1.0, 7, 32},
        {"a third of a fact a day rounds up", {0, 0, 0, 1}, 7, 1.0 / 3, 3, 96},
        {"one day played", {5}, 7, 0.0, 0, std::nullopt},
        {"no gain", {3, 3, 3}, 7, 0.0, 2, std::nullopt},
        {"a slip back", {4, 6, 3}, 7, 0.0, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fluent = days(c.counts);
        const progress::Estimate e = progress::EstimateNext(steps, fluent, c.paceDays);
        EXPECT_EQ(e.next, FamilyId::MulTwo) << "the first step short of its stars";
        EXPECT_EQ(e.factsLeft, 32);
        EXPECT_DOUBLE_EQ(e.perDay, c.perDay);
        EXPECT_EQ(e.paceDays, c.over);
        EXPECT_EQ(e.days, c.daysLeft);
    }
    const std::vector<Step> done = {{FamilyId::MulZeroOne, 40, 40, 40, 3}};
    const auto fluent = days({0, 10, 40});
    EXPECT_EQ(progress::EstimateNext(done, fluent), progress::Estimate{}) << "nothing is next";
}

TEST(ParentFigures, FactsRightTheFirstTimeAndOnTheirWayCountFromTheFirstGame) {
    // Of the grids' facts: all but 7 x 8 and 9 x 9 were right at their first meeting; 4 x 4 (slow),
    // 7 x 8, 9 x 9 and 6 x 1 were right at their last without being fluent. 5 x 5 was missed last;
    // 13 + 5 is off the grids.
    EXPECT_EQ(progress::FirstStepsOf(FourDays(), learning::kFactRules), (progress::FirstSteps{8, 4}));
    EXPECT_EQ(progress::FirstStepsOf(FourDays(), learning::RulesFor(4000)), (progress::FirstSteps{8, 3}))
        << "4 x 4 is fluent under 4 s";

    // A first game of the 7 times table, 11 of its 13 cards right at once.
    progress::History first;
    for (int second = 0; second <= 12; ++second)
        Add(first, {7, Op::multiply, second}, {{0, second != 4 && second != 8, 2.0}});
    EXPECT_EQ(progress::FirstStepsOf(first, learning::kFactRules), (progress::FirstSteps{11, 11}));
}

TEST(ParentFigures, TheHistoryIsReadWholeWhereRecentMeetingsCutItShort) {
    learning::MemoryStore store;
    const learning::ProfileId child = *store.AddProfile("Ada");
    const auto game = *store.BeginGame(child, learning::GameKind::Normal, kFirstDay * kDay);
    // 7 x 8 missed at its first meeting, then right 39 times; 2 + 2 right once.
    for (int i = 0; i < 40; ++i) {
        learning::CardRecord card{game, {7, Op::multiply, 8}, kFirstDay * kDay + i * 10'000, {}, 2.0};
        if (i == 0) card.submissions.push_back({54, false, 1.0});
        card.submissions.push_back({56, true, 2.0});
        ASSERT_TRUE(store.RecordCard(card));
    }
    ASSERT_TRUE(store.RecordCard({game, {2, Op::add, 2}, kFirstDay * kDay + 500'000, {{4, true, 1.0}}, 1.0}));

    const learning::Read<progress::History> h = progress::ReadHistory(store, child);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->size(), 2u);
    EXPECT_EQ(h->at({7, Op::multiply, 8}).size(), 40u);
    EXPECT_FALSE(h->at({7, Op::multiply, 8}).back().rightFirstTime) << "the first meeting, the oldest";
    EXPECT_EQ(progress::FirstStepsOf(*h, learning::kFactRules).rightFirstTime, 1) << "2 + 2 alone";

    store.FailReads(learning::MemoryStore::FailedReads::History);
    EXPECT_FALSE(progress::ReadHistory(store, child)) << "a failed read is no empty history";
}

}  // namespace
