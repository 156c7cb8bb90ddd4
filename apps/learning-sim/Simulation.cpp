/*
 * Runs every scheduler on the same set of simulated learners and turns the results into goals,
 * JSON and text. Run first checks the population and the warm-up, and stops there when the
 * population is not calibrated; otherwise each learner plays day after day against a store of its
 * own. After each session the learner's fluent facts are counted from the model itself, and at one
 * or two points compared with what the record's rule says. The outcomes are then reduced to
 * medians, quartiles, means and pooled shares, from which the goals are judged.
 */
#include "Simulation.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "IndexedStore.hpp"
#include "learning/FactState.hpp"
#include "path/TodaySession.hpp"
#include "rules/Families.hpp"

namespace sim {

Population FrozenPopulation() {
    // Found by CalibrateOnce (learning-sim --calibrate, seed 1, 100 learners) and frozen here; the
    // schedulers were not run while it was chosen.
    Population p;
    // Only h differs from the defaults in Population, 0.002 against 0.025; the other three repeat
    // them, so a change of those defaults does not move the frozen values. At this h a day of
    // 86,400 s counts as 172.8 psychological seconds.
    p.h = 0.002;
    p.aSd = 0.04;
    p.knowledgeMean = 0.7;
    p.knowledgeSpread = 0.2;
    return p;
}

// The names are keys as well as labels: GoalsOf looks up these exact strings, and renaming one
// leaves the report without goals. The order here is the order of the report's rows.
std::vector<std::pair<std::string, SchedulerFactory>> Schedulers() {
    return {
        {"free play", [](std::uint64_t seed) { return std::make_unique<FreePlay>(seed); }},
        {"practise", [](std::uint64_t seed) { return std::make_unique<Practise>(seed); }},
        {"today", [](std::uint64_t seed) { return std::make_unique<Today>(seed); }},
    };
}

namespace {

constexpr double kFluentP = 0.9;
constexpr int kFacts = 100;

/// Which of the facts 1..10 x 1..10 are fluent now, by the model's truth.
std::vector<bool> TrulyFluent(const Learner& child, double millis) {
    std::vector<bool> fluent;
    fluent.reserve(kFacts);
    // Row by row, so fact f x g lands at (f - 1) * 10 + g - 1: 7 x 8 is entry 67. RecordFluent
    // computes the same index, and Agreeing compares the two entry by entry.
    for (int f = 1; f <= 10; ++f)
        for (int g = 1; g <= 10; ++g) fluent.push_back(child.PRightWithin(f, g, millis) >= kFluentP);
    return fluent;
}

int Count(const std::vector<bool>& v) {
    return static_cast<int>(std::count(v.begin(), v.end(), true));
}

/// Which of the facts the record's rule calls fluent, from the meetings the record stored.
std::vector<bool> RecordFluent(learning::RecordStore& store, learning::ProfileId profile) {
    // A fact the record does not return stays false, so never met counts as not fluent.
    std::vector<bool> fluent(kFacts, false);
    const auto recent = store.RecentMeetings(profile, learning::kFactRules.meetingsJudged);
    if (!recent) throw std::runtime_error("the simulated record could not be read");
    for (const auto& [fact, meetings] : *recent) {
        // Free play also deals n x 0, n x 11 and n x 12, which have no place in the square.
        // Without this test 3 x 0 would be written to entry 19, which belongs to 2 x 10, and 10 x
        // 12 to entry 101, past the end.
        if (fact.op != FlashCard::OperatorType::multiply || fact.first < 1 || fact.first > 10 ||
            fact.second < 1 || fact.second > 10)
            continue;
        fluent[static_cast<std::size_t>((fact.first - 1) * 10 + fact.second - 1)] =
            learning::StateOf(meetings) == learning::FactState::Fluent;
    }
    return fluent;
}

int Agreeing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] == b[i] ? 1 : 0;
    return n;
}

/// The q-quantile (0.25, 0.5, 0.75) by linear interpolation between order statistics.
double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // The smallest value sits at position 0 and the largest at n - 1. For 10, 20, 30, 40 and q =
    // 0.25 the position is 0.75, giving 10 + 0.75 * 10 = 17.5. With a single value low is already
    // the last entry, and the min keeps high from running past it.
    const double at = q * static_cast<double>(v.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    const std::size_t high = std::min(low + 1, v.size() - 1);
    return v[low] + (at - static_cast<double>(low)) * (v[high] - v[low]);
}

