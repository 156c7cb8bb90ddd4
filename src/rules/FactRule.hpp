#pragma once
// When a fact counts as known: the one rule the game, its Progress and Practise, the path and the
// class server all judge by. It sees only what a record keeps of a completed card (its first
// verdict, its time to the right answer and the local day it was met), so it needs nothing else of
// the tree.
//
// Judged on the last `meetingsJudged` meetings (the most recent first):
//   Unseen    no meeting yet;
//   Learning  missed in one of them, fewer of them than judged so far, or all right and fast but
//             met on fewer than `minDays` distinct local days (three quick answers in one sitting
//             show the fact is fresh, not that it will be there tomorrow);
//   Slow      right first time in each, their median time at or over `fluentUnderMillis`;
//   Fluent    right first time in each, their median under `fluentUnderMillis`, on at least
//             `minDays` distinct local days.
#include <cstdint>
#include <span>

namespace rules {

/// One completed card: its first submission's verdict, the milliseconds from its appearance to its
/// right answer, and the local calendar day it appeared on.
struct Meeting {
    bool rightFirstTime = false;
    std::int64_t millis = 0;
    std::int64_t localDay = 0;
};

struct Thresholds {
    /// A median time under this is fluent; at or over it, slow. A per-player setting, 2 to 6 s.
    std::int64_t fluentUnderMillis = 3000;
    int meetingsJudged = 3;
    /// The judged meetings must fall on at least this many distinct local days to be fluent.
    int minDays = 2;
};

/// The range a player's fluency time may be set to, and the time a new player starts with.
inline constexpr std::int64_t kFluentMillisMin = 2000;
inline constexpr std::int64_t kFluentMillisMax = 6000;
inline constexpr std::int64_t kFluentMillisDefault = 3000;

enum class State { Unseen, Learning, Slow, Fluent };

/// The state after these meetings, the most recent first; only the first `meetingsJudged` count.
State StateOf(std::span<const Meeting> recentFirst, const Thresholds& = {});

/// The median of the judged meetings' times in milliseconds (the mean of the two middle ones for an
/// even count, rounded down); 0 for none.
std::int64_t MedianMillis(std::span<const Meeting> recentFirst, const Thresholds& = {});

/// A player's setting brought into range: outside 2..6 s (or unset, 0) it is the default.
std::int64_t FluentMillisOrDefault(std::int64_t millis);

}  // namespace rules
