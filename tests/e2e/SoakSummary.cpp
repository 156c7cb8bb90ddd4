// The summary panel: Play Again, Main Menu, taps on what it shields; and its first frame checked
// against the log, card by card.
#include <algorithm>
#include <regex>

#include "SoakDriver.hpp"

namespace soak::driver {

/// One summary panel at most; its first frame checked once; and it comes, soon, after the last card
/// unless the script left the game.
void Driver::CheckSummaryPanel(const Screen& s) {
    if (s.Count(names::kSummary) > 1) Fail("more than one summary panel");
    if (s.Has(names::kSummary) && game_ && !game_->summaryChecked) CheckSummary(s);
    if (awaitingSummaryFrom_ && !s.Has(names::kSummary) && !s.Has(names::kPad)) {
        if (!game_ || !game_->leaving) return Fail("the game screen went away before its summary");
        awaitingSummaryFrom_.reset();  // left, as asked
    }
    if (awaitingSummaryFrom_ && !s.Has(names::kSummary) &&
        frame_ > *awaitingSummaryFrom_ + kSummaryPatienceFrames)
        Fail("no summary " + std::to_string(frame_ - *awaitingSummaryFrom_) + " frames after the last card");
}

void Driver::OnSummary(const Screen&) {
    const int roll = Pick(100);
    if (roll < 45) {
        // The same game again, of the same kind and choices.
        nextKind_ = game_ ? game_->kind : std::nullopt;
        if (!game_ || game_->kind != learning::GameKind::Normal) nextChoice_.reset();
        Click(names::kPlayAgain);
    } else if (roll < 80) {
        Click(names::kMainMenu);
    } else if (roll < 90) {
        // The panel shields the pad and the top bar beneath it.
        static const std::string kUnder[] = {names::PadKey(5), names::kPadSubmit, names::kQuit,
                                             names::kResize};
        Click(OneOf(kUnder));
        return;
    } else {
        return Wait(Seconds(0.0, 1.0));
    }
    ClicksIfCovered();
    Wait(Seconds(0.2, 1.4));
}

/// The panel's first frame: every figure is there, and the log agrees with it card by card.
void Driver::CheckSummary(const Screen& s) {
    Game& g = *game_;
    g.summaryChecked = true;
    CheckFacts("at a game's summary");
    if (!awaitingSummaryFrom_) return Fail("a summary appeared before the last card was done");
    ++result_.games;
    awaitingSummaryFrom_.reset();
    const std::string total = s.Attr(names::kTotalCards, "text");
    const std::string retried = s.Attr(names::kRetried, "text");
    const std::string time = s.Attr(names::kGameTime, "text");
    if (total != std::to_string(g.deck.size()))
        Fail("the summary's first frame shows " + total + " cards for " + std::to_string(g.deck.size()));
    if (retried != std::to_string(g.wrong))
        Fail("the summary's first frame shows " + retried + " wrong answers for " + std::to_string(g.wrong));
    if (!std::regex_match(time, std::regex(R"((\d\d:){0,2}\d\d\.\d)")))
        Fail("the summary's first frame shows the time '" + time + "'");
    else if (time.size() == 4 && std::stof(time) < 2.0f * static_cast<float>(g.deck.size()) - 0.1f)
        Fail("the game took " + time + " s, less than its " + std::to_string(g.deck.size()) + " pauses");
    // One "Correct Answer: " line for each card dealt, no more, no less.
    std::vector<std::string> dealt = g.deck, done = g.done;
    std::sort(dealt.begin(), dealt.end());
    std::sort(done.begin(), done.end());
    if (dealt != done)
        Fail(std::to_string(g.done.size()) + " 'Correct Answer: ' lines for the " +
             std::to_string(g.deck.size()) + " cards dealt, or not the same cards");
    if (!g.loggedRetries || *g.loggedRetries != g.retriedCards)
        Fail("the game's end logged " +
             (g.loggedRetries ? std::to_string(*g.loggedRetries) : std::string("no")) + " retries for " +
             std::to_string(g.retriedCards) + " cards answered wrong first");
}

}  // namespace soak::driver
