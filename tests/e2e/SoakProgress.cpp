// The Progress screen: facts tapped on every grid, tabs, the chart, and back by button or key; and
// its counts against what the record should hold.
#include <algorithm>

#include "SoakDriver.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/ProgressReport.hpp"

namespace soak::driver {

/// The Progress screen: facts tapped on every grid, tabs, the chart, and back by button or key.
void Driver::OnProgress(const Screen& s) {
    if (Covered(s)) {
        if (Chance(0.4)) ClicksDuringTheFade();
        return Frames(1 + Pick(20));
    }
    const int roll = Pick(100);
    if (roll < 45) {
        static const char* const kOps[] = {"+", "-", "x", "\xC3\xB7"};
        const int row = 1 + Pick(12), column = Pick(13);
        const std::string op = OneOf(kOps);
        // A division's cell is its dividend over the row's divisor.
        const std::string cell = op == "\xC3\xB7"
                                     ? std::to_string(row * column) + " " + op + " " + std::to_string(row)
                                     : std::to_string(row) + " " + op + " " + std::to_string(column);
        cellTapped_ = Click(cell);
        tappedFact_ = FactOf(cell);
        return;
    }
    if (roll < 62) {
        Click(names::kTabNames[Pick(names::kOperatorCount)]);
        return;
    }
    if (roll < 68) {
        Click("Bar " + std::to_string(1 + Pick(30)));
        return;
    }
    if (roll < 80) {
        Click(names::kBack);
        ClicksIfCovered();
        return Wait(Seconds(0.2, 1.0));
    }
    if (roll < 88) return Key("Escape");
    return Chance(0.5) ? Wait(Seconds(0.0, 1.0)) : Frames(1 + Pick(10));
}

/// The Progress screen: one grid, counts of every fact, and as many met as the record has.
void Driver::CheckProgress(const Screen& s) {
    if (!s.Has(names::kTabs)) return;
    int grids = 0;
    for (const auto& g : names::kGrids) grids += s.Has(g);
    if (grids != 1) return Fail(std::to_string(grids) + " grids on the Progress screen");
    long long counts[4] = {};
    long long total = 0;
    for (int i = 0; i < 4; ++i) {
        const std::string t = s.AttrAt("Counts/" + names::kStates[i] + "/Count", "text");
        if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
            return Fail("the Progress screen counts '" + t + "' " + names::kStates[i]);
        counts[i] = std::stoll(t);
        total += counts[i];
    }
    ++result_.reached["looks at Progress"];
    if (total != names::kOperatorCount * 12 * 13)
        return Fail("the Progress screen counts " + std::to_string(total) + " facts, not 624");
    learning::LearningRecord* record = Rec();
    if (record && expected_.count(record->Current().id)) {
        long long met = 0;
        for (const auto& [fact, n] : expected_[record->Current().id].facts)
            met += n.first > 0 && learning::GridIndex(fact).has_value();
        if (counts[3] != names::kOperatorCount * 12 * 13 - met)
            return Fail("the Progress screen counts " + std::to_string(counts[3]) + " facts unseen where " +
                        std::to_string(met) + " of 624 were met");
    }
    // A tap as the screen began to fade out (after Escape) reached nothing.
    if (Covered(s)) cellTapped_ = false;
    if (cellTapped_) ++result_.reached["facts tapped"];
    if (cellTapped_ && s.AttrAt(names::kDetails + "/Heading", "text").empty())
        return Fail("a tapped fact shows no heading");
    if (cellTapped_ && record && expected_.count(record->Current().id)) {
        // Its last answers, one a line, as many as it was met (up to the lines there are); a fact
        // never met says so on one line.
        std::size_t lines = 0, shown = 0;
        for (const auto& o : s.Objects())
            if (o.name.rfind("Answers ", 0) == 0 && o.path.find(names::kDetails + "/") != std::string::npos) {
                ++lines;
                shown += !e2e::Attribute(o.line, "text").empty();
            }
        const auto& facts = expected_[record->Current().id].facts;
        const auto it = facts.find(tappedFact_);
        const std::size_t met = it == facts.end() ? 0 : static_cast<std::size_t>(it->second.first);
        const std::size_t want = met == 0 ? 1 : std::min(met, lines);
        if (shown != want)
            return Fail("a tapped fact met " + std::to_string(met) + " times shows " + std::to_string(shown) +
                        " lines of answers");
    }
    cellTapped_ = false;
}

}  // namespace soak::driver
