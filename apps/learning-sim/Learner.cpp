#include "Learner.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace sim {

namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();
// Two meetings cannot be closer than this (a card is never shown twice at once); it also keeps a
// trace's age, just laid down, off zero.
constexpr double kMinAge = 0.5;

double Logistic(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

/// A trace's part of the sum, age^-d, in single precision: the sum needs no more than its seven
/// digits, and a run spends most of its time here.
double Part(double age, double d) {
    return std::exp(-static_cast<float>(d) * std::log(static_cast<float>(std::max(age, kMinAge))));
}

}  // namespace

int FamilyRank(int first, int second) {
    // Rank of the family a factor opens, in teaching order; a fact belongs to its easier factor's.
    static constexpr int kByFactor[13] = {0, 0, 1, 4, 5, 3, 8, 10, 9, 7, 2, 11, 11};
    const int byFactor = std::min(kByFactor[std::clamp(first, 0, 12)], kByFactor[std::clamp(second, 0, 12)]);
    constexpr int kSquares = 6;
    return first == second ? std::min(byFactor, kSquares) : byFactor;
}

Learner::Learner(const ModelConstants& k, const Population& p, std::uint64_t seed)
    : k_(k), population_(p), draws_(seed) {
    a_ = std::clamp(draws_.Normal(k_.aMean, population_.aSd), 0.1, 0.8);
    knowledge_ = std::clamp(draws_.Uniform(population_.knowledgeMean - population_.knowledgeSpread,
                                           population_.knowledgeMean + population_.knowledgeSpread),
                            0.0, 1.0);
    // Earlier schooling: a fact the learner knows was met three times in each of five sessions, 40
    // to 2 days before day 0; the easier a family, the likelier it is known.
    std::vector<int> known;
    for (int f = 0; f <= kMax; ++f)
        for (int g = 0; g <= kMax; ++g)
            if (draws_.Chance(std::clamp(knowledge_ - 0.1 * FamilyRank(f, g), 0.0, 1.0)))
                known.push_back(Index(f, g));
    static constexpr int kDaysBefore[] = {40, 30, 20, 10, 2};
    now_ = 0.0;
    for (int day : kDaysBefore) {
        const double sessionStart = -population_.h * day * 86400.0;
        for (int rep = 0; rep < 3; ++rep)
            for (std::size_t i = 0; i < known.size(); ++i) {
                now_ = sessionStart + 60.0 * rep + 0.1 * static_cast<double>(i);
                Meet(known[i] / (kMax + 1), known[i] % (kMax + 1));
            }
    }
    now_ = 0.0;
}

int Learner::Index(int first, int second) {
    if (first < 0 || first > kMax || second < 0 || second > kMax)
        throw std::out_of_range("the simulated learner knows the facts 0..12 x 0..12 only");
    return first * (kMax + 1) + second;
}

double Learner::ActivationAt(int index, double at) const {
    const auto& traces = traces_[static_cast<std::size_t>(index)];
    if (traces.empty()) return kNever;
    double sum = 0.0;
    for (const Trace& t : traces) sum += Part(at - t.at, t.d);
    return std::log(sum);
}

double Learner::ActivationPruning(int index) {
    // Ages only grow, so a trace whose part has fallen below kNegligible stays below it: dropping it
    // changes the sum by less than kNegligible a trace (the sum itself is above e^-3 wherever recall
    // matters) and saves the time of every later look at the fact.
    constexpr double kNegligible = 1e-7;
    auto& traces = traces_[static_cast<std::size_t>(index)];
    if (traces.empty()) return kNever;
    double sum = 0.0;
    std::size_t kept = 0;
    for (const Trace& t : traces) {
        const double part = Part(now_ - t.at, t.d);
        sum += part;
        if (part >= kNegligible) traces[kept++] = t;
    }
    traces.resize(std::max<std::size_t>(kept, 1));
    return std::log(sum);
}

double Learner::Activation(int first, int second) const {
    return ActivationAt(Index(first, second), now_);
}

int Learner::Meetings(int first, int second) const {
    return static_cast<int>(traces_[static_cast<std::size_t>(Index(first, second))].size());
}

void Learner::Meet(int first, int second) {
    const int index = Index(first, second);
    const double m = ActivationAt(index, now_);
    traces_[static_cast<std::size_t>(index)].push_back({now_, k_.c * std::exp(m) + a_});
}

Answer::Try Learner::Count(int first, int second, double started, double respond) {
    const int counts = std::min(first, second);
    const double seconds =
        respond + k_.countStart + k_.secondsPerCount * counts * std::exp(k_.countSpread * draws_.Normal());
    bool right = true;
    for (int i = 0; i < counts; ++i)
        if (draws_.Chance(k_.slipPerCount)) right = false;
    const int answer = first * second;
    const int larger = std::max(first, second);
    // A slip is one group too many or too few.
    const int value =
        right ? answer : (answer >= larger && draws_.Chance(0.5) ? answer - larger : answer + larger);
    return {value, right, started + seconds};
}

Answer Learner::Play(int first, int second, bool aloud) {
    const double respond = aloud ? k_.readAndSay : k_.readAndType;
    const int index = Index(first, second);
    const double shown = now_;
    const double m = ActivationPruning(index);
    Answer answer;
    answer.tries.reserve(3);
    const double noisy = m + draws_.Logistic(k_.s);
    if (noisy > k_.tau) {
        answer.retrieved = true;
        answer.tries.push_back({first * second, true, respond + k_.F * std::exp(-noisy)});
    } else {
        answer.counts = std::min(first, second);
        answer.tries.push_back(Count(first, second, 0.0, respond));
        // After a miss the child counts again; after a second one the card's hint gives the answer.
        if (!answer.tries.back().right)
            answer.tries.push_back(Count(first, second, answer.tries.back().seconds, respond));
        if (!answer.tries.back().right)
            answer.tries.push_back({first * second, true, answer.tries.back().seconds + respond});
    }
    answer.seconds = answer.tries.back().seconds;
    // The trace's decay depends on the activation when the card was shown (Pavlik & Anderson 2005,
    // eq. 2: m_{n-1} at the n-th presentation); it dates from the answer.
    now_ = shown + answer.seconds;
    traces_[static_cast<std::size_t>(index)].push_back({now_, k_.c * std::exp(m) + a_});
    return answer;
}

double Learner::PRightWithin(int first, int second, double millis) const {
    const double limit = millis / 1000.0;
    const double m = Activation(first, second);
    double p = 0.0;
    double pFail = 1.0;
    if (m != kNever) {
        // Retrieved in time: the noisy activation clears both the threshold and the level at which
        // reading, typing and F * e^(-activation) fit in the limit.
        const double inTime = limit > k_.readAndType ? std::log(k_.F / (limit - k_.readAndType))
                                                     : std::numeric_limits<double>::infinity();
        p = Logistic((m - std::max(k_.tau, inTime)) / k_.s);
        pFail = Logistic((k_.tau - m) / k_.s);
    }
    // Counted right, and in time.
    const int counts = std::min(first, second);
    const double spare = limit - k_.readAndType - k_.countStart;
    double countedInTime = 0.0;
    if (counts == 0)
        countedInTime = spare >= 0.0 ? 1.0 : 0.0;
    else if (spare > 0.0)
        countedInTime = 0.5 * std::erfc(-std::log(spare / (k_.secondsPerCount * counts)) /
                                        (k_.countSpread * std::sqrt(2.0)));
    return p + pFail * std::pow(1.0 - k_.slipPerCount, counts) * countedInTime;
}

}  // namespace sim
