#pragma once
// What Progress shows a parent on its path view, worked out from each fact's whole history: the
// operation's path (the path screen's own steps and stars), how many of the path's facts were fluent
// at the end of each day played, the pace of that count and the days of play it gives to the next
// family, and what the child did from the first game on (facts right the first time they were met,
// facts right at their last meeting but not fluent yet), so a first game reads as the start it is
// and not only as "0 fluent". Every state is the shared rule's with the player's fluency time, the
// same as the grid, the path and Practise judge by.
//
// A day's count replays the fact's meetings up to the end of that day, in the order they were
// recorded (as the path screen's "before today" does), so a fact that slipped back after a miss
// leaves the count on the day it slipped.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "learning/FactRules.hpp"
#include "learning/RecordStore.hpp"
#include "path_screen/PathSteps.hpp"
#include "rules/Families.hpp"

namespace progress {

using path_screen::History;

/// The pace is taken over at most this many of the last days played.
inline constexpr int kPaceDays = 7;

/// Every fact's whole history, the most recent meeting first; none when the record could not be
/// read. One read of the recent meetings, and a longer one only for the facts it cut short.
learning::Read<History> ReadHistory(learning::RecordStore& store, learning::ProfileId profile);

/// The path's facts of one operation that were fluent at the end of a day.
struct FluentDay {
    std::int64_t day = 0;
    int fluent = 0;
    bool operator==(const FluentDay&) const = default;
};

/// For each of `days` (local days, oldest first), how many of the facts of `op`'s path (its families'
/// facts at `maxFactor`) were fluent on their meetings up to the end of that day.
std::vector<FluentDay> FluentByDay(std::int32_t op, const History& history, const learning::FactRules& rules,
                                   std::int32_t maxFactor, std::span<const std::int64_t> days);

/// When the next family may be fluent at the current pace.
struct Estimate {
    /// The first step in teaching order short of its three stars; none when every one has them.
    std::optional<rules::FamilyId> next;
    /// Its facts not fluent yet.
    int factsLeft = 0;
    /// Facts made fluent per day played over the last days (the count at the end of the last day
    /// played, less the count at the end of the day played before them, over those days); 0 when
    /// fewer than two days were played or the count did not rise.
    double perDay = 0;
    /// The days played the pace is taken over; 0 when fewer than two were played.
    int paceDays = 0;
    /// Days of play until the next family's facts are all fluent at that pace; none without a pace.
    std::optional<int> days;
    bool operator==(const Estimate&) const = default;
};

/// The estimate for `steps` (StepsOf) from the fluent counts of the days played, oldest first.
Estimate EstimateNext(std::span<const path_screen::Step> steps, std::span<const FluentDay> fluent,
                      int paceDays = kPaceDays);

/// What the child did, over the facts of the Progress grids.
struct FirstSteps {
    /// Facts whose first meeting was right first time.
    int rightFirstTime = 0;
    /// Facts right first time at their last meeting that are not fluent yet.
    int onTheirWay = 0;
    bool operator==(const FirstSteps&) const = default;
};

/// The figures of the facts of `history` that lie on the Progress grids (learning::GridIndex).
FirstSteps FirstStepsOf(const History& history, const learning::FactRules& rules);

}  // namespace progress
