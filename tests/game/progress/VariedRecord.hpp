#pragma once
// A child's record of about six weeks, made up the way such a record grows: games on most days, each
// one table or two of one operator, the easy tables known, 6, 7, 8 and 12 times still shaky, the
// 11 and 12 of addition and the big subtractions never played. Seeded, so every run makes the same
// record; the Progress screen's pictures and tests read it.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "learning/RecordStore.hpp"

namespace progress_test {

struct Skill {
    double rightFirstTime;  // chance of a right first answer
    double seconds;         // typical time to answer
};

inline Skill SkillOf(const learning::Fact& f) {
    using Op = FlashCard::OperatorType;
    static const Skill times[13] = {{},          {0.99, 1.2}, {0.96, 1.6}, {0.9, 2.3}, {0.9, 2.5},
                                    {0.96, 1.7}, {0.78, 3.4}, {0.55, 4.6}, {0.6, 4.2}, {0.82, 3.2},
                                    {0.99, 1.3}, {0.9, 2.0},  {0.7, 4.2}};
    Skill s = f.op == Op::multiply ? times[std::clamp(f.first, 1, 12)]
              : f.op == Op::add    ? Skill{0.95, 1.4 + 0.12 * f.first}
                                   : Skill{0.85, 2.2 + 0.2 * f.first};
    if (f.second <= 1 || f.second == 10) {  // x 0, x 1, x 10 are easy for everyone
        s.rightFirstTime = std::min(0.99, s.rightFirstTime + 0.2);
        s.seconds *= 0.6;
    }
    return s;
}

/// Adds the profile "Maya" with her record of the 45 days up to local day `today` and returns it.
inline learning::ProfileId FillVariedRecord(learning::RecordStore& store, std::int64_t today) {
    using Op = FlashCard::OperatorType;
    constexpr learning::LocalMillis kDay = 86'400'000;
    const learning::ProfileId child = *store.AddProfile("Maya");
    std::mt19937 rng(2025);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Plan {
        Op op;
        std::vector<int> numbers;
        int lastSecond = 12;
    };
    const std::vector<Plan> plans = {
        {Op::multiply, {2, 5}},       {Op::multiply, {3, 4}},   {Op::multiply, {6, 7}},
        {Op::multiply, {7, 8}},       {Op::multiply, {9, 10}},  {Op::multiply, {1, 11}},
        {Op::multiply, {8}},          {Op::multiply, {12}, 6},  {Op::add, {1, 2, 3}},
        {Op::add, {4, 5, 6}},         {Op::add, {7, 8, 9, 10}}, {Op::subtract, {1, 2, 3, 4}},
        {Op::subtract, {5, 6, 7, 8}},
    };
    int next = 0;
    for (int daysAgo = 44; daysAgo >= 0; --daysAgo) {
        // Most days, not all: a weekend off now and then, and busier days before a test.
        if (daysAgo % 7 == 3 || (daysAgo % 5 == 1 && daysAgo > 10)) continue;
        const int games = daysAgo < 8 ? 3 : 2;
        learning::LocalMillis at = (today - daysAgo) * kDay + 16 * 3'600'000 + (daysAgo % 3) * 1'200'000;
        for (int g = 0; g < games; ++g) {
            const Plan& plan = plans[static_cast<std::size_t>(next++ % plans.size())];
            const auto game = *store.BeginGame(child, learning::GameKind::Normal, at);
            for (int n : plan.numbers) {
                for (int second = 0; second <= plan.lastSecond; ++second) {
                    const learning::Fact fact{n, plan.op, second};
                    if (plan.op == Op::subtract && second > n) continue;  // negative answers not chosen
                    const Skill skill = SkillOf(fact);
                    std::lognormal_distribution<double> time(std::log(skill.seconds), 0.35);
                    learning::CardRecord card{game, fact, at, {}, 0.0};
                    FlashCard f;
                    f.SetFirstNumber(n);
                    f.SetOperator(plan.op);
                    f.SetSecondNumber(second);
                    double t = 0;
                    for (int miss = 0; miss < 3 && unit(rng) > skill.rightFirstTime; ++miss)
                        card.submissions.push_back({f.Answer() + 1 + miss, false, t += time(rng)});
                    card.submissions.push_back({f.Answer(), true, t += time(rng)});
                    card.completedSeconds = t + 0.02;
                    store.RecordCard(card);
                    at += static_cast<learning::LocalMillis>((t + 2.0) * 1000);
                }
            }
            store.EndGame(game, at);
            at += 600'000;
        }
    }
    return child;
}

}  // namespace progress_test
