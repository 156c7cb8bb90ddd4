// The path's steps from a known history: the stars of each family (started, most facts fluent, all
// fluent, by the record's rule: three fast answers on one day are not yet fluent), the families
// left out at 10, the families that became all fluent today, and the days played this week.
#include <gtest/gtest.h>

#include <vector>

#include "path_screen/PathSteps.hpp"

namespace {

using learning::Fact;
using path_screen::History;
using rules::FamilyId;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr std::int64_t kToday = 19725;  // Wednesday 3 January 2024

/// Meetings on these days (given oldest first), right first time in `seconds`; stored most recent first.
std::vector<learning::Meeting> Met(std::vector<std::int64_t> days, double seconds = 1.0, bool right = true) {
    std::vector<learning::Meeting> m;
    for (auto it = days.rbegin(); it != days.rend(); ++it)
        m.push_back({1, *it * kDay + 9 * 3'600'000, right, right ? 0 : 1, seconds});
    return m;
}

void MeetAll(History& h, Op op, FamilyId family, std::vector<std::int64_t> days, int howMany = 1000) {
    for (auto [first, second] : rules::FactsOf(family, rules::kMaxFactor)) {
        if (howMany-- <= 0) break;
        h[Fact{first, op, second}] = Met(days);
    }
}

const path_screen::Step& StepOf(const std::vector<path_screen::Step>& steps, FamilyId id) {
    for (const auto& s : steps)
        if (s.family == id) return s;
    static const path_screen::Step none{FamilyId::AddRest, -1};
    return none;
}

TEST(PathSteps, StarsForStartedMostAndAll) {
    const struct {
        int facts, met, fluent, stars;
    } cases[] = {{10, 0, 0, 0}, {10, 1, 0, 1},   {10, 10, 5, 1}, {10, 10, 6, 2},
                 {10, 9, 9, 2}, {10, 10, 10, 3}, {0, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(path_screen::StarsOf(c.facts, c.met, c.fluent), c.stars)
            << c.facts << " " << c.met << " " << c.fluent;
}

TEST(PathSteps, EachFamilyOfAnOperationIsAStepWithItsStars) {
    History h;
    MeetAll(h, Op::multiply, FamilyId::MulTwo, {kToday - 2, kToday - 1, kToday});  // all fluent
    MeetAll(h, Op::multiply, FamilyId::MulTen, {kToday});                          // started
    const int fives = static_cast<int>(rules::FactsOf(FamilyId::MulFive, rules::kMaxFactor).size());
    MeetAll(h, Op::multiply, FamilyId::MulFive, {kToday - 1, kToday - 1, kToday}, fives / 2 + 1);  // most
    // Three fast answers in one day: met, not fluent.
    MeetAll(h, Op::multiply, FamilyId::MulThree, {kToday, kToday, kToday});
    // A fact of + is another operation's step.
    h[Fact{3, Op::add, 3}] = Met({kToday - 1, kToday});

    const auto steps = path_screen::StepsOf(2, h, learning::kFactRules, rules::kMaxFactor);
    std::size_t withFacts = 0;
    for (const rules::Family& f : rules::FamiliesOf(2))
        withFacts += !rules::FactsOf(f.id, rules::kMaxFactor).empty();
    ASSERT_LT(withFacts, rules::FamiliesOf(2).size()) << "x11 and x12 have no facts at 10";
    ASSERT_EQ(steps.size(), withFacts);
    EXPECT_EQ(steps.front().family, FamilyId::MulZeroOne);
    EXPECT_EQ(steps.front().stars, 0);
    EXPECT_EQ(StepOf(steps, FamilyId::MulTwo).stars, 3);
    EXPECT_EQ(StepOf(steps, FamilyId::MulTen).stars, 1);
    EXPECT_EQ(StepOf(steps, FamilyId::MulFive).stars, 2);
    EXPECT_EQ(StepOf(steps, FamilyId::MulFive).fluent, fives / 2 + 1);
    const path_screen::Step& threes = StepOf(steps, FamilyId::MulThree);
    EXPECT_EQ(threes.stars, 1);
    EXPECT_EQ(threes.met, threes.facts);
    EXPECT_EQ(threes.fluent, 0);
    EXPECT_FALSE(path_screen::AllFluent(steps));
    EXPECT_EQ(StepOf(path_screen::StepsOf(2, h, learning::kFactRules, rules::kMaxFactorWithTwelve),
                     FamilyId::MulTwelve)
                  .facts,
              static_cast<int>(rules::FactsOf(FamilyId::MulTwelve, 12).size()))
        << "x12 is a step for a player who takes 11 and 12";

    // A slower player's threshold: the same answers at 2.5 s are fluent only under 3 s.
    History slow;
    for (auto [first, second] : rules::FactsOf(FamilyId::MulTwo, rules::kMaxFactor))
        slow[Fact{first, Op::multiply, second}] = Met({kToday - 1, kToday, kToday}, 2.5);
    EXPECT_EQ(StepOf(path_screen::StepsOf(2, slow, learning::RulesFor(3000), 10), FamilyId::MulTwo).stars, 3);
    EXPECT_EQ(StepOf(path_screen::StepsOf(2, slow, learning::RulesFor(2000), 10), FamilyId::MulTwo).stars, 1);
}

TEST(PathSteps, AWholeOperationAllFluent) {
    History h;
    for (const rules::Family& f : rules::FamiliesOf(0))
        MeetAll(h, Op::add, f.id, {kToday - 2, kToday - 1, kToday});
    EXPECT_TRUE(path_screen::AllFluent(path_screen::StepsOf(0, h, learning::kFactRules, rules::kMaxFactor)));
    h.erase(h.begin());
    EXPECT_FALSE(path_screen::AllFluent(path_screen::StepsOf(0, h, learning::kFactRules, rules::kMaxFactor)));
    EXPECT_FALSE(path_screen::AllFluent({}));
}

TEST(PathSteps, OnlyTheFamiliesThatBecameFluentTodayAreCelebrated) {
    History h;
    MeetAll(h, Op::add, FamilyId::AddDoubles, {kToday - 2, kToday - 1, kToday});  // fluent with today's
    MeetAll(h, Op::add, FamilyId::AddOne, {kToday - 3, kToday - 2, kToday - 1});  // fluent since yesterday
    MeetAll(h, Op::add, FamilyId::AddZero, {kToday - 3, kToday - 2, kToday - 1, kToday});  // and met again
    MeetAll(h, Op::add, FamilyId::AddTwo, {kToday, kToday, kToday});                       // not fluent yet
    EXPECT_EQ(path_screen::FluentToday(0, h, learning::kFactRules, rules::kMaxFactor, kToday),
              std::vector<FamilyId>{FamilyId::AddDoubles});
    EXPECT_TRUE(path_screen::FluentToday(0, h, learning::kFactRules, rules::kMaxFactor, kToday + 1).empty())
        << "tomorrow it is old news";
}

TEST(PathSteps, TheDaysPlayedThisWeekFromMonday) {
    // 1 January 2024 was a Monday; 1 January 1970 a Thursday.
    EXPECT_EQ(path_screen::WeekStart(19723), 19723);
    EXPECT_EQ(path_screen::WeekStart(19729), 19723);
    EXPECT_EQ(path_screen::WeekStart(19730), 19730);
    EXPECT_EQ(path_screen::WeekStart(0), -3);
    EXPECT_EQ(path_screen::WeekStart(-4), -10);
    const std::vector<std::int64_t> days{19722, 19723, 19723, 19725, 19726};
    EXPECT_EQ(path_screen::DaysPlayedThisWeek(days, kToday), 2) << "last Sunday and tomorrow do not count";
    EXPECT_EQ(path_screen::DaysPlayedThisWeek(days, 19730), 0)
        << "a new week starts at none, with no penalty";
}

}  // namespace
