/*
 * Plays simulated learners through a day of sorting, three days of rehearsal and next-day tests,
 * then measures how many new facts they keep and what each count adds to an answer's time.
 * CheckPopulation gives each learner a Protocol, which keeps the learner's time and the session
 * clock in step, and compares the totals with the targets. CalibrateOnce repeats that check over a
 * grid of populations and returns the cheapest.
 */
#include "Calibration.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <utility>
#include <vector>

namespace sim {

namespace {

constexpr double kKnownSeconds = 2.0;        // Burns's sort: right within 2 s is known
constexpr double kSessionSeconds = 15 * 60;  // an incremental rehearsal session
constexpr double kCardOverhead = 2.0;        // as in the game (Player::kCardOverheadSeconds)
constexpr int kKnownInSet = 8;
constexpr int kSessions = 3;

struct Fact {
    int first, second;
};

template <class T>
void Shuffle(std::vector<T>& v, Draws& draws) {
    // Fisher-Yates from the back. It goes through Draws because std::shuffle may order differently
    // in each standard library, and a seed must give the same run everywhere.
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<std::size_t>(draws.Below(static_cast<std::int32_t>(i)))]);
}

struct Protocol {
    Learner learner;
    Draws draws;
    double clock = 0.0;  // real seconds since day 0's start

    // Asking is itself a meeting: it lays down a trace and moves the time on. A miss corrected on
    // a later try is not known, however quick.
    bool Known(const Fact& f) {
        const Answer a = learner.Play(f.first, f.second, true);
        Pause(a.seconds);
        return a.tries.size() == 1 && a.seconds <= kKnownSeconds;
    }
    // Learner::Play has already moved the learner's time to the answer, so only the overhead is
    // passed on, while the clock needs both: an answer of 1.5 s moves it by 3.5 s.
    void Pause(double answerSeconds) {
        learner.Elapse(kCardOverhead);
        clock += answerSeconds + kCardOverhead;
    }
    void RestUntilDay(int day) {
        const double start = day * 86400.0;
        learner.Rest(start - clock);
        clock = start;
    }
};

}  // namespace

