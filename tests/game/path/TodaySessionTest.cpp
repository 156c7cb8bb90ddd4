// Today's practice and its warm-up planned from small records: which operation, the warm-up's
// samples and what a miss drops, what counts as known, the rehearsal's passes, reviews first, and
// the new facts a day following the child.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "learning/stores/memory/MemoryStore.hpp"
#include "path/TodaySession.hpp"

namespace {

using learning::Fact;
using learning::GameKind;
using path::CardRole;
using rules::FamilyId;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr std::int64_t kMonday = 19'723;

class TodaySession : public ::testing::Test {
  protected:
    void SetUp() override { input.profile = *store.AddProfile("Mia"); }

    learning::GameId Game(GameKind kind, std::int64_t day) {
        return *store.BeginGame(input.profile, kind, day * kDay + 9 * 3'600'000);
    }
    // A card answered right first time after `seconds`, or missed once first.
    void Card(learning::GameId game, std::int64_t day, const Fact& f, bool right, double seconds = 1.0) {
        learning::CardRecord c{game, f, day * kDay + 9 * 3'600'000 + ++tick_ * 1000, {}, seconds};
        const std::int32_t answer = learning::AnswerOf(f);
        if (!right) c.submissions.push_back({answer + 1, false, seconds / 2});
        c.submissions.push_back({answer, true, seconds});
        ASSERT_TRUE(store.RecordCard(c));
    }
    path::SessionPlan Plan(std::int64_t day, std::uint64_t seed = 7) {
        input.today = day;
        std::mt19937_64 random(seed);
        return path::PlanSession(store, input, random);
    }
    // The warm-up of `op` on `day`, every sampled fact answered as `fast` says of its family.
    void PlayPlacement(std::int32_t op, std::int64_t day, const std::set<FamilyId>& fastFamilies) {
        std::mt19937_64 random(1);
        const auto plan = path::PlanPlacement(op, input.settings, random);
        const auto g = Game(GameKind::Placement, day);
        for (const auto& c : plan.cards) {
            const bool fast = fastFamilies.count(c.family) > 0;
            Card(g, day, c.fact, fast, fast ? 1.0 : 6.0);
        }
    }

