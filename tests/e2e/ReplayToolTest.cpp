// The flashcards-headless executable driven through its standard input and output like another
// program would: a whole game answered interactively, the same script giving the same output, the
// tick count changing the deal, errors answered per line, and Escape quitting with status 0.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ReplayKit.hpp"

namespace {

// Each script gets a process of its own, so no state carries over between calls. The result is one
// flat list in printed order: a command's lines, then its answer, then whatever came after the
// last answer. A non-zero exit status fails the calling test but still returns the list.
std::vector<std::string> RunScript(const std::vector<std::string>& commands,
                                   const std::vector<std::string>& args = {}) {
    e2e::ChildTool tool(FC_REPLAY_TOOL, args);
    std::vector<std::string> out;
    for (const auto& c : commands) {
        e2e::Reply r = tool.Send(c);
        out.insert(out.end(), r.lines.begin(), r.lines.end());
        // A comment or blank line has an empty answer and adds no entry, so expected lists may be
        // shorter than their scripts.
        if (!r.answer.empty()) out.push_back(r.answer);
    }
    EXPECT_EQ(tool.Finish(&out), 0);
    return out;
}

// Searching backwards from position 0 can match only at the start of a line, so text further in is
// not counted.
std::size_t CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(ReplayTool, PlaysAWholeGameInteractively) {
    e2e::ChildTool tool(FC_REPLAY_TOOL);
    e2e::Player player(tool);
    player.Do("click Number 10");
    player.Do("click Multiply");
    player.Do("click Play");
    player.Do("wait 1.2");
    // Even rounds use the on-screen pad and odd ones the keyboard. Round 4 first submits the right
    // answer plus 3, which is always wrong, then answers the same card right: 13 cards done, one
    // retry.
    for (int i = 0; i < 13; ++i) {
        if (i == 4) player.Answer(player.Look().CurrentAnswer() + 3, i % 2 == 0);
        player.AnswerRight(i % 2 == 0);
    }
    const e2e::Screen s = player.Look();
    EXPECT_EQ(s.Text("Game Over/Total Cards"), "13");
    EXPECT_EQ(s.Text("Game Over/Cards Retried"), "1");
    // The whole text must match, so only a time under a minute passes, such as "31.4"; a longer
    // game would show a minutes part.
    EXPECT_TRUE(std::regex_match(s.Text("Game Over/Game Time"), std::regex(R"(\d\d\.\d)")));

    EXPECT_EQ(player.Count("[info] Shuffeled Deck: {"), 1u);
    EXPECT_EQ(player.Count("  \"_deck\": ["), 1u) << "the indented form";
    EXPECT_EQ(player.Count("[info] Correct Answer: 10 x "), 13u);
    EXPECT_EQ(player.Count("[info] Game Over. Number of retries: 1"), 1u);
    std::vector<std::string> rest;
    // Nothing may be left over: each line the game printed came before some command's answer.
    EXPECT_EQ(tool.Finish(&rest), 0);
    EXPECT_TRUE(rest.empty());
}

TEST(ReplayTool, SameScriptSameOutputAndTheTickCountChangesTheDeal) {
    const std::vector<std::string> script = {
        "click Number 7", "click Add",  "click Subtract", "click Play", "wait 1.2",
        "key 9",          "key Return", "wait 1",         "key 1",      "key 4",
        "key Keypad0",    "key Return", "wait 2.5",       "dump",
    };
    const auto first = RunScript(script);
    const auto second = RunScript(script);
    EXPECT_EQ(first, second);
    // Equal outputs would prove little if no deck had been dealt, so this stops the test unless
    // there was exactly one shuffle.
    ASSERT_EQ(CountPrefix(first, "[info] Shuffeled Deck: "), 1u);

    std::vector<std::string> reseeded = {"ticks 77"};
    reseeded.insert(reseeded.end(), script.begin(), script.end());
    const auto third = RunScript(reseeded);
    ASSERT_EQ(CountPrefix(third, "[info] Shuffeled Deck: "), 1u);
    // The third run starts with the "ok" for "ticks 77". Skipping it lines the two lists up; left
    // in, it would make them differ even with the same deal.
    EXPECT_NE(std::vector<std::string>(first.begin(), first.end()),
              std::vector<std::string>(third.begin() + 1, third.end()))
        << "another tick count seeds another shuffle";
}

TEST(ReplayTool, AnswersEveryLineAndQuitsOnEscape) {
    const auto out = RunScript({"jump 3", "click Nowhere", "key NoSuchKey", "frames x", "# a comment",
                                "click Resize Toggle", "key Escape", "frames 1"});
    // Eight commands give seven answers, and "[quit]" is the extra line printed before Escape's
    // "ok". The command after it finds the tool ended.
    const std::vector<std::string> expected = {
        "fail: unknown command 'jump'", "fail: no such widget", "fail: unknown key 'NoSuchKey'",
        "fail: frames takes a whole number of frames",
        // The comment gets no answer; the game's own widgets exist only on "Main".
        "fail: no such widget", "[quit]", "ok", "<ended>"};
    EXPECT_EQ(out, expected);
}

TEST(ReplayTool, SyncIsACommandOnlyWithSyncAndRefusesWhatItCannotWaitFor) {
    EXPECT_EQ(RunScript({"sync 1"}), std::vector<std::string>{"fail: unknown command 'sync'"});
    // A missing number, a sign and an exponent without digits are malformed. 4e3 is well formed
    // but means 4000, above 3600. The last line shows that outer blanks and a tab separator are
    // accepted, with 2e-1 meaning 0.2 seconds.
    const auto out = RunScript(
        {"sync", "sync -1", "sync 1e", "sync 4e3", "synced 1", "sync 0", "  sync\t2e-1 "}, {"--sync"});
    if (out.size() == 1 && out[0] == "<ended>") GTEST_SKIP() << "built without libcurl";
    const std::vector<std::string> expected = {
        "fail: sync needs SECONDS (digits with an optional fraction and exponent)",
        "fail: sync needs SECONDS (digits with an optional fraction and exponent)",
        "fail: sync needs SECONDS (digits with an optional fraction and exponent)",
        "fail: sync takes 0 to 3600 seconds", "fail: unknown command 'synced'",
        // No player has joined a class: nothing to wait for, said once the time is up.
        "fail: the class is not joined", "fail: the class is not joined"};
    EXPECT_EQ(out, expected);
}

TEST(ReplayTool, StopsWithStatusOneOnceItsReaderHasGone) {
    // As `yes dump | flashcards-headless | head -1` with SIGPIPE ignored: the tool used to run its
    // input to the end (forever, here) and then exit 0.
    e2e::ChildTool tool(FC_REPLAY_TOOL);
    // Shows that the tool is running and answering before its output is closed, so a failed start
    // cannot pass for the stop tested here.
    ASSERT_EQ(tool.Send("frames 1").answer, "ok");
    tool.CloseOutput();
    // Counts accepted lines. Some may still go through before the tool notices its reader is gone,
    // so only the upper bound is checked, which also keeps the loop finite.
    int fed = 0;
    while (fed < 200'000 && tool.Feed("dump")) ++fed;
    EXPECT_LT(fed, 200'000) << "the tool kept reading";
    EXPECT_EQ(tool.Finish(), 1);
}

// The toggle exists only on "Main", so that scene is loaded first. Two clicks must request each
// size exactly once; the order is not checked.
TEST(ReplayTool, ResizeToggleRequestsTheSmallWindowAndBack) {
    const auto out = RunScript({"scene Main", "frames 1", "click Resize Toggle", "click Resize Toggle"});
    EXPECT_EQ(CountPrefix(out, "[display] 240x426 windowed"), 1u);
    EXPECT_EQ(CountPrefix(out, "[display] 480x854 windowed"), 1u);
}

}  // namespace
