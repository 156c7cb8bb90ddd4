#pragma once
// Browser keyboard events to the host's keys: KeyboardEvent.code names the physical key and
// KeyboardEvent.key what it types. Keys are mapped by the desktop's rules (platform/sdl's
// KeyFromSdl), so a key means the same on both: the digit row and the keypad by position, Latin
// letters by what they type, the rest by position; `key` stands in when a phone's on-screen
// keyboard leaves the code empty.
#include <optional>
#include <string_view>

#include "host/Keys.hpp"

namespace platform::web {

/// The host key for a DOM `code` ("Digit7", "Numpad7", "NumpadEnter", "KeyA", "ShiftLeft", ...);
/// nullopt for keys the host has no name for.
std::optional<host::Key> KeyFromDomCode(std::string_view code);

/// The host key for a DOM `key` value, used only when `code` is empty or unknown: "0".."9",
/// "Enter", "Backspace", "Delete", "-", "Escape", " ", "Tab", arrows, and letters of either case.
std::optional<host::Key> KeyFromDomKey(std::string_view key);

/// The digit row and keypad by `code`, a Latin letter by `key`, then `code`, then `key`.
std::optional<host::Key> KeyFromDom(std::string_view code, std::string_view key);

}  // namespace platform::web
