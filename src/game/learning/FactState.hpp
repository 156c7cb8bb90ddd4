#pragma once
// How well a child knows one fact, and when the fact is due for review, worked out from the fact's
// meetings in the record. The numbers these rules use are in FactRules.hpp.
//
// A meeting is one completed card of a game: the fact dealt once and played to its right answer.
// Its verdict is its first submission (right first time, or missed) and its time is the seconds from
// the card's appearance to its right answer, which for a card right first time is the time of that
// one answer. A card left before its right answer (the game quit) is no meeting. Meetings are taken
// in the order they were recorded, never by their dates, so a clock set back or forward does not
// reorder a history.
//
// States, judged on the last three meetings (the most recent first):
//   unseen    no meeting yet;
//   learning  missed in one of the last three meetings, or met fewer than three times so far (a
//             fact never answered right on the first try has misses among its last meetings too);
//   slow      right first time in each of the last three meetings, their median time 3 s or more;
//   fluent    right first time in each of the last three meetings, their median time under 3 s,
//             and those meetings on at least two local days (three fast answers in one sitting are
//             still learning: the fact has yet to be there the next day).
// The 3 s is the player's fluency time (FactRules::slowFromMillis, see RulesFor). The rule itself
// is rules::StateOf, which the class server shares; this only reads a record's meetings into it.
//
// Spaced review (Leitner boxes 1 to 5). Days are the host's local calendar days (LocalDay of a
// meeting's date): a day begins at local midnight, as the child's clock shows it.
//   - The first meeting puts the fact in box 1 on that day.
//   - A missed meeting sends it back to box 1, from that day.
//   - A meeting after which the fact is fluent moves it up one box (at most to 5), from that day, when
//     the fact was due on that day; a fluent meeting before it is due leaves the box as it was, so a
//     child cannot climb every box in one afternoon.
//   - Any other meeting leaves the box and its day alone.
// Box n is due 2^(n-1) days after the day the fact entered it (box 1: the next day; box 5: after 16
// days). A fact whose box day lies after the day it is judged on (the clock was set back, or was
// ahead when the fact was met) is due at once, so a wrong date never hides a fact from review.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "learning/FactRules.hpp"
#include "learning/RecordTypes.hpp"
#include "rules/FactRule.hpp"

namespace learning {

enum class FactState { Unseen, Learning, Slow, Fluent };

/// "unseen", "learning", "slow", "fluent".
const char* FactStateName(FactState state);

/// The state after these meetings, the most recent first (as RecordStore::LastMeetings gives them);
/// only the first `rules.meetingsJudged` count.
FactState StateOf(std::span<const Meeting> recentFirst, const FactRules& rules = kFactRules);

/// The shared fact rule's thresholds for these rules.
rules::Thresholds ThresholdsOf(const FactRules& rules);

/// Missed on the first try in one of the last `rules.meetingsJudged` meetings.
bool MissedLately(std::span<const Meeting> recentFirst, const FactRules& rules = kFactRules);

/// Wrong answers in the last `rules.meetingsJudged` meetings.
int WrongAnswersLately(std::span<const Meeting> recentFirst, const FactRules& rules = kFactRules);

/// Median time in milliseconds of the last `rules.meetingsJudged` meetings (of all of them when
/// fewer); 0 for none.
std::int64_t MedianMillisLately(std::span<const Meeting> recentFirst, const FactRules& rules = kFactRules);

/// A fact's spaced-review box and the local day it entered it.
struct ReviewBox {
    int box = 1;
    std::int64_t sinceDay = 0;
    bool operator==(const ReviewBox&) const = default;
};

/// The local day on which the box is due again: sinceDay + 2^(box-1).
std::int64_t DueDay(const ReviewBox& box);
/// Due on `today`: its due day has come, or its day lies after `today` (see above).
bool IsDue(const ReviewBox& box, std::int64_t today);

/// The box after every meeting of `recentFirst` (the most recent first), replayed from the oldest.
/// The list must reach back to the fact's last miss or to its first meeting, as ReachesBoxStart
/// tells; none for no meetings.
std::optional<ReviewBox> BoxOf(std::span<const Meeting> recentFirst, const FactRules& rules = kFactRules);

/// The box after `before` (none: before the first meeting) and then the `fresh` most recent meetings
/// of `recentFirst`, replayed from the oldest of them: BoxOf resumed, for a caller that keeps each
/// fact's box between reads. After those, `recentFirst` must hold the meetings each replayed state
/// judges (rules.meetingsJudged - 1 more), or the fact's whole history.
std::optional<ReviewBox> ContinueBox(std::optional<ReviewBox> before, std::span<const Meeting> recentFirst,
                                     std::size_t fresh, const FactRules& rules = kFactRules);

/// Whether a list of meetings got by asking for the last `asked` holds all BoxOf needs: a miss, or
/// the whole history (fewer than asked came back).
bool ReachesBoxStart(std::span<const Meeting> recentFirst, std::size_t asked);

}  // namespace learning
