#pragma once
// The numbers that decide how well a fact is known, when it is due for review and what a practice
// round holds, in one place. Every rule of FactState.hpp and PracticeDeck.hpp reads them from here.
#include <cstdint>

namespace learning {

struct FactRules {
    /// A fact's state is judged on its last this many meetings.
    int meetingsJudged = 3;
    /// Median time of those meetings, in milliseconds, from which a fact that is always right first
    /// time counts as slow (3 s or more: slow; under 3 s: fluent).
    std::int64_t slowFromMillis = 3000;
    /// Those meetings must fall on at least this many local days for the fact to be fluent.
    int minDays = 2;
    /// The spaced-review boxes run from 1 to this; box n is due again 2^(n-1) days after the fact
    /// entered it.
    int lastBox = 5;
    /// A practice round deals at most this many cards.
    int practiceCards = 20;
    /// The progress chart covers this many days, today included.
    int chartDays = 30;
    /// The facts the progress grid shows and counts: first numbers from..to against second numbers
    /// from..to, for each of the three operators (the numbers the title screen offers, with 0..12).
    std::int32_t firstFrom = 1, firstTo = 12, secondFrom = 0, secondTo = 12;
};

/// The rules the game plays by.
inline constexpr FactRules kFactRules{};

/// The rules for a player whose fluency time is `fluentUnderMillis` (brought into 2..6 s).
FactRules RulesFor(std::int64_t fluentUnderMillis);

}  // namespace learning
