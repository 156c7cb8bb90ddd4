/*
 * Translates between keys and their names through one table indexed by the enumeration's value,
 * read directly one way and searched linearly the other.
 */
#include "host/Keys.hpp"

#include <array>

namespace host {
namespace {
// The order must follow the Key enumeration exactly: Key::Alpha3 has the value 4, so kNames[4] is
// "3". A name left out would shift those after it and leave an empty one at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "None",       "0",         "1",       "2",       "3",       "4",           "5",          "6",
    "7",          "8",         "9",       "Keypad0", "Keypad1", "Keypad2",     "Keypad3",    "Keypad4",
    "Keypad5",    "Keypad6",   "Keypad7", "Keypad8", "Keypad9", "KeypadMinus", "KeypadPlus", "KeypadEnter",
    "Return",     "Backspace", "Delete",  "Minus",   "Escape",  "Space",       "Tab",        "LeftShift",
    "RightShift", "Left",      "Right",   "Up",      "Down",    "A",           "B",          "C",
    "D",          "E",         "F",       "G",       "H",       "I",           "J",          "K",
    "L",          "M",         "N",       "O",       "P",       "Q",           "R",          "S",
    "T",          "U",         "V",       "W",       "X",       "Y",           "Z",
};
}  // namespace

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "None";
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name == "Enter") return Key::Return;
    // Starts past index 0, so "None" is reported as unknown.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace host