CalibrationCheck CheckPopulation(const ModelConstants& k, const Population& p, std::uint64_t seed,
                                 int learners, const CalibrationTargets& targets) {
    CalibrationCheck check;
    check.learners = learners;
    std::vector<double> rates;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int counted = 0;
    for (int i = 0; i < learners; ++i) {
        // Streams 2i and 2i+1 belong to learner i (learner 3 has 6 and 7), so its numbers do not
        // depend on how many learners are run.
        Protocol run{Learner(k, p, StreamSeed(seed, 2 * static_cast<std::uint64_t>(i))),
                     Draws(StreamSeed(seed, 2 * static_cast<std::uint64_t>(i) + 1))};
        std::vector<Fact> all;
        for (int f = 1; f <= 10; ++f)
            for (int g = 1; g <= 10; ++g) all.push_back({f, g});
        Shuffle(all, run.draws);
        std::vector<Fact> known, unknown;
        for (const Fact& f : all) {
            const Answer a = run.learner.Play(f.first, f.second, true);
            run.Pause(a.seconds);
            // Only the first try enters the regression, since a later try's seconds include those
            // of the tries before it.
            if (!a.retrieved) {
                const double x = a.counts, y = a.tries.front().seconds;
                sx += x, sy += y, sxx += x * x, sxy += x * y;
                ++counted;
            }
            (a.tries.size() == 1 && a.seconds <= kKnownSeconds ? known : unknown).push_back(f);
        }
        if (static_cast<int>(known.size()) < kKnownInSet) continue;
        known.resize(kKnownInSet);
        std::size_t nextNew = 0;
        int retained = 0;
        std::vector<Fact> yesterday;
        // Day 4 only tests day 3's facts. Testing comes before the session's end is set, so it
        // uses none of the 15 minutes.
        for (int day = 1; day <= kSessions + 1; ++day) {
            run.RestUntilDay(day);
            for (const Fact& f : yesterday) retained += run.Known(f) ? 1 : 0;
            yesterday.clear();
            if (day > kSessions) break;
            const double end = run.clock + kSessionSeconds;
            while (run.clock < end && nextNew < unknown.size()) {
                const Fact u = unknown[nextNew++];
                bool done = true;
                // Pass 0 shows the new fact alone, pass 8 adds all eight known ones: 1 + 2 + ... +
                // 9 = 45 cards a cycle.
                for (int pass = 0; pass <= kKnownInSet && done; ++pass) {
                    std::vector<Fact> ks(known.begin(), known.begin() + pass);
                    Shuffle(ks, run.draws);
                    ks.insert(ks.begin(), u);
                    for (const Fact& f : ks) {
                        if (run.clock >= end) {
                            done = false;
                            break;
                        }
                        run.Known(f);
                    }
                }
                // A fact cut off by the session's end is neither tested nor taken up again, as
                // nextNew has already passed it.
                if (!done) break;
                yesterday.push_back(u);
                known.insert(known.begin(), u);
                known.pop_back();
            }
        }
        rates.push_back(static_cast<double>(retained) / kSessions);
    }
    check.eligibleShare = learners > 0 ? static_cast<double>(rates.size()) / learners : 0.0;
    if (!rates.empty()) {
        check.retainedMean =
            std::accumulate(rates.begin(), rates.end(), 0.0) / static_cast<double>(rates.size());
        double ss = 0.0;
        for (double r : rates) ss += (r - check.retainedMean) * (r - check.retainedMean);
        check.retainedSd = rates.size() > 1 ? std::sqrt(ss / static_cast<double>(rates.size() - 1)) : 0.0;
    }
    if (counted > 1) {
        const double n = counted;
        const double denominator = n * sxx - sx * sx;
        check.countSlope = denominator != 0.0 ? (n * sxy - sx * sy) / denominator : 0.0;
    }
    check.calibrated = check.eligibleShare >= targets.minEligibleShare &&
                       std::abs(check.retainedMean - targets.retainedMean) <= targets.meanTolerance &&
                       std::abs(check.retainedSd - targets.retainedSd) <= targets.sdTolerance &&
                       std::abs(check.countSlope - targets.secondsPerCount) <= targets.slopeTolerance;
    return check;
}

// The 135 grid points share one seed, so they differ by population rather than by separate seeds.
// The slope is logged but not costed: counting times come from k, which stays fixed here.
Population CalibrateOnce(const ModelConstants& k, std::uint64_t seed, int learners, std::string& log) {
    const CalibrationTargets targets;
    Population best;
    double bestCost = 1e300;
    char line[256];
    for (double h : {0.0005, 0.001, 0.002, 0.003, 0.005, 0.0075, 0.01, 0.015, 0.025})
        for (double aSd : {0.0, 0.02, 0.04, 0.06, 0.08})
            for (double knowledge : {0.5, 0.7, 0.9}) {
                Population p;
                p.h = h;
                p.aSd = aSd;
                p.knowledgeMean = knowledge;
                const CalibrationCheck c = CheckPopulation(k, p, seed, learners, targets);
                // Misses are squared in units of their tolerance, so a mean of 4.455 costs 1. With
                // no eligible learner the mean and spread stay 0, and the cost is 100 + 4 + 100 =
                // 204.
                const double cost =
                    std::pow((c.retainedMean - targets.retainedMean) / targets.meanTolerance, 2) +
                    std::pow((c.retainedSd - targets.retainedSd) / targets.sdTolerance, 2) +
                    (c.eligibleShare < targets.minEligibleShare ? 100.0 : 0.0);
                std::snprintf(line, sizeof line,
                              "h %.4f  a sd %.2f  knowledge %.1f  eligible %.2f  retained %.2f (sd %.2f)  "
                              "slope %.3f  cost %.2f\n",
                              h, aSd, knowledge, c.eligibleShare, c.retainedMean, c.retainedSd, c.countSlope,
                              cost);
                log += line;
                if (cost < bestCost) bestCost = cost, best = p;
            }
    return best;
}

}  // namespace sim
