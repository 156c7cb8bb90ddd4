// A new player through the path, seen through the replay tool: Today's practice on the first day is
// the addition warm-up (a family's harder sample dropped after a miss), and on each later day (the
// record's calendar moved with `days 1`) a session of the warm-up's facts due for review first,
// then new facts within 10 rehearsed among known ones, the new facts a day following the child, and
// a session that ends at the first card after its ten minutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ReplayKit.hpp"

namespace {

using e2e::Screen;

struct Dealt {
    int first = 0, second = 0;
    std::string op;
    bool operator==(const Dealt&) const = default;
    bool operator<(const Dealt& o) const {
        return std::tie(op, first, second) < std::tie(o.op, o.first, o.second);
    }
};

class TodayReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        tool = std::make_unique<e2e::ChildTool>(FC_REPLAY_TOOL);
        player = std::make_unique<e2e::Player>(*tool);
    }
    void TearDown() override {
        player.reset();
        if (tool) tool->Finish();
    }

    /// From the title, Today's practice played to its end: each card missed once first when `miss`
    /// says so, answered after `think` seconds. Returns the cards in the order dealt.
    template <class Miss>
    std::vector<Dealt> PlayToday(Miss miss, double think = 0.0) {
        player->Do("click Today");
        player->Do("wait 1.2");
        std::vector<Dealt> dealt;
        for (int i = 0; i < 400 && !player->Look().Has("Game Over"); ++i) {
            const Screen s = player->Look();
            Dealt d{std::stoi(s.Attr("Flash Card/First Number", "text", true)),
                    std::stoi(s.Attr("Flash Card/Second Number", "text", true)),
                    s.Attr("Flash Card/Operator", "text", true)};
            dealt.push_back(d);
            if (think > 0) player->Do("wait " + std::to_string(think));
            if (miss(d)) {
                player->Answer(s.CurrentAnswer() + 1, true);
                player->Do("wait 1");
            }
            player->AnswerRight(true);
        }
        EXPECT_TRUE(player->Look().Has("Game Over"));
        return dealt;
    }
    /// The last log line that starts with `prefix` and holds `part`.
    std::string LastLine(const std::string& prefix, const std::string& part = "") {
        const auto& log = player->Log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind(prefix, 0) == 0 && it->find(part) != std::string::npos) return *it;
        return "";
    }
    void NextDay() {
        player->Do("click Main Menu");
        player->Do("wait 1.2");
        player->Do("days 1");
    }

    std::unique_ptr<e2e::ChildTool> tool;
    std::unique_ptr<e2e::Player> player;
};

