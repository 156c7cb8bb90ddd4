#pragma once
// The answer entry of the game screen: the number being typed, shown on a label and announced on the
// event bus after every change ("UpdateValue") and on submit ("SubmitValue"). On-screen keys call the
// Numpad operations; a hardware keyboard is polled every frame through the same operations.
#include <array>
#include <cstdint>

#include "event_bus/TypedEvent.hpp"
#include "host/Keys.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class NumberPadBehavior : public host::Component {
  public:
    /// The number being entered; within -999 ... 999 as long as digits are 0 ... 9.
    int32_t value = 0;

    /// Appends a digit while the magnitude is at most 99 (otherwise nothing happens). On a negative
    /// value the digit extends the shown number (-5 then 3 gives -53), so digits and sign may be
    /// entered in either order. `answer` is not range-tested; the arithmetic wraps, never overflows.
    void NumpadNumKeyPress(int32_t answer);
    /// Drops the last digit (value / 10, toward zero).
    void NumpadDelKeyPress();
    /// Flips the sign; 0 stays 0.
    void NumpadMinusKeyPress();
    /// Broadcasts "UpdateValue" then "SubmitValue" with the value; the value stays.
    void NumpadSubmitKeyPress();
    /// Back to 0, shown and announced. Handler of "ClearValue".
    void OnClear();
    /// Fading load of "Title Screen".
    void QuitKeyPress();
    /// Asks for a windowed 240 x 426 display while the toggle is on, 480 x 854 while off. A missing
    /// toggle changes nothing.
    void DebugResizeToggle(host::Toggle* myToggle);

    /// Scene wiring: the label that shows the value.
    void SetNumberPadText(host::Ref<host::Label> label) { _numberPadText = label; }

    /// One row of the keyboard map: either key going down fires the row once.
    struct KeyRow {
        host::Key first;
        host::Key second;
        void (*action)(NumberPadBehavior&);
    };
    /// The keyboard map, in the order the rows are tested each frame.
    static const std::array<KeyRow, 13>& KeyRows();

    void Awake() override;
    void Start() override;
    void Update() override { HandleKeyboard(); }
    double UpdateDue() const override { return kOnChange; }
    void OnDestroy() override;

  private:
    void HandleKeyboard();
    /// Stores the value, shows it, then announces it, in that order, so listeners find the label
    /// already showing what they receive.
    void SetValue(int32_t newValue);

    host::Ref<host::Label> _numberPadText;
    Subscription onClear_;
};
