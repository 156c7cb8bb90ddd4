/*
 * Answers questions about languages without keeping any state here. Codes and names come from
 * kLanguageTable, while what can be offered is left to TextCatalog::Embedded(). The current
 * language is stored in host::Locale as a code, and FromTag parses it back on every read, with
 * English for a tag it cannot match.
 */
#include "language/Language.hpp"

#include <algorithm>

#include "host/Locale.hpp"
#include "language/Texts.hpp"

namespace language {

const LanguageInfo& Info(Language language) {
    for (const LanguageInfo& row : kLanguageTable)
        if (row.language == language) return row;
    return kLanguageTable[0];  // an out-of-range value cast into the enum reads as English
}

std::string_view Code(Language language) {
    return Info(language).code;
}
std::string_view NativeName(Language language) {
    return Info(language).nativeName;
}

// "FR_fr.UTF-8" is cut at the underscore to "FR" and lowered to "fr"; a tag without a separator is
// taken whole, because substr accepts npos. The comparison is exact, so "fra" or an empty tag
// gives nullopt.
std::optional<Language> FromTag(std::string_view tag) {
    const std::string_view primary = tag.substr(0, tag.find_first_of("-_.@"));
    std::string lower(primary);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const LanguageInfo& row : kLanguageTable)
        if (lower == row.code) return row.language;
    return std::nullopt;
}

Language PickLanguage(const std::vector<std::string>& preferred) {
    return TextCatalog::Embedded().PickOffered(preferred);
}

Language NextLanguage(Language language) {
    return TextCatalog::Embedded().NextOffered(language);
}

bool IsOffered(Language language) {
    return TextCatalog::Embedded().Offered(language);
}

Language CurrentLanguage() {
    return FromTag(host::Locale::Current()).value_or(Language::English);
}

void SetCurrentLanguage(Language language) {
    host::Locale::SetCurrent(std::string(Code(language)));
}

Language UseSystemLanguage() {
    const Language l = PickLanguage(host::Locale::Preferred());
    SetCurrentLanguage(l);
    return l;
}

std::uint64_t LanguageGeneration() {
    return host::Locale::Generation();
}

}  // namespace language
