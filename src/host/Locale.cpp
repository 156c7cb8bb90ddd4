/*
 * Holds the language state shared by the whole process and turns POSIX locale names into tags. The
 * state and the Changed event are function-local statics, created on first use, so code that runs
 * during static initialisation can already reach them.
 */
#include "host/Locale.hpp"

namespace host {
namespace {

struct LocaleState {
    std::vector<std::string> preferred;
    std::string current = "en";
    std::uint64_t generation = 1;
};
LocaleState& State() {
    static LocaleState state;
    return state;
}

bool IsPosixLocale(std::string_view name) {
    // Without a '.' or '@' the search gives npos and the whole name is kept; "C.UTF-8" is cut to
    // "C".
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

}  // namespace

void Locale::SetPreferred(std::vector<std::string> tags) {
    State().preferred = std::move(tags);
}
const std::vector<std::string>& Locale::Preferred() {
    return State().preferred;
}

void Locale::SetCurrent(std::string tag) {
    LocaleState& s = State();
    // Setting the same tag again leaves the generation alone and calls no handler.
    if (tag == s.current) return;
    s.current = std::move(tag);
    ++s.generation;
    // Comes last, so handlers already read the new tag and generation.
    Changed().Invoke();
}
Event<>& Locale::Changed() {
    static Event<> changed;
    return changed;
}
const std::string& Locale::Current() {
    return State().current;
}
std::uint64_t Locale::Generation() {
    return State().generation;
}

std::string TagFromLocaleName(std::string_view name) {
    std::string tag(name.substr(0, name.find_first_of(".@")));
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

std::vector<std::string> PreferredLanguagesFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    // An unset variable reads like an empty one. The views point into the strings getenv returned,
    // so those must stay valid through the later getenv calls.
    auto read = [&](const char* name) -> std::string_view {
        const char* v = getenv ? getenv(name) : nullptr;
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = read(name); !locale.empty()) break;
    // An empty locale is not a POSIX one, so with none set the function goes on to LANGUAGE.
    if (IsPosixLocale(locale)) return {};

    std::vector<std::string> tags;
    // Drops empty, "C" and "POSIX" entries and keeps the first of any duplicates, so the list
    // stays in order of preference.
    auto add = [&](std::string_view name) {
        std::string tag = TagFromLocaleName(name);
        if (tag.empty() || IsPosixLocale(tag)) return;
        for (const std::string& t : tags)
            if (t == tag) return;
        tags.push_back(std::move(tag));
    };
    // With LANGUAGE "fr_CA:fr" and LANG "fr_CA.UTF-8", the list adds fr-CA and fr; the locale,
    // again fr-CA, then adds nothing.
    std::string_view list = read("LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        add(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    add(locale);
    return tags;
}

}  // namespace host
