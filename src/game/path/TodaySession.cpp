#include "path/TodaySession.hpp"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "learning/FactState.hpp"

namespace path {

namespace {

using learning::Fact;
using learning::GameKind;

learning::Fact FactOf(std::int32_t op, const std::pair<std::int32_t, std::int32_t>& f) {
    return Fact{f.first, static_cast<FlashCard::OperatorType>(op), f.second};
}
std::int32_t OpOf(const Fact& f) {
    return static_cast<std::int32_t>(f.op);
}
const rules::Family& FamilyOfFact(const Fact& f) {
    return rules::FamilyOf(OpOf(f), f.first, f.second);
}
std::int32_t MaxFactorOf(const learning::ProfileSettings& s) {
    return s.upToTwelve ? rules::kMaxFactorWithTwelve : rules::kMaxFactor;
}

// One meeting of a fact with what the path needs of its game.
struct Met {
    learning::Meeting meeting;
    GameKind kind = GameKind::Normal;
    std::int64_t day = 0;
};

// The profile's whole record, read once for a plan: every fact's meetings oldest first, and the
// facts each warm-up sampled.
struct RecordView {
    std::map<Fact, std::vector<Met>> facts;
    // The same meetings the most recent first, as the fact rule reads them.
    std::map<Fact, std::vector<learning::Meeting>> recent;
    // For each operation, the cards of its latest warm-up: fact, right and fast.
    std::map<std::int32_t, std::vector<std::pair<Fact, bool>>> lastPlacement;
    // The local days that had a Today game, oldest first.
    std::vector<std::int64_t> todayDays;
};

bool Fast(const learning::Meeting& m, const learning::FactRules& rules) {
    return m.rightFirstTime && learning::SecondsToMillis(m.seconds) < rules.slowFromMillis;
}

learning::Read<RecordView> ReadRecord(learning::RecordStore& store, const PlanInput& input) {
    // Every fact's whole history in one read; a game's cards are read only for the warm-ups, whose
    // order of samples matters. A session is planned many times over a child's record, and copying
    // every card of every game for each plan grows with every day played.
    RecordView view;
    const auto games = store.Games(input.profile);
    if (!games) return std::nullopt;
    auto histories = store.RecentMeetings(input.profile, INT_MAX);
    if (!histories) return std::nullopt;
    const learning::FactRules rules = learning::RulesFor(input.settings.fluencyMillis);
    std::map<learning::GameId, const learning::GameRecord*> byId;
    for (const learning::GameRecord& g : *games) byId.emplace(g.id, &g);
    std::vector<learning::GameId> played;
    for (auto& [fact, recentFirst] : *histories) {
        if (recentFirst.empty()) continue;
        std::vector<Met>& met = view.facts[fact];
        met.reserve(recentFirst.size());
        learning::GameId previous = 0;
        const GameKind* kind = nullptr;
        for (auto it = recentFirst.rbegin(); it != recentFirst.rend(); ++it) {
            // A fact's meetings come game by game: each game is looked up once.
            if (!kind || it->game != previous) {
                const auto g = byId.find(it->game);
                static constexpr GameKind kNormal = GameKind::Normal;
                kind = g != byId.end() ? &g->second->kind : &kNormal;
                previous = it->game;
                played.push_back(it->game);
            }
            met.push_back(Met{*it, *kind, learning::LocalDay(it->shownAt)});
        }
        view.recent.emplace(fact, std::move(recentFirst));
    }
    std::sort(played.begin(), played.end());
    played.erase(std::unique(played.begin(), played.end()), played.end());
    for (const learning::GameRecord& g : *games) {
        if (!std::binary_search(played.begin(), played.end(), g.id)) continue;
        const std::int64_t day = learning::LocalDay(g.startedAt);
        if (g.kind == GameKind::Today && (view.todayDays.empty() || view.todayDays.back() != day))
            view.todayDays.push_back(day);
        if (g.kind != GameKind::Placement) continue;
        const auto cards = store.Cards(g.id);
        if (!cards) return std::nullopt;
        std::map<std::int32_t, std::vector<std::pair<Fact, bool>>> sampled;
        for (const learning::CardRecord& c : *cards)
            sampled[OpOf(c.fact)].emplace_back(c.fact, Fast(learning::MeetingOf(c), rules));
        for (auto& [op, list] : sampled) view.lastPlacement[op] = std::move(list);
    }
    return view;
}

std::set<rules::FamilyId> FamiliesKnownAtPlacement(const RecordView& view, std::int32_t op) {
    std::map<rules::FamilyId, bool> all;
    if (auto it = view.lastPlacement.find(op); it != view.lastPlacement.end()) {
        for (const auto& [fact, fast] : it->second) {
            auto [entry, added] = all.emplace(FamilyOfFact(fact).id, fast);
            if (!added) entry->second = entry->second && fast;
        }
    }
    std::set<rules::FamilyId> known;
    for (const auto& [family, fast] : all)
        if (fast) known.insert(family);
    return known;
}

bool Known(const RecordView& view, const Fact& fact, const std::set<rules::FamilyId>& familiesKnown,
           const learning::FactRules& rules) {
    const auto it = view.facts.find(fact);
    if (it == view.facts.end() || it->second.empty()) return familiesKnown.count(FamilyOfFact(fact).id) > 0;
    const std::vector<Met>& met = it->second;
    if (!Fast(met.back().meeting, rules)) return false;
    // Met at the warm-up, or on a second day.
    for (const Met& m : met)
        if (m.kind == GameKind::Placement || m.day != met.front().day) return true;
    return false;
}

// The grid of an operation in teaching order; addition's facts within 10 before those within 20.
std::vector<Fact> Grid(std::int32_t op, const learning::ProfileSettings& settings) {
    std::vector<Fact> grid;
    for (const auto& f : rules::GridOf(op, MaxFactorOf(settings))) grid.push_back(FactOf(op, f));
    if (op == 0)
        std::stable_partition(grid.begin(), grid.end(),
                              [](const Fact& f) { return f.first + f.second <= 10; });
    return grid;
}

OperationView View(const RecordView& view, const PlanInput& input, std::int32_t op) {
    const learning::FactRules rules = learning::RulesFor(input.settings.fluencyMillis);
    OperationView out;
    out.op = op;
    out.placed = view.lastPlacement.count(op) > 0;
    const auto families = FamiliesKnownAtPlacement(view, op);
    const std::vector<Fact> grid = Grid(op, input.settings);
    out.gridSize = grid.size();
    for (const Fact& f : grid) {
        if (Known(view, f, families, rules))
            out.known.push_back(f);
        else if (view.facts.count(f))
            out.learning.push_back(f);
        else
            out.unseen.push_back(f);
    }
    return out;
}

std::int32_t ChooseOperation(const RecordView& view, const PlanInput& input) {
    if (input.op && *input.op >= 0 && *input.op <= 3) return *input.op;
    for (std::int32_t op = 0; op <= 3; ++op) {
        const OperationView v = View(view, input, op);
        if (!v.placed || v.known.size() * 10 < v.gridSize * 9) return op;
    }
    return 3;
}

int NewFacts(const RecordView& view, std::int64_t today) {
    int n = kFirstNewFacts;
    const auto& days = view.todayDays;
    for (std::size_t i = 0; i + 1 < days.size() && days[i + 1] <= today; ++i) {
        int right = 0, asked = 0;
        for (const auto& [fact, met] : view.facts) {
            // New on days[i]: first met in a Today game of that day.
            if (met.front().kind != GameKind::Today || met.front().day != days[i]) continue;
            const auto next =
                std::find_if(met.begin(), met.end(), [&](const Met& m) { return m.day > days[i]; });
            if (next == met.end()) continue;
            ++asked;
            right += next->meeting.rightFirstTime ? 1 : 0;
        }
        if (asked == 0) continue;
        if (right * 4 >= asked * 3)
            ++n;
        else if (right * 2 < asked)
            --n;
        n = std::clamp(n, kFewestNewFacts, kMostNewFacts);
    }
    return n;
}

template <class T>
void Shuffle(std::vector<T>& v, std::mt19937_64& random) {
    // By hand, so a plan is the same on every standard library.
    for (std::size_t i = v.size(); i > 1; --i) {
        const std::size_t j = static_cast<std::size_t>(random() % i);
        std::swap(v[i - 1], v[j]);
    }
}

PlannedCard Card(const Fact& f, CardRole role) {
    return PlannedCard{f, role, FamilyOfFact(f).id};
}

}  // namespace

SessionPlan PlanPlacement(std::int32_t op, const learning::ProfileSettings& settings,
                          std::mt19937_64& random) {
    SessionPlan plan;
    plan.placement = true;
    plan.op = op;
    struct Samples {
        std::vector<Fact> easier, harder;
    };
    std::vector<Samples> families;
    for (const rules::Family& family : rules::FamiliesOf(op)) {
        std::vector<Fact> facts;
        for (const auto& f : rules::FactsOf(family.id, MaxFactorOf(settings))) facts.push_back(FactOf(op, f));
        if (facts.empty()) continue;
        // Harder is a bigger answer (the bigger number for −, the bigger product for ÷).
        std::stable_sort(facts.begin(), facts.end(), [](const Fact& a, const Fact& b) {
            return std::max(a.first, a.second) + a.first + a.second <
                   std::max(b.first, b.second) + b.first + b.second;
        });
        const std::size_t half = (facts.size() + 1) / 2;
        Samples s;
        s.easier.push_back(facts[static_cast<std::size_t>(random() % half)]);
        if (facts.size() > 1)
            s.harder.push_back(facts[half + static_cast<std::size_t>(random() % (facts.size() - half))]);
        if (s.harder.size() == 1 && s.harder[0] == s.easier[0]) s.harder.clear();
        families.push_back(std::move(s));
    }
    // Every family once; the earliest families, the ones a child meets first, twice.
    std::size_t seconds = families.size() < static_cast<std::size_t>(kPlacementCards)
                              ? static_cast<std::size_t>(kPlacementCards) - families.size()
                              : 0;
    for (const Samples& s : families) {
        if (plan.cards.size() >= static_cast<std::size_t>(kPlacementCards)) break;
        plan.cards.push_back(Card(s.easier[0], CardRole::Placement));
        if (!s.harder.empty() && seconds > 0) {
            plan.cards.push_back(Card(s.harder[0], CardRole::Placement));
            --seconds;
        }
    }
    return plan;
}

void DropFamilyAfterMiss(std::vector<PlannedCard>& cards, std::size_t missed) {
    if (missed >= cards.size()) return;
    const rules::FamilyId family = cards[missed].family;
    cards.erase(std::remove_if(cards.begin() + static_cast<std::ptrdiff_t>(missed) + 1, cards.end(),
                               [&](const PlannedCard& c) {
                                   return c.role == CardRole::Placement && c.family == family;
                               }),
                cards.end());
}

learning::Read<OperationView> ViewOperation(learning::RecordStore& store, const PlanInput& input,
                                            std::int32_t op) {
    const auto view = ReadRecord(store, input);
    if (!view) return std::nullopt;
    return View(*view, input, op);
}

learning::Read<int> NewFactsFor(learning::RecordStore& store, const PlanInput& input) {
    const auto view = ReadRecord(store, input);
    if (!view) return std::nullopt;
    return NewFacts(*view, input.today);
}

learning::Read<DaySummary> SummariseDay(learning::RecordStore& store, const PlanInput& input) {
    const auto read = ReadRecord(store, input);
    const auto games = store.Games(input.profile);
    if (!read || !games) return std::nullopt;
    const learning::FactRules rules = learning::RulesFor(input.settings.fluencyMillis);
    DaySummary out;
    // Learnt: met today, not known before today, and right first time at its last meeting.
    RecordView before = *read;
    for (auto& [fact, met] : before.facts)
        met.erase(std::remove_if(met.begin(), met.end(), [&](const Met& m) { return m.day >= input.today; }),
                  met.end());
    std::erase_if(before.facts, [](const auto& entry) { return entry.second.empty(); });
    std::map<std::int32_t, std::set<rules::FamilyId>> knownFamilies;
    for (std::int32_t op = 0; op <= 3; ++op) knownFamilies[op] = FamiliesKnownAtPlacement(before, op);
    for (const auto& [fact, met] : read->facts) {
        if (learning::StateOf(read->recent.at(fact), rules) == learning::FactState::Fluent) ++out.factsFluent;
        if (met.back().day != input.today || !met.back().meeting.rightFirstTime) continue;
        if (!Known(before, fact, knownFamilies[OpOf(fact)], rules)) ++out.factsLearnt;
    }
    // Days since 1970-01-01, a Thursday: Monday starts the week.
    const std::int64_t monday = input.today - (input.today + 3) % 7;
    std::set<std::int64_t> days;
    std::int64_t millis = 0;
    for (const learning::GameRecord& g : *games) {
        const std::int64_t day = learning::LocalDay(g.startedAt);
        if (g.endedAt && day == input.today && *g.endedAt > g.startedAt) millis += *g.endedAt - g.startedAt;
    }
    for (const auto& [fact, met] : read->facts)
        for (const Met& m : met)
            if (m.day >= monday && m.day <= input.today) days.insert(m.day);
    out.daysThisWeek = static_cast<int>(days.size());
    out.minutes = static_cast<int>((millis + 30'000) / 60'000);
    return out;
}

SessionPlan PlanSession(learning::RecordStore& store, const PlanInput& input, std::mt19937_64& random) {
    const auto read = ReadRecord(store, input);
    if (!read) {
        SessionPlan none;
        none.unreadable = true;
        return none;
    }
    const RecordView& view = *read;
    const std::int32_t op = ChooseOperation(view, input);
    const OperationView ov = View(view, input, op);
    if (!ov.placed || input.settings.warmUpAgain) return PlanPlacement(op, input.settings, random);

    const learning::FactRules rules = learning::RulesFor(input.settings.fluencyMillis);
    SessionPlan plan;
    plan.op = op;
    const std::size_t budget = static_cast<std::size_t>(
        kCardsPerMinute * learning::SessionMinutesOrDefault(input.settings.sessionMinutes));

    // Reviews due today, of every operation, the longest overdue first; at most a third of the day.
    // A fact not yet fluent is due at every session day, whatever its box: the boxes' widening gaps
    // are for facts already fluent, and a fact still being learnt fades between them. All come the
    // longest overdue first (a fact not yet fluent is overdue from its box's day or the day after
    // its last meeting, whichever came first).
    std::vector<std::pair<std::int64_t, Fact>> due;
    for (const auto& [fact, met] : view.facts) {
        const std::vector<learning::Meeting>& recent = view.recent.at(fact);
        const auto box = learning::BoxOf(recent, rules);
        if (!box) continue;
        if (learning::StateOf(recent, rules) != learning::FactState::Fluent)
            due.emplace_back(std::min(learning::DueDay(*box), met.back().day + 1), fact);
        else if (learning::IsDue(*box, input.today))
            due.emplace_back(learning::DueDay(*box), fact);
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [day, fact] : due) {
        if (plan.cards.size() >= budget / 3) break;
        plan.cards.push_back(Card(fact, CardRole::Review));
    }

    // New facts: those missed at their last meeting first (taught again), then unseen ones in order.
    std::vector<Fact> candidates;
    for (const Fact& f : ov.learning) {
        const auto& met = view.facts.at(f);
        if (!met.back().meeting.rightFirstTime) candidates.push_back(f);
    }
    candidates.insert(candidates.end(), ov.unseen.begin(), ov.unseen.end());
    if (op == 0)
        std::stable_partition(candidates.begin(), candidates.end(),
                              [](const Fact& f) { return f.first + f.second <= 10; });
    plan.newFacts = std::min<int>(NewFacts(view, input.today), static_cast<int>(candidates.size()));

    // The widest window of known facts that lets every new fact's passes fit in what is left.
    const std::size_t left = budget > plan.cards.size() ? budget - plan.cards.size() : 0;
    std::size_t window = kMostKnownInRehearsal;
    const auto cost = [&](std::size_t w) {
        return static_cast<std::size_t>(plan.newFacts) * (w + w * (w + 1) / 2);
    };
    while (window > static_cast<std::size_t>(kFewestKnownInRehearsal) && cost(window) > left) --window;

    // The known facts to rehearse among: those not yet fluent first, so that the rehearsal's many
    // known cards also bring them to fluency; the fluent ones after them.
    std::vector<Fact> pool = ov.known;
    Shuffle(pool, random);
    std::stable_partition(pool.begin(), pool.end(), [&](const Fact& f) {
        const auto it = view.facts.find(f);
        return it == view.facts.end() ||
               learning::StateOf(view.recent.at(f), rules) != learning::FactState::Fluent;
    });
    for (int i = 0; i < plan.newFacts; ++i) {
        const Fact& u = candidates[static_cast<std::size_t>(i)];
        const std::size_t m = std::min(window, pool.size());
        if (m == 0) plan.cards.push_back(Card(u, CardRole::New));
        for (std::size_t pass = 1; pass <= m; ++pass) {
            std::vector<Fact> knowns(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(pass));
            Shuffle(knowns, random);
            plan.cards.push_back(Card(u, CardRole::New));
            for (const Fact& k : knowns) plan.cards.push_back(Card(k, CardRole::Known));
        }
        pool.insert(pool.begin(), u);
    }

    // The rest of the day: facts of the operation met and not yet fluent (still slow, learning, or
    // known but not yet fluent), the slowest first, then the fluent ones, the least recently met
    // first, round after round until the day is full: a fact fluent by the record still fades
    // without meetings, and a day never ends early for want of cards.
    std::set<Fact> taught(candidates.begin(), candidates.begin() + plan.newFacts);
    std::vector<std::pair<std::int64_t, Fact>> slow, fluent;
    std::vector<Fact> met = ov.learning;
    met.insert(met.end(), ov.known.begin(), ov.known.end());
    for (const Fact& f : met) {
        if (taught.count(f)) continue;
        const auto it = view.facts.find(f);
        if (it == view.facts.end()) {
            slow.emplace_back(0, f);  // known with its family at the warm-up, never met since
            continue;
        }
        const std::vector<learning::Meeting>& recent = view.recent.at(f);
        if (learning::StateOf(recent, rules) == learning::FactState::Fluent)
            fluent.emplace_back(-it->second.back().day, f);
        else
            slow.emplace_back(learning::MedianMillisLately(recent, rules), f);
    }
    std::stable_sort(slow.begin(), slow.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(fluent.begin(), fluent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    slow.insert(slow.end(), fluent.begin(), fluent.end());
    while (!slow.empty() && plan.cards.size() < budget)
        for (const auto& [ms, f] : slow) {
            if (plan.cards.size() >= budget) break;
            plan.cards.push_back(Card(f, CardRole::Rest));
        }
    return plan;
}

}  // namespace path
