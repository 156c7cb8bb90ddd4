#pragma once
// The title screen: the player picks the numbers, operators and whether negative answers may appear.
// Every choice goes into GameInfo through GameSetup, a label shows how many cards that makes, and the play
// and quick-play buttons leave for "Main" behind the fade. Escape released quits (unless a panel over the
// screen takes it). While play cannot be pressed, a hint says what is missing. "Same as last time" brings
// back the current player's last choices from the learning record.
#include <cstdint>
#include <functional>
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class TitleScreenBehavior : public host::Component {
  public:
    /// Adds the number to the choice (GameSetup), or removes it when already chosen; then recounts.
    void NumpadNumKeyPress(int32_t answer);
    /// Adds the operator (0 add, 1 subtract, 2 multiply, 3 divide; not range-tested) to the choice, or
    /// removes it when already chosen; then recounts.
    void NumpadOpKeyPress(int32_t op);
    /// The negative-answers choice takes the toggle's state; then recounts. A missing toggle changes
    /// nothing.
    void NumpadAllowNegativeKeyPress(host::Toggle* toggle);
    /// A normal game with the chosen settings.
    void NumpadPlayKeyPress();
    /// A quick game: 20 cards from the rows 1 ... 12 with +, - and x (quick play leaves ÷ out).
    void NumpadQuickPlayKeyPress();
    /// Logs "Play".
    void OnPlay();
    /// The current player's last normal game's numbers, operators and negative-answers choice, from
    /// the learning record's settings; then recounts. Nothing without one.
    void NumpadSameAsLastTimeKeyPress();

    /// While it returns true, Escape released does not quit: a panel over the screen takes it.
    std::function<bool()> keepsEscape;

    // The hint shown while play cannot be pressed (the scene gives the texts).
    std::string pickNumberText;
    std::string pickOperatorText;
    std::string pickBothText;

    // Scene wiring.
    void SetPlayButton(host::Ref<host::Button> button) { _playButton = button; }
    void SetNumberOfCardsText(host::Ref<host::Label> label) { _numberOfCardsText = label; }
    void SetPlayHintText(host::Ref<host::Label> label) { _playHintText = label; }

    void Start() override;
    void Update() override;
    /// What it follows changes only by a tap, a key or another screen's code.
    double UpdateDue() const override { return kOnChange; }

  private:
    /// The number of cards a normal game with the current choices deals; also shown on the label.
    int32_t NumberOfCards();

    host::Ref<host::Button> _playButton;
    host::Ref<host::Label> _numberOfCardsText;
    host::Ref<host::Label> _playHintText;
};
