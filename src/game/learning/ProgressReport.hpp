#pragma once
// What the Progress screen shows of one profile: the state of every fact of the grid, the counts of
// each state, the cards of the last 30 days and, for one fact at a time, its last answers. Read from
// the record in a few queries, so the screen opens at once even on a record of millions of answers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "learning/FactRules.hpp"
#include "learning/FactState.hpp"
#include "learning/RecordStore.hpp"

namespace learning {

struct FactProgress {
    Fact fact;
    FactState state = FactState::Unseen;
    /// Missed on the first try in one of the last three meetings (the grid marks these).
    bool missedLately = false;
    /// The last three meetings, the most recent first.
    std::vector<Meeting> recent;
};

/// How many grid facts are in each state, indexed by FactState.
struct StateCounts {
    std::array<int, 4> byState{};
    int Of(FactState s) const { return byState[static_cast<std::size_t>(s)]; }
    bool operator==(const StateCounts&) const = default;
};

struct ProgressReport {
    std::int64_t today = 0;
    /// Every fact of the grids (FactRules' numbers, the four operators), in GridIndex order.
    std::vector<FactProgress> facts;
    StateCounts counts;
    /// One entry per day of the chart, oldest first, the last one today; days without cards are 0.
    std::vector<DayFigures> days;
    /// Facts met that lie outside the grid (none in play; a record edited by hand).
    int outsideGrid = 0;

    /// The fact's entry; nullptr for a fact outside the grid.
    const FactProgress* Find(const Fact& fact) const;
};

/// A cell of an operator's grid: its row's number (FactRules' first numbers, 1 at the top) and its
/// column's (the second numbers, 0 at the left). A division's row is its divisor and its column the
/// quotient, so the ÷ grid reads as the × grid backwards (56 ÷ 8 sits where 8 x 7 does).
struct GridPlace {
    std::int32_t row = 0;
    std::int32_t column = 0;
    bool operator==(const GridPlace&) const = default;
};
/// The fact's cell; none outside the grid (and for a division with a remainder).
std::optional<GridPlace> GridPlaceOf(const Fact& fact, const FactRules& rules = kFactRules);
/// The fact of the cell at `row`, `column` of `op`'s grid.
Fact GridFact(FlashCard::OperatorType op, std::int32_t row, std::int32_t column);

/// Where a fact sits in ProgressReport::facts; none outside the grid.
std::optional<std::size_t> GridIndex(const Fact& fact, const FactRules& rules = kFactRules);

/// The report of `profile` on local day `today`; none when the record could not be read.
Read<ProgressReport> BuildProgressReport(RecordStore& store, ProfileId profile, std::int64_t today,
                                         const FactRules& rules = kFactRules);

/// One meeting with every answer typed in it.
struct AnsweredMeeting {
    Meeting meeting;
    /// In the order typed; the last is the right answer.
    std::vector<Submission> submissions;
};

/// The fact's last `count` meetings with their answers, the most recent first; none when the record
/// could not be read.
Read<std::vector<AnsweredMeeting>> LastAnswers(RecordStore& store, ProfileId profile, const Fact& fact,
                                               int count);

/// Facts of `facts` that became fluent through `game`: fluent after their meetings up to and
/// including that game's, and not before it. `histories` holds each fact's last meetings (the most
/// recent first), at least the game's own and three more.
int NewlyFluent(const std::vector<std::pair<Fact, std::vector<Meeting>>>& histories, GameId game,
                const FactRules& rules = kFactRules);

}  // namespace learning
