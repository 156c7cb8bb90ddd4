/*
 * Checks a simulated learner's memory model, an indexed record store and the simulator's
 * command-line tool. The model tests build learners from one blank population with fixed seeds,
 * then read recall and answer times after set gaps or single plays. The store test makes the same
 * writes to a plain memory store and to the indexed one and expects equal reads from both. The
 * tool tests run the built program through a shell and judge it by its standard output and exit
 * status alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "IndexedStore.hpp"
#include "Learner.hpp"

namespace {

// A learner who knows nothing before day 0, so every fact starts from the counting fallback.
sim::Population Blank() {
    sim::Population p;
    p.knowledgeMean = 0.0;
    p.knowledgeSpread = 0.0;
    return p;
}

// Both learners get seed 5, so what sets them apart is the schedule: four meetings 4 s apart
// against four a day apart.
TEST(LearnerModel, RecallFallsWithAgeAndSpacedPracticeOutlastsMassed) {
    const sim::ModelConstants k;
    sim::Learner massed(k, Blank(), 5), spaced(k, Blank(), 5);
    for (int i = 0; i < 4; ++i) {
        massed.Meet(6, 7);
        massed.Elapse(4.0);
    }
    for (int i = 0; i < 4; ++i) {
        spaced.Meet(6, 7);
        spaced.Rest(86400.0);
    }
    massed.Rest(86400.0);
    // Recall, as the probability of a right answer within 3 s, fades as the days pass.
    const double massedNextDay = massed.PRightWithin(6, 7, 3000);
    // Six days on top of the first make the second reading a week after the last meeting, against
    // one day for massedNextDay.
    massed.Rest(6 * 86400.0);
    EXPECT_LT(massed.PRightWithin(6, 7, 3000), massedNextDay);
    // A day after the last of four meetings, spaced ones leave the fact stronger than massed ones.
    EXPECT_GT(spaced.Activation(6, 7), massed.Activation(6, 7) + 0.1);
    // And more meetings than none: a fact never met is only counted.
    EXPECT_GT(spaced.Activation(6, 7), spaced.Activation(7, 6));
}

TEST(LearnerModel, CountingFallbackTakesAboutFourTenthsOfASecondPerCount) {
    const sim::ModelConstants k;
    struct Case {
        int first, second, counts;
    };
    // The expected count is the smaller of the two numbers: 3 for 3 and 9, 5 for 8 and 5, 8 for 8
    // and 9.
    const std::array<Case, 3> cases{{{3, 9, 3}, {8, 5, 5}, {8, 9, 8}}};
    std::array<double, 3> mean{};
    for (std::size_t c = 0; c < cases.size(); ++c) {
        double sum = 0.0;
        constexpr int kRuns = 400;
        for (int run = 0; run < kRuns; ++run) {
            // A new learner for each run, because one who had already met the fact might retrieve
            // it instead of counting. Seeds run from 100 to 499 and are the same for every case,
            // so the means are compared over equal draws.
            sim::Learner child(k, Blank(), 100 + static_cast<std::uint64_t>(run));
            const sim::Answer a = child.Play(cases[c].first, cases[c].second);
            ASSERT_FALSE(a.retrieved);
            ASSERT_EQ(a.counts, cases[c].counts);
            ASSERT_TRUE(a.tries.back().right);
            sum += a.tries.front().seconds;
        }
        mean[c] = sum / kRuns;
    }
    // Slower by about 0.4 s for each further count (the spread adds 2 % on average).
    EXPECT_NEAR((mean[1] - mean[0]) / 2.0, 0.4, 0.03);
    // The cases lie 2 and then 3 counts apart, hence the divisors: at 0.4 s a count the means
    // should rise by about 0.8 s and then 1.2 s.
    EXPECT_NEAR((mean[2] - mean[1]) / 3.0, 0.4, 0.03);
    // Above a retrieval's time: reading, typing and starting the count come first.
    EXPECT_NEAR(mean[0], k.readAndType + k.countStart + 3 * 0.4, 0.1);
}

TEST(IndexedStore, AnswersItsReadsAsTheMemoryStoreDoes) {
    learning::MemoryStore plain;
    sim::IndexedStore indexed;
    // Both stores take the same calls in the same order. The comparisons below use one set of ids
    // for both, so the two must also hand out the same ids.
    for (learning::RecordStore* store :
         {static_cast<learning::RecordStore*>(&plain), static_cast<learning::RecordStore*>(&indexed)}) {
        const auto one = store->AddProfile("One");
        const auto two = store->AddProfile("Two");
        const auto g1 = store->BeginGame(*one, learning::GameKind::Normal, 1000);
        const auto g2 = store->BeginGame(*two, learning::GameKind::Practice, 2000);
        const learning::Fact a{6, FlashCard::OperatorType::multiply, 7},
            b{2, FlashCard::OperatorType::multiply, 3};
        int t = 0;
        for (const auto& [game, fact, right] : {std::tuple{*g1, a, true},
                                                {*g1, b, false},
                                                {*g2, a, true},
                                                {*g1, a, false},
                                                {*g1, a, true},
                                                {*g2, b, true}}) {
            // Braced values are evaluated left to right, so ++t counts before 1.25 * t is read:
            // the first card is shown at 6000 with time 1.25, the sixth at 11000 with 7.5.
            learning::CardRecord card{game, fact, 5000 + 1000 * ++t, {}, 1.25 * t};
            // A wrong card has two submissions, first a 1, which answers neither fact, and then
            // the right answer.
            if (!right) card.submissions.push_back({1, false, 0.5});
            card.submissions.push_back({learning::AnswerOf(fact), true, 1.25 * t});
            ASSERT_TRUE(store->RecordCard(card));
        }
    }
    // Only two profiles and two games were made, so three ids also cover one that names nothing.
    for (learning::ProfileId profile : {1, 2, 3}) {
        // Fact a was met three times in the first game, so 1 and 2 cut its history short, while 10
        // asks for more than there is.
        for (int count : {1, 2, 10})
            for (const learning::Fact& fact : {learning::Fact{6, FlashCard::OperatorType::multiply, 7},
                                               learning::Fact{2, FlashCard::OperatorType::multiply, 3}})
                EXPECT_EQ(indexed.LastMeetings(profile, fact, count),
                          plain.LastMeetings(profile, fact, count));
        for (learning::GameId game : {1, 2, 3}) EXPECT_EQ(indexed.Cards(game), plain.Cards(game));
        for (int perFact : {1, 3})
            EXPECT_EQ(indexed.RecentMeetings(profile, perFact), plain.RecentMeetings(profile, perFact));
    }
    // Once history reads are set to fail, the indexed store has to report the failure too and not
    // answer from its index.
    plain.FailReads(learning::MemoryStore::FailedReads::History);
    indexed.FailReads(learning::MemoryStore::FailedReads::History);
    EXPECT_FALSE(indexed.RecentMeetings(1, 3));
}

// The arguments go to the shell unquoted, which splits them into words. Standard error is dropped,
// and a pipe that cannot be opened gives an empty string and leaves status untouched.
std::string RunSim(const std::string& args, int* status = nullptr) {
    const std::string command = std::string(FC_LEARNING_SIM) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[4096];
    // Reads to the end before pclose, which waits for the command: a long output would otherwise
    // fill the pipe.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

TEST(LearningSimTool, SameSeedSameJsonWithEverySchedulersFields) {
    // Two failed runs would give equal empty strings, but the other seed's comparison and the
    // parse would then fail.
    const std::string first = RunSim("--json --learners 3 --cap 20 --seed 11");
    EXPECT_EQ(RunSim("--json --learners 3 --cap 20 --seed 11"), first);
    EXPECT_NE(RunSim("--json --learners 3 --cap 20 --seed 12"), first);

    const nlohmann::json j = nlohmann::json::parse(first);
    ASSERT_TRUE(j.at("calibrated").is_boolean());
    ASSERT_TRUE(j.at("calibrated").get<bool>());
    const auto& list = j.at("schedulers");
    std::vector<std::string> names;
    for (const auto& s : list) {
        names.push_back(s.at("name").get<std::string>());
        EXPECT_TRUE(s.at("sessions_to_90").is_number() || s.at("sessions_to_90").is_null());
        for (const char* field :
             {"censored_share", "fluent_after_20", "retained_30d", "retained_per_minute", "record_agreement"})
            EXPECT_TRUE(s.at(field).is_number()) << field;
        EXPECT_GE(s.at("censored_share").get<double>(), 0.0);
        EXPECT_LE(s.at("retained_30d").get<double>(), 1.0);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"free play", "practise", "today"}));
    // The warm-up's check: children who know x2, x5 and x10, and the longest warm-up they played.
    const auto& placement = j.at("placement");
    EXPECT_EQ(placement.at("children").get<int>(), 20);
    EXPECT_LE(placement.at("placed_past_x2_x5_x10").get<int>(), 20);
    EXPECT_GE(placement.at("most_cards").get<int>(), 11) << "every family of x0..x10 sampled once";
    EXPECT_LE(placement.at("most_cards").get<int>(), 18);
    EXPECT_TRUE(placement.at("goal_met").is_boolean());
}

TEST(LearningSimTool, RefusesBadArguments) {
    // A value out of range, one that is no number, a missing value and an unknown option. Status
    // starts at 0, so a command that never ran cannot pass for a refusal.
    for (const char* args : {"--learners 0", "--seed x", "--cap", "--fast"}) {
        int status = 0;
        EXPECT_EQ(RunSim(args, &status), "") << args;
        EXPECT_EQ(status, 2) << args;
    }
}

}  // namespace
