#pragma once
// A simulated child learning the multiplication facts 0..12 x 0..12.
//
// Memory is ACT-R's declarative memory with the spacing effect of Pavlik & Anderson (2005, 2008):
// each meeting k of a fact leaves a trace that decays with its age t_k as t_k^(-d_k); the fact's
// activation is m = ln sum_k t_k^(-d_k), and a trace laid down while the fact is already strong
// decays fast, d_k = c * e^(m at meeting k) + a, so massed practice buys little. Ages are counted in
// psychological time: time between sessions runs h times slower than time within one.
//
// A card is answered by retrieval when the activation, with logistic noise of scale s, clears the
// threshold tau (time: reading and typing plus F * e^(-activation)); otherwise the child counts
// (repeated addition: one count per group of the larger factor, about 0.4 s a count), which slips
// now and then. A wrong answer is followed by another count, and a second miss by the card's hint,
// from which the answer is typed. Whatever way the card went, it leaves one trace when completed.
//
// The child answers with values and milliseconds only: that is all a scheduler sees.
#include <array>
#include <cstdint>
#include <vector>

#include "Draws.hpp"

namespace sim {

/// The constants taken from the literature and the game; none of them is fitted here.
struct ModelConstants {
    // Pavlik & Anderson 2005 (Cognitive Science 29, 559-586) and 2008 (J. Exp. Psychol. Applied 14,
    // 101-117): the model's equations; the values are the working constants of the model's public
    // re-implementations as the team's research notes on learning quote them (c 0.25, a 0.3,
    // tau -0.8, s about 0.25, F 1 s), not checked here against the papers' tables.
    double c = 0.25;     // decay scale
    double aMean = 0.3;  // decay intercept of the average learner
    double tau = -0.8;   // retrieval threshold
    double s = 0.25;     // logistic activation noise
    double F = 1.0;      // latency factor, seconds (ACT-R 6 default :lf 1.0)
    // Reading the card and typing the answer on the pad, beyond the retrieval itself: the research
    // notes give a reading time of at least 0.3 s for adults; 1 s for a child's reading and two key
    // presses is chosen here (no source).
    double readAndType = 1.0;
    // The same, answered aloud to a tutor holding the card (Burns's protocol): 0.5 s, chosen here.
    double readAndSay = 0.5;
    // Counting: Groen & Parkman 1972 (Psychol. Review 79, 329-343), MIN model, 0.4 s per count;
    // starting a count (choosing the strategy) 0.6 s and a spread of 20 % per answer are chosen here
    // (no source).
    double secondsPerCount = 0.4;
    double countStart = 0.6;
    double countSpread = 0.2;  // sd of the log of a count's time
    // Repeated addition errs more than retrieval (Siegler 1988, J. Exp. Psychol. General 117,
    // 258-275); the rate, 4 % a count, is chosen here (no figure of the paper was at hand).
    double slipPerCount = 0.04;
};

/// The population's parameters, calibrated once against Burns's protocol (Calibration.hpp).
struct Population {
    double h = 0.025;              // time between sessions, relative to time within one
    double aSd = 0.04;             // spread of the decay intercept between learners
    double knowledgeMean = 0.7;    // how much of the early families a learner knows before day 0
    double knowledgeSpread = 0.2;  // half-width of the uniform spread of that knowledge
};

/// One completed card as the record stores it.
struct Answer {
    struct Try {
        std::int32_t value = 0;
        bool right = false;
        double seconds = 0.0;  // from the card's appearance
    };
    std::vector<Try> tries;  // the last one is right
    double seconds = 0.0;    // to the right answer
    bool retrieved = false;  // the model's own view (for its checks): the first try was a retrieval
    int counts = 0;          // counts of a counted first try
};

/// Teaching order of the multiplication facts (the curriculum's families: x0/x1, x2, x10, x5, x3,
/// x4, squares, x9, x6, x8, x7, then x11/x12): the rank of the family a fact belongs to, by its easier
/// factor. Used only to draw what a learner knows before day 0.
int FamilyRank(int first, int second);

class Learner {
  public:
    static constexpr int kMax = 12;  // facts 0..12 x 0..12

    /// A learner drawn from the population; its traits, what it already knows and every answer it
    /// gives come from `seed` alone.
    Learner(const ModelConstants& k, const Population& p, std::uint64_t seed);

    double DecayIntercept() const { return a_; }
    double Knowledge() const { return knowledge_; }

    /// Time passes within a session.
    void Elapse(double seconds) { now_ += seconds; }
    /// Time passes between sessions (scaled by h).
    void Rest(double seconds) { now_ += population_.h * seconds; }

    /// Answers the card first x second (multiplication) and remembers the meeting; `aloud`: said to
    /// a tutor rather than typed on the pad.
    Answer Play(int first, int second, bool aloud = false);

    /// Activation of the fact now; -infinity for a fact never met.
    double Activation(int first, int second) const;
    /// The probability that the card, shown now, is answered right within `millis` (the model's
    /// truth of "fluent"; nothing is remembered).
    double PRightWithin(int first, int second, double millis) const;
    /// Meetings of the fact so far (before day 0 included).
    int Meetings(int first, int second) const;

    /// Adds one meeting of the fact now without answering it (what a child's earlier schooling left).
    void Meet(int first, int second);

  private:
    struct Trace {
        double at;
        double d;
    };
    static int Index(int first, int second);
    double ActivationAt(int index, double at) const;
    /// The activation now, dropping the traces too old to count any more.
    double ActivationPruning(int index);
    Answer::Try Count(int first, int second, double started, double respond);

    ModelConstants k_;
    Population population_;
    Draws draws_;
    double a_ = 0.3;
    double knowledge_ = 0.0;
    double now_ = 0.0;  // psychological seconds
    std::array<std::vector<Trace>, (kMax + 1) * (kMax + 1)> traces_;
};

}  // namespace sim
