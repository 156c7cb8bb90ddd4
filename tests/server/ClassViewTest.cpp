// What the teacher's pages show of a class, from cards alone: each fact's state by the child's own
// fluency time, in the order the child met the fact, tables, the week and the hardest facts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/teacher/ClassView.hpp"

namespace servertest {
namespace {

using server::CardSummary;
using server::ChildInfo;
using server::FactKey;
using State = server::fact::State;

// Shown times are in milliseconds, and 24 × 60 × 60 × 1000 gives this.
constexpr std::int64_t kDay = 86400000;
// An exact multiple of kDay, so a meeting placed by whole days before it falls on a day boundary
// in UTC.
constexpr std::int64_t kNow = 1767225600000;  // the server's clock in these cases

// One showing of a fact to a child. Within a device `seq` gives the order, while `day` sets only
// the clock time, so a case can make the two disagree.
struct Meet {
    std::int32_t device;
    std::int64_t seq;
    std::int64_t day;  // days before kNow
    bool rightFirst;
    std::int32_t ms;
};

// Makes one card for each meeting, in the order given, all for the same fact (7 × 8 unless told
// otherwise). The child index keeps its default, so callers with more than one child set it on the
// copies.
std::vector<CardSummary> Cards(const std::vector<Meet>& meets, FactKey key = {2, 7, 8}) {
    std::vector<CardSummary> out;
    for (const Meet& m : meets) {
        CardSummary c;
        c.device = m.device;
        c.seq = m.seq;
        std::tie(c.op, c.first, c.second) = key;
        // A larger `day` is earlier: day 3 is kNow − 259200000.
        c.shownAt = kNow - m.day * kDay;
        c.rightFirst = m.rightFirst;
        c.firstMs = m.ms;
        // A right first answer ends the card, so both times agree. A miss adds two seconds for the
        // later answer: 1600 becomes 3600.
        c.lastMs = m.ms + (m.rightFirst ? 0 : 2000);
        out.push_back(c);
    }
    return out;
}

struct StateCase {
    const char* name;
    std::vector<Meet> meets;
    std::int32_t fluencyMs;
    State want;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class FactStates : public ::testing::TestWithParam<StateCase> {};

// A single child owns all the cards, so its facts are at index 0. If the fact were absent from the
// map, `at` would throw and fail the case.
TEST_P(FactStates, FollowTheRuleInTheOrderTheChildMetTheFact) {
    ChildInfo child;
    child.id = "c1";
    child.fluencyMs = GetParam().fluencyMs;
    auto view = server::BuildClassView({child}, Cards(GetParam().meets), kNow);
    ASSERT_EQ(view.facts.size(), 1u);
    EXPECT_EQ(view.facts[0].at({2, 7, 8}).state, GetParam().want);
}

// Each meeting reads device, seq, days ago, right first, ms. The last three meetings decide, so
// their order matters. With the clock set back, seq order ends in 2, 3, 4, all right, hence
// Fluent; sorting by shown time would put seq 4 first and leave the miss of seq 1 among the last
// three. Between devices shown time decides: the miss four days ago falls outside the last three,
// the one on day 0 falls inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactStates,
    ::testing::Values(
        StateCase{"three_quick_on_two_days",
                  {{0, 1, 3, true, 1500}, {0, 2, 2, true, 1600}, {0, 3, 2, true, 1400}},
                  3000,
                  State::Fluent},
        StateCase{"three_quick_on_one_day",
                  {{0, 1, 2, true, 1500}, {0, 2, 2, true, 1600}, {0, 3, 2, true, 1400}},
                  3000,
                  State::Learning},
        StateCase{"a_miss_among_the_last_three",
                  {{0, 1, 3, true, 1500}, {0, 2, 2, false, 1600}, {0, 3, 1, true, 1400}},
                  3000,
                  State::Learning},
        StateCase{"right_but_slow_for_this_child",
                  {{0, 1, 3, true, 4000}, {0, 2, 2, true, 4200}, {0, 3, 1, true, 3900}},
                  3000,
                  State::Slow},
        StateCase{"the_same_times_under_a_longer_threshold",
                  {{0, 1, 3, true, 4000}, {0, 2, 2, true, 4200}, {0, 3, 1, true, 3900}},
                  5000,
                  State::Fluent},
        // The last card's clock was set back a week: it is still the device's latest meeting.
        StateCase{
            "a_clock_set_back_keeps_the_devices_order",
            {{0, 1, 3, false, 900}, {0, 2, 2, true, 1000}, {0, 3, 1, true, 1100}, {0, 4, 9, true, 1200}},
            3000,
            State::Fluent},
        // Device 1's early miss came before device 0's three quick answers, whatever the device ids.
        StateCase{
            "devices_merge_by_shown_time",
            {{0, 1, 3, true, 1000}, {0, 2, 2, true, 1000}, {0, 3, 1, true, 1000}, {1, 1, 4, false, 1000}},
            3000,
            State::Fluent},
        StateCase{
            "a_later_miss_on_another_device",
            {{1, 1, 3, true, 1000}, {1, 2, 2, true, 1000}, {1, 3, 1, true, 1000}, {0, 1, 0, false, 1000}},
            3000,
            State::Learning}));

TEST(ClassViewTest, TablesWeekAndHardestFacts) {
    ChildInfo a, b;
    a.id = "a";
    b.id = "b";
    std::vector<CardSummary> cards;
    // `child` is the position in the list given to BuildClassView, not the child's id.
    auto add = [&](std::int32_t child, FactKey key, const std::vector<Meet>& meets) {
        for (CardSummary c : Cards(meets, key)) {
            c.child = child;
            cards.push_back(c);
        }
    };
    const std::vector<Meet> fluent = {{0, 1, 3, true, 1000}, {0, 2, 2, true, 1000}, {0, 3, 1, true, 1000}};
    // Two misses among the last three meetings keep the fact at Learning, though the newest answer
    // is right. Only the meeting one day ago falls within the week.
    const std::vector<Meet> missed = {{0, 4, 20, false, 5000}, {0, 5, 7, false, 5000}, {0, 6, 1, true, 5000}};
    add(0, {2, 7, 8}, fluent);
    add(0, {2, 3, 7}, fluent);
    add(0, {2, 7, 9}, missed);
    add(1, {2, 7, 9}, missed);
    add(1, {0, 4, 5}, fluent);

    auto view = server::BuildClassView({a, b}, cards, kNow);
    // Child a has met 7 × 8, 3 × 7 and 7 × 9, all in the 7s. The first two are fluent: 2 of 3 is
    // 0.67, short of 0.75.
    auto sevens = server::CellOf(view.facts[0], 2, 7);
    EXPECT_EQ(sevens.met, 3);
    EXPECT_EQ(sevens.fluent, 2);
    EXPECT_EQ(sevens.state, State::Learning) << "two of three fluent is under three quarters";
    // Only met facts weigh in a table's state: 3 × 7 is the one fact met in the 3s, so one fluent
    // fact is enough. The 4s have none met and stay Unseen.
    EXPECT_EQ(server::CellOf(view.facts[0], 2, 3).state, State::Fluent) << "3 x 7 is in the 3s too";
    EXPECT_EQ(server::CellOf(view.facts[0], 2, 4).state, State::Unseen);
    EXPECT_EQ(server::CellOf(view.facts[1], 0, 5).fluent, 1);
    // Counted over both children: four multiplication calls of three cards make 12, and the one
    // addition call makes 3.
    EXPECT_EQ(view.cardsByOp[2], 12);
    EXPECT_EQ(view.cardsByOp[0], 3);

    // Child a: days 3, 2, 1 this week; the cards 7 and 20 days ago are not (seven days, today's
    // included).
    EXPECT_EQ(view.week[0].days, 3);
    // Three cards each for 7 × 8 and 3 × 7, and one of the three for 7 × 9.
    EXPECT_EQ(view.week[0].cards, 7);
    // The 7 × 9 card of this week was right at once, so it adds 5000 with no second answer's time.
    EXPECT_EQ(view.week[0].millis, 6 * 1000 + 5000);

    ASSERT_FALSE(view.hardest.empty());
    // The extra parentheses keep the preprocessor from splitting the braced key at its commas.
    EXPECT_EQ(view.hardest[0].key, (FactKey{2, 7, 9}));
    // The two children's meetings are added up, three each with one right first, while `learning`
    // counts children.
    EXPECT_EQ(view.hardest[0].meetings, 6);
    EXPECT_EQ(view.hardest[0].rightFirst, 2);
    EXPECT_EQ(view.hardest[0].learning, 2);
}

TEST(ClassViewTest, CsvQuotesWhatASpreadsheetWouldRun) {
    ChildInfo a;
    a.id = "a1";
    // One name tries three rules at once: a leading equals sign, inner quotes and a comma.
    a.displayName = "=HYPERLINK(\"x\",\"Sam, B\")";
    auto view = server::BuildClassView({a}, Cards({{0, 1, 1, true, 1000}}, {3, 56, 8}), kNow);
    std::string csv = server::ClassCsv(view);
    // The apostrophe makes a spreadsheet take the name as text. The comma and quotes force the
    // field into quotes, with each inner quote doubled. The single quick answer is still learning,
    // its median is its own 1000 ms, and every row, the last included, ends in CRLF.
    EXPECT_EQ(csv,
              "child_id,display_name,fact,op,first,second,state,meetings,right_first,median_ms\r\n"
              "a1,\"'=HYPERLINK(\"\"x\"\",\"\"Sam, B\"\")\",56 \u00f7 8,3,56,8,learning,1,1,1000\r\n");
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// Three right answers in 2.5 s on three days: fluent under the default 3 s, not under 2 s.
const std::vector<Meet> kQuick = {{0, 1, 3, true, 2500}, {0, 2, 2, true, 2500}, {0, 3, 1, true, 2500}};

// Gives one child the same three quick cards for every key, so whether the facts turn out fluent
// depends only on that child's fluency time.
std::vector<CardSummary> MeetAll(const std::vector<FactKey>& keys, std::int32_t child = 0) {
    std::vector<CardSummary> out;
    for (const FactKey& k : keys) {
        for (CardSummary c : Cards(kQuick, k)) {
            c.child = child;
            out.push_back(c);
        }
    }
    return out;
}

// Returns the size when no column has the key, so callers check the result before using it as an
// index.
std::size_t Column(const std::vector<server::FamilyColumn>& columns, const char* key) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (std::string(columns[i].family->key) == key) return i;
    return columns.size();
}

// The expected totals are whole grids: 121 is 11 × 11 for 0 to 10 both ways, 169 is 13 × 13 for 0
// to 12. Subtraction given a largest table of 12 still expects 121.
TEST(FamilyGridTest, ColumnsAreTheOperationsFamiliesInTeachingOrderCoveringItsGrid) {
    struct Case {
        std::int32_t op, maxTable;
        std::size_t columns;
        std::int32_t facts;
    };
    // + and − always to 10; × and ÷ to the class's largest table: ×11 and ×12 only at 12, and their
    // rest holds nothing of the grid.
    for (const Case& c : {Case{0, 10, 9, 121}, Case{1, 12, 9, 121}, Case{2, 10, 11, 121},
                          Case{2, 12, 13, 169}, Case{3, 10, 11, 110}}) {
        SCOPED_TRACE(::testing::Message() << "op " << c.op << " to " << c.maxTable);
        const auto columns = server::FamilyColumns(c.op, c.maxTable);
        ASSERT_EQ(columns.size(), c.columns);
        std::int32_t facts = 0;
        for (const auto& col : columns) {
            EXPECT_GT(col.gridFacts, 0) << col.family->key;
            facts += col.gridFacts;
        }
        // The sum must match the grid, so a family dropped or a fact counted in two columns shows
        // up here.
        EXPECT_EQ(facts, c.facts);
        const auto families = rules::FamiliesOf(c.op);
        // Subtracting the pointers gives positions only if each column points into the same
        // storage that FamiliesOf refers to. Strictly rising positions rule out repeats as well as
        // a wrong order.
        for (std::size_t i = 1; i < columns.size(); ++i)
            EXPECT_LT(columns[i - 1].family - families.data(), columns[i].family - families.data());
    }
}

TEST(FamilyGridTest, ACellIsTheShareOfTheFamilysFactsFluentInQuarters) {
    // The ×2 family up to 10: 2 × 2 to 2 × 10 and 3 × 2 to 10 × 2, seventeen facts.
    std::vector<FactKey> twos;
    for (std::int32_t n = 2; n <= 10; ++n) twos.push_back({2, 2, n});
    // Starts at 3 because 2 × 2 is already in: nine facts above and eight here.
    for (std::int32_t n = 3; n <= 10; ++n) twos.push_back({2, n, 2});
    ASSERT_EQ(twos.size(), 17u);
    const auto columns = server::FamilyColumns(2, 10);
    const std::size_t col = Column(columns, "mul.two");
    ASSERT_LT(col, columns.size());
    ASSERT_EQ(columns[col].gridFacts, 17);

    struct Case {
        std::size_t fluent;
        std::int32_t band;
    };
    // The cases sit on both sides of each quarter of 17. Four facts are 0.24 and band 1, five are
    // 0.29 and band 2; eight are 0.47, nine 0.53; twelve 0.71, thirteen 0.76. Band 0 is for no
    // fluent fact at all, so a single one already gives band 1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{8, 2}, Case{9, 3}, Case{12, 3},
                          Case{13, 4}, Case{17, 4}}) {
        SCOPED_TRACE(c.fluent);
        ChildInfo child;
        child.id = "c";
        const auto view = server::BuildClassView(
            {child}, MeetAll(std::vector<FactKey>(twos.begin(), twos.begin() + c.fluent)), kNow);
        const auto cells = server::FamilyCellsOf(view.facts[0], 2, 10, columns);
        ASSERT_EQ(cells.size(), columns.size());
        EXPECT_EQ(cells[col].fluent, static_cast<std::int32_t>(c.fluent));
        EXPECT_EQ(cells[col].facts, 17);
        EXPECT_EQ(cells[col].band, c.band);
    }
}

