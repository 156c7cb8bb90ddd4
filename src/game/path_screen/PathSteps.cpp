/*
 * Turns the meetings of facts into the steps, stars and day counts of the path screen, with no
 * state kept between calls. A family's facts are counted as met and as fluent, the counts become
 * stars, and the stars decide whether an operation is complete. The steps and the families to
 * celebrate both rest on learning::StateOf, which is given meetings with the most recent first.
 */
#include "path_screen/PathSteps.hpp"

#include <algorithm>
#include <set>

#include "learning/FactState.hpp"

namespace path_screen {

namespace {

learning::Fact FactOf(std::int32_t op, std::pair<std::int32_t, std::int32_t> f) {
    return {f.first, static_cast<FlashCard::OperatorType>(op), f.second};
}

/// The meetings of a fact, or none.
std::span<const learning::Meeting> MeetingsOf(const History& history, const learning::Fact& fact) {
    const auto it = history.find(fact);
    // A fact with no entry gives an empty span, the same as one with an empty list. Otherwise the
    // span points into `history`, which must outlive it.
    if (it == history.end()) return {};
    return it->second;
}

/// The meetings that came before `today` (the list is most recent first).
std::vector<learning::Meeting> Before(std::span<const learning::Meeting> meetings, std::int64_t today) {
    std::vector<learning::Meeting> earlier;
    for (const learning::Meeting& m : meetings)
        if (learning::LocalDay(m.shownAt) < today) earlier.push_back(m);
    return earlier;
}

}  // namespace

int StarsOf(int facts, int met, int fluent) {
    if (facts <= 0 || met <= 0) return 0;
    if (fluent >= facts) return 3;
    // Doubling avoids integer division and keeps exactly half at one star: 3 of 5 gives 6 > 5 and
    // two stars, while 2 of 4 gives 4 > 4, which is false.
    if (2 * fluent > facts) return 2;
    return 1;
}

std::vector<Step> StepsOf(std::int32_t op, const History& history, const learning::FactRules& rules,
                          std::int32_t maxFactor) {
    std::vector<Step> steps;
    for (const rules::Family& family : rules::FamiliesOf(op)) {
        const auto facts = rules::FactsOf(family.id, maxFactor);
        if (facts.empty()) continue;
        Step s{family.id};
        s.facts = static_cast<int>(facts.size());
        for (const auto& f : facts) {
            const auto meetings = MeetingsOf(history, FactOf(op, f));
            if (meetings.empty()) continue;
            ++s.met;
            if (learning::StateOf(meetings, rules) == learning::FactState::Fluent) ++s.fluent;
        }
        s.stars = StarsOf(s.facts, s.met, s.fluent);
        steps.push_back(s);
    }
    return steps;
}

bool AllFluent(std::span<const Step> steps) {
    // all_of is true for an empty range, so without this test an operation with no steps would
    // count as fluent.
    return !steps.empty() &&
           std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.stars == 3; });
}

std::vector<rules::FamilyId> FluentToday(std::int32_t op, const History& history,
                                         const learning::FactRules& rules, std::int32_t maxFactor,
                                         std::int64_t today) {
    std::vector<rules::FamilyId> families;
    for (const rules::Family& family : rules::FamiliesOf(op)) {
        const auto facts = rules::FactsOf(family.id, maxFactor);
        if (facts.empty()) continue;
        bool now = true, before = true;
        for (const auto& f : facts) {
            const auto meetings = MeetingsOf(history, FactOf(op, f));
            now = now && learning::StateOf(meetings, rules) == learning::FactState::Fluent;
            before =
                before && learning::StateOf(Before(meetings, today), rules) == learning::FactState::Fluent;
            if (!now) break;
        }
        // A family that was already fluent before today is left out, even if one of its facts
        // slipped and recovered today.
        if (now && !before) families.push_back(family.id);
    }
    return families;
}

std::int64_t WeekStart(std::int64_t day) {
    // Day 0 (1 January 1970) was a Thursday, three days after a Monday.
    const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
    // Adding 7 before the second remainder keeps it from going negative for days before 1970: day
    // -4, a Sunday, gives 6 and so Monday -10.
    return day - sinceMonday;
}

int DaysPlayedThisWeek(std::span<const std::int64_t> days, std::int64_t today) {
    const std::int64_t monday = WeekStart(today);
    // A set, so a day listed twice counts once and the result stays between 0 and 7.
    std::set<std::int64_t> played;
    for (std::int64_t d : days)
        if (d >= monday && d <= today) played.insert(d);
    return static_cast<int>(played.size());
}

}  // namespace path_screen
