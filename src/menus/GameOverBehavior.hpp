#pragma once
// The summary panel shown when the deck is empty: the game's time, the number of cards and the number
// of wrong answers, read from GameInfo, with buttons to play again or return to the title screen.
#include <cstdint>
#include <string>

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

    // Scene wiring.
    void SetLabels(host::Ref<host::Label> gameTime, host::Ref<host::Label> totalCards,
                   host::Ref<host::Label> cardsRetried) {
        _gameTime = gameTime;
        _totalCards = totalCards;
        _cardsRetried = cardsRetried;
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
};
