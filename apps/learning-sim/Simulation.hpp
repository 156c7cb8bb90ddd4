#pragma once
// A simulated class: the same learners (common random numbers) meet every scheduler, one session of
// 10 minutes a day, until 90 of the 100 facts 1..10 x 1..10 (each order its own fact) are fluent, or
// 200 sessions; at least 20, so that every learner has a figure after 20. Then 30 days without play.
//
// Fluent is the model's truth: the probability that the fact, shown at the next day's session, is
// answered right within the player's fluency time (3 s) is at least 0.9. The record's rule (its
// state Fluent, from the meetings it stored) is reported beside it, with how often the two agree.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.hpp"
#include "Learner.hpp"
#include "Schedulers.hpp"

namespace sim {

/// Learners of the check against the literature, whatever the size of the class.
inline constexpr int kCheckLearners = 100;

/// The population's parameters as calibrated once (see CalibrateOnce) and frozen.
Population FrozenPopulation();

struct RunOptions {
    std::uint64_t seed = 1;
    int learners = 100;
    int sessionCap = 200;
    int minSessions = 20;
    double sessionMinutes = 10.0;
    double fluencyMillis = 3000.0;
    int retentionDays = 30;
};

/// What one learner did under one scheduler.
struct LearnerOutcome {
    std::optional<int> sessionsTo90;  // none: censored at the cap
    int fluentAtStart = 0;            // before the first session (what the learner brought)
    int fluentAfter20 = 0;
    int fluentAtEnd = 0;   // after the last session
    int retained = 0;      // of those, still fluent after the days without play
    double minutes = 0.0;  // played
    int agreeing = 0;      // facts on which truth and the record's rule agree (after 20 and at the end)
    int judged = 0;
    int recordFluentAfter20 = 0;
};

struct SchedulerResult {
    std::string name;
    std::vector<LearnerOutcome> learners;
    /// Median of the sessions to 90 %; none when the median is censored.
    std::optional<double> sessionsTo90;
    /// Its first and third quartiles, each none when censored.
    std::optional<double> sessionsTo90Q1, sessionsTo90Q3;
    double censoredShare = 0.0;
    double fluentAtStart = 0.0;        // median
    double fluentAfter20 = 0.0;        // median
    double recordFluentAfter20 = 0.0;  // median, the record's rule
    double retained30d = 0.0;          // facts still fluent / facts fluent at the end, over all learners
    double retainedPerMinute = 0.0;    // facts still fluent after the days without play per minute played
    double minutes = 0.0;              // mean
    double agreement = 0.0;            // share of judged facts
};

/// Makes the schedulers of one learner: the same seed for the same learner whatever the scheduler.
using SchedulerFactory = std::function<std::unique_ptr<Scheduler>(std::uint64_t seed)>;

/// The schedulers compared, in the order they are reported.
std::vector<std::pair<std::string, SchedulerFactory>> Schedulers();

LearnerOutcome RunLearner(const ModelConstants& k, const Population& p, const RunOptions& options,
                          int learner, Scheduler& scheduler, std::uint64_t learnerSeed);

SchedulerResult RunScheduler(const ModelConstants& k, const Population& p, const RunOptions& options,
                             const std::string& name, const SchedulerFactory& make);

/// The warm-up against children who know x2, x5 and x10 and nothing of the later families: each
/// plays the warm-up of multiplication, and is placed past those families when the path then knows
/// every fact of them (none of them is left to teach as new).
struct PlacementCheck {
    int children = 0;
    int placedPast = 0;  // of them
    int mostCards = 0;   // the longest warm-up played
    bool met = false;    // every child placed past them, in at most 18 cards
};
inline constexpr int kPlacementChildren = 20;
PlacementCheck CheckPlacement(const ModelConstants& k, const Population& p, std::uint64_t seed, int children);

struct Report {
    Population population;
    CalibrationCheck check;
    PlacementCheck placement;
    RunOptions options;
    std::vector<SchedulerResult> schedulers;
};

/// The whole run: the check, then (for a calibrated population only) every scheduler.
Report Run(const RunOptions& options);

/// Today's practice against the other two, when all three ran.
struct Goals {
    std::optional<double> overFreePlay, overPractise;  // sessions to 90 %; none: censored
    bool sessionsMet = false;                          // at most 0.5x free play and 0.75x practise
    bool retentionMet = false;                         // 30-day retention at least free play's
};
std::optional<Goals> GoalsOf(const Report& report);

std::string ToJson(const Report& report);
std::string ParametersText(const ModelConstants& k, const Population& p, const CalibrationCheck& check);
std::string TableText(const Report& report);
/// One line: the placement check and whether its goal is met.
std::string PlacementText(const PlacementCheck& placement);

}  // namespace sim
