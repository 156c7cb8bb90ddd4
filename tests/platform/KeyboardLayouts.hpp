#pragma once
// Keys of real keyboard layouts as the browser reports them (KeyboardEvent.code: the key's position,
// named after US QWERTY; KeyboardEvent.key: what it types), with the host key both platforms must
// give. The desktop's test turns each into SDL's scancode and keycode, so one table holds the two
// translations to the same answers.
#include "host/Keys.hpp"

namespace key_layouts {

struct LayoutKey {
    const char* layout;
    const char* code;  ///< position
    const char* key;   ///< what it types, in UTF-8 (or a key name: "Enter", "Backspace", ...)
    host::Key expected;
};

using host::Key;

inline constexpr LayoutKey kLayoutKeys[] = {
    {"US", "Digit0", "0", Key::Alpha0},
    {"US", "Digit6", "6", Key::Alpha6},
    {"US", "Minus", "-", Key::Minus},
    {"US", "KeyQ", "q", Key::Q},
    {"US", "Numpad6", "6", Key::Keypad6},
    {"US", "NumpadSubtract", "-", Key::KeypadMinus},
    {"US", "NumpadEnter", "Enter", Key::KeypadEnter},
    {"US", "Enter", "Enter", Key::Return},
    {"US", "Backspace", "Backspace", Key::Backspace},
    {"US", "Escape", "Escape", Key::Escape},
    // French AZERTY: without shift the digit row types "&é\"'(-è_çà"; the printed digit is what a child
    // presses. The sign key is the one beside 0 (")"), or the keypad's.
    {"AZERTY", "Digit1", "&", Key::Alpha1},
    {"AZERTY", "Digit2", "\xC3\xA9", Key::Alpha2},
    {"AZERTY", "Digit3", "\"", Key::Alpha3},
    {"AZERTY", "Digit4", "'", Key::Alpha4},
    {"AZERTY", "Digit5", "(", Key::Alpha5},
    {"AZERTY", "Digit6", "-", Key::Alpha6},
    {"AZERTY", "Digit7", "\xC3\xA8", Key::Alpha7},
    {"AZERTY", "Digit8", "_", Key::Alpha8},
    {"AZERTY", "Digit9", "\xC3\xA7", Key::Alpha9},
    {"AZERTY", "Digit0", "\xC3\xA0", Key::Alpha0},
    {"AZERTY", "Minus", ")", Key::Minus},
    {"AZERTY", "KeyQ", "a", Key::A},  // letters go by what they type
    {"AZERTY", "KeyA", "q", Key::Q},
    {"AZERTY", "KeyW", "z", Key::Z},
    {"AZERTY", "KeyM", ",", Key::M},  // no letter typed: the position decides
    // German QWERTZ: Y and Z change places, "-" sits where US has "/", "ß" where US has "-".
    {"QWERTZ", "KeyZ", "y", Key::Y},
    {"QWERTZ", "KeyY", "z", Key::Z},
    {"QWERTZ", "Slash", "-", Key::Minus},
    {"QWERTZ", "Minus", "\xC3\x9F", Key::Minus},
    {"QWERTZ", "Digit6", "6", Key::Alpha6},
    // Dvorak: "-" where US has "'", "[" where US has "-".
    {"Dvorak", "KeyS", "o", Key::O},
    {"Dvorak", "Quote", "-", Key::Minus},
    {"Dvorak", "Minus", "[", Key::Minus},
    // Russian: Cyrillic letters, so the position names the letter.
    {"Russian", "KeyQ", "\xD0\xB9", Key::Q},
    {"Russian", "Digit6", "6", Key::Alpha6},
    {"Russian", "Minus", "-", Key::Minus},
    // Keys the host has no name for.
    {"US", "F5", "F5", Key::None},
    {"US", "ControlLeft", "Control", Key::None},
};

}  // namespace key_layouts