TEST_F(TodayReplay, ANewPlayerIsPlacedThenPractisesThreeDays) {
    // Day 0: the warm-up. The child knows +0, +1 and +2 and misses every other family's first sample.
    const auto knows = [](const Dealt& d) { return std::min(d.first, d.second) <= 2; };
    const std::vector<Dealt> warmUp = PlayToday([&](const Dealt& d) { return !knows(d); });
    EXPECT_EQ(LastLine("[info] Today's warm-up: "),
              "[info] Today's warm-up: 18 cards planned, operator 0, 0 new facts");
    EXPECT_LT(warmUp.size(), 18u) << "missed families lose their harder sample";
    EXPECT_GE(warmUp.size(), 9u) << "every addition family is sampled";
    for (const Dealt& d : warmUp) {
        EXPECT_EQ(d.op, "+");
        EXPECT_LE(std::max(d.first, d.second), 10);
    }

    // Day 1: the warm-up's facts are due first; then four new facts within 10, each rehearsed among
    // known ones (the facts of +0, +1 and +2).
    NextDay();
    const std::vector<Dealt> day1 = PlayToday([](const Dealt&) { return false; });
    const std::string plan1 = LastLine("[info] Today's practice: ", "cards planned");
    EXPECT_NE(plan1.find(", operator 0, 4 new facts"), std::string::npos) << plan1;
    ASSERT_GT(day1.size(), warmUp.size());
    std::set<Dealt> reviewed(day1.begin(), day1.begin() + static_cast<std::ptrdiff_t>(warmUp.size()));
    EXPECT_EQ(reviewed, std::set<Dealt>(warmUp.begin(), warmUp.end()));
    EXPECT_EQ(player->Count("[info] Today's practice: time is up"), 0u)
        << "quick answers: every planned card fits";
    std::map<Dealt, int> times;
    for (std::size_t i = warmUp.size(); i < day1.size(); ++i) ++times[day1[i]];
    int rehearsed = 0;
    for (const auto& [d, n] : times) {
        if (n < 3 || knows(d)) continue;
        EXPECT_LE(d.first + d.second, 10) << d.first << " + " << d.second << ": addition starts within 10";
        ++rehearsed;
    }
    EXPECT_EQ(rehearsed, 4) << "four new facts, each asked again pass after pass";
    // The summary's lines of the day stand where a game's hard cards would.
    const Screen summary = player->Look();
    // Learnt: the facts missed at the warm-up and the new ones, all right today.
    std::set<Dealt> learnt;
    for (const Dealt& d : warmUp)
        if (!knows(d)) learnt.insert(d);
    for (const auto& [d, n] : times)
        if (n >= 3 && !knows(d)) learnt.insert(d);
    EXPECT_EQ(summary.Text("Game Over/Hard Cards Caption"),
              "Facts learnt today: " + std::to_string(learnt.size()));
    const std::vector<std::string> lines = summary.All("Game Over/Hard Cards");
    ASSERT_EQ(lines.size(), 3u);
    // Fluent: the last three meetings right first time (all quick here), on two days: a warm-up fact
    // the child knew and met twice more today.
    std::map<Dealt, std::vector<std::pair<int, bool>>> meetings;  // day, right first time
    for (const Dealt& d : warmUp) meetings[d].emplace_back(0, knows(d));
    for (const Dealt& d : day1) meetings[d].emplace_back(1, true);
    int fluent = 0;
    for (const auto& [d, met] : meetings) {
        if (met.size() < 3) continue;
        const auto last = met.end() - 3;
        fluent += std::all_of(last, met.end(), [](const auto& m) { return m.second; }) && last->first == 0;
    }
    EXPECT_EQ(e2e::Attribute(lines[0], "text"), "Facts now fluent: " + std::to_string(fluent));
    EXPECT_EQ(e2e::Attribute(lines[2], "text"), "Days played this week: 2");

    // Day 2: yesterday's new facts come back for review among the due ones.
    NextDay();
    const std::vector<Dealt> day2 = PlayToday([](const Dealt&) { return false; });
    EXPECT_NE(LastLine("[info] Today's practice: ", "cards planned").find(", operator 0, 4 new facts"),
              std::string::npos);
    std::set<Dealt> newOnDay1;
    for (const auto& [d, n] : times)
        if (n >= 3 && !knows(d)) newOnDay1.insert(d);
    std::set<Dealt> firstOfDay2(
        day2.begin(), day2.begin() + std::min<std::ptrdiff_t>(40, static_cast<std::ptrdiff_t>(day2.size())));
    for (const Dealt& d : newOnDay1)
        EXPECT_TRUE(firstOfDay2.count(d)) << d.first << " + " << d.second << " due again";

    // Day 3: day 1's new facts were all right at their next meeting, so one more new fact; and a
    // slow child's session ends at the first card after its ten minutes.
    NextDay();
    const std::vector<Dealt> day3 = PlayToday([](const Dealt&) { return false; }, 4.0);
    const std::string plan3 = LastLine("[info] Today's practice: ", "cards planned");
    EXPECT_NE(plan3.find(", operator 0, 5 new facts"), std::string::npos) << plan3;
    const std::string end = LastLine("[info] Today's practice: time is up after ");
    EXPECT_EQ(end, "[info] Today's practice: time is up after " + std::to_string(day3.size()) + " cards");
    const int planned = std::stoi(plan3.substr(std::string("[info] Today's practice: ").size()));
    EXPECT_LT(static_cast<int>(day3.size()), planned);
    // Cards take a little over 6 s each here (4 s to think, 2.1 s of pause): ten minutes is about 95.
    EXPECT_GE(day3.size(), 85u);
    EXPECT_LE(day3.size(), 100u);
}

}  // namespace
