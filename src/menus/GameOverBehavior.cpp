#include "menus/GameOverBehavior.hpp"

#include <cmath>
#include <cstdio>
#include <memory>

#include "card_model/FlashCardSaveStats.hpp"
#include "card_model/GameInfo.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

// Works in double and caps before rounding, so an infinite or huge duration still fits the
// integer: 100 years is about 3.15e12 milliseconds. A duration of 75.25 seconds becomes 75250.
GameOverBehavior::PrettyTime GameOverBehavior::PrettyTime::FromSeconds(float seconds) {
    constexpr double kMaxSeconds = 100.0 * 365.0 * 24.0 * 3600.0;
    double s = static_cast<double>(seconds);
    if (!(s > 0.0)) s = 0.0;  // NaN too
    if (s > kMaxSeconds) s = kMaxSeconds;
    return PrettyTime{std::llround(s * 1000.0)};  // llround rounds halves away from zero
}

std::string GameOverBehavior::FormatGameTime(const PrettyTime& time) {
    char buffer[64];
    const long long tenths = time.Milliseconds() / 100;
    const long long totalMinutes = time.totalMilliseconds / 60'000;
    if (totalMinutes >= 60) {
        // Within a day the hours field is the hours of the day; a day or more shows total hours
        // instead of starting again at 00.
        const long long hours = time.TotalHours() >= 24 ? time.TotalHours() : time.Hours();
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%01lld", hours,
                      static_cast<long long>(time.Minutes()), static_cast<long long>(time.Seconds()), tenths);
    } else if (totalMinutes >= 1) {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld.%01lld", static_cast<long long>(time.Minutes()),
                      static_cast<long long>(time.Seconds()), tenths);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02lld.%01lld", static_cast<long long>(time.Seconds()), tenths);
    }
    return buffer;
}

void GameOverBehavior::Awake() {
    // The panel is made inside the frame that ends the game, after that frame's Start calls: filling
    // it now lets the very first picture of the panel show its figures.
    ShowResults();
}

void GameOverBehavior::Start() {
    ShowResults();
}

void GameOverBehavior::ShowResults() {
    _prettyTime = PrettyTime::FromSeconds(GameInfo::gameDuration);
    if (!GameInfo::gameResults) GameInfo::gameResults = std::make_shared<FlashCardSaveStats>();
    const FlashCardSaveStats& results = *GameInfo::gameResults;

    if (host::Label* l = _totalCards.Get()) l->text = std::to_string(results.Count());
    int64_t wrongAnswers = 0;
    for (const auto& card : *results.GetDeck())
        if (card && card->TimesAnsweredIncorrect() > 0) wrongAnswers += card->TimesAnsweredIncorrect();
    if (host::Label* l = _cardsRetried.Get()) l->text = std::to_string(wrongAnswers);
    if (host::Label* l = _gameTime.Get()) l->text = FormatGameTime(_prettyTime);
}

// Clears only the results and leaves the other GameInfo fields alone, unlike OnMainMenu, which
// calls Reset.
void GameOverBehavior::OnPlay() {
    GameInfo::gameResults = nullptr;
    Zintra::SceneUtilsVisuals::ReloadScene();
}

void GameOverBehavior::OnMainMenu() {
    GameInfo::Reset();
    Zintra::SceneUtilsVisuals::LoadScene("Title Screen");
}
