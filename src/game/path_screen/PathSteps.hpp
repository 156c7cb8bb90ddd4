#pragma once
// What the path screen shows, worked out from the learning record alone: for each operation, its
// strategy families in teaching order as steps, each with up to three stars (one when any of its
// facts has been met, two when most of them are fluent, three when all are), the days played this
// week, the families that became all fluent today (to be celebrated) and whether a whole operation is
// fluent (for its certificate). States are the record's own (learning::StateOf, the shared rule with
// the player's fluency time), so the path, Progress and Practise never disagree.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "learning/FactRules.hpp"
#include "learning/RecordTypes.hpp"
#include "rules/Families.hpp"

namespace path_screen {

/// Every fact's meetings, the most recent first (as RecordStore::RecentMeetings gives them).
using History = std::map<learning::Fact, std::vector<learning::Meeting>>;

struct Step {
    rules::FamilyId family;
    /// The family's facts (each order its own), those met at least once, those fluent now.
    int facts = 0;
    int met = 0;
    int fluent = 0;
    int stars = 0;
    bool operator==(const Step&) const = default;
};

/// 0 before any fact is met; 1 once one is; 2 when more than half are fluent; 3 when all are.
int StarsOf(int facts, int met, int fluent);

/// The steps of an operator (0 +, 1 -, 2 x, 3 ÷) in teaching order; families with no fact at this
/// `maxFactor` (x11 and x12 at 10) are left out.
std::vector<Step> StepsOf(std::int32_t op, const History& history, const learning::FactRules& rules,
                          std::int32_t maxFactor);

/// Every step has its three stars.
bool AllFluent(std::span<const Step> steps);

/// The families of `op` all fluent now that were not all fluent on the meetings before `today`.
std::vector<rules::FamilyId> FluentToday(std::int32_t op, const History& history,
                                         const learning::FactRules& rules, std::int32_t maxFactor,
                                         std::int64_t today);

/// The local day that begins the week of `day` (weeks begin on Monday).
std::int64_t WeekStart(std::int64_t day);

/// How many of the days from the week's Monday to `today` had any cards (`days` lists the days
/// played, in any order, repeats allowed).
int DaysPlayedThisWeek(std::span<const std::int64_t> days, std::int64_t today);

}  // namespace path_screen
