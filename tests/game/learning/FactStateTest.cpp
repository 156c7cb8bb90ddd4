// The fact-state rules and the spaced-review boxes, each on a table of recorded histories: facts met
// once, times on the 3 s line, misses in and out of the last three meetings, and days that pass,
// cross midnight or go backwards when the clock is changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "learning/FactState.hpp"

namespace {

using learning::FactState;
using learning::Meeting;
using learning::ReviewBox;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr learning::LocalMillis kHour = 3'600'000;
constexpr std::int64_t kMonday = 19'723;  // 2024-01-01
constexpr std::int64_t kTuesday = kMonday + 1;

// One meeting: right first time (or missed once) after `seconds`, on a day at an hour.
struct Met {
    // A false value also gives the built Meeting one wrong answer, so a row needs only this flag
    // for both fields.
    bool right;
    double seconds;
    // Rows that leave out day and hour all fall on Monday at nine with equal timestamps, so only
    // their place in the list orders them.
    std::int64_t day = kMonday;
    double hour = 9;
};

// The meetings the way the store gives them: the most recent first (the table lists them oldest first).
std::vector<Meeting> History(const std::vector<Met>& oldestFirst) {
    std::vector<Meeting> out;
    // The hour may be a fraction: 23.9 on Monday and 0.1 on Tuesday come out 12 minutes apart but
    // on different local days, which is what the midnight rows need.
    for (const Met& m : oldestFirst)
        out.push_back(Meeting{1, m.day * kDay + static_cast<learning::LocalMillis>(m.hour * kHour), m.right,
                              m.right ? 0 : 1, m.seconds});
    // The rules look at the front of the list for the latest meetings; left oldest first, a miss
    // long ago would be judged as a recent one.
    std::reverse(out.begin(), out.end());
    return out;
}

struct StateCase {
    const char* name;
    std::vector<Met> history;
    FactState state;
};

TEST(FactState, EachRuleOnRecordedHistories) {
    // The rows pin down the default rule. Fluent takes three latest meetings without a miss, a
    // median under 3 s and at least two local dates among those three. The same three with a
    // median of 3 s or more are Slow, even within one day. For example 2.999, 8.0 and 1.0 sort to
    // 1.0, 2.999, 8.0, whose median of 2999 ms is just quick enough.
    const StateCase cases[] = {
        {"never met", {}, FactState::Unseen},
        {"met once, right and quick", {{true, 1.0}}, FactState::Learning},
        {"met once, missed", {{false, 4.0}}, FactState::Learning},
        {"met twice, right and quick", {{true, 1.0}, {true, 1.2}}, FactState::Learning},
        {"three quick in one day", {{true, 1.0}, {true, 2.9}, {true, 2.0}}, FactState::Learning},
        {"three quick over two days", {{true, 1.0}, {true, 2.9}, {true, 2.0, kTuesday}}, FactState::Fluent},
        {"three quick, the first the day before",
         {{true, 1.0}, {true, 2.9, kTuesday}, {true, 2.0, kTuesday}},
         FactState::Fluent},
        {"three quick across midnight",
         {{true, 1.0, kMonday, 23.9}, {true, 1.0, kTuesday, 0.1}, {true, 1.0, kTuesday, 0.2}},
         FactState::Fluent},
        {"median exactly 3 s", {{true, 2.0}, {true, 3.0}, {true, 9.0}}, FactState::Slow},
        {"every time exactly 3 s", {{true, 3.0}, {true, 3.0}, {true, 3.0}}, FactState::Slow},
        {"median a millisecond under 3 s",
         {{true, 2.999}, {true, 8.0}, {true, 1.0, kTuesday}},
         FactState::Fluent},
        {"one very slow answer of three",
         {{true, 60.0}, {true, 1.0}, {true, 1.5, kTuesday}},
         FactState::Fluent},
        {"two slow answers of three", {{true, 60.0}, {true, 1.0}, {true, 4.5}}, FactState::Slow},
        {"a miss before the last three",
         {{false, 9.0}, {true, 1.0}, {true, 1.0}, {true, 1.0, kTuesday}},
         FactState::Fluent},
        {"a miss third from last", {{false, 2.0}, {true, 1.0}, {true, 1.0}}, FactState::Learning},
        {"the last meeting missed",
         {{true, 1.0}, {true, 1.0}, {true, 1.0}, {false, 1.0}},
         FactState::Learning},
        {"never right on the first try",
         {{false, 5.0}, {false, 4.0}, {false, 6.0}, {false, 3.0}},
         FactState::Learning},
        {"slow long ago, quick in the last three",
         {{true, 9.0}, {true, 9.0}, {true, 1.0}, {true, 1.0}, {true, 1.0, kTuesday}},
         FactState::Fluent},
        {"two days, but the earlier one before the last three",
         {{true, 1.0}, {true, 1.0, kTuesday}, {true, 1.0, kTuesday}, {true, 1.0, kTuesday}},
         FactState::Learning},
        {"quick long ago, slow in the last three",
         {{true, 1.0}, {true, 1.0}, {true, 5.0}, {true, 3.5}, {true, 4.0}},
         FactState::Slow},
    };
    for (const StateCase& c : cases) {
        const std::vector<Meeting> h = History(c.history);
        // The text after << is evaluated only when the check fails, so the second call to StateOf
        // merely names the state that came out.
        EXPECT_EQ(learning::StateOf(h), c.state)
            << c.name << ": " << learning::FactStateName(learning::StateOf(h));
    }
}

TEST(FactState, MissesAndTimesOfTheLastThreeMeetings) {
    // Listed oldest first, so the last three are 4.0, the missed 2.0 and 1.0. Sorted they are 1.0,
    // 2.0, 4.0, and the median of 2000 ms is the missed meeting's own time: misses count in the
    // median too.
    const auto h = History({{false, 9.0}, {true, 4.0}, {false, 2.0}, {true, 1.0}});
    EXPECT_TRUE(learning::MissedLately(h));
    EXPECT_EQ(learning::WrongAnswersLately(h), 1) << "the first miss is four meetings back";
    EXPECT_EQ(learning::MedianMillisLately(h), 2000);
    EXPECT_FALSE(learning::MissedLately(History({{false, 9.0}, {true, 1.0}, {true, 1.0}, {true, 1.0}})));
    EXPECT_EQ(learning::MedianMillisLately(History({{true, 1.0}, {true, 2.0}})), 1500) << "two: their mean";
    EXPECT_EQ(learning::MedianMillisLately({}), 0);

    // The thresholds are settings: a stricter rule judges the same history differently.
    learning::FactRules strict;
    strict.slowFromMillis = 1500;
    strict.meetingsJudged = 4;
    // Under the default rule the last three (2.0, 1.2, 1.4) have a median of 1.4 s. Under the
    // strict one all four count, and the median is the mean of the middle two, 1.2 and 1.4.
    const auto quick = History({{true, 1.0}, {true, 2.0}, {true, 1.2}, {true, 1.4, kTuesday}});
    EXPECT_EQ(learning::StateOf(quick), FactState::Fluent);
    EXPECT_EQ(learning::StateOf(quick, strict), FactState::Fluent) << "median 1.3 s of four";
    // The median of 1.6 s is over the strict 1.5 s limit, yet the state is Learning and not Slow:
    // the number of meetings is settled before the speed.
    EXPECT_EQ(learning::StateOf(History({{true, 1.0}, {true, 2.0}, {true, 1.6}}), strict),
              FactState::Learning)
        << "three meetings are not enough when four are judged";

    // A player's own fluency time (2 to 6 s; anything else is the default 3 s).
    const auto fourSeconds = History({{true, 4.0}, {true, 4.0}, {true, 4.0, kTuesday}});
    EXPECT_EQ(learning::StateOf(fourSeconds), FactState::Slow);
    EXPECT_EQ(learning::StateOf(fourSeconds, learning::RulesFor(5000)), FactState::Fluent);
    // Taken as given, 60 s would make these 4 s answers Fluent; Slow shows that the default of 3 s
    // was used instead.
    EXPECT_EQ(learning::StateOf(fourSeconds, learning::RulesFor(60'000)), FactState::Slow);
    EXPECT_EQ(learning::StateOf(quick, learning::RulesFor(2000)), FactState::Fluent);
}

struct BoxCase {
    const char* name;
    std::vector<Met> history;
    ReviewBox box;
};

// Quick, right-first-time meetings on these days (at nine in the morning).
std::vector<Met> QuickOn(std::initializer_list<std::int64_t> days) {
    std::vector<Met> out;
    // Days are offsets from kMonday, and a repeated offset means several meetings that day: {0, 0,
    // 0, 1} is three on Monday and one on Tuesday.
    for (std::int64_t d : days) out.push_back({true, 1.0, kMonday + d});
    return out;
}

std::vector<Met> Then(std::vector<Met> a, const std::vector<Met>& b) {
    // Appends without sorting by date, so b is met after a even when its days are earlier. The
    // rows with a changed clock depend on this.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ReviewBoxes, MovementsOnRecordedHistories) {
    const std::int64_t d0 = kMonday;
    // A meeting moves the box up one, and restarts its wait from that day, only if the box is due
    // and the fact is then fluent. A miss gives box 1 from the day of the miss; any other meeting
    // leaves both box and day alone. After the miss on day 5, days 6 and 7 still have it among
    // their last three, so the first climb is on day 8.
    const BoxCase cases[] = {
        {"met once", QuickOn({0}), {1, d0}},
        {"missed once", {{false, 5.0, d0}}, {1, d0}},
        {"fluent on the first day, not yet due", QuickOn({0, 0, 0}), {1, d0}},
        {"fluent again the next day: due, up one", QuickOn({0, 0, 0, 1}), {2, d0 + 1}},
        {"fluent every day climbs when each box is due",
         QuickOn({0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 15}),
         {5, d0 + 15}},  // box 2 on day 1, 3 on day 3, 4 on day 7, 5 on day 15
        {"box 5 stays 5 and starts its wait again", QuickOn({0, 0, 0, 1, 3, 7, 15, 31}), {5, d0 + 31}},
        {"a miss sends it back to box 1",
         Then(QuickOn({0, 0, 0, 1, 3}), {{false, 2.0, d0 + 10}}),
         {1, d0 + 10}},
        {"after a miss, three more meetings before it can climb",
         Then(QuickOn({0, 0, 0, 1}), Then({{false, 2.0, d0 + 5}}, QuickOn({6, 7, 8}))),
         {2, d0 + 8}},
        {"slow meetings never climb",
         {{true, 4.0, d0}, {true, 4.0, d0 + 1}, {true, 4.0, d0 + 2}, {true, 5.0, d0 + 9}},
         {1, d0}},
        {"one slow answer of the last three is still fluent (the median), and climbs when due",
         Then(QuickOn({0, 0, 0, 1}), {{true, 6.0, d0 + 3}}),
         {3, d0 + 3}},
        {"slow again when due: the box stays",
         Then(QuickOn({0, 0, 0, 1}), {{true, 6.0, d0 + 2}, {true, 6.0, d0 + 3}}),
         {2, d0 + 1}},
        {"just before and after midnight are two days",
         {{true, 1.0, d0, 9}, {true, 1.0, d0, 10}, {true, 1.0, d0, 23.99}, {true, 1.0, d0 + 1, 0.01}},
         {2, d0 + 1}},
        {"the clock set back: a fluent meeting dated before the box's day is due, and climbs",
         Then(QuickOn({100, 100, 100, 101}), QuickOn({50})),
         {3, d0 + 50}},
        {"the clock ahead at first, then right again: the wrong date holds nothing back",
         Then(QuickOn({500}), QuickOn({10, 10})),
         {2, d0 + 10}},
    };
    for (const BoxCase& c : cases) {
        const std::vector<Meeting> h = History(c.history);
        const std::optional<ReviewBox> box = learning::BoxOf(h);
        // The box is dereferenced next, so an empty result has to end the test here.
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(*box, c.box) << c.name << ": box " << box->box << " from day " << box->sinceDay - kMonday;
        // Resumed meeting by meeting, as a caller keeping the box between reads does, each time
        // with only the meetings the new states judge: the same box.
        std::optional<ReviewBox> resumed;
        for (std::size_t seen = 1; seen <= h.size(); ++seen) {
            // The list is most recent first, so its tail is the history as it stood after the
            // oldest `seen` meetings. With four meetings, seen = 1 starts at index 3 and seen = 4
            // at index 0.
            const std::span<const Meeting> upTo = std::span<const Meeting>(h).subspan(h.size() - seen);
            // Three is the number of meetings the default rules judge. The min is needed because
            // first(3) on a shorter span is undefined, as in the first two steps.
            resumed = learning::ContinueBox(resumed, upTo.first(std::min<std::size_t>(upTo.size(), 3)), 1);
        }
        EXPECT_EQ(resumed, box) << c.name;
    }
    EXPECT_FALSE(learning::BoxOf({}));
}

TEST(ReviewBoxes, DueDaysFromTheLocalDate) {
    struct Due {
        ReviewBox box;
        std::int64_t today;
        bool due;
    };
    // The waits double from box to box: 1, 2, 4, 8 and 16 days. Box 5 from day 10 is therefore not
    // due on day 25 but is on day 26. A today earlier than the box's day counts as due at once.
    const Due cases[] = {
        {{1, 10}, 10, false}, {{1, 10}, 11, true}, {{2, 10}, 11, false}, {{2, 10}, 12, true},
        {{3, 10}, 13, false}, {{3, 10}, 14, true}, {{5, 10}, 25, false}, {{5, 10}, 26, true},
        {{5, 10}, 400, true}, {{1, 10}, 9, true},  // the clock set back behind the box's day
        {{5, 10}, 9, true},
    };
    for (const Due& c : cases)
        EXPECT_EQ(learning::IsDue(c.box, c.today), c.due)
            << "box " << c.box.box << " from day " << c.box.sinceDay << " on day " << c.today;
    EXPECT_EQ(learning::DueDay({4, 100}), 108);
}

TEST(ReviewBoxes, AHistoryMustReachTheLastMissOrTheFirstMeeting) {
    const auto quick = History(QuickOn({0, 1, 2, 3}));
    EXPECT_TRUE(learning::ReachesBoxStart(quick, 5)) << "fewer came than were asked for: the whole history";
    // Exactly as many came as were asked for and none is a miss, so older meetings that shaped the
    // box may have been cut off.
    EXPECT_FALSE(learning::ReachesBoxStart(quick, 4));
    // Here the list is just as full, but it holds a miss, which sets box 1 whatever came before.
    EXPECT_TRUE(learning::ReachesBoxStart(History(Then({{false, 1.0}}, QuickOn({1, 2, 3}))), 4));

    // What lies before the last miss changes nothing.
    const auto tail = Then({{false, 2.0, kMonday + 5}}, QuickOn({6, 7, 8, 9}));
    // The longer history has climbed to box 3 by day 3, and the miss on day 5 wipes that out. Both
    // then climb to box 2 on day 8 and stay there on day 9, as box 2 is not due until day 10.
    EXPECT_EQ(learning::BoxOf(History(tail)), learning::BoxOf(History(Then(QuickOn({0, 0, 0, 1, 3}), tail))));
}

}  // namespace