double Median(std::vector<double> v) {
    return Quantile(std::move(v), 0.5);
}

}  // namespace

// Plays one learner through one scheduler, then waits out the retention time. A session's result
// is what is still fluent at the next day's start, not straight after play, so recall that fades
// overnight does not count. The store is made here and ends with the call, so no record passes
// between learners.
LearnerOutcome RunLearner(const ModelConstants& k, const Population& p, const RunOptions& options,
                          int /*learner*/, Scheduler& scheduler, std::uint64_t learnerSeed) {
    Learner child(k, p, learnerSeed);
    IndexedStore store;
    const std::optional<learning::ProfileId> profile = store.AddProfile("Learner");
    if (!profile) throw std::runtime_error("the simulated record refused its profile");
    Player player(child, store, *profile, options.sessionMinutes * 60.0);
    scheduler.Prepare(player);

    LearnerOutcome out;
    out.fluentAtStart = Count(TrulyFluent(child, options.fluencyMillis));
    std::vector<bool> fluent;
    int last = 0;
    for (int s = 1; s <= options.sessionCap; ++s) {
        // Session s is played on day s - 1. Resting until day s below brings the clock to the next
        // session's start, so the StartSession that follows adds no further rest, and the judging
        // in between leaves no trace in the learner's memory.
        player.StartSession(s - 1);
        scheduler.Session(player);
        player.RestUntil(s);  // judged at the next day's session
        fluent = TrulyFluent(child, options.fluencyMillis);
        const int n = Count(fluent);
        if (s == options.minSessions) {
            out.fluentAfter20 = n;
            const std::vector<bool> record = RecordFluent(store, *profile);
            out.recordFluentAfter20 = Count(record);
            out.agreeing += Agreeing(fluent, record);
            out.judged += kFacts;
        }
        // Whole numbers avoid rounding at the border: 90 facts give 900 >= 900 and pass, 89 give
        // 890 and do not. The first such session is kept, even if the count falls below 90 later.
        if (!out.sessionsTo90 && n * 10 >= kFacts * 9) out.sessionsTo90 = s;
        last = s;
        // Reaching 90 early does not end the run before minSessions, so the figures above get
        // taken. With minSessions at 20, a learner there by session 12 stops after 20, one there
        // at session 35 stops after 35, and one who never gets there plays on to sessionCap.
        if (s >= options.minSessions && out.sessionsTo90) break;
    }
    out.fluentAtEnd = Count(fluent);
    // Compares model and record once more at the end, unless the end is the session already
    // compared in the loop, which would count the same facts twice.
    if (last != options.minSessions) {
        out.agreeing += Agreeing(fluent, RecordFluent(store, *profile));
        out.judged += kFacts;
    }
    out.minutes = player.SecondsPlayed() / 60.0;
    // Retention is counted from the day of the last session, last - 1: after 20 sessions and 30
    // days that is day 49. The clock already stands at day last, so retentionDays must be at least
    // 1 or RestUntil throws.
    player.RestUntil(last - 1 + options.retentionDays);
    const std::vector<bool> later = TrulyFluent(child, options.fluencyMillis);
    for (std::size_t i = 0; i < later.size(); ++i) out.retained += fluent[i] && later[i] ? 1 : 0;
    return out;
}

