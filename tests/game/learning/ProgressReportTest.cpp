// What the Progress screen reads: every grid fact's state and the counts, the last 30 days with their
// gaps, a fact's last answers, and the facts a game made fluent; from the in-memory store and the
// SQLite file alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LearningTestKit.hpp"
#include "learning/ProgressReport.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using learning::Fact;
using learning::FactState;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kDay = 86'400'000;
constexpr std::int64_t kToday = 19'800;

// The parameter picks the store, true for SQLite and false for memory, so every test below runs
// once against each. Each run gets a new fixture, with an empty store and one profile.
class ProgressReportTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            // If the file can't be opened, the fatal assertion in SetUp keeps the test body from
            // running with a null store.
            auto opened = learning::OpenSqliteStore(dir.File("record.db"));
            ASSERT_TRUE(opened.store) << opened.message;
            store = std::move(opened.store);
        } else {
            store = std::make_unique<learning::MemoryStore>();
        }
        child = *store->AddProfile("Child");
    }
    // Games start at 9:00 and cards at 10:00 of the same day, so a card is always later than the
    // start of its game.
    learning::GameId Game(std::int64_t day) {
        return *store->BeginGame(child, learning::GameKind::Normal, day * kDay + 9 * 3'600'000);
    }
    /// A card of `fact` on `day`: the wrong values typed first, then the right one at `seconds`.
    void Card(learning::GameId game, Fact fact, std::int64_t day, std::vector<int> wrong, double seconds) {
        // FlashCard works out the right answer, so a test names only the fact and the wrong
        // values.
        FlashCard f;
        f.SetFirstNumber(fact.first);
        f.SetOperator(fact.op);
        f.SetSecondNumber(fact.second);
        // The tick goes on rising through the whole test, putting each card a second after the one
        // before. Cards of one day therefore have distinct times, and "newest first" has one
        // answer.
        learning::CardRecord card{game, fact, day * kDay + 10 * 3'600'000 + ++tick_ * 1000, {}, seconds};
        // Wrong answers fall at tenths of the final time: {54, 52} with 9.0 s gives 0.9 s and 1.8
        // s, then the right one at 9.0 s. They stay in time order for up to nine wrong values.
        for (std::size_t i = 0; i < wrong.size(); ++i)
            card.submissions.push_back({wrong[i], false, seconds * static_cast<double>(i + 1) / 10.0});
        card.submissions.push_back({f.Answer(), true, seconds});
        ASSERT_TRUE(store->RecordCard(card));
    }

    // Declared before the store so that it is destroyed after it: the database is closed before
    // its folder is removed.
    learning_test::TempDir dir;
    std::unique_ptr<learning::RecordStore> store;
    learning::ProfileId child = 0;
    int tick_ = 0;
};

