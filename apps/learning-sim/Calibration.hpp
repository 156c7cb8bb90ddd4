#pragma once
// The population checked against the literature before any scheduler is compared, with Burns's
// protocol written here (not through the game's builders):
//
//   day 0      every fact 1..10 x 1..10 once; right within 2 s counts as known (Burns's sort).
//   days 1-3   incremental rehearsal for 15 minutes (the upper end of the 10-15 minute sessions
//              of Burns's studies): one new fact among 8 known ones, U, U K1, U K1 K2 ... U K1..K8,
//              the known ones shuffled between passes; a new fact whose cycle is done joins the
//              known ones in front and the last known one leaves; then the next new fact.
//   days 2-4   at the start of the next day, each of the previous day's new facts once: retained
//              when right within 2 s.
//
// A learner's acquisition rate is its mean retained per session; Burns, Zaslofsky, Maki & Kwong
// (2016) found 4.05 new facts a day later, SD 0.71, among 55 third and fourth graders on x6, x7,
// x8. And counted answers must be slower by about 0.4 s per count (Groen & Parkman 1972): the slope
// of the counted answers' time over their counts on day 0.
#include <cstdint>
#include <string>

#include "Learner.hpp"

namespace sim {

struct CalibrationTargets {
    double retainedMean = 4.05;  // Burns et al. 2016
    double retainedSd = 0.71;    // Burns et al. 2016
    double secondsPerCount = 0.4;
    // How near a population must come: the mean within 10 %, the spread within half its value,
    // the counting slope within 0.05 s, and nine learners in ten able to take the protocol (8
    // known facts at day 0, as Burns's participants had).
    double meanTolerance = 0.405;
    double sdTolerance = 0.355;
    double slopeTolerance = 0.05;
    double minEligibleShare = 0.9;
};

struct CalibrationCheck {
    int learners = 0;
    double eligibleShare = 0.0;  // learners with 8 known facts on day 0
    double retainedMean = 0.0;   // over the eligible learners' acquisition rates
    double retainedSd = 0.0;
    double countSlope = 0.0;  // seconds per count
    bool calibrated = false;
};

/// Runs the protocol on `learners` learners of the population drawn from `seed`.
CalibrationCheck CheckPopulation(const ModelConstants& k, const Population& p, std::uint64_t seed,
                                 int learners, const CalibrationTargets& targets = {});

/// Searches a grid of h, the decay intercept's spread and the prior knowledge for the population
/// nearest the targets, printing each point; what the frozen population in Simulation.cpp came from.
Population CalibrateOnce(const ModelConstants& k, std::uint64_t seed, int learners, std::string& log);

}  // namespace sim