    learning::MemoryStore store;
    path::PlanInput input;
    int tick_ = 0;
};

TEST_F(TodaySession, ABeginnerStartsWithTheAdditionWarmUp) {
    const auto plan = Plan(kMonday);
    EXPECT_TRUE(plan.placement);
    EXPECT_EQ(plan.op, 0);
    ASSERT_EQ(plan.cards.size(), 18u) << "nine families, each sampled twice";
    std::set<FamilyId> families;
    for (const auto& c : plan.cards) {
        EXPECT_EQ(c.role, CardRole::Placement);
        EXPECT_EQ(c.family, rules::FamilyOf(0, c.fact.first, c.fact.second).id);
        families.insert(c.family);
    }
    EXPECT_EQ(families.size(), rules::FamiliesOf(0).size());
    EXPECT_EQ(plan.cards.front().family, FamilyId::AddZero);
}

TEST_F(TodaySession, TheMultiplicationWarmUpSamplesEveryFamilyInEighteenAndAMissDropsTheHarderSample) {
    std::mt19937_64 random(3);
    auto plan = path::PlanPlacement(2, input.settings, random);
    ASSERT_EQ(plan.cards.size(), 18u);
    std::set<FamilyId> families;
    for (const auto& c : plan.cards) families.insert(c.family);
    EXPECT_EQ(families.size(), 11u) << "x0/x1 to x7, up to 10 x 10";
    // The first family (x0 and x1) has two samples; missing the first drops the second.
    ASSERT_EQ(plan.cards[1].family, FamilyId::MulZeroOne);
    path::DropFamilyAfterMiss(plan.cards, 0);
    EXPECT_EQ(plan.cards.size(), 17u);
    EXPECT_EQ(std::count_if(plan.cards.begin(), plan.cards.end(),
                            [](const auto& c) { return c.family == FamilyId::MulZeroOne; }),
              1);
}

TEST_F(TodaySession, AfterTheWarmUpKnownFamiliesAreSkippedAndNewFactsAreRehearsedAmongKnownOnes) {
    input.op = 2;
    PlayPlacement(2, kMonday, {FamilyId::MulZeroOne, FamilyId::MulTwo, FamilyId::MulTen, FamilyId::MulFive});
    const auto view = path::ViewOperation(store, input, 2).value();
    EXPECT_TRUE(view.placed);
    const auto isKnown = [&](const Fact& f) {
        return std::find(view.known.begin(), view.known.end(), f) != view.known.end();
    };
    EXPECT_TRUE(isKnown({7, Op::multiply, 2})) << "x2 known as a whole, though 7 x 2 was never asked";
    EXPECT_TRUE(isKnown({10, Op::multiply, 9}));
    EXPECT_FALSE(isKnown({3, Op::multiply, 7}));
    EXPECT_EQ(view.known.size(), 40u + 17u + 15u + 13u) << "x0/x1, x2, x10, x5 of 10 x 10";

    const auto plan = Plan(kMonday + 1);
    EXPECT_FALSE(plan.placement);
    EXPECT_EQ(plan.newFacts, 4);
    // Yesterday's warm-up cards are due first.
    std::size_t reviews = 0;
    while (reviews < plan.cards.size() && plan.cards[reviews].role == CardRole::Review) ++reviews;
    EXPECT_EQ(reviews, 18u);
    // Then each new fact in two passes, U K1 U K1 K2: the first among two known facts, each later
    // one among the fact taught before it and the next known fact in turn.
    std::string roles;
    std::vector<Fact> news, knowns;
    for (std::size_t i = reviews; i < reviews + 20; ++i) {
        const auto& c = plan.cards[i];
        roles += c.role == CardRole::New ? 'U' : 'K';
        if (c.role == CardRole::New && (news.empty() || news.back() != c.fact)) news.push_back(c.fact);
        if (c.role == CardRole::Known) knowns.push_back(c.fact);
    }
    EXPECT_EQ(roles, "UKUKKUKUKKUKUKKUKUKK");
    ASSERT_EQ(news.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n) {
        const std::set<Fact> set(knowns.begin() + 3 * n, knowns.begin() + 3 * n + 3);
        EXPECT_EQ(set.size(), 2u) << "new fact " << n;
        for (const Fact& k : set) {
            EXPECT_TRUE(isKnown(k) || (n > 0 && k == news[n - 1])) << "new fact " << n;
        }
        if (n > 0) {
            EXPECT_EQ(set.count(news[n - 1]), 1u) << "new fact " << n;
        }
    }
    for (const auto& c : plan.cards) {
        if (c.role == CardRole::New) {
            EXPECT_FALSE(isKnown(c.fact));
        }
    }
    EXPECT_LE(plan.cards.size(), 120u);

    // The same record and seed plan the same session.
    EXPECT_EQ(Plan(kMonday + 1).cards, plan.cards);
    EXPECT_NE(Plan(kMonday + 1, 8).cards, plan.cards);
}

TEST_F(TodaySession, AdditionStartsWithinTen) {
    PlayPlacement(0, kMonday, {});
    const auto plan = Plan(kMonday + 1);
    EXPECT_FALSE(plan.placement);
    EXPECT_EQ(plan.op, 0);
    int newCards = 0;
    for (const auto& c : plan.cards) {
        if (c.role != CardRole::New) continue;
        ++newCards;
        EXPECT_LE(c.fact.first + c.fact.second, 10) << c.fact.first << " + " << c.fact.second;
    }
    EXPECT_GT(newCards, 0);
}

// A fact is known when its last meeting was right and fast and it was met at the warm-up or on two
// days; three quick answers in one day are not enough.
TEST_F(TodaySession, KnownNeedsTheWarmUpOrTwoDays) {
    PlayPlacement(2, kMonday, {});
    const Fact oneDay{3, Op::multiply, 4}, twoDays{3, Op::multiply, 6}, slipped{4, Op::multiply, 6};
    const auto g1 = Game(GameKind::Today, kMonday + 1);
    for (int i = 0; i < 3; ++i) Card(g1, kMonday + 1, oneDay, true);
    Card(g1, kMonday + 1, twoDays, true);
    Card(g1, kMonday + 1, slipped, true);
    const auto g2 = Game(GameKind::Today, kMonday + 2);
    Card(g2, kMonday + 2, twoDays, true);
    Card(g2, kMonday + 2, slipped, false);
    input.op = 2;
    const auto view = path::ViewOperation(store, input, 2).value();
    const auto has = [](const std::vector<Fact>& v, const Fact& f) {
        return std::find(v.begin(), v.end(), f) != v.end();
    };
    EXPECT_FALSE(has(view.known, oneDay));
    EXPECT_TRUE(has(view.learning, oneDay));
    EXPECT_TRUE(has(view.known, twoDays));
    EXPECT_FALSE(has(view.known, slipped));
}

struct NewFactsCase {
    const char* what;
    int rightOfFour;  // of yesterday's four new facts, right at their first meeting today
    int expected;
};

class NewFactsFollowTheChild : public TodaySession, public ::testing::WithParamInterface<NewFactsCase> {};

TEST_P(NewFactsFollowTheChild, ByYesterdaysNewFactsAtTheirNextMeeting) {
    const NewFactsCase& c = GetParam();
    PlayPlacement(0, kMonday, {});  // none of the facts below is a warm-up's
    const Fact fresh[] = {
        {3, Op::multiply, 3}, {3, Op::multiply, 4}, {4, Op::multiply, 3}, {4, Op::multiply, 4}};
    const auto g1 = Game(GameKind::Today, kMonday + 1);
    for (const Fact& f : fresh) Card(g1, kMonday + 1, f, true);
    const auto g2 = Game(GameKind::Today, kMonday + 2);
    for (int i = 0; i < 4; ++i) Card(g2, kMonday + 2, fresh[i], i < c.rightOfFour);
    input.today = kMonday + 3;
    EXPECT_EQ(path::NewFactsFor(store, input).value(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, NewFactsFollowTheChild,
                         ::testing::Values(NewFactsCase{"all four", 4, 5},
                                           NewFactsCase{"three of four", 3, 5},
                                           NewFactsCase{"two of four", 2, 4},
                                           NewFactsCase{"one of four", 1, 3}, NewFactsCase{"none", 0, 3}));

TEST_F(TodaySession, NewFactsStayWithinTwoToSix) {
    PlayPlacement(2, kMonday, {});
    // Ten session days, each retaining every new fact of the day before.
    for (int d = 1; d <= 10; ++d) {
        const auto g = Game(GameKind::Today, kMonday + d);
        Card(g, kMonday + d, {d, Op::multiply, 7}, true);
        if (d > 1) Card(g, kMonday + d, {d - 1, Op::multiply, 7}, true);
    }
    input.today = kMonday + 11;
    EXPECT_EQ(path::NewFactsFor(store, input).value(), 6);
}

// The summary's day: learnt counts facts not known before today and right at their last meeting.
TEST_F(TodaySession, TheDaysLinesCountWhatWasLearntToday) {
    PlayPlacement(2, kMonday, {FamilyId::MulTwo});  // 2024-01-01, a Monday
    const auto g = Game(GameKind::Today, kMonday + 2);
    const Fact ofKnownFamily{2, Op::multiply, 9}, unseen{7, Op::multiply, 8}, missedToday{6, Op::multiply, 7};
    Card(g, kMonday + 2, ofKnownFamily, true);
    Card(g, kMonday + 2, unseen, false);
    Card(g, kMonday + 2, unseen, true);
    Card(g, kMonday + 2, missedToday, false);
    ASSERT_TRUE(store.EndGame(g, (kMonday + 2) * kDay + 9 * 3'600'000 + 7 * 60'000 + 20'000));
    input.today = kMonday + 2;
    const path::DaySummary day = path::SummariseDay(store, input).value();
    EXPECT_EQ(day.factsLearnt, 1) << "7 x 8 only";
    EXPECT_EQ(day.factsFluent, 0);
    EXPECT_EQ(day.minutes, 7);
    EXPECT_EQ(day.daysThisWeek, 2) << "Monday and Wednesday";
    input.today = kMonday + 7;  // the next Monday: a new week
    EXPECT_EQ(path::SummariseDay(store, input).value().daysThisWeek, 0);
}

TEST_F(TodaySession, ARecordThatCannotBeReadPlansNothing) {
    store.FailReads(learning::MemoryStore::FailedReads::All, "damaged");
    const auto plan = Plan(kMonday);
    EXPECT_TRUE(plan.unreadable);
    EXPECT_TRUE(plan.cards.empty());
}

TEST_F(TodaySession, TheWarmUpCanBeRunAgain) {
    PlayPlacement(0, kMonday, {});
    EXPECT_FALSE(Plan(kMonday + 1).placement);
    input.settings.warmUpAgain = true;
    EXPECT_TRUE(Plan(kMonday + 1).placement);
}

}  // namespace

namespace {

// A fact that was fluent and has turned slow keeps its box, whose next review may be days away; it
// is reviewed at every session day until it is fluent again.
TEST_F(TodaySession, AFactNoLongerFluentIsReviewedEveryDayWhateverItsBox) {
    PlayPlacement(2, kMonday, {FamilyId::MulZeroOne, FamilyId::MulTwo});
    input.op = 2;
    const Fact f{6, Op::multiply, 7};
    for (int d : {1, 2, 3, 5}) Card(Game(GameKind::Today, kMonday + d), kMonday + d, f, true);
    const auto slowDay = Game(GameKind::Today, kMonday + 6);
    Card(slowDay, kMonday + 6, f, true, 6.0);
    Card(slowDay, kMonday + 6, f, true, 6.0);
    const auto plan = Plan(kMonday + 7);
    const auto review = std::find_if(plan.cards.begin(), plan.cards.end(), [&](const auto& c) {
        return c.fact == f && c.role == CardRole::Review;
    });
    EXPECT_NE(review, plan.cards.end()) << "in box 3 since its fifth day, due only on the ninth";
}

// An operation whose facts are all known still gets a whole day: the known facts meet again rather
// than the session ending after its reviews.
TEST_F(TodaySession, AKnownOperationStillFillsTheDay) {
    input.op = 2;
    std::set<FamilyId> all;
    for (const auto& family : rules::FamiliesOf(2)) all.insert(family.id);
    PlayPlacement(2, kMonday, all);
    const auto plan = Plan(kMonday + 1);
    EXPECT_EQ(plan.newFacts, 0);
    EXPECT_EQ(plan.cards.size(), static_cast<std::size_t>(path::kCardsPerMinute * 10));
    const auto rest = std::count_if(plan.cards.begin(), plan.cards.end(),
                                    [](const auto& c) { return c.role == CardRole::Rest; });
    EXPECT_GT(rest, 0);
}

}  // namespace

namespace {

// The rest of the day meets every fact again before any a second time, the one met longest ago
// first, however slow the others were: each fact's meetings lie as far apart as the day allows.
TEST_F(TodaySession, TheRestOfTheDayMeetsTheFactMetLongestAgoFirst) {
    input.op = 2;
    std::set<FamilyId> all;
    for (const auto& family : rules::FamiliesOf(2)) all.insert(family.id);
    PlayPlacement(2, kMonday, all);
    // Tuesday: every fact once, each answered a little slower than the one before.
    std::vector<Fact> order;
    const auto g = Game(GameKind::Today, kMonday + 1);
    for (const auto& [first, second] : rules::GridOf(2, rules::kMaxFactor)) {
        order.push_back(Fact{first, Op::multiply, second});
        Card(g, kMonday + 1, order.back(), true, 1.0 + 0.01 * static_cast<double>(order.size()));
    }
    const auto plan = Plan(kMonday + 2);
    std::vector<Fact> rest;
    for (const auto& c : plan.cards)
        if (c.role == CardRole::Rest) rest.push_back(c.fact);
    ASSERT_FALSE(rest.empty());
    ASSERT_LT(rest.size(), order.size());
    EXPECT_EQ(rest,
              std::vector<Fact>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(rest.size())));
}

}  // namespace

namespace {

// New facts are facts never met: a fact missed at its last meeting (here a sample missed at the
// warm-up) is not taught again as new, but met among the reviews and in the rest of the day.
TEST_F(TodaySession, AFactMissedLastTimeIsReviewedNotTaughtAgainAsNew) {
    input.op = 2;
    PlayPlacement(2, kMonday, {FamilyId::MulZeroOne, FamilyId::MulTwo, FamilyId::MulTen, FamilyId::MulFive});
    const auto view = path::ViewOperation(store, input, 2).value();
    ASSERT_FALSE(view.learning.empty());
    const auto plan = Plan(kMonday + 1);
    ASSERT_EQ(plan.newFacts, 4);
    for (const Fact& missed : view.learning) {
        std::string roles;
        for (const auto& c : plan.cards)
            if (c.fact == missed)
                roles += c.role == CardRole::Review ? 'R' : c.role == CardRole::New ? 'U' : 'o';
        ASSERT_FALSE(roles.empty()) << missed.first << " x " << missed.second;
        EXPECT_EQ(roles.find('U'), std::string::npos) << missed.first << " x " << missed.second;
        EXPECT_EQ(roles.front(), 'R') << missed.first << " x " << missed.second;
    }
    for (const auto& c : plan.cards) {
        if (c.role == CardRole::New) {
            EXPECT_EQ(std::count(view.unseen.begin(), view.unseen.end(), c.fact), 1);
        }
    }
}

}  // namespace
