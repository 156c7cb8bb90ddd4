#pragma once
// Today's practice and its warm-up, planned from the learning record alone. Pure builders: they read
// a RecordStore, and are given the day, the player's settings and a seeded random source, so the
// game and the simulated class plan exactly the same sessions (no screen, no host clock, no static).
//
// Which operation: the first of + − × ÷ whose facts are not yet 90 % known (or the one asked for).
//
// The warm-up (placement): a player's first session of an operation, or any session after "run the
// warm-up again", is a game of its own kind (GameKind::Placement) of at most 18 cards: every family
// of the operation is sampled once (an easier fact), the first families a second time (a harder
// one), and after a miss the family's harder sample is dropped (DropFamilyAfterMiss). Nothing is
// stored of its outcome but its cards: a fact answered right first time within the fluency time
// there is known, and a family whose sampled facts all were is known as a whole.
//
// "Known" is worked out again at every plan, never stored: a fact whose last meeting was right first
// time within the fluency time, and that was met at the warm-up or on two days or more; or, never
// met since, a fact of a family known as a whole at the warm-up. Known is for scheduling only; a fact
// is Fluent only by the fact rule.
//
// A session, in order: the reviews due today, at most a third of the day (a fact fluent by the fact
// rule when its spaced-review box is due; a fact not yet fluent at every session day, for the boxes'
// widening gaps are for facts already fluent; the longest overdue first, and of those equally
// overdue the one met first); then new facts, the facts
// never met in teaching order, by incremental rehearsal: each new fact U among 2 known ones K (the
// fact taught before it and the next of the known facts in turn, those not yet fluent first), in
// passes U K1, U K1 K2, with the known facts shuffled between passes; then every fact of the
// operation met or known, today's new ones too, the one met longest ago first, round after round
// until the day is full, so that each fact's meetings lie as far apart as the day allows. A fact
// missed at its last meeting is not taught again as new: it is among the reviews. The rehearsal
// is short (60 % of its cards known) so that the day's cards go to spaced meetings of every fact,
// on which the next day's recall rests. The session is planned to about 12 cards a minute of its
// length.
//
// New facts a session: 4 at first, then 2 to 6 following the child: at each session day, the share
// of the previous session day's new facts answered right first time at their next meeting moves the
// count up one (75 % or more) or down one (under 50 %). Addition starts with its facts within 10,
// then within 20; every operation takes its families in teaching order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "learning/RecordStore.hpp"
#include "rules/Families.hpp"

namespace path {

enum class CardRole { Placement, Review, New, Known, Rest };

struct PlannedCard {
    learning::Fact fact;
    CardRole role = CardRole::Rest;
    rules::FamilyId family = rules::FamilyId::AddZero;
    bool operator==(const PlannedCard&) const = default;
};

struct SessionPlan {
    /// The warm-up (a Placement game) rather than a day's session (a Today game).
    bool placement = false;
    /// The operation the session works on (0 +, 1 −, 2 ×, 3 ÷).
    std::int32_t op = 0;
    /// How many new facts it rehearses.
    int newFacts = 0;
    std::vector<PlannedCard> cards;
    /// The record could not be read: no cards.
    bool unreadable = false;
};

/// Everything a plan needs besides the record.
struct PlanInput {
    learning::ProfileId profile = 0;
    /// The local day the session is played on.
    std::int64_t today = 0;
    learning::ProfileSettings settings;
    /// The operation; none: the path's own choice.
    std::optional<std::int32_t> op;
};

inline constexpr int kPlacementCards = 18;
inline constexpr int kPlacementSeconds = 120;
inline constexpr int kCardsPerMinute = 12;
inline constexpr int kFirstNewFacts = 4, kFewestNewFacts = 2, kMostNewFacts = 6;
inline constexpr std::size_t kKnownInRehearsal = 2;

/// The warm-up when the operation needs one, else today's session.
SessionPlan PlanSession(learning::RecordStore& store, const PlanInput& input, std::mt19937_64& random);

/// The warm-up of an operation, whatever the record holds.
SessionPlan PlanPlacement(std::int32_t op, const learning::ProfileSettings& settings,
                          std::mt19937_64& random);

/// After a miss at card `missed` of a warm-up: the later samples of that card's family are dropped.
void DropFamilyAfterMiss(std::vector<PlannedCard>& cards, std::size_t missed);

/// What the record says of one operation for the path (for the plan, Progress and the simulator).
struct OperationView {
    std::int32_t op = 0;
    /// The operation has had its warm-up.
    bool placed = false;
    std::vector<learning::Fact> known;
    /// Facts met and not known.
    std::vector<learning::Fact> learning;
    /// Grid facts neither met nor known: what new facts are taken from, in teaching order.
    std::vector<learning::Fact> unseen;
    std::size_t gridSize = 0;
};
learning::Read<OperationView> ViewOperation(learning::RecordStore& store, const PlanInput& input,
                                            std::int32_t op);

/// The day's lines of the summary after a session: facts learnt today (first met today and right
/// first time at their last meeting), facts fluent now by the fact rule, minutes played today (games
/// played to their end), and the days played this week (Monday to Sunday; a missed day breaks
/// nothing).
struct DaySummary {
    int factsLearnt = 0;
    int factsFluent = 0;
    int minutes = 0;
    int daysThisWeek = 0;
    bool operator==(const DaySummary&) const = default;
};
learning::Read<DaySummary> SummariseDay(learning::RecordStore& store, const PlanInput& input);

/// The new facts a session on `today` rehearses (see above).
learning::Read<int> NewFactsFor(learning::RecordStore& store, const PlanInput& input);

}  // namespace path
