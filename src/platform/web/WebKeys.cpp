/*
 * Translates the browser's two keyboard strings into one host key, or nullopt when neither is
 * known. Digits and letters are computed as offsets from the first key of their run, and the
 * remaining names are looked up in two tables. KeyFromDom combines the lookups, and the first
 * match wins, so their order decides what a key means on layouts other than QWERTY. Nothing is
 * remembered between calls.
 */
#include "platform/web/WebKeys.hpp"

#include <array>
#include <utility>

namespace platform::web {
namespace {
using host::Key;

// The array size must equal the number of rows: a spare row would have an empty name and so match
// an empty code.
constexpr std::array<std::pair<std::string_view, Key>, 19> kNamedCodes = {{
    {"NumpadSubtract", Key::KeypadMinus},
    {"NumpadAdd", Key::KeypadPlus},
    {"NumpadEnter", Key::KeypadEnter},
    {"Enter", Key::Return},
    {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},
    {"Minus", Key::Minus},
    {"Escape", Key::Escape},
    {"Space", Key::Space},
    {"Tab", Key::Tab},
    {"ShiftLeft", Key::LeftShift},
    {"ShiftRight", Key::RightShift},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Return", Key::Return},
    {"Esc", Key::Escape},
    {"Subtract", Key::KeypadMinus},
}};

// The typed value does not tell left from right, so "Shift" becomes the left one.
constexpr std::array<std::pair<std::string_view, Key>, 12> kNamedKeys = {{
    {"Enter", Key::Return},
    {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},
    {"-", Key::Minus},
    {"Escape", Key::Escape},
    {" ", Key::Space},
    {"Tab", Key::Tab},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Shift", Key::LeftShift},
}};

// Relies on host::Key numbering 0 to 9 and A to Z consecutively.
Key Offset(Key first, int i) {
    return static_cast<Key>(static_cast<int>(first) + i);
}

// Needs exactly one character after the prefix: "Digit7" gives first + 7, while "NumpadAdd" fails
// on length and is left to the table. An empty prefix accepts a bare "7".
std::optional<Key> Digit(std::string_view s, std::string_view prefix, Key first) {
    if (s.size() != prefix.size() + 1 || s.substr(0, prefix.size()) != prefix) return std::nullopt;
    const char c = s.back();
    if (c < '0' || c > '9') return std::nullopt;
    return Offset(first, c - '0');
}

std::optional<Key> Letter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return std::nullopt;
    return Offset(Key::A, c - 'A');
}
}  // namespace

std::optional<Key> KeyFromDomCode(std::string_view code) {
    if (auto k = Digit(code, "Digit", Key::Alpha0)) return k;
    if (auto k = Digit(code, "Numpad", Key::Keypad0)) return k;
    // Capitals are checked here because Letter would also accept a lower-case one.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return Letter(code[3]);
    for (const auto& [name, key] : kNamedCodes)
        if (name == code) return key;
    return std::nullopt;
}

std::optional<Key> KeyFromDomKey(std::string_view key) {
    if (auto k = Digit(key, "", Key::Alpha0)) return k;
    // A single character that is no letter, such as "-", goes on to the table.
    if (key.size() == 1)
        if (auto k = Letter(key[0])) return k;
    for (const auto& [name, k] : kNamedKeys)
        if (name == key) return k;
    return std::nullopt;
}

std::optional<Key> KeyFromDom(std::string_view code, std::string_view key) {
    // The same rules as the desktop's: the digit row and the keypad by position (AZERTY types "&",
    // "-", "é" on the digit row), Latin letters by what they type (AZERTY's "a" sits where QWERTY
    // has Q), then the position, then what is typed.
    if (auto k = Digit(code, "Digit", Key::Alpha0)) return k;
    if (auto k = Digit(code, "Numpad", Key::Keypad0)) return k;
    // A Cyrillic letter takes two bytes in UTF-8, so it skips this test and is mapped by its
    // position below.
    if (key.size() == 1)
        if (auto k = Letter(key[0])) return k;
    if (auto k = KeyFromDomCode(code)) return k;
    return KeyFromDomKey(key);
}

}  // namespace platform::web
