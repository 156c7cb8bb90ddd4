/*
 * Turns short histories of meetings into states and checks where the borders lie. Each row of the
 * table goes through StateOf with its own time limit: the newest three meetings must all be right,
 * their median decides between fast and slow, and fast ones are fluent only over at least two
 * days. The median and the range of the limit are then checked apart.
 */
#include "rules/FactRule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rules::Meeting;
using rules::State;

// The limit comes last so that a row can leave it out and be judged at 3000 ms.
struct Case {
    const char* what;
    std::vector<Meeting> recentFirst;
    State expected;
    std::int64_t threshold = 3000;
};

class StateOfTest : public ::testing::TestWithParam<Case> {};

// Only the limit is set here, so the rows rely on the default of three meetings. Times 2999, 100
// and 9000 have the median 2999, so Fluent; with 3000 in place of 2999 the state is Slow.
TEST_P(StateOfTest, JudgesTheLastThreeMeetings) {
    const Case& c = GetParam();
    rules::Thresholds t;
    t.fluentUnderMillis = c.threshold;
    EXPECT_EQ(rules::StateOf(c.recentFirst, t), c.expected) << c.what;
}

// Meetings are {right first time, ms, local day}, the most recent first.
INSTANTIATE_TEST_SUITE_P(
    Table, StateOfTest,
    ::testing::Values(
        Case{"no meeting", {}, State::Unseen},
        Case{"two fast meetings on two days", {{true, 900, 2}, {true, 900, 1}}, State::Learning},
        Case{"three fast on one day", {{true, 900, 5}, {true, 900, 5}, {true, 900, 5}}, State::Learning},
        Case{"three fast on two days", {{true, 900, 6}, {true, 900, 5}, {true, 900, 5}}, State::Fluent},
        Case{"a miss among the last three",
             {{true, 900, 7}, {false, 900, 6}, {true, 900, 5}},
             State::Learning},
        Case{"a miss before the last three",
             {{true, 900, 8}, {true, 900, 7}, {true, 900, 6}, {false, 9000, 5}},
             State::Fluent},
        Case{"the fourth meeting's day does not count",
             {{true, 900, 6}, {true, 900, 6}, {true, 900, 6}, {true, 900, 5}},
             State::Learning},
        Case{"median just under", {{true, 2999, 2}, {true, 100, 1}, {true, 9000, 1}}, State::Fluent},
        Case{"median at the threshold is slow",
             {{true, 3000, 2}, {true, 100, 1}, {true, 9000, 1}},
             State::Slow},
        Case{"slow on one day is still slow",
             {{true, 4000, 1}, {true, 4000, 1}, {true, 4000, 1}},
             State::Slow},
        Case{"a 5 s threshold makes 4 s fluent",
             {{true, 4000, 2}, {true, 4000, 1}, {true, 4000, 1}},
             State::Fluent,
             5000},
        Case{"a 2 s threshold makes 2.5 s slow",
             {{true, 2500, 2}, {true, 2500, 1}, {true, 2500, 1}},
             State::Slow,
             2000}));

// Sorted, the four times are 1000, 2000, 4000 and 9000, so the median is (2000 + 4000) / 2 = 3000.
TEST(MedianMillis, EvenCountTakesTheMeanOfTheMiddleTwo) {
    rules::Thresholds four;
    four.meetingsJudged = 4;
    const std::vector<Meeting> m{{true, 1000, 1}, {true, 4000, 1}, {true, 2000, 1}, {true, 9000, 1}};
    EXPECT_EQ(rules::MedianMillis(m, four), 3000);
    EXPECT_EQ(rules::MedianMillis(m), 2000);  // the last three only
}

// Both ends are kept. A value outside is not moved to the nearest end: 1999 gives 3000, not 2000.
TEST(FluentMillisOrDefault, KeepsTheRangeAndDefaultsTheRest) {
    EXPECT_EQ(rules::FluentMillisOrDefault(0), 3000);
    EXPECT_EQ(rules::FluentMillisOrDefault(1999), 3000);
    EXPECT_EQ(rules::FluentMillisOrDefault(2000), 2000);
    EXPECT_EQ(rules::FluentMillisOrDefault(6000), 6000);
    EXPECT_EQ(rules::FluentMillisOrDefault(6001), 3000);
}

}  // namespace
