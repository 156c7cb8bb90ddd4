#pragma once
// The languages the game is written in (one row each in LanguageTable.hpp), their codes and own
// names, and which one is current. The current language lives in host::Locale, so the platforms
// mirror it (the page's lang attribute) and speech follows it; the functions here are the game's view
// of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/LanguageTable.hpp"

namespace language {

#define FC_LANGUAGE_ENUMERATOR(name, code, nativeName, speechTag, numberWords, plural) name,
enum class Language { FC_LANGUAGES(FC_LANGUAGE_ENUMERATOR) };
#undef FC_LANGUAGE_ENUMERATOR

/// Which counts a language's texts give the singular ("key.one"); every other count takes "key.other".
enum class PluralRule {
    OneIsSingular,          ///< 1 only: "1 card", "0 cards"
    ZeroAndOneAreSingular,  ///< 0 and 1: "0 carte", "1 carte"
};

/// A language's row of LanguageTable.hpp.
struct LanguageInfo {
    Language language;
    std::string_view code;
    std::string_view nativeName;
    std::string_view speechTag;
    PluralRule plural;
};

/// Every language's row, in the order a language button steps through them.
#define FC_LANGUAGE_INFO(name, code, nativeName, speechTag, numberWords, plural) \
    LanguageInfo{Language::name, code, nativeName, speechTag, PluralRule::plural},
inline constexpr LanguageInfo kLanguageTable[] = {FC_LANGUAGES(FC_LANGUAGE_INFO)};
#undef FC_LANGUAGE_INFO

/// Every language the game is written in, in the order a language button steps through them (the
/// button passes over a language whose file is too incomplete to offer).
inline constexpr auto kAllLanguages = [] {
    std::array<Language, std::size(kLanguageTable)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = kLanguageTable[i].language;
    return all;
}();

/// The row of `language`; an out-of-range value cast into the enum reads as English's.
const LanguageInfo& Info(Language language);

/// The ISO 639-1 code: "en", "fr", "de", "es". Also the name of the language's file (data/lang/en.json).
std::string_view Code(Language language);
/// The language's name in itself, as a language button shows it: "English", "Français", "Deutsch",
/// "Español".
std::string_view NativeName(Language language);
/// The language of a BCP 47 tag or POSIX locale name by its primary subtag, in any case: "fr",
/// "fr-CA", "FR_fr.UTF-8". Empty for a language the game is not written in, or no tag.
std::optional<Language> FromTag(std::string_view tag);
/// The first of `preferred` (most preferred first) that the game is written in and offers (see
/// TextCatalog::Offered); English when none is.
Language PickLanguage(const std::vector<std::string>& preferred);
/// The language after `language` in kAllLanguages that the game offers, the last followed by the
/// first: the language button's order.
Language NextLanguage(Language language);
/// Whether the game offers `language`: its file lacks at most 2 % of English's texts.
bool IsOffered(Language language);

/// The language the game shows and speaks now: English until one is set.
Language CurrentLanguage();
/// Makes `language` current (host::Locale::Current becomes its code). Labels made with Localize
/// change with it in their next frame.
void SetCurrentLanguage(Language language);
/// Makes current the language the system prefers (host::Locale::Preferred, set by the platform at
/// start) and returns it; English when the system names none the game is written in.
Language UseSystemLanguage();
/// Changes whenever the current language does: a view that caches texts compares it.
std::uint64_t LanguageGeneration();

}  // namespace language
