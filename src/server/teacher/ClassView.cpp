/*
 * Turns a class's flat list of card summaries into each child's standing on each fact, the week's
 * activity, the hardest facts and a CSV export. BuildClassView does the judging: it sorts and
 * groups the cards by child and fact, merges the devices' histories, then totals over the cards in
 * a second pass. CellOf and FamilyCellsOf condense a map of facts into cells, and ClassCsv writes
 * out the view; they read standings already judged. The view's per-child vectors are parallel, so
 * one index means the same child in each.
 */
#include "server/teacher/ClassView.hpp"

#include <algorithm>
#include <set>

namespace server {

namespace {

constexpr std::int64_t kDayMs = 86400000;

// Plain division rounds towards zero and would put both sides of 1970 in day 0; here -1 gives -((1
// + 86399999) / 86400000) = -1.
std::int64_t LocalDay(std::int64_t shownAt) {
    // Floor division: the device's local milliseconds, so a day is the child's own.
    return shownAt >= 0 ? shownAt / kDayMs : -((-shownAt + kDayMs - 1) / kDayMs);
}

// Takes its list by value because it sorts it. An even count gives the upper of the two middle
// values, so {1, 2, 3, 4} gives 3.
std::int64_t Median(std::vector<std::int64_t> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string CsvField(const std::string& s) {
    std::string t = s;
    // A leading = + - @ (or a tab or CR) would make a spreadsheet run the field as a formula.
    if (!t.empty() && std::string("=+-@\t\r").find(t[0]) != std::string::npos) t = "'" + t;
    // The apostrophe is already in place here, so it ends up inside any quotes: =a,b becomes
    // "'=a,b".
    if (t.find_first_of(",\"\n\r") == std::string::npos) return t;
    std::string out = "\"";
    for (char c : t) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// Either operand counts for addition and multiplication, but only the second for the others: 7 − 3
// is in table 3 and not in table 7.
bool InTable(const FactKey& key, std::int32_t table) {
    auto [op, first, second] = key;
    if (op == 0 || op == 2) return first == table || second == table;
    return second == table;
}

TableCell CellOf(const std::map<FactKey, FactStanding>& facts, std::int32_t op, std::int32_t table) {
    TableCell cell;
    // Keys sort by op first, so starting at the smallest possible key of op and stopping at the
    // next op visits just that operation's facts.
    for (auto it = facts.lower_bound({op, INT32_MIN, INT32_MIN});
         it != facts.end() && std::get<0>(it->first) == op; ++it) {
        if (!InTable(it->first, table)) continue;
        ++cell.met;
        if (it->second.state == fact::State::Fluent) ++cell.fluent;
        if (it->second.state == fact::State::Slow) ++cell.slow;
    }
    // Without this return an empty cell would pass the next test, 0 >= 0, and be called fluent.
    if (cell.met == 0) return cell;
    // Three quarters, in whole numbers: 3 fluent of 4 gives 12 >= 12 and is fluent. With 3 fluent
    // and 1 slow of 5, 12 >= 15 fails but 16 >= 15 makes the cell slow.
    if (cell.fluent * 4 >= cell.met * 3) {
        cell.state = fact::State::Fluent;
    } else if ((cell.fluent + cell.slow) * 4 >= cell.met * 3) {
        cell.state = fact::State::Slow;
    } else {
        cell.state = fact::State::Learning;
    }
    return cell;
}

namespace {

// Whether a fact is in the grid of its operation the families count: + and − of addends 0..10, ×
// and ÷ of factors 0..maxTable (÷ by at least 1).
bool InGrid(std::int32_t op, std::int32_t first, std::int32_t second, std::int32_t maxTable) {
    auto within = [](std::int32_t v, std::int32_t top) { return v >= 0 && v <= top; };
    switch (op) {
        case 0:
            return within(first, rules::kMaxAddend) && within(second, rules::kMaxAddend);
        case 1:
            // The difference must be in range as well: 15 − 7 counts (7 and 8), 15 − 3 does not
            // (12).
            return within(second, rules::kMaxAddend) && within(first - second, rules::kMaxAddend);
        case 2:
            return within(first, maxTable) && within(second, maxTable);
        case 3:
            // The divisor is tested first, which keeps a zero away from the remainder and the
            // division.
            return second >= 1 && second <= maxTable && first % second == 0 &&
                   within(first / second, maxTable);
        default:
            return false;
    }
}

}  // namespace

// A family with no fact in the grid at this maxTable gets no column. A column points at its family
// rather than copying it, so the families must outlive the columns.
std::vector<FamilyColumn> FamilyColumns(std::int32_t op, std::int32_t maxTable) {
    std::vector<FamilyColumn> out;
    for (const rules::Family& f : rules::FamiliesOf(op)) {
        const auto n = static_cast<std::int32_t>(rules::FactsOf(f.id, maxTable).size());
        if (n > 0) out.push_back({&f, n});
    }
    return out;
}

// The columns should be those FamilyColumns gives for the same op and maxTable. Cells come back in
// the columns' order, and a fact whose family has no column is left out.
std::vector<FamilyCell> FamilyCellsOf(const std::map<FactKey, FactStanding>& facts, std::int32_t op,
                                      std::int32_t maxTable, const std::vector<FamilyColumn>& columns) {
    std::vector<FamilyCell> cells(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) cells[i].facts = columns[i].gridFacts;
    // Only the facts the child met are looked at: the rest of the grid is not fluent.
    for (auto it = facts.lower_bound({op, INT32_MIN, INT32_MIN});
         it != facts.end() && std::get<0>(it->first) == op; ++it) {
        const auto [o, first, second] = it->first;
        const rules::Family& family = rules::FamilyOf(o, first, second);
        std::size_t i = 0;
        while (i < columns.size() && columns[i].family->id != family.id) ++i;
        if (i == columns.size()) continue;
        ++cells[i].met;
        if (it->second.state == fact::State::Fluent) ++cells[i].fluent;
        // The grid's count does not include this fact, so the denominator grows with it; otherwise
        // fluent facts could outnumber facts.
        if (!InGrid(o, first, second, maxTable)) ++cells[i].facts;
    }
    for (FamilyCell& c : cells) {
        if (c.fluent == 0 || c.facts == 0) continue;
        // Bands go by quarters: of 20 facts, 1 fluent gives band 1, 10 give 3 and 15 give 4. The
        // min keeps 20 of 20, whose quotient is 4, in band 4 too.
        c.band = 1 + std::min(3, c.fluent * 4 / c.facts);
    }
    return cells;
}

ClassView BuildClassView(std::vector<ChildInfo> children, const std::vector<CardSummary>& cards, Millis now,
                         std::size_t hardestCount) {
    ClassView v;
    v.children = std::move(children);
    const std::size_t n = v.children.size();
    v.facts.resize(n);
    v.week.resize(n);
    v.lastShown.assign(n, 0);

    // Each fact's meetings in the order the child met them: by the time each card was shown, but one
    // device's cards in its own sequence order, so a device whose clock went back cannot reorder them.
    // Sorted through packed keys, so the sort compares integers in one array rather than following
    // indices into the cards.
    struct Sortable {
        std::uint64_t fact;   // child, op, first, second
        std::uint64_t place;  // device, seq
        std::uint32_t index;
        bool operator<(const Sortable& o) const { return fact != o.fact ? fact < o.fact : place < o.place; }
    };
    std::vector<Sortable> keys(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const CardSummary& c = cards[i];
        // The masks and unsigned casts keep a negative value's sign bits out of the neighbouring
        // fields. An op has 8 bits, first and second 12 each, device 24 and seq 40; values must
        // fit these widths for the order to hold.
        keys[i] = {(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.child)) << 32) |
                       (static_cast<std::uint64_t>(c.op & 0xff) << 24) |
                       (static_cast<std::uint64_t>(c.first & 0xfff) << 12) |
                       static_cast<std::uint64_t>(c.second & 0xfff),
                   (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.device)) << 40) |
                       (static_cast<std::uint64_t>(c.seq) & ((std::uint64_t{1} << 40) - 1)),
                   static_cast<std::uint32_t>(i)};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::size_t> order(cards.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    std::vector<std::set<std::int64_t>> weekDays(n);
    // This week: today and the six days before it (the server's day; a device's own is close to it).
    const std::int64_t weekStartDay = LocalDay(now) - 6;
    std::map<FactKey, HardFact> hard;
    std::map<FactKey, std::vector<std::int64_t>> hardTimes;
    std::vector<const CardSummary*> merged;
    // Each turn takes one child's cards for one fact, the range [i, j) of order, which the sort
    // has put side by side.
    for (std::size_t i = 0; i < order.size();) {
        const CardSummary& head = cards[order[i]];
        std::size_t j = i;
        while (j < order.size()) {
            const CardSummary& c = cards[order[j]];
            if (c.child != head.child || c.op != head.op || c.first != head.first || c.second != head.second)
                break;
            ++j;
        }
        // A card whose child index lies outside the list has nowhere to be counted, but i must
        // still pass its group or the loop would not end.
        if (head.child < 0 || static_cast<std::size_t>(head.child) >= n) {
            i = j;
            continue;
        }
        // Merge the devices' runs (each already in sequence order) by shown time.
        merged.clear();
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        // A run is a half-open range of order. Its start moves forward as the merge takes cards,
        // and a run whose ends meet is used up.
        for (std::size_t k = i; k < j;) {
            std::size_t e = k;
            while (e < j && cards[order[e]].device == cards[order[k]].device) ++e;
            runs.emplace_back(k, e);
            k = e;
        }
        // Takes the earliest card among the runs' heads until none is left. If device 1 has times
        // 100 then 50 and device 2 has 70, the result is 70, 100, 50: the 50 stays behind the 100
        // it followed. On equal times the lower device number goes first.
        for (;;) {
            std::size_t best = runs.size();
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (runs[r].first == runs[r].second) continue;
                if (best == runs.size() ||
                    cards[order[runs[r].first]].shownAt < cards[order[runs[best].first]].shownAt)
                    best = r;
            }
            if (best == runs.size()) break;
            merged.push_back(&cards[order[runs[best].first++]]);
        }

        const ChildInfo& child = v.children[static_cast<std::size_t>(head.child)];
        fact::Thresholds thresholds;
        thresholds.fluentUnderMillis = fact::FluentMillisOrDefault(child.fluencyMs);
        std::vector<fact::Meeting> recent;
        // Newest first, at most three: the state and the child's median rest on these, while
        // meetings and rightFirst count the whole history.
        for (auto it = merged.rbegin(); it != merged.rend() && recent.size() < 3; ++it) {
            recent.push_back({(*it)->rightFirst, (*it)->lastMs, LocalDay((*it)->shownAt)});
        }
        FactStanding s;
        s.state = fact::StateOf(recent, thresholds);
        s.meetings = static_cast<std::int32_t>(merged.size());
        for (const CardSummary* c : merged) s.rightFirst += c->rightFirst ? 1 : 0;
        s.medianMs = fact::MedianMillis(recent, thresholds);
        FactKey key{head.op, head.first, head.second};
        v.facts[static_cast<std::size_t>(head.child)][key] = s;

        // The entry is reached once for each child who met the fact, so the sums run over the
        // class and learning counts children, not cards.
        HardFact& h = hard[key];
        h.key = key;
        auto& times = hardTimes[key];
        for (const CardSummary* c : merged) times.push_back(c->lastMs);
        h.meetings += s.meetings;
        h.rightFirst += s.rightFirst;
        if (s.state == fact::State::Learning) ++h.learning;
        i = j;
    }