SchedulerResult RunScheduler(const ModelConstants& k, const Population& p, const RunOptions& options,
                             const std::string& name, const SchedulerFactory& make) {
    SchedulerResult r;
    r.name = name;
    for (int i = 0; i < options.learners; ++i) {
        // Common random numbers: learner i and its decks come from the same streams whatever the
        // scheduler.
        const std::uint64_t learnerSeed = StreamSeed(options.seed, 1'000'000 + static_cast<std::uint64_t>(i));
        // Each learner gets a new scheduler, because a scheduler can carry state from session to
        // session: its random stream and, for Practise, the rounds of one profile.
        const std::unique_ptr<Scheduler> scheduler =
            make(StreamSeed(options.seed, 2'000'000 + static_cast<std::uint64_t>(i)));
        r.learners.push_back(RunLearner(k, p, options, i, *scheduler, learnerSeed));
    }
    std::vector<double> sessions, after20, recordAfter20, atStart;
    int censored = 0, fluentAtEnd = 0, retained = 0, agreeing = 0, judged = 0;
    double perMinute = 0.0, minutes = 0.0;
    for (const LearnerOutcome& o : r.learners) {
        // A learner who never reached 90 enters as one more than the cap, so it sorts behind
        // everyone who did: with a cap of 60 it counts as 61.
        sessions.push_back(o.sessionsTo90 ? *o.sessionsTo90 : options.sessionCap + 1.0);
        censored += o.sessionsTo90 ? 0 : 1;
        after20.push_back(o.fluentAfter20);
        atStart.push_back(o.fluentAtStart);
        recordAfter20.push_back(o.recordFluentAfter20);
        fluentAtEnd += o.fluentAtEnd;
        retained += o.retained;
        agreeing += o.agreeing;
        judged += o.judged;
        minutes += o.minutes;
        // The rate is taken per learner and averaged below, so each learner weighs the same
        // however long it played; one with no time played adds 0.
        perMinute += o.minutes > 0.0 ? o.retained / o.minutes : 0.0;
    }
    const double n = std::max<double>(1.0, static_cast<double>(r.learners.size()));
    // An order statistic that falls among the censored learners is itself censored; the
    // interpolation between a finite one and a censored one is too.
    auto uncensored = [&](double q) -> std::optional<double> {
        const double v = Quantile(sessions, q);
        return v <= options.sessionCap ? std::optional<double>(v) : std::nullopt;
    };
    r.sessionsTo90 = uncensored(0.5);
    r.sessionsTo90Q1 = uncensored(0.25);
    r.sessionsTo90Q3 = uncensored(0.75);
    r.fluentAtStart = Median(atStart);
    r.censoredShare = censored / n;
    r.fluentAfter20 = Median(after20);
    r.recordFluentAfter20 = Median(recordAfter20);
    // Pooled over all learners, so one with more fluent facts weighs more: 90 kept of 100 and 10
    // of 20 give 100 / 120 = 0.83, where the mean of the two shares would be 0.70.
    r.retained30d = fluentAtEnd > 0 ? static_cast<double>(retained) / fluentAtEnd : 0.0;
    r.retainedPerMinute = perMinute / n;
    r.minutes = minutes / n;
    r.agreement = judged > 0 ? static_cast<double>(agreeing) / judged : 0.0;
    return r;
}

