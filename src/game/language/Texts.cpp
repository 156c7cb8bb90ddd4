/*
 * Stores each language's texts in a vector sorted by key and turns a key plus arguments into a
 * finished string. A lookup lists candidate keys, Resolve picks the first text found in the
 * language and then in English, and FormatText fills its placeholders. The free functions do this
 * on one shared embedded catalog, filled on first use. Even const lookups change state, since
 * Resolve records which missing keys it has reported. Whether a language is offered is worked out
 * at each call from the texts added so far.
 */
#include "language/Texts.hpp"

#include <algorithm>

#include "host/Log.hpp"
#include "language/EmbeddedTexts.hpp"
#include "language/NumberWords.hpp"

namespace language {
namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Both views point into the parsed text, so that text must outlive the placeholder.
struct Placeholder {
    std::size_t begin = 0, end = 0;  // the whole "{...}"
    std::string_view name;
    std::string_view agreement;  // "", "m" or "f"
};

/// The placeholder that starts at `at` (a '{'), if it is one: "{name}" or "{name:m}" / "{name:f}".
bool ParsePlaceholder(std::string_view text, std::size_t at, Placeholder& p) {
    // For "{count:f}" at 0, i stops at 6 on the colon, the agreement is "f", i moves to 8 on the
    // closing brace, and end becomes 9.
    std::size_t i = at + 1;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    if (i == at + 1 || i >= text.size()) return false;
    p.name = text.substr(at + 1, i - at - 1);
    p.agreement = {};
    if (text[i] == ':') {
        // Requires a character after the agreement letter too, so the check for '}' below stays
        // within the text.
        if (i + 2 >= text.size() || (text[i + 1] != 'm' && text[i + 1] != 'f')) return false;
        p.agreement = text.substr(i + 1, 1);
        i += 2;
    }
    if (text[i] != '}') return false;
    p.begin = at;
    p.end = i + 1;
    return true;
}

}  // namespace

// ---- TextCatalog ----

const TextCatalog& TextCatalog::Embedded() {
    // Never destroyed: texts may be asked for during static teardown.
    static const TextCatalog* embedded = [] {
        // The static pointer is set only once the catalog is filled, so callers get it complete.
        auto* c = new TextCatalog;
        for (std::size_t i = 0; i < detail::kEmbeddedCatalogCount; ++i) {
            const detail::EmbeddedCatalog& e = detail::kEmbeddedCatalogs[i];
            const auto language = FromTag(e.code);
            if (!language) continue;  // a file for a language the game does not offer yet
            for (std::size_t k = 0; k < e.count; ++k) c->Add(*language, e.texts[k].key, e.texts[k].text);
        }
        return c;
    }();
    return *embedded;
}

namespace {
// A language outside kAllLanguages shares the first one's slot, which keeps the array index in
// range.
std::size_t IndexOf(Language language) {
    const auto it = std::find(kAllLanguages.begin(), kAllLanguages.end(), language);
    return it == kAllLanguages.end() ? 0 : static_cast<std::size_t>(it - kAllLanguages.begin());
}
Language NextLanguageInOrder(Language language) {
    const auto it = std::find(kAllLanguages.begin(), kAllLanguages.end(), language);
    if (it == kAllLanguages.end() || it + 1 == kAllLanguages.end()) return kAllLanguages.front();
    return *(it + 1);
}
// The order both Add and Find search by; if the two differed, binary search would miss entries.
// Comparing with a view avoids building a string for each lookup.
bool KeyBefore(const std::pair<std::string, std::string>& entry, std::string_view key) {
    return entry.first < key;
}
}  // namespace

void TextCatalog::Add(Language language, std::string key, std::string text) {
    auto& texts = texts_[IndexOf(language)];
    // Gives either the entry with this key or the place where inserting it keeps the vector
    // sorted, so a key never appears twice.
    const auto at = std::lower_bound(texts.begin(), texts.end(), std::string_view(key), KeyBefore);
    if (at != texts.end() && at->first == key)
        at->second = std::move(text);
    else
        texts.emplace(at, std::move(key), std::move(text));
}

// The pointer leads into the vector, so a later Add for the same language can invalidate it or
// change the text behind it.
const std::string* TextCatalog::Find(Language language, std::string_view key) const {
    const auto& texts = texts_[IndexOf(language)];
    const auto at = std::lower_bound(texts.begin(), texts.end(), key, KeyBefore);
    return at != texts.end() && at->first == key ? &at->second : nullptr;
}

std::vector<std::string> TextCatalog::Keys(Language language) const {
    std::vector<std::string> keys;
    for (const auto& entry : texts_[IndexOf(language)]) keys.push_back(entry.first);
    return keys;
}

bool TextCatalog::Offered(Language language) const {
    if (language == Language::English) return true;
    std::size_t missing = 0;
    const auto& english = texts_[IndexOf(Language::English)];
    for (const auto& entry : english)
        if (!Find(language, entry.first)) ++missing;
    // The 2 % limit in whole numbers: with 200 English texts, 4 missing give 200 <= 200 and pass,
    // 5 give 250 and fail. Below 50 English texts, a single missing one is too many.
    return missing * 50 <= english.size();
}

