/*
 * Works out a parent's figures from one player's meetings. ReadHistory loads them, FluentByDay
 * replays them to count the fluent facts at the end of the given days, and EstimateNext sets those
 * counts beside the path's steps to give a pace and a number of days. FirstStepsOf needs neither
 * days nor steps. Order matters throughout: meetings run newest first, days oldest first.
 */
#include "progress/ParentFigures.hpp"

#include <algorithm>
#include <cmath>

#include "learning/FactState.hpp"
#include "learning/ProgressReport.hpp"

namespace progress {

namespace {
// Meetings a fact is read with at first: a child's history of most facts, and the few it cuts
// short are read again whole.
constexpr int kFirstRead = 32;
constexpr int kWholeHistory = 1 << 24;

// The last meetings on or before `day` that the rule judges, still most recent first: a long
// history is asked once for every day of the chart.
std::vector<learning::Meeting> UpTo(const std::vector<learning::Meeting>& meetings, std::int64_t day,
                                    const learning::FactRules& rules) {
    // At least one: with 0 the size test below would not match, and the whole history would be
    // copied.
    const auto judged = static_cast<std::size_t>(std::max(rules.meetingsJudged, 1));
    std::vector<learning::Meeting> out;
    out.reserve(judged);
    for (const learning::Meeting& m : meetings) {
        if (learning::LocalDay(m.shownAt) > day) continue;
        out.push_back(m);
        if (out.size() == judged) break;
    }
    return out;
}
}  // namespace

learning::Read<History> ReadHistory(learning::RecordStore& store, learning::ProfileId profile) {
    auto recent = store.RecentMeetings(profile, kFirstRead);
    if (!recent) return std::nullopt;
    History history;
    for (auto& [fact, meetings] : *recent) {
        // A list of exactly 32 may be complete or cut short, and the two look alike, so both are
        // read again; a list of 31 is already whole.
        if (meetings.size() >= static_cast<std::size_t>(kFirstRead)) {
            auto whole = store.LastMeetings(profile, fact, kWholeHistory);
            if (!whole) return std::nullopt;
            meetings = std::move(*whole);
        }
        history.emplace(fact, std::move(meetings));
    }
    return history;
}

std::vector<FluentDay> FluentByDay(std::int32_t op, const History& history, const learning::FactRules& rules,
                                   std::int32_t maxFactor, std::span<const std::int64_t> days) {
    std::vector<FluentDay> out;
    out.reserve(days.size());
    for (std::int64_t d : days) out.push_back({d, 0});
    for (const auto& [first, second] : rules::GridOf(op, maxFactor)) {
        const auto it = history.find({first, static_cast<FlashCard::OperatorType>(op), second});
        if (it == history.end() || it->second.empty()) continue;
        for (FluentDay& d : out)
            if (learning::StateOf(UpTo(it->second, d.day, rules), rules) == learning::FactState::Fluent)
                ++d.fluent;
    }
    return out;
}

Estimate EstimateNext(std::span<const path_screen::Step> steps, std::span<const FluentDay> fluent,
                      int paceDays) {
    Estimate e;
    const auto next = std::find_if(steps.begin(), steps.end(), [](const auto& s) { return s.stars < 3; });
    if (next == steps.end()) return e;
    e.next = next->family;
    e.factsLeft = next->facts - next->fluent;
    if (fluent.size() < 2 || paceDays < 1) return e;
    // With 10 days and a pace of 7, entry 9 is compared with entry 2. With 3 days `over` is 2, and
    // entry 2 is compared with entry 0.
    const std::size_t over = std::min(fluent.size() - 1, static_cast<std::size_t>(paceDays));
    e.paceDays = static_cast<int>(over);
    const int gained = fluent.back().fluent - fluent[fluent.size() - 1 - over].fluent;
    if (gained <= 0) return e;
    e.perDay = static_cast<double>(gained) / static_cast<double>(over);
    // Rounded up to whole days: 5 facts left at 3 in 7 days is 11.67, so 12. Taking off 1e-9 keeps
    // an exact result that floating point pushes just over, such as 14, from becoming 15.
    e.days = static_cast<int>(std::ceil(static_cast<double>(e.factsLeft) / e.perDay - 1e-9));
    return e;
}

FirstSteps FirstStepsOf(const History& history, const learning::FactRules& rules) {
    FirstSteps f;
    for (const auto& [fact, meetings] : history) {
        if (meetings.empty() || !learning::GridIndex(fact)) continue;
        // The list is newest first, so back() is the first meeting and front() the latest.
        if (meetings.back().rightFirstTime) ++f.rightFirstTime;
        if (meetings.front().rightFirstTime &&
            learning::StateOf(meetings, rules) != learning::FactState::Fluent)
            ++f.onTheirWay;
    }
    return f;
}

}  // namespace progress
