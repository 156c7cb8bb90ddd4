/*
 * Keeps the typed number, its label and the event bus in step. Once Start has set the label to 0,
 * digits, deletions, sign flips and clears work out a new number and hand it to SetValue, which
 * stores, shows and announces it. Submitting announces the number again without changing it.
 * Hardware keys reach the same operations through a table of key pairs that HandleKeyboard walks.
 */
#include "menus/NumberPadBehavior.hpp"

#include <charconv>
#include <cstdlib>
#include <string>

#include "event_bus/GameEvents.hpp"
#include "host/Engine.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/SceneNames.hpp"

namespace {
template <int D>
void Digit(NumberPadBehavior& pad) {
    pad.NumpadNumKeyPress(D);
}

// Two's-complement narrowing: values past the 32-bit range wrap instead of overflowing.
int32_t Wrap(int64_t v) {
    // Goes through unsigned types because their narrowing is defined modulo 2^32: 2147483648 comes
    // out as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
}  // namespace

const std::array<NumberPadBehavior::KeyRow, 13>& NumberPadBehavior::KeyRows() {
    using host::Key;
    static const std::array<KeyRow, 13> rows{{
        {Key::Keypad0, Key::Alpha0, &Digit<0>},
        {Key::Keypad1, Key::Alpha1, &Digit<1>},
        {Key::Keypad2, Key::Alpha2, &Digit<2>},
        {Key::Keypad3, Key::Alpha3, &Digit<3>},
        {Key::Keypad4, Key::Alpha4, &Digit<4>},
        {Key::Keypad5, Key::Alpha5, &Digit<5>},
        {Key::Keypad6, Key::Alpha6, &Digit<6>},
        {Key::Keypad7, Key::Alpha7, &Digit<7>},
        {Key::Keypad8, Key::Alpha8, &Digit<8>},
        {Key::Keypad9, Key::Alpha9, &Digit<9>},
        {Key::Delete, Key::Backspace, [](NumberPadBehavior& p) { p.NumpadDelKeyPress(); }},
        {Key::Minus, Key::KeypadMinus, [](NumberPadBehavior& p) { p.NumpadMinusKeyPress(); }},
        {Key::KeypadEnter, Key::Return, [](NumberPadBehavior& p) { p.NumpadSubmitKeyPress(); }},
    }};
    return rows;
}

void NumberPadBehavior::Awake() {
    onClear_ = GameEvents::ClearValue.Subscribe(this, &NumberPadBehavior::OnClear);
}

void NumberPadBehavior::OnDestroy() {
    // Ends the subscription, so a later ClearValue no longer calls into this component.
    onClear_.Reset();
}

// Sets the number without announcing it, so listeners hear nothing from here before the first
// change or submit.
void NumberPadBehavior::Start() {
    host::Label* label = _numberPadText.Get();
    if (!label) {
        value = 0;
        return;
    }
    label->SetText("0");
    // The value is read back from what the label shows, so the two cannot disagree.
    int32_t parsed = 0;
    const std::string& t = label->text;
    std::from_chars(t.data(), t.data() + t.size(), parsed);
    value = parsed;
}

void NumberPadBehavior::SetValue(int32_t newValue) {
    value = newValue;
    if (host::Label* label = _numberPadText.Get()) label->text = std::to_string(value);
    GameEvents::UpdateValue.Broadcast(value);
}

void NumberPadBehavior::NumpadNumKeyPress(int32_t answer) {
    // Widened first, since the magnitude of the smallest 32-bit value does not fit in 32 bits. At
    // 99 one more digit is taken (99 then 9 gives 999); at 100 it is ignored.
    if (std::llabs(static_cast<int64_t>(value)) >= 100) return;
    const int64_t v = value;
    SetValue(Wrap(v < 0 ? v * 10 - answer : v * 10 + answer));
}

void NumberPadBehavior::NumpadDelKeyPress() {
    SetValue(value / 10);
}

void NumberPadBehavior::NumpadMinusKeyPress() {
    // Negated in 64 bits, because the smallest 32-bit value has no positive counterpart; it wraps
    // back to itself.
    SetValue(Wrap(-static_cast<int64_t>(value)));
}

void NumberPadBehavior::NumpadSubmitKeyPress() {
    GameEvents::UpdateValue.Broadcast(value);
    GameEvents::SubmitValue.Broadcast(value);
}

void NumberPadBehavior::OnClear() {
    SetValue(0);
}

void NumberPadBehavior::QuitKeyPress() {
    Zintra::SceneUtilsVisuals::LoadScene(scenes::kTitleScreenScene);
}

void NumberPadBehavior::DebugResizeToggle(host::Toggle* myToggle) {
    if (!myToggle) return;
    if (myToggle->isOn)
        host::Application::SetResolution(240, 426, false);
    else
        host::Application::SetResolution(480, 854, false);
}

void NumberPadBehavior::HandleKeyboard() {
    for (const KeyRow& row : KeyRows())
        if (host::Input::GetKeyDown(row.first) || host::Input::GetKeyDown(row.second)) row.action(*this);
}