TEST(FamilyGridTest, EachChildIsJudgedByItsOwnFluencyTimeAndFactsOffTheGridCountInTheirFamily) {
    // 7 + 7 answered in 2.5 s three days running; 13 + 5 (past the grid) the same.
    ChildInfo quick, strict;
    quick.id = "q";
    strict.id = "s";
    // The cards take 2500 ms, between this and the default 3000, so the same answers split the two
    // children.
    strict.fluencyMs = 2000;
    std::vector<CardSummary> cards = MeetAll({{0, 7, 7}, {0, 13, 5}}, 0);
    for (const CardSummary& c : MeetAll({{0, 7, 7}, {0, 13, 5}}, 1)) cards.push_back(c);
    const auto view = server::BuildClassView({quick, strict}, cards, kNow);
    const auto columns = server::FamilyColumns(0, 10);
    const std::size_t doubles = Column(columns, "add.doubles"), rest = Column(columns, "add.rest");
    ASSERT_LT(doubles, columns.size());
    ASSERT_LT(rest, columns.size());

    const auto q = server::FamilyCellsOf(view.facts[0], 0, 10, columns);
    EXPECT_EQ(q[doubles].fluent, 1);
    EXPECT_EQ(q[doubles].met, 1);
    // 7 + 7 is already on the grid, so meeting it leaves the family's size alone, whereas 13 + 5
    // adds one to its own.
    EXPECT_EQ(q[doubles].facts, columns[doubles].gridFacts);
    EXPECT_EQ(q[rest].fluent, 1);
    EXPECT_EQ(q[rest].facts, columns[rest].gridFacts + 1) << "13 + 5 joins the rest";
    const auto s = server::FamilyCellsOf(view.facts[1], 0, 10, columns);
    EXPECT_EQ(s[doubles].fluent, 0) << "2.5 s is not under this child's 2 s";
    EXPECT_EQ(s[doubles].met, 1);
    // The band follows fluent facts, not met ones: one met and none fluent is still 0.
    EXPECT_EQ(s[doubles].band, 0);
}

}  // namespace
}  // namespace servertest
