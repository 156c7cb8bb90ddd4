#pragma once
// The languages of the person at the device: the ones the system prefers (set once by the platform:
// the desktop from the environment, the browser from navigator.languages) and the one the game shows
// now (set by the game), which a platform mirrors where it can (the page's lang attribute). Tags are
// BCP 47 style ("fr", "fr-CA"); the host attaches no meaning to them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Event.hpp"

namespace host {

class Locale {
  public:
    /// The system's languages, most preferred first; empty when the platform does not know (the
    /// headless driver never sets them, so tests do not depend on the machine's locale).
    static void SetPreferred(std::vector<std::string> tags);
    static const std::vector<std::string>& Preferred();

    /// The language the game currently shows and speaks; "en" until the game sets one.
    static void SetCurrent(std::string tag);
    static const std::string& Current();
    /// Changes with every SetCurrent that changes the tag, so a platform mirrors it only when needed.
    static std::uint64_t Generation();
    /// Raised by every SetCurrent that changes the tag, after the change.
    static Event<>& Changed();
};

/// "fr_FR.UTF-8", "de_DE@euro" or "es-419" as a tag: the encoding and modifier dropped, '_' made '-'.
/// Empty for an empty name.
std::string TagFromLocaleName(std::string_view name);

/// The preferred languages a POSIX environment names, as gettext reads it: the locale is the first
/// non-empty one of LC_ALL, LC_MESSAGES and LANG; LANGUAGE, a colon-separated list, comes before it
/// unless the locale is "C" or "POSIX" (plain or with an encoding), which stands for no preference.
/// With no locale set at all, LANGUAGE still counts (gettext would ignore it; a game is better off
/// honouring it).
/// `getenv` is std::getenv or a stand-in; it may return nullptr.
std::vector<std::string> PreferredLanguagesFromEnvironment(
    const std::function<const char*(const char*)>& getenv);

}  // namespace host
