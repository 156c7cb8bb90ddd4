/*
 * Fills the end-of-game panel from GameInfo: the duration becomes clamped whole milliseconds,
 * which drive both the time text and its caption, while the deck yields the wrong-answer total,
 * the title's level and the list of missed cards. Awake and Start run the same fill, which
 * overwrites the labels it finds and skips those not set. Playing again drops the results before
 * the scene reloads; going to the main menu resets GameInfo first.
 */
#include "menus/GameOverBehavior.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "card_model/FlashCardSaveStats.hpp"
#include "card_model/GameInfo.hpp"
#include "host/NumberText.hpp"
#include "language/Sentences.hpp"
#include "language/Texts.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/SceneNames.hpp"

GameOverBehavior::PrettyTime GameOverBehavior::PrettyTime::FromSeconds(float seconds) {
    constexpr double kMaxSeconds = 100.0 * 365.0 * 24.0 * 3600.0;
    double s = static_cast<double>(seconds);
    if (!(s > 0.0)) s = 0.0;  // NaN too
    // Infinity and huge values stop at 100 years, about 3.15e12 ms, because llround has no defined
    // result beyond the range of long long.
    if (s > kMaxSeconds) s = kMaxSeconds;
    return PrettyTime{std::llround(s * 1000.0)};  // llround rounds halves away from zero
}

std::string GameOverBehavior::FormatGameTime(const PrettyTime& time) {
    using host::ZeroPadded;
    // The division cuts rather than rounds: 960 ms gives 9, so a tenth never carries into the
    // seconds.
    const long long tenths = time.Milliseconds() / 100;
    const long long totalMinutes = time.totalMilliseconds / 60'000;
    const std::string secondsAndTenths = ZeroPadded(time.Seconds(), 2) + "." + ZeroPadded(tenths, 1);
    if (totalMinutes >= 60) {
        // Within a day the hours field is the hours of the day; a day or more shows total hours
        // instead of starting again at 00.
        const long long hours = time.TotalHours() >= 24 ? time.TotalHours() : time.Hours();
        return ZeroPadded(hours, 2) + ":" + ZeroPadded(time.Minutes(), 2) + ":" + secondsAndTenths;
    }
    if (totalMinutes >= 1) return ZeroPadded(time.Minutes(), 2) + ":" + secondsAndTenths;
    return secondsAndTenths;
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
    // Without results an empty set is stored, so the reference below is valid and the panel shows
    // zero counts.
    if (!GameInfo::gameResults) GameInfo::gameResults = std::make_shared<FlashCardSaveStats>();
    const FlashCardSaveStats& results = *GameInfo::gameResults;

    if (host::Label* l = _totalCards.Get()) l->text = std::to_string(results.Count());
    // Counts wrong answers, not cards: two cards missed twice and once add 3 here but make two
    // entries in the list below.
    int64_t wrongAnswers = 0;
    for (const auto& card : *results.GetDeck())
        if (card && card->TimesAnsweredIncorrect() > 0) wrongAnswers += card->TimesAnsweredIncorrect();
    if (host::Label* l = _cardsRetried.Get()) l->text = std::to_string(wrongAnswers);
    if (host::Label* l = _gameTime.Get()) l->text = FormatGameTime(_prettyTime);

    // Whole minutes with the same limits as FormatGameTime, so caption and figures agree: 59,999
    // ms is still seconds, 60,000 ms is minutes.
    const int64_t minutes = _prettyTime.totalMilliseconds / 60'000;
    if (host::Label* l = _timeCaption.Get())
        l->text = minutes >= 60 ? hoursCaption : minutes >= 1 ? minutesCaption : secondsCaption;
    if (host::Label* l = _title.Get()) {
        switch (language::ResultLevelFor(results.Count(), wrongAnswers)) {
            case language::ResultLevel::NoMistakes:
                l->text = perfectText;
                break;
            case language::ResultLevel::FewMistakes:
                l->text = fewMistakesText;
                break;
            case language::ResultLevel::ManyMistakes:
                l->text = manyMistakesText;
                break;
        }
    }

    // Borrowed pointers, used only within this call while the results keep the cards alive.
    std::vector<const FlashCard*> hard;
    for (const auto& card : *results.GetDeck())
        if (card && card->TimesAnsweredIncorrect() > 0) hard.push_back(card.get());
    if (host::Label* l = _hardCardsCaption.Get()) l->text = hard.empty() ? noHardCardsText : hardCardsText;
    // Lines of up to cardsPerLine cards; when they cannot hold them all, the last one ends by
    // saying how many are left out.
    const std::size_t perLine = static_cast<std::size_t>(std::max(cardsPerLine, 1));
    const std::size_t lines = _hardCards.size();
    const std::size_t room = lines * perLine;
    // On overflow one place is given up for the count of the rest: 2 lines of 3 hold 6, so 8
    // missed cards show 5 and "3 more". The test for no room keeps the unsigned subtraction from
    // wrapping.
    const std::size_t shown = hard.size() <= room ? hard.size() : (room > 0 ? room - 1 : 0);
    for (std::size_t line = 0; line < lines; ++line) {
        host::Label* l = _hardCards[line].Get();
        if (!l) continue;
        std::string text;
        for (std::size_t i = line * perLine; i < std::min(shown, (line + 1) * perLine); ++i)
            text += (text.empty() ? "" : cardSeparator) + CardWithAnswer(*hard[i]);
        if (line + 1 == lines && shown < hard.size())
            text += (text.empty() ? "" : cardSeparator) +
                    language::FormatText(language::CurrentLanguage(), moreCardsText,
                                         {{"count", static_cast<std::int64_t>(hard.size() - shown)}});
        // Set even when empty, so lines past the last card lose any earlier text.
        l->text = text;
    }
}

std::string GameOverBehavior::CardWithAnswer(const FlashCard& card) {
    return std::to_string(card.FirstNumber()) + " " + card.OperatorString() + " " +
           std::to_string(card.SecondNumber()) + " = " + std::to_string(card.Answer());
}

void GameOverBehavior::OnPlay() {
    GameInfo::gameResults = nullptr;
    Zintra::SceneUtilsVisuals::ReloadScene();
}

void GameOverBehavior::OnMainMenu() {
    GameInfo::Reset();
    Zintra::SceneUtilsVisuals::LoadScene(scenes::kTitleScreenScene);
}