std::vector<Language> TextCatalog::OfferedLanguages() const {
    std::vector<Language> offered;
    for (Language l : kAllLanguages)
        if (Offered(l)) offered.push_back(l);
    return offered;
}

Language TextCatalog::NextOffered(Language language) const {
    Language next = language;
    // As many steps as there are languages go once round the list and end on the starting
    // language, so it can be its own successor when no other is offered.
    for (std::size_t step = 0; step < kAllLanguages.size(); ++step)
        if (Offered(next = NextLanguageInOrder(next))) return next;
    return Language::English;
}

Language TextCatalog::PickOffered(const std::vector<std::string>& preferred) const {
    for (const std::string& tag : preferred)
        if (auto l = FromTag(tag); l && Offered(*l)) return *l;
    return Language::English;
}

const std::string* TextCatalog::Resolve(Language language, const std::vector<std::string>& keys) const {
    // All keys are tried in the language itself before any in English, so a less exact plural form
    // in the right language wins over an exact English one.
    for (const std::string& k : keys)
        if (const std::string* t = Find(language, k)) return t;
    for (const std::string& k : keys)
        if (const std::string* t = Find(Language::English, k)) {
            // The insert succeeds only the first time, which limits the warning to once per
            // language and key.
            if (language != Language::English && warned_.insert(std::string(Code(language)) + ":" + k).second)
                host::Log::Warning("No text for \"" + k + "\" in " + std::string(Code(language)) +
                                   ".json; the English text is shown instead.");
            return t;
        }
    // Reports the last key, the most general one: for a plural that is the ".other" form.
    if (!keys.empty() && warned_.insert(keys.back()).second)
        host::Log::Warning("No text for \"" + keys.back() + "\" in any language; the key is shown instead.");
    return nullptr;
}

std::string TextCatalog::Text(Language language, std::string_view key, const TextArgs& args,
                              NumberForm form) const {
    const std::string* t = Resolve(language, {std::string(key)});
    return t ? FormatText(language, *t, args, form) : std::string(key);
}

std::string TextCatalog::PluralText(Language language, std::string_view key, std::int64_t count,
                                    const TextArgs& args, NumberForm form) const {
    const std::string base(key);
    std::vector<std::string> keys;
    // Most exact form first: a count of 0 in French tries ".zero", ".one", then ".other"; in
    // English ".zero", then ".other".
    if (count == 0) keys.push_back(base + ".zero");
    keys.push_back(base + "." + std::string(PluralCategory(language, count)));
    if (keys.back() != base + ".other") keys.push_back(base + ".other");
    const std::string* t = Resolve(language, keys);
    if (!t) return base;
    TextArgs all = args;
    // Added last because FormatText takes the last argument of a name, so this count wins over a
    // "count" in args.
    all.push_back({"count", count});
    return FormatText(language, *t, all, form);
}

// ---- Free functions ----

std::string FormatText(Language language, std::string_view pattern, const TextArgs& args, NumberForm form) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos) break;
        out.append(pattern, at, open - at);
        Placeholder p;
        const TextArg* arg = nullptr;
        // The loop runs on after a match, so the last argument with the name is used. Text that is
        // no placeholder leaves arg null, like a name without an argument.
        if (ParsePlaceholder(pattern, open, p))
            for (const TextArg& a : args)
                if (a.name == p.name) arg = &a;
        if (!arg) {
            // Only the brace is copied and the scan resumes right after it, so the rest comes out
            // as ordinary text and a placeholder starting further on is still found.
            out += '{';
            at = open + 1;
            continue;
        }
        if (!arg->isNumber) {
            out += arg->text;
        } else {
            const std::int64_t n = arg->number;
            if (form == NumberForm::Digits) {
                out += std::to_string(n);
            } else {
                // Agreement matters only for words; in digits "{count:f}" and "{count}" read the
                // same.
                const Agreement a = p.agreement == "m"   ? Agreement::Masculine
                                    : p.agreement == "f" ? Agreement::Feminine
                                                         : Agreement::None;
                out += NumberWords(language, n, a);
            }
        }
        // Continues after the placeholder in the pattern, so braces inside an inserted argument
        // are not expanded.
        at = p.end;
    }
    if (at < pattern.size()) out.append(pattern, at);
    return out;
}

std::string Text(Language language, std::string_view key, const TextArgs& args, NumberForm form) {
    return TextCatalog::Embedded().Text(language, key, args, form);
}

std::string Text(std::string_view key, const TextArgs& args, NumberForm form) {
    return Text(CurrentLanguage(), key, args, form);
}

std::string PluralText(Language language, std::string_view key, std::int64_t count, const TextArgs& args,
                       NumberForm form) {
    return TextCatalog::Embedded().PluralText(language, key, count, args, form);
}

std::string_view PluralCategory(Language language, std::int64_t count) {
    switch (Info(language).plural) {
        case PluralRule::ZeroAndOneAreSingular:
            return count == 0 || count == 1 ? "one" : "other";
        case PluralRule::OneIsSingular:
            break;
    }
    // Negative counts take "other" under both rules.
    return count == 1 ? "one" : "other";
}

std::vector<std::string> PlaceholderNames(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        Placeholder p;
        if (ParsePlaceholder(text, at, p)) names.emplace_back(p.name);
    }
    // std::unique drops only neighbouring duplicates, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace language