TEST_P(ProgressReportTest, EveryGridFactWithItsStateAndTheCounts) {
    const Fact hard{7, Op::multiply, 8}, known{2, Op::add, 3}, slow{9, Op::subtract, 4}, once{5, Op::add, 0};
    // Oldest day first, so that the records arrive in time order. Both facts get three meetings on
    // three days and differ only in speed, which alone makes one Fluent and the other Slow.
    for (int d = 3; d >= 1; --d) {
        const auto g = Game(kToday - d);
        Card(g, known, kToday - d, {}, 1.5);
        Card(g, slow, kToday - d, {}, 4.0);
    }
    const auto g = Game(kToday);
    Card(g, hard, kToday, {54, 52}, 9.0);
    Card(g, once, kToday, {}, 1.0);
    Card(g, {13, Op::add, 1}, kToday, {}, 1.0);  // outside the grid

    const learning::ProgressReport r = learning::BuildProgressReport(*store, child, kToday).value();
    // Three operators, first numbers 1 to 12 and second numbers 0 to 12 make 468 facts. Division
    // has no place in the grid.
    ASSERT_EQ(r.facts.size(), 3u * 12u * 13u);
    EXPECT_EQ(r.facts.front().fact, (Fact{1, Op::add, 0}));
    EXPECT_EQ(r.facts.back().fact, (Fact{12, Op::multiply, 12}));
    // GridIndex must agree with the order of the list, fact by fact.
    for (std::size_t i = 0; i < r.facts.size(); ++i) EXPECT_EQ(learning::GridIndex(r.facts[i].fact), i);

    struct Expect {
        Fact fact;
        FactState state;
        bool marked;
    };
    // hard and once are both Learning, one for its misses and one for being met a single time;
    // only missedLately tells them apart.
    for (const Expect& e : {Expect{hard, FactState::Learning, true}, Expect{known, FactState::Fluent, false},
                            Expect{slow, FactState::Slow, false}, Expect{once, FactState::Learning, false},
                            Expect{{7, Op::multiply, 9}, FactState::Unseen, false}}) {
        const learning::FactProgress* p = r.Find(e.fact);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->state, e.state) << learning::FactStateName(p->state);
        EXPECT_EQ(p->missedLately, e.marked);
    }
    EXPECT_EQ(r.Find(known)->recent.size(), 3u);
    EXPECT_EQ(r.Find({13, Op::add, 1}), nullptr);
    EXPECT_EQ(r.outsideGrid, 1);
    EXPECT_EQ(r.counts.Of(FactState::Fluent), 1);
    EXPECT_EQ(r.counts.Of(FactState::Slow), 1);
    EXPECT_EQ(r.counts.Of(FactState::Learning), 2);
    // Four grid facts were played, so 464 are unseen, and the four counts add up to 468. The fact
    // 13 + 1 is in none of them.
    EXPECT_EQ(r.counts.Of(FactState::Unseen), 468 - 4);
}

TEST_P(ProgressReportTest, ThirtyDaysEndingToday) {
    const Fact f{3, Op::multiply, 3};
    const auto old = Game(kToday - 30);  // one day too early for the chart
    Card(old, f, kToday - 30, {}, 1.0);
    const auto first = Game(kToday - 29);
    Card(first, f, kToday - 29, {}, 1.0);
    Card(first, f, kToday - 29, {8}, 2.0);
    const auto today = Game(kToday);
    for (int i = 0; i < 4; ++i)
        Card(today, f, kToday, i == 0 ? std::vector<int>{1} : std::vector<int>{}, 1.0);

    const learning::ProgressReport r = learning::BuildProgressReport(*store, child, kToday).value();
    ASSERT_EQ(r.days.size(), 30u);
    // The figures are the day, its cards, and those right at the first try: two cards here, one of
    // them after a wrong 8. Today's first card of four has a miss, which gives 4 and 3.
    EXPECT_EQ(r.days.front(), (learning::DayFigures{kToday - 29, 2, 1}));
    EXPECT_EQ(r.days.back(), (learning::DayFigures{kToday, 4, 3}));
    // Days without play still have an entry, with zero cards, so a position in the list always
    // stands for the same date.
    for (std::size_t i = 1; i + 1 < r.days.size(); ++i) {
        EXPECT_EQ(r.days[i].day, kToday - 29 + static_cast<std::int64_t>(i));
        EXPECT_EQ(r.days[i].cards, 0);
    }
    // A record dated after today (the clock set back) leaves the chart as it is.
    Card(Game(kToday + 5), f, kToday + 5, {}, 1.0);
    EXPECT_EQ(learning::BuildProgressReport(*store, child, kToday).value().days, r.days);
}

