#pragma once
// What a teacher sees of a class, worked out from the cards the server holds: each child's state of
// each fact met (by the game's own fact rule and the child's own fluency time), how they stand in
// each table, who played this week, and the facts the class finds hardest. Pure: the pages and
// the CSV export render it, tests check it without a server.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "rules/FactRule.hpp"
#include "rules/Families.hpp"
#include "server/store/Store.hpp"

namespace server {

// The fact rule the game judges by, shared with it.
namespace fact = rules;

/// (op, first, second) as the game stores a fact.
using FactKey = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

struct FactStanding {
    fact::State state = fact::State::Unseen;
    std::int32_t meetings = 0;
    /// Of all meetings, how many were right at the first answer.
    std::int32_t rightFirst = 0;
    /// The median time to the right answer of the meetings the rule judged (the last three).
    std::int64_t medianMs = 0;
};

struct WeekPlay {
    /// Distinct days (the device's own) with a card, today and the six days before.
    std::int32_t days = 0;
    std::int64_t cards = 0;
    /// Time the week's cards were up, from each card's appearance to its right answer.
    std::int64_t millis = 0;
};

struct TableCell {
    std::int32_t fluent = 0;
    std::int32_t slow = 0;
    std::int32_t met = 0;
    /// Fluent when three quarters of the facts met are; Slow when three quarters are right first
    /// time but not all quick; Learning otherwise; Unseen with no fact met.
    fact::State state = fact::State::Unseen;
};

struct HardFact {
    FactKey key;
    std::int32_t meetings = 0;
    std::int32_t rightFirst = 0;
    /// Children for whom the fact is still Learning.
    std::int32_t learning = 0;
    std::int64_t medianMs = 0;
};

struct ClassView {
    std::vector<ChildInfo> children;
    /// Per child, the facts met.
    std::vector<std::map<FactKey, FactStanding>> facts;
    std::vector<WeekPlay> week;
    /// Per child, the device time of the last card (0: none).
    std::vector<std::int64_t> lastShown;
    /// Cards held per operation (0 +, 1 −, 2 ×, 3 ÷).
    std::array<std::int64_t, 4> cardsByOp{};
    /// The largest number a table of the class reaches (10, or 12 once a card goes past 10).
    std::int32_t maxTable = 10;
    std::vector<HardFact> hardest;
};

/// Builds the view of `children` from their `cards` (each card's child an index into `children`);
/// `now` is the server's clock, for "this week". At most `hardestCount` hard facts.
ClassView BuildClassView(std::vector<ChildInfo> children, const std::vector<CardSummary>& cards, Millis now,
                         std::size_t hardestCount = 10);

/// The table of `op` that a fact belongs to for the grid: both numbers of + and × (7 + 3 is in the
/// 7s and the 3s), the subtracted number of −, the divisor of ÷.
bool InTable(const FactKey& key, std::int32_t table);

/// How the child stands in table `table` of `op`.
TableCell CellOf(const std::map<FactKey, FactStanding>& facts, std::int32_t op, std::int32_t table);

/// A column of the grid by strategy family: a family of the operation and the facts of the
/// operation's grid (at the class's largest table) that are in it.
struct FamilyColumn {
    const rules::Family* family = nullptr;
    std::int32_t gridFacts = 0;
};

/// The families of `op` in teaching order, with their facts in the grid up to `maxTable` (10 or 12);
/// a family with none there (×11 in a class that stops at 10) is left out.
std::vector<FamilyColumn> FamilyColumns(std::int32_t op, std::int32_t maxTable);

struct FamilyCell {
    std::int32_t fluent = 0;
    std::int32_t met = 0;
    /// The family's facts: those of the grid, and any met outside it that the family takes.
    std::int32_t facts = 0;
    /// The share of `facts` Fluent (by the child's own threshold) in bands of a quarter: 0 none,
    /// 1 under a quarter, 2 a quarter or more, 3 half or more, 4 three quarters or more.
    std::int32_t band = 0;
};

/// How the child stands in each of `columns` (of operation `op`, up to `maxTable`), in their order.
std::vector<FamilyCell> FamilyCellsOf(const std::map<FactKey, FactStanding>& facts, std::int32_t op,
                                      std::int32_t maxTable, const std::vector<FamilyColumn>& columns);

/// "7 × 8", with the game's operator signs.
std::string FactText(const FactKey& key);
const char* StateName(fact::State s);

/// The class as CSV: one row per child and fact met, a header first. Names that a spreadsheet would
/// run as a formula are quoted as text.
std::string ClassCsv(const ClassView& view);

}  // namespace server
