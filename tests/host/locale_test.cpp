// The system's languages as a POSIX environment names them (gettext's order, "C" meaning none), and
// the current language with its change counter.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/Locale.hpp"

namespace {

using Env = std::map<std::string, std::string>;

// Stands in for getenv: a missing name gives null and a name set to nothing gives "", which the
// cases below tell apart. The returned pointers stay valid because the map outlives the call.
std::vector<std::string> Preferred(const Env& env) {
    return host::PreferredLanguagesFromEnvironment([&](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(LocaleEnvironment, FollowsGettextOrder) {
    using V = std::vector<std::string>;
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty LC_ALL counts as not set. The
    // LANGUAGE list comes before the locale's own tag; empty entries and repeats drop out, so
    // "fr:fr_FR::" with LANG fr_FR gives fr and fr-FR once.
    const std::pair<Env, V> cases[] = {
        {{}, {}},
        {{{"LANG", "fr_FR.UTF-8"}}, {"fr-FR"}},
        {{{"LANG", "de_DE@euro"}}, {"de-DE"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, {"es-ES"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "de_AT.UTF-8"}}, {"de-AT"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", ""}}, {"en-US"}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "pt_BR:fr:es"}}, {"pt-BR", "fr", "es", "en-US"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:fr_FR::"}}, {"fr", "fr-FR"}},
        // The C locale turns translations off, whatever LANGUAGE says.
        {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, {}},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        // LANGUAGE alone, with no locale set, still names languages.
        {{{"LANGUAGE", "de"}}, {"de"}},
    };
    for (const auto& [env, expected] : cases) {
        std::string where;
        for (const auto& [k, v] : env) where += k + "=" + v + " ";
        EXPECT_EQ(Preferred(env), expected) << where;
    }
    // Having no lookup function at all counts as an empty environment.
    EXPECT_TRUE(host::PreferredLanguagesFromEnvironment(nullptr).empty());
}

TEST(LocaleEnvironment, LocaleNamesBecomeTags) {
    // The charset and the modifier are cut off and the underscore becomes a hyphen.
    EXPECT_EQ(host::TagFromLocaleName("fr_CA.ISO-8859-1@x"), "fr-CA");
    EXPECT_EQ(host::TagFromLocaleName("es-419"), "es-419");
    EXPECT_EQ(host::TagFromLocaleName(""), "");
}

TEST(Locale, CurrentChangesCountOnlyRealChanges) {
    // The current language is reached without an object and may be left over from another test, so
    // a known one is set before the counter is read.
    host::Locale::SetCurrent("en");
    const auto g = host::Locale::Generation();
    host::Locale::SetCurrent("en");
    EXPECT_EQ(host::Locale::Generation(), g);
    host::Locale::SetCurrent("fr");
    EXPECT_EQ(host::Locale::Current(), "fr");
    // Code may rely on the counter growing, not on the size of the step.
    EXPECT_GT(host::Locale::Generation(), g);
    host::Locale::SetCurrent("en");
    host::Locale::SetPreferred({"de", "fr"});
    EXPECT_EQ(host::Locale::Preferred(), (std::vector<std::string>{"de", "fr"}));
    // Empties the list again so that later tests do not inherit it.
    host::Locale::SetPreferred({});
}

}  // namespace