    for (const CardSummary& c : cards) {
        if (c.child < 0 || static_cast<std::size_t>(c.child) >= n) continue;
        auto ci = static_cast<std::size_t>(c.child);
        if (c.op >= 0 && c.op < 4) ++v.cardsByOp[static_cast<std::size_t>(c.op)];
        // For division the larger of divisor and quotient decides: 56 ÷ 7 gives 8, while 132 ÷ 11
        // gives 12 and raises maxTable. A zero divisor skips the division.
        const std::int32_t top = c.op == 3 ? std::max(c.second, c.second != 0 ? c.first / c.second : 0)
                                           : std::max(c.first, c.second);
        if (top > 10) v.maxTable = 12;
        v.lastShown[ci] = std::max(v.lastShown[ci], c.shownAt);
        if (LocalDay(c.shownAt) >= weekStartDay) {
            // The set holds a day once however many cards it had, so its size is the number of
            // days played.
            weekDays[ci].insert(LocalDay(c.shownAt));
            ++v.week[ci].cards;
            v.week[ci].millis += c.lastMs;
        }
    }
    for (std::size_t c = 0; c < n; ++c) v.week[c].days = static_cast<std::int32_t>(weekDays[c].size());

    // Hardest: facts met at least three times, the most often missed at the first answer first, then
    // the ones most children are still learning, then the slowest.
    for (auto& [key, h] : hard) {
        if (h.meetings < 3) continue;
        // Unlike a child's own median, this one covers every meeting by every listed child.
        h.medianMs = Median(std::move(hardTimes[key]));
        v.hardest.push_back(h);
    }
    // One miss in 4 against two in 10 gives products 10 and 8, so the first ranks higher. Ending
    // on the key, which is unique here, leaves no ties for std::sort to order arbitrarily.
    std::sort(v.hardest.begin(), v.hardest.end(), [](const HardFact& a, const HardFact& b) {
        // Compare miss shares without division: (m - r) / m.
        std::int64_t am = std::int64_t{a.meetings - a.rightFirst} * b.meetings;
        std::int64_t bm = std::int64_t{b.meetings - b.rightFirst} * a.meetings;
        if (am != bm) return am > bm;
        if (a.learning != b.learning) return a.learning > b.learning;
        if (a.medianMs != b.medianMs) return a.medianMs > b.medianMs;
        return a.key < b.key;
    });
    if (v.hardest.size() > hardestCount) v.hardest.resize(hardestCount);
    return v;
}

// An op outside 0 to 3 shows a question mark rather than indexing past the signs.
std::string FactText(const FactKey& key) {
    static const char* const kSigns[] = {"+", "\u2212", "\u00d7", "\u00f7"};
    auto [op, first, second] = key;
    const char* sign = op >= 0 && op < 4 ? kSigns[op] : "?";
    return std::to_string(first) + " " + sign + " " + std::to_string(second);
}

const char* StateName(fact::State s) {
    switch (s) {
        case fact::State::Fluent:
            return "fluent";
        case fact::State::Slow:
            return "slow";
        case fact::State::Learning:
            return "learning";
        default:
            return "not played";
    }
}

// Writes a row for each fact a child has met, so a child without cards does not appear.
std::string ClassCsv(const ClassView& view) {
    std::string out = "child_id,display_name,fact,op,first,second,state,meetings,right_first,median_ms\r\n";
    for (std::size_t c = 0; c < view.children.size(); ++c) {
        const ChildInfo& child = view.children[c];
        for (const auto& [key, s] : view.facts[c]) {
            auto [op, first, second] = key;
            // The fact goes through CsvField too, since a negative first operand would start it
            // with a minus sign.
            out += child.id + "," + CsvField(child.displayName.value_or("")) + "," + CsvField(FactText(key)) +
                   "," + std::to_string(op) + "," + std::to_string(first) + "," + std::to_string(second) +
                   "," + StateName(s.state) + "," + std::to_string(s.meetings) + "," +
                   std::to_string(s.rightFirst) + "," + std::to_string(s.medianMs) + "\r\n";
        }
    }
    return out;
}

}  // namespace server
