#include "path/TodaySession.hpp"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <tuple>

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
    // Each game by its id, and whether any of its cards is among the meetings.
    std::map<learning::GameId, std::size_t> byId;
    for (std::size_t i = 0; i < games->size(); ++i) byId.emplace((*games)[i].id, i);
    std::vector<char> played(games->size(), 0);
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
                kind = g != byId.end() ? &(*games)[g->second].kind : &kNormal;
                if (g != byId.end()) played[g->second] = 1;
                previous = it->game;
            }
            met.push_back(Met{*it, *kind, learning::LocalDay(it->shownAt)});
        }
        view.recent.emplace(fact, std::move(recentFirst));
    }
    for (std::size_t i = 0; i < games->size(); ++i) {
        if (!played[i]) continue;
        const learning::GameRecord& g = (*games)[i];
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
    std::vector<std::tuple<std::int64_t, learning::LocalMillis, Fact>> due;  // due day, first met
    for (const auto& [fact, met] : view.facts) {
        const std::vector<learning::Meeting>& recent = view.recent.at(fact);
        const auto box = learning::BoxOf(recent, rules);
        if (!box) continue;
        if (learning::StateOf(recent, rules) != learning::FactState::Fluent)
            due.emplace_back(std::min(learning::DueDay(*box), met.back().day + 1),
                             met.front().meeting.shownAt, fact);
        else if (learning::IsDue(*box, input.today))
            due.emplace_back(learning::DueDay(*box), met.front().meeting.shownAt, fact);
    }
    // Equally overdue, the fact met first comes first: facts come back in the order they were
    // taught, yesterday's new facts before those the rest of yesterday only touched.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [day, firstMet, fact] : due) {
        if (plan.cards.size() >= budget / 3) break;
        plan.cards.push_back(Card(fact, CardRole::Review));
    }

    // New facts: the facts never met, in teaching order. A fact missed at its last meeting is not
    // taught again as new: it is not fluent, so it is due at every session day among the reviews,
    // and met again in the rest of the day.
    std::vector<Fact> candidates = ov.unseen;
    if (op == 0)
        std::stable_partition(candidates.begin(), candidates.end(),
                              [](const Fact& f) { return f.first + f.second <= 10; });
    plan.newFacts = std::min<int>(NewFacts(view, input.today), static_cast<int>(candidates.size()));

    // The known facts to rehearse among: those not yet fluent first, so that the rehearsal's known
    // cards also bring them on; the fluent ones after them. Each new fact is rehearsed among the
    // one taught before it and the next of these in turn, so the known cards go to many facts
    // rather than the same few again for every new fact.
    std::vector<Fact> pool = ov.known;
    Shuffle(pool, random);
    std::stable_partition(pool.begin(), pool.end(), [&](const Fact& f) {
        const auto it = view.recent.find(f);
        return it == view.recent.end() || learning::StateOf(it->second, rules) != learning::FactState::Fluent;
    });
    std::size_t next = 0;
    for (int i = 0; i < plan.newFacts; ++i) {
        const Fact& u = candidates[static_cast<std::size_t>(i)];
        std::vector<Fact> set;
        if (i > 0) set.push_back(candidates[static_cast<std::size_t>(i) - 1]);
        for (std::size_t tried = 0; set.size() < kKnownInRehearsal && tried < pool.size(); ++tried) {
            const Fact& k = pool[next++ % pool.size()];
            if (std::find(set.begin(), set.end(), k) == set.end()) set.push_back(k);
        }
        if (set.empty()) plan.cards.push_back(Card(u, CardRole::New));
        for (std::size_t pass = 1; pass <= set.size(); ++pass) {
            std::vector<Fact> knowns(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(pass));
            Shuffle(knowns, random);
            plan.cards.push_back(Card(u, CardRole::New));
            for (const Fact& k : knowns) plan.cards.push_back(Card(k, CardRole::Known));
        }
    }

    // The rest of the day: every fact of the operation met or known, today's new ones too, the one
    // met longest ago first (a fact known with its family at the warm-up and never met since
    // first, today's new facts last), round after round until the day is full. Every fact is met
    // again before any is met twice, so each fact's meetings lie as far apart as the day allows: a
    // fact fluent by the record still fades without meetings, and what is recalled the next day
    // rests on meetings spread out, not on many close together.
    std::vector<std::pair<learning::LocalMillis, Fact>> rest;
    std::vector<Fact> met = ov.learning;
    met.insert(met.end(), ov.known.begin(), ov.known.end());
    for (const Fact& f : met) {
        const auto it = view.recent.find(f);
        rest.emplace_back(it == view.recent.end() ? LLONG_MIN : it->second.front().shownAt, f);
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < plan.newFacts; ++i)
        rest.emplace_back(LLONG_MAX, candidates[static_cast<std::size_t>(i)]);
    while (!rest.empty() && plan.cards.size() < budget)
        for (const auto& [at, f] : rest) {
            if (plan.cards.size() >= budget) break;
            plan.cards.push_back(Card(f, CardRole::Rest));
        }
    return plan;
}

}  // namespace path
