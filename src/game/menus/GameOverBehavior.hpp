#pragma once
// The summary panel shown when the deck is empty: the game's time, the number of cards and the number
// of wrong answers, read from GameInfo, with buttons to play again or return to the title screen.
// Around the three figures it says in words how the game went, names the time's unit beside the
// time, and lists the cards that needed more than one try with their right answers.
#include <cstdint>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class GameOverBehavior : public host::Component {
  public:
    /// A duration split into its parts, from a whole number of milliseconds.
    struct PrettyTime {
        int64_t totalMilliseconds = 0;
        /// Hours within a day (0-23).
        int64_t Hours() const { return (totalMilliseconds / 3'600'000) % 24; }
        int64_t TotalHours() const { return totalMilliseconds / 3'600'000; }
        int64_t Minutes() const { return (totalMilliseconds / 60'000) % 60; }
        int64_t Seconds() const { return (totalMilliseconds / 1000) % 60; }
        int64_t Milliseconds() const { return totalMilliseconds % 1000; }
        /// `seconds` rounded to the nearest millisecond, halves away from zero. NaN and negative
        /// durations count as 0; anything beyond 100 years is held there.
        static PrettyTime FromSeconds(float seconds);
    };

    /// "ss.t" below a minute, "mm:ss.t" below an hour, "hh:mm:ss.t" from an hour on; each field at
    /// least two digits, t the tenths (the milliseconds divided by 100, remainder dropped). From 24
    /// hours on the first field holds the total hours (e.g. "25:00:00.0"), never wrapping to a day.
    static std::string FormatGameTime(const PrettyTime& time);

    /// Clears the last results and reloads the active scene behind the fade; the settings stay.
    void OnPlay();
    /// Resets every setting and loads "Title Screen" behind the fade.
    void OnMainMenu();

    // The words of the panel (the scene gives them). "{count}" in moreCardsText stands for the
    // number of cards not listed.
    // The title by how the game went, as language::ResultLevelFor judges it for the words read aloud
    // (a few: wrong answers for at most a quarter of the cards).
    std::string perfectText;       ///< the title after a game without a wrong answer
    std::string fewMistakesText;   ///< ... with a few
    std::string manyMistakesText;  ///< ... with many
    std::string secondsCaption;    ///< beside a time shown as "ss.t"
    std::string minutesCaption;    ///< "mm:ss.t"
    std::string hoursCaption;      ///< "hh:mm:ss.t"
    std::string hardCardsText;     ///< above the list of cards that needed more than one try
    std::string noHardCardsText;   ///< in its place when there are none
    std::string moreCardsText;     ///< at the end of the last line when the list is longer than its lines
    /// Cards on one line of the list, and what stands between two of them.
    int32_t cardsPerLine = 2;
    std::string cardSeparator = "   ";

    /// "7 x 8 = 56": a card with its right answer, as the list shows it.
    static std::string CardWithAnswer(const FlashCard& card);

    // Scene wiring.
    void SetLabels(host::Ref<host::Label> gameTime, host::Ref<host::Label> totalCards,
                   host::Ref<host::Label> cardsRetried) {
        _gameTime = gameTime;
        _totalCards = totalCards;
        _cardsRetried = cardsRetried;
    }
    /// The title, the time's caption, the list's caption and the list's lines, in reading order.
    void SetSummaryLabels(host::Ref<host::Label> title, host::Ref<host::Label> timeCaption,
                          host::Ref<host::Label> hardCardsCaption,
                          std::vector<host::Ref<host::Label>> hardCards) {
        _title = title;
        _timeCaption = timeCaption;
        _hardCardsCaption = hardCardsCaption;
        _hardCards = std::move(hardCards);
    }

    /// Fills the three labels from GameInfo, once the panel exists (Awake, for a panel built with its
    /// labels) and again before its first frame (for labels wired after it was added).
    void Awake() override;
    void Start() override;

  private:
    void ShowResults();
    host::Ref<host::Label> _gameTime;
    host::Ref<host::Label> _totalCards;
    host::Ref<host::Label> _cardsRetried;
    PrettyTime _prettyTime;
    host::Ref<host::Label> _title;
    host::Ref<host::Label> _timeCaption;
    host::Ref<host::Label> _hardCardsCaption;
    std::vector<host::Ref<host::Label>> _hardCards;
};