TEST_P(ProgressReportTest, AFactsLastAnswersWithTheirTimes) {
    const Fact f{7, Op::multiply, 8};
    const auto g1 = Game(kToday - 1);
    Card(g1, f, kToday - 1, {54}, 6.5);
    const auto g2 = Game(kToday);
    // A different fact in the same game, which must not turn up among the answers to 7 x 8.
    Card(g2, {2, Op::add, 2}, kToday, {}, 1.0);
    Card(g2, f, kToday, {}, 2.25);
    Card(g2, f, kToday, {48, 58}, 7.0);

    const auto answers = learning::LastAnswers(*store, child, f, 5).value();
    ASSERT_EQ(answers.size(), 3u);
    // Newest first: the card with 48 and 58, then the quick one of the same game, then
    // yesterday's. Within a card the submissions keep the order they were typed in.
    EXPECT_EQ(answers[0].meeting.game, g2);
    EXPECT_EQ(answers[0].submissions.size(), 3u);
    EXPECT_EQ(answers[0].submissions[0].value, 48);
    EXPECT_EQ(answers[0].submissions[1].value, 58);
    EXPECT_EQ(answers[0].submissions[2].value, 56);
    EXPECT_DOUBLE_EQ(answers[0].submissions[2].seconds, 7.0);
    EXPECT_EQ(answers[1].submissions.size(), 1u);
    EXPECT_DOUBLE_EQ(answers[1].meeting.seconds, 2.25);
    EXPECT_EQ(answers[2].meeting.game, g1);
    EXPECT_EQ(answers[2].submissions.front().value, 54);
    EXPECT_EQ(learning::LastAnswers(*store, child, f, 1).value().size(), 1u);
    // A fact never met gives an empty list, not a failed read.
    EXPECT_TRUE(learning::LastAnswers(*store, child, {1, Op::add, 1}, 5).value().empty());
}

TEST_P(ProgressReportTest, FactsAGameMadeFluent) {
    const Fact becomes{6, Op::multiply, 7}, already{2, Op::add, 2}, notYet{3, Op::add, 3},
        slips{4, Op::add, 4};
    const auto g1 = Game(kToday - 2);
    // already and slips are met twice here and once in g2, so both have three quick meetings over
    // two days and are fluent before g3 begins.
    for (const Fact& f : {becomes, already, already, notYet, slips, slips}) Card(g1, f, kToday - 2, {}, 1.0);
    const auto g2 = Game(kToday - 1);
    // twice has one meeting before g4, sameDay none.
    const Fact twice{8, Op::add, 1}, sameDay{8, Op::add, 2};
    for (const Fact& f : {becomes, already, slips, twice}) Card(g2, f, kToday - 1, {}, 1.0);
    const auto g3 = Game(kToday);
    Card(g3, becomes, kToday, {}, 2.0);  // the third quick meeting: fluent now
    Card(g3, already, kToday, {}, 1.0);  // fluent before and after
    Card(g3, notYet, kToday, {}, 1.0);   // two meetings: still learning
    Card(g3, slips, kToday, {9}, 3.0);   // was fluent, now missed

    std::vector<std::pair<Fact, std::vector<learning::Meeting>>> histories;
    // Four meetings cover the whole history of each fact here, the longest being two in g1 and one
    // each in g2 and g3.
    for (const Fact& f : {becomes, already, notYet, slips})
        histories.emplace_back(f, store->LastMeetings(child, f, 4).value());
    // Only becomes counts: it had two meetings before g3 and has three with it.
    EXPECT_EQ(learning::NewlyFluent(histories, g3), 1);
    // A game that made a fact fluent with two of its own cards counts it once; three quick answers
    // all in one day do not make a fact fluent.
    const auto g4 = Game(kToday);
    for (const Fact& f : {twice, twice, sameDay, sameDay, sameDay}) Card(g4, f, kToday, {}, 1.0);
    // Both facts now have three quick meetings, but those of twice lie on two days and those of
    // sameDay on one, so the answer is 1.
    EXPECT_EQ(learning::NewlyFluent({{twice, store->LastMeetings(child, twice, 6).value()},
                                     {sameDay, store->LastMeetings(child, sameDay, 6).value()}},
                                    g4),
              1);
    EXPECT_EQ(learning::NewlyFluent({{twice, store->LastMeetings(child, twice, 6).value()}}, g3), 0)
        << "a game that did not meet the fact";
}

INSTANTIATE_TEST_SUITE_P(Stores, ProgressReportTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

}  // namespace
