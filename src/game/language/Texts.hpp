#pragma once
// The game's texts in every language, looked up by key ("title.play", "card.try_again"). Each
// language's texts come from its file, data/lang/<code>.json, which the build embeds, so the desktop
// and the browser read the same texts with nothing to load. A key a language lacks falls back to
// English, with one warning per key and language; a key English lacks reads as the key itself, with
// one warning. A language that lacks more than 2 % of English's texts is not offered: the language
// button and the system's preference pass over it.
//
// Texts may hold placeholders: "{name}" is replaced by the argument of that name, a text as it is
// and a number in digits or, for speech, in words. A number's placeholder can say how it agrees with
// the noun after it: "{count:m}" masculine, "{count:f}" feminine ("{count:f} carte" -> "une carte").
// A placeholder with no argument stays as it is, so the fault shows.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/Language.hpp"

namespace language {

/// How numbers are put into texts: digits on screen and for screen readers ("7 fois 3"), words for
/// the voice that reads aloud ("sept fois trois").
enum class NumberForm { Digits, Words };

/// A placeholder's value: a text, or a number that the text writes in digits or words.
struct TextArg {
    TextArg(std::string n, std::string t) : name(std::move(n)), text(std::move(t)) {}
    TextArg(std::string n, const char* t) : name(std::move(n)), text(t) {}
    TextArg(std::string n, std::int64_t v) : name(std::move(n)), number(v), isNumber(true) {}
    TextArg(std::string n, int v) : TextArg(std::move(n), std::int64_t{v}) {}

    std::string name;
    std::string text;
    std::int64_t number = 0;
    bool isNumber = false;
};
using TextArgs = std::vector<TextArg>;

/// The texts of every language, by key, with the fallback described above. The game reads the
/// embedded catalog through the free functions below; a catalog of its own serves tests and tools.
class TextCatalog {
  public:
    /// The catalog built from data/lang/*.json.
    static const TextCatalog& Embedded();

    /// Adds (or replaces) the text of `key` in `language`.
    void Add(Language language, std::string key, std::string text);
    /// The text `language` itself gives `key`, without fallback; nullptr when it has none.
    const std::string* Find(Language language, std::string_view key) const;
    /// Every key `language` has, sorted.
    std::vector<std::string> Keys(Language language) const;

    /// Whether the game offers `language`: English always, another language when it lacks at most 2 %
    /// of English's keys (a text or two still to translate shows in English; more reads as a mix).
    bool Offered(Language language) const;
    /// The languages offered, in the order of kAllLanguages.
    std::vector<Language> OfferedLanguages() const;
    /// The offered language after `language` in kAllLanguages, the last followed by the first.
    Language NextOffered(Language language) const;
    /// The first of `preferred` (tags, most preferred first) that is offered; English when none is.
    Language PickOffered(const std::vector<std::string>& preferred) const;

    std::string Text(Language language, std::string_view key, const TextArgs& args = {},
                     NumberForm form = NumberForm::Digits) const;
    std::string PluralText(Language language, std::string_view key, std::int64_t count,
                           const TextArgs& args = {}, NumberForm form = NumberForm::Digits) const;

  private:
    const std::string* Resolve(Language language, const std::vector<std::string>& keys) const;

    // Per language (by its place in kAllLanguages), sorted by key: a few hundred short texts, read
    // by binary search.
    std::array<std::vector<std::pair<std::string, std::string>>, kAllLanguages.size()> texts_;
    // Keys already reported as missing: "<key>" everywhere, "<code>:<key>" in one language.
    mutable std::set<std::string, std::less<>> warned_;
};

/// The text of `key` in `language` (falling back as above) with its placeholders filled.
std::string Text(Language language, std::string_view key, const TextArgs& args = {},
                 NumberForm form = NumberForm::Digits);
/// The same in the current language.
std::string Text(std::string_view key, const TextArgs& args = {}, NumberForm form = NumberForm::Digits);

/// The plural form of `key` that suits `count` in `language`: "<key>.zero" for 0 when there is one,
/// else "<key>.one" or "<key>.other" by the language's rule (French counts 0 and 1 as one). `count`
/// is the "{count}" argument, next to `args`. Falls back to English like Text: first to the
/// language's other forms, then to English's.
std::string PluralText(Language language, std::string_view key, std::int64_t count, const TextArgs& args = {},
                       NumberForm form = NumberForm::Digits);

/// Which plural form `count` takes in `language`: "one" or "other".
std::string_view PluralCategory(Language language, std::int64_t count);

/// Fills the placeholders of `pattern` (see above), numbers written for `language` in `form`.
std::string FormatText(Language language, std::string_view pattern, const TextArgs& args,
                       NumberForm form = NumberForm::Digits);

/// The placeholder names of a text ("{count:f} carte" -> {"count"}), sorted, each once.
std::vector<std::string> PlaceholderNames(std::string_view text);

}  // namespace language
