/*
 * Builds one profile's progress figures from its record and maps facts to and from the cells of
 * the operator grids. BuildProgressReport lays out an entry for each cell, then places the recent
 * meetings by GridIndex, so its loops and that formula must agree on order. LastAnswers reads the
 * record separately, while NewlyFluent works only on the histories it is handed. A failed read
 * gives no result rather than a partial one.
 */
#include "learning/ProgressReport.hpp"

#include <map>

namespace learning {

namespace {
// GridIndex uses the operator's enum value as its block number, so each operator must stand here
// at the position equal to its value.
constexpr FlashCard::OperatorType kOperators[] = {
    FlashCard::OperatorType::add, FlashCard::OperatorType::subtract, FlashCard::OperatorType::multiply,
    FlashCard::OperatorType::divide};

// Both ends count, so 0 to 10 gives 11; a reversed range gives 0 instead of a negative number that
// would convert to a huge size.
std::size_t Columns(const FactRules& r) {
    return static_cast<std::size_t>(std::max(r.secondTo - r.secondFrom + 1, 0));
}
std::size_t Rows(const FactRules& r) {
    return static_cast<std::size_t>(std::max(r.firstTo - r.firstFrom + 1, 0));
}
}  // namespace

std::optional<GridPlace> GridPlaceOf(const Fact& fact, const FactRules& rules) {
    GridPlace place{fact.first, fact.second};
    if (fact.op == FlashCard::OperatorType::divide) {
        // Only a whole quotient has a cell; -1 is kept out as INT32_MIN / -1 would overflow.
        if (fact.second == 0 || fact.second == -1 || fact.first % fact.second != 0) return std::nullopt;
        place = {fact.second, fact.first / fact.second};
    } else if (!IsOperator(static_cast<std::int32_t>(fact.op))) {
        return std::nullopt;
    }
    if (place.row < rules.firstFrom || place.row > rules.firstTo || place.column < rules.secondFrom ||
        place.column > rules.secondTo)
        return std::nullopt;
    return place;
}

Fact GridFact(FlashCard::OperatorType op, std::int32_t row, std::int32_t column) {
    // Multiplying keeps the quotient whole: row 8, column 7 gives 56 ÷ 8, which GridPlaceOf takes
    // back to the same cell.
    if (op == FlashCard::OperatorType::divide) return Fact{row * column, op, row};
    return Fact{row, op, column};
}

std::optional<std::size_t> GridIndex(const Fact& fact, const FactRules& rules) {
    const std::optional<GridPlace> place = GridPlaceOf(fact, rules);
    if (!place) return std::nullopt;
    const auto op = static_cast<std::size_t>(fact.op);
    // With 10 rows from 1, 11 columns from 0 and an op of value 2, row 8, column 7 lands at (2 *
    // 10 + 7) * 11 + 7 = 304.
    return (op * Rows(rules) + static_cast<std::size_t>(place->row - rules.firstFrom)) * Columns(rules) +
           static_cast<std::size_t>(place->column - rules.secondFrom);
}

const FactProgress* ProgressReport::Find(const Fact& fact) const {
    const std::optional<std::size_t> i = GridIndex(fact);
    return i && *i < facts.size() ? &facts[*i] : nullptr;
}

Read<ProgressReport> BuildProgressReport(RecordStore& store, ProfileId profile, std::int64_t today,
                                         const FactRules& rules) {
    ProgressReport report;
    report.today = today;
    report.facts.reserve(std::size(kOperators) * Rows(rules) * Columns(rules));
    for (FlashCard::OperatorType op : kOperators)
        for (std::int32_t row = rules.firstFrom; row <= rules.firstTo; ++row)
            for (std::int32_t column = rules.secondFrom; column <= rules.secondTo; ++column)
                report.facts.push_back(FactProgress{GridFact(op, row, column), FactState::Unseen, false, {}});

    Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> recent =
        store.RecentMeetings(profile, rules.meetingsJudged);
    if (!recent) return std::nullopt;
    for (auto& [fact, meetings] : *recent) {
        const std::optional<std::size_t> i = GridIndex(fact, rules);
        if (!i) {
            ++report.outsideGrid;
            continue;
        }
        FactProgress& p = report.facts[*i];
        p.state = StateOf(meetings, rules);
        p.missedLately = MissedLately(meetings, rules);
        p.recent = std::move(meetings);
    }
    // Facts never met still hold their initial Unseen, so the counts add up to the size of the
    // grid.
    for (const FactProgress& p : report.facts) ++report.counts.byState[static_cast<std::size_t>(p.state)];

    const int days = std::max(rules.chartDays, 1);
    // Today is included: 30 days ending on day 100 start at 71. Figures are then placed by offset,
    // day 75 in entry 4, and days without figures stay at zero.
    const std::int64_t from = today - (days - 1);
    report.days.reserve(static_cast<std::size_t>(days));
    for (int d = 0; d < days; ++d) report.days.push_back(DayFigures{from + d, 0, 0});
    const Read<std::vector<DayFigures>> figures = store.DailyFigures(profile, from, today);
    if (!figures) return std::nullopt;
    for (const DayFigures& d : *figures)
        if (d.day >= from && d.day <= today) report.days[static_cast<std::size_t>(d.day - from)] = d;
    return report;
}

Read<std::vector<AnsweredMeeting>> LastAnswers(RecordStore& store, ProfileId profile, const Fact& fact,
                                               int count) {
    std::vector<AnsweredMeeting> out;
    std::map<GameId, std::vector<CardRecord>> games;  // each game read once
    const Read<std::vector<Meeting>> meetings = store.LastMeetings(profile, fact, count);
    if (!meetings) return std::nullopt;
    for (const Meeting& m : *meetings) {
        auto it = games.find(m.game);
        if (it == games.end()) {
            Read<std::vector<CardRecord>> cards = store.Cards(m.game);
            if (!cards) return std::nullopt;
            it = games.emplace(m.game, std::move(*cards)).first;
        }
        AnsweredMeeting a{m, {}};
        // The meeting's card is found by fact and time shown; if none matches, submissions stays
        // empty.
        for (const CardRecord& card : it->second)
            if (card.fact == fact && card.shownAt == m.shownAt) a.submissions = card.submissions;
        out.push_back(std::move(a));
    }
    return out;
}

int NewlyFluent(const std::vector<std::pair<Fact, std::vector<Meeting>>>& histories, GameId game,
                const FactRules& rules) {
    int count = 0;
    for (const auto& [fact, meetings] : histories) {
        // Histories run newest first, so the game's meetings are counted from the front; when the
        // latest belongs to another game, the count is 0 and the fact is skipped.
        std::size_t ofGame = 0;
        while (ofGame < meetings.size() && meetings[ofGame].game == game) ++ofGame;
        if (ofGame == 0) continue;
        const std::span<const Meeting> all(meetings);
        // Dropping the first ofGame meetings gives the history before the game: with 4 meetings, 1
        // of them from the game, the second call judges the older 3.
        if (StateOf(all, rules) == FactState::Fluent &&
            StateOf(all.subspan(ofGame), rules) != FactState::Fluent)
            ++count;
    }
    return count;
}

}  // namespace learning