// Gives each child a memory of three families only, plays the first warm-up through the same
// PlayPlan as the Today scheduler, and then reads from the record whether every fact of those
// families counts as known. The check passes only if that holds for each child and no warm-up went
// over the card limit.
PlacementCheck CheckPlacement(const ModelConstants& k, const Population& p, std::uint64_t seed,
                              int children) {
    using rules::FamilyId;
    // Known well: above the simulator's own fluent (0.9), so that a warm-up of six samples of these
    // families shows them all fast for most such children.
    constexpr double kKnownP = 0.98, kFluencyMillis = 3000.0;
    constexpr std::int32_t kMultiply = static_cast<std::int32_t>(FlashCard::OperatorType::multiply);
    const FamilyId knownFamilies[] = {FamilyId::MulTwo, FamilyId::MulFive, FamilyId::MulTen};
    PlacementCheck out;
    out.children = children;
    out.met = children > 0;
    for (int i = 0; i < children; ++i) {
        // What this child brings from earlier schooling: every fact of x2, x5 and x10, both orders,
        // known well (each recalled within the fluency time with probability kKnownP the next day),
        // and nothing else. Schooled as the learner's own earlier schooling is, three meetings of
        // each fact a day, day after day until they are known so (at most 100 days).
        Population none = p;
        // Mean and spread both go to zero, so that the learner's own drawn schooling adds nothing
        // to the families taught below.
        none.knowledgeMean = 0.0;
        none.knowledgeSpread = 0.0;
        Learner child(k, none, StreamSeed(seed, 3'000'000 + static_cast<std::uint64_t>(i)));
        std::vector<std::pair<std::int32_t, std::int32_t>> known;
        for (FamilyId family : knownFamilies)
            for (const auto& f : rules::FactsOf(family, rules::kMaxFactor)) known.push_back(f);
        const auto knownWell = [&] {
            return std::all_of(known.begin(), known.end(), [&](const auto& f) {
                return child.PRightWithin(f.first, f.second, kFluencyMillis) >= kKnownP;
            });
        };
        // The day == 0 test makes sure of one day's schooling before the first look. Since each
        // pass ends with a day's rest, knownWell sees the facts as they stand a day after the last
        // meetings, which is also how the warm-up finds them.
        for (int day = 0; day < 100 && (day == 0 || !knownWell()); ++day) {
            for (int rep = 0; rep < 3; ++rep) {
                for (const auto& [first, second] : known) {
                    child.Meet(first, second);
                    child.Elapse(0.1);
                }
                child.Elapse(60.0);
            }
            child.Rest(86'400.0);
        }
        IndexedStore store;
        const std::optional<learning::ProfileId> profile = store.AddProfile("Learner");
        if (!profile) throw std::runtime_error("the simulated record refused its profile");
        Player player(child, store, *profile);
        Today(0).Prepare(player);
        player.StartSession(0);
        path::PlanInput input;
        input.profile = *profile;
        input.today = player.Today();
        input.settings = store.Settings(*profile).value_or(learning::ProfileSettings{});
        input.op = kMultiply;
        std::mt19937_64 random(StreamSeed(seed, 4'000'000 + static_cast<std::uint64_t>(i)));
        path::SessionPlan plan = path::PlanSession(store, input, random);
        if (!plan.placement) throw std::logic_error("a new player's first session was not its warm-up");
        out.mostCards = std::max(out.mostCards, PlayPlan(player, plan));
        const learning::Read<path::OperationView> view = path::ViewOperation(store, input, kMultiply);
        if (!view) throw std::runtime_error("the simulated record could not be read");
        bool past = view->placed;
        for (FamilyId family : knownFamilies)
            for (const auto& [first, second] : rules::FactsOf(family, rules::kMaxFactor))
                past = past && std::find(view->known.begin(), view->known.end(),
                                         learning::Fact{first, FlashCard::OperatorType::multiply, second}) !=
                                   view->known.end();
        out.placedPast += past ? 1 : 0;
    }
    out.met = out.met && out.placedPast == children && out.mostCards <= path::kPlacementCards;
    return out;
}

Report Run(const RunOptions& options) {
    Report report;
    report.options = options;
    report.population = FrozenPopulation();
    const ModelConstants k;
    // The check runs on learners of its own, apart from those the schedulers meet.
    report.check = CheckPopulation(k, report.population, StreamSeed(options.seed, 7), kCheckLearners);
    report.placement = CheckPlacement(k, report.population, StreamSeed(options.seed, 8), kPlacementChildren);
    // Without calibration the scheduler list stays empty, and GoalsOf then returns none, so
    // neither the JSON nor the table shows goals. The placement result is in the report either
    // way.
    if (!report.check.calibrated) return report;
    for (const auto& [name, make] : Schedulers())
        report.schedulers.push_back(RunScheduler(k, report.population, options, name, make));
    return report;
}

namespace {

const SchedulerResult* Find(const Report& report, const std::string& name) {
    for (const SchedulerResult& s : report.schedulers)
        if (s.name == name) return &s;
    return nullptr;
}

/// Today's sessions to 90 % over another's: none when either median is censored.
std::optional<double> Ratio(const SchedulerResult& today, const SchedulerResult& other) {
    if (!today.sessionsTo90 || !other.sessionsTo90 || *other.sessionsTo90 <= 0.0) return std::nullopt;
    return *today.sessionsTo90 / *other.sessionsTo90;
}

}  // namespace

std::optional<Goals> GoalsOf(const Report& report) {
    const SchedulerResult* today = Find(report, "today");
    const SchedulerResult* freePlay = Find(report, "free play");
    const SchedulerResult* practise = Find(report, "practise");
    if (!today || !freePlay || !practise) return std::nullopt;
    Goals g;
    g.overFreePlay = Ratio(*today, *freePlay);
    g.overPractise = Ratio(*today, *practise);
    // Against a censored median the ratio is unknown; Today then has to reach 90 % itself, within
    // 100 sessions.
    const bool todayWithin100 = today->sessionsTo90 && *today->sessionsTo90 <= 100.0;
    auto met = [&](const std::optional<double>& ratio, const SchedulerResult& other, double at) {
        // A known ratio decides alone: 60 sessions against 100 is 0.60, which misses 0.5 but meets
        // 0.75. With none, the goal is met only if the other median is censored and Today's is at
        // most 100; a censored median for Today therefore fails both.
        return ratio ? *ratio <= at : (todayWithin100 && !other.sessionsTo90);
    };
    g.sessionsMet = met(g.overFreePlay, *freePlay, 0.5) && met(g.overPractise, *practise, 0.75);
    g.retentionMet = today->retained30d >= freePlay->retained30d;
    return g;
}

std::string ToJson(const Report& report) {
    // Run simulates with default constants and does not store them in the report, so a default
    // object here gives the values it used. If Run is changed to take others, they have to reach
    // this function too.
    const ModelConstants k;
    nlohmann::ordered_json j;
    j["seed"] = report.options.seed;
    j["learners"] = report.options.learners;
    j["session_minutes"] = report.options.sessionMinutes;
    j["session_cap"] = report.options.sessionCap;
    j["fluency_millis"] = report.options.fluencyMillis;
    j["parameters"] = {{"c", k.c},
                       {"a_mean", k.aMean},
                       {"tau", k.tau},
                       {"s", k.s},
                       {"F", k.F},
                       {"read_and_type_s", k.readAndType},
                       {"seconds_per_count", k.secondsPerCount},
                       {"count_start_s", k.countStart},
                       {"slip_per_count", k.slipPerCount},
                       {"h", report.population.h},
                       {"a_sd", report.population.aSd},
                       {"knowledge_mean", report.population.knowledgeMean},
                       {"knowledge_spread", report.population.knowledgeSpread},
                       {"card_overhead_s", Player::kCardOverheadSeconds}};
    j["checks"] = {{"learners", report.check.learners},
                   {"eligible_share", report.check.eligibleShare},
                   {"retained_per_session", report.check.retainedMean},
                   {"retained_sd", report.check.retainedSd},
                   {"seconds_per_count", report.check.countSlope}};
    j["calibrated"] = report.check.calibrated;
    j["placement"] = {{"children", report.placement.children},
                      {"placed_past_x2_x5_x10", report.placement.placedPast},
                      {"most_cards", report.placement.mostCards},
                      {"goal_met", report.placement.met}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SchedulerResult& s : report.schedulers) {
        nlohmann::ordered_json e;
        e["name"] = s.name;
        // A censored median is written as null, while the goal ratios further down use the string
        // censored, so a reader has to accept both forms.
        e["sessions_to_90"] =
            s.sessionsTo90 ? nlohmann::ordered_json(*s.sessionsTo90) : nlohmann::ordered_json();
        e["sessions_to_90_censored"] = !s.sessionsTo90.has_value();
        auto orNull = [](const std::optional<double>& v) {
            return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json();
        };
        e["sessions_to_90_quartiles"] = {orNull(s.sessionsTo90Q1), orNull(s.sessionsTo90Q3)};
        e["censored_share"] = s.censoredShare;
        e["fluent_at_start"] = s.fluentAtStart;
        e["fluent_after_20"] = s.fluentAfter20;
        e["record_fluent_after_20"] = s.recordFluentAfter20;
        e["record_agreement"] = s.agreement;
        e["retained_30d"] = s.retained30d;
        e["retained_per_minute"] = s.retainedPerMinute;
        e["minutes_played"] = s.minutes;
        list.push_back(e);
    }
    j["schedulers"] = list;
    if (const std::optional<Goals> g = GoalsOf(report)) {
        auto ratio = [](const std::optional<double>& r) {
            return r ? nlohmann::ordered_json(*r) : nlohmann::ordered_json("censored");
        };
        j["goals"] = {{"today_over_free_play", ratio(g->overFreePlay)},
                      {"today_over_practise", ratio(g->overPractise)},
                      {"sessions_goal_met", g->sessionsMet},
                      {"retention_goal_met", g->retentionMet}};
    }
    return j.dump(2);
}

std::string ParametersText(const ModelConstants& k, const Population& p, const CalibrationCheck& check) {
    char text[1024];
    // snprintf cuts text that does not fit the 1024 bytes, so a longer message needs a larger
    // buffer. The arguments must keep the order and types of the format's placeholders.
    std::snprintf(
        text, sizeof text,
        "Frozen parameters: c %.3f, a %.3f (sd %.3f), tau %.2f, s %.2f, F %.2f s, h %.4f, reading and "
        "typing %.2f s, %.2f s per count (start %.2f s, slip %.2f a count), prior knowledge %.2f +- %.2f, "
        "%.1f s between cards\n"
        "Check against Burns et al. 2016 (%d learners): %.0f %% take the protocol, %.2f new facts "
        "retained a day later per session (sd %.2f; literature 4.05, sd 0.71); counting %.3f s per count "
        "(literature 0.4): %s\n",
        k.c, k.aMean, p.aSd, k.tau, k.s, k.F, p.h, k.readAndType, k.secondsPerCount, k.countStart,
        k.slipPerCount, p.knowledgeMean, p.knowledgeSpread, Player::kCardOverheadSeconds, check.learners,
        100.0 * check.eligibleShare, check.retainedMean, check.retainedSd, check.countSlope,
        check.calibrated ? "calibrated" : "NOT calibrated, the schedulers are not compared");
    return text;
}

std::string PlacementText(const PlacementCheck& placement) {
    char line[256];
    std::snprintf(
        line, sizeof line,
        "Placement: %d of %d children who know x2, x5 and x10 placed past them, the longest warm-up "
        "%d cards (goal: all, in at most %d): %s\n",
        placement.placedPast, placement.children, placement.mostCards, path::kPlacementCards,
        placement.met ? "met" : "NOT met");
    return line;
}

std::string TableText(const Report& report) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%-10s %14s %9s %16s %13s %14s %8s %10s\n", "scheduler",
                  "sessions to 90", "censored", "fluent after 20", "retained 30d", "retained/min", "minutes",
                  "agreement");
    out += line;
    for (const SchedulerResult& s : report.schedulers) {
        char sessions[32];
        if (s.sessionsTo90)
            std::snprintf(sessions, sizeof sessions, "%.1f", *s.sessionsTo90);
        else
            std::snprintf(sessions, sizeof sessions, "> %d", report.options.sessionCap);
        char after20[32];
        std::snprintf(after20, sizeof after20, "%.1f (%.1f)", s.fluentAfter20, s.recordFluentAfter20);
        // Widths match the heading once the percent sign is counted: %8.0f%% fills the 9 columns
        // of censored, %12.1f%% the 13 of retained 30d. A change to one of the two formats needs
        // the same change in the other.
        std::snprintf(line, sizeof line, "%-10s %14s %8.0f%% %16s %12.1f%% %14.3f %8.0f %9.1f%%\n",
                      s.name.c_str(), sessions, 100.0 * s.censoredShare, after20, 100.0 * s.retained30d,
                      s.retainedPerMinute, s.minutes, 100.0 * s.agreement);
        out += line;
    }
    out +=
        "(fluent after 20: the model's truth, in brackets the record's rule; agreement: share of facts on "
        "which the two agree)\n";
    if (const std::optional<Goals> g = GoalsOf(report)) {
        auto ratio = [](const std::optional<double>& r) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", r.value_or(0.0));
            return r ? std::string(text) : std::string("censored");
        };
        // GoalsOf returned a value, so today and free play are both in the report and the two Find
        // results below are not null.
        std::snprintf(
            line, sizeof line,
            "Sessions to 90 %%: today / free play %s (goal at most 0.5), today / practise %s (goal at "
            "most 0.75): %s\n30-day retention: today %.1f %%, free play %.1f %%: %s\n",
            ratio(g->overFreePlay).c_str(), ratio(g->overPractise).c_str(),
            g->sessionsMet ? "met" : "NOT met", 100.0 * Find(report, "today")->retained30d,
            100.0 * Find(report, "free play")->retained30d, g->retentionMet ? "met" : "NOT met");
        out += line;
    }
    return out;
}

}  // namespace sim
