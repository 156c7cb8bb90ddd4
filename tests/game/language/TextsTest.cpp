// The language files: every language has exactly English's keys, with the same placeholders and no
// empty text; a missing key falls back to English and then to the key itself; placeholders take
// texts and numbers (digits, or words that agree with their noun); plural forms follow each
// language's rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/Log.hpp"
#include "language/Texts.hpp"

namespace {

using language::Language;
using language::NumberForm;
using language::TextCatalog;

// The separator goes in only once s holds something, so {"a", "b"} gives "a, b" with no leading
// comma.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
    return s;
}

// The length is compared first because the subtraction is unsigned: for a tail longer than s it
// would wrap to a huge position, and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Name(Language l) {
    return std::string(language::Code(l));
}

TEST(LanguageFiles, EveryLanguageHasExactlyEnglishKeys) {
    const TextCatalog& c = TextCatalog::Embedded();
    const std::vector<std::string> english = c.Keys(Language::English);
    // With an empty or barely filled catalog the comparisons below would have next to nothing to
    // compare and would pass, so a minimum is required first.
    ASSERT_GT(english.size(), 30u);
    for (Language l : language::kAllLanguages) {
        const std::vector<std::string> keys = c.Keys(l);
        std::vector<std::string> missing, extra;
        // set_difference needs both ranges sorted the same way, so this relies on Keys returning
        // its keys in order. It runs once in each direction, as one call finds only what the
        // second range lacks.
        std::set_difference(english.begin(), english.end(), keys.begin(), keys.end(),
                            std::back_inserter(missing));
        std::set_difference(keys.begin(), keys.end(), english.begin(), english.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << Name(l) << ".json lacks: " << Join(missing);
        EXPECT_TRUE(extra.empty()) << Name(l) << ".json has keys English does not: " << Join(extra);
    }
}

// A translation uses English's placeholders, no others; only a singular or zero form may leave the
// count out, since its words already say it ("einer Sekunde").
TEST(LanguageFiles, TranslationsKeepEnglishPlaceholdersAndSayAnything) {
    const TextCatalog& c = TextCatalog::Embedded();
    for (const std::string& key : c.Keys(Language::English)) {
        // The key comes from English's own list, so the result of Find is used without a null
        // check. PlaceholderNames returns the names sorted and without repeats, so a translation
        // may reorder or repeat its placeholders and still match.
        const std::vector<std::string> english = language::PlaceholderNames(*c.Find(Language::English, key));
        const bool countMayGo = EndsWith(key, ".one") || EndsWith(key, ".zero");
        for (Language l : language::kAllLanguages) {
            const std::string* text = c.Find(l, key);
            if (!text) continue;  // reported by the keys test
            EXPECT_FALSE(text->empty()) << Name(l) << " " << key;
            std::vector<std::string> names = language::PlaceholderNames(*text), expected = english;
            // The count is struck from the expected names only when this translation leaves it
            // out, so a singular form that keeps {count} passes too. expected is a fresh copy for
            // each language, so the change does not reach the next one.
            if (countMayGo && std::find(names.begin(), names.end(), "count") == names.end())
                std::erase(expected, "count");
            EXPECT_EQ(names, expected) << Name(l) << " " << key << ": \"" << *text << "\"";
        }
    }
}

TEST(LanguageFiles, EveryPluralHasItsOtherForm) {
    const TextCatalog& c = TextCatalog::Embedded();
    for (const std::string& key : c.Keys(Language::English)) {
        for (const char* form : {".zero", ".one"}) {
            const std::string suffix(form);
            if (EndsWith(key, suffix)) {
                // The suffix is cut off and replaced: "cards.one" becomes "cards" and then
                // "cards.other". That form is the one PluralText needs for counts such as 2, so a
                // key with only a singular would leave them without a text.
                EXPECT_NE(c.Find(Language::English, key.substr(0, key.size() - suffix.size()) + ".other"),
                          nullptr)
                    << key;
            }
        }
    }
}

// The captions the game shows today read as they always have in English.
TEST(LanguageFiles, EnglishKeepsTheGameCaptions) {
    const std::pair<const char*, const char*> captions[] = {
        {"title.name", "Flash Cards"},
        {"title.numbers", "Numbers"},
        {"title.operators", "Operators"},
        {"title.negative_answers", "Negative answers"},
        {"title.card_count", "Cards in this game"},
        {"title.play", "Play"},
        {"title.quick_play", "Quick Play"},
        {"game.quit", "Quit"},
        {"game.small", "Small"},
        {"game.delete", "Del"},
        {"game.submit", "OK"},
        {"summary.level.few_mistakes", "Well done!"},
        {"summary.time", "Time"},
        {"summary.cards", "Cards"},
        {"summary.retries", "Retries"},
        {"summary.play_again", "Play Again"},
        {"summary.main_menu", "Main Menu"},
        {"title.pick_number", "Pick a number"},
        {"title.pick_operator", "Pick an operator"},
        {"title.pick_number_and_operator", "Pick a number and an operator"},
        {"sound.on", "Sound on"},
        {"sound.off", "Sound off"},
        {"game.clear", "C"},
        {"game.plus_minus", "+/-"},
        {"card.try_again", "Try again!"},
        {"card.hint", "The answer is {answer}"},
        {"summary.level.no_mistakes", "Perfect!"},
        {"summary.level.many_mistakes", "Keep going!"},
        {"summary.time_seconds", "Time (seconds)"},
        {"summary.time_minutes", "Time (min:sec)"},
        {"summary.time_hours", "Time (h:min:sec)"},
        {"summary.wrong_answers", "Wrong answers"},
        {"summary.tricky_cards", "Tricky cards"},
        {"summary.no_tricky_cards", "Every card right first time!"},
        {"summary.more_cards", "and {count} more"},
        // A screen reader's names of the pad's keys, as it has always read them.
        {"game.key.clear", "Clear"},
        {"game.key.minus", "Minus"},
        {"game.key.delete", "Delete"},
        {"game.key.submit", "Submit"},
        {"page.loading", "Loading Flash Cards…"},
    };
    // No arguments are passed, so a placeholder such as {answer} stays in the result as written
    // and the pairs can list the raw text.
    for (const auto& [key, text] : captions) EXPECT_EQ(language::Text(Language::English, key), text) << key;
    EXPECT_EQ(language::Text(Language::French, "card.try_again"), "Réessaie\u00a0!");
    EXPECT_EQ(language::Text(Language::German, "card.try_again"), "Versuch es noch einmal!");
    EXPECT_EQ(language::Text(Language::Spanish, "card.try_again"), "¡Inténtalo de nuevo!");
}

// A small catalog with deliberate gaps: German and Spanish have no texts at all, and French has no
// "cards.zero". The tests below read the fallbacks off these gaps.
class Catalog : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        c.Add(Language::English, "greeting", "Hello {name}");
        c.Add(Language::English, "cards.zero", "no cards");
        c.Add(Language::English, "cards.one", "{count} card");
        c.Add(Language::English, "cards.other", "{count} cards");
        c.Add(Language::French, "greeting", "Bonjour {name}");
        // The f mark asks for the feminine number word, as carte is feminine: 21 becomes "vingt et
        // une". In digits it changes nothing.
        c.Add(Language::French, "cards.one", "{count:f} carte");
        c.Add(Language::French, "cards.other", "{count:f} cartes");
    }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }
    TextCatalog c;
    host::LogCapture log;
};

TEST_F(Catalog, MissingKeysFallBackToEnglishThenToTheKeyWithOneWarning) {
    EXPECT_EQ(c.Text(Language::French, "greeting", {{"name", std::string("Léa")}}), "Bonjour Léa");
    EXPECT_TRUE(log.Lines().empty());
    // Once per key and language, however often the text is shown.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Text(Language::German, "greeting", {{"name", std::string("Max")}}), "Hello Max");
        EXPECT_EQ(c.Text(Language::Spanish, "greeting", {{"name", std::string("Ana")}}), "Hello Ana");
    }
    EXPECT_EQ(c.Text(Language::English, "greeting", {{"name", std::string("Sam")}}), "Hello Sam");
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              (std::vector<std::string>{
                  "No text for \"greeting\" in de.json; the English text is shown instead.",
                  "No text for \"greeting\" in es.json; the English text is shown instead."}));
    // Drops the lines already checked, so the next comparison sees only the warnings about unknown
    // keys.
    log.Clear();

    // A key no language has is reported once in all, though it is asked for in French and in
    // English; a fallback to English is reported once for each language, as above.
    EXPECT_EQ(c.Text(Language::French, "nowhere"), "nowhere");
    EXPECT_EQ(c.Text(Language::English, "nowhere"), "nowhere");
    // The count 2 leads to the form "nothing.other", which the warning names, while the text shown
    // is the key as the caller gave it, without the form.
    EXPECT_EQ(c.PluralText(Language::French, "nothing", 2), "nothing");
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              (std::vector<std::string>{
                  "No text for \"nowhere\" in any language; the key is shown instead.",
                  "No text for \"nothing.other\" in any language; the key is shown instead."}));
}

TEST_F(Catalog, PluralFormsFollowTheLanguageThenEnglish) {
    // English has a zero form, and it is used for 0 even though PluralCategory puts 0 under
    // "other" in English.
    EXPECT_EQ(c.PluralText(Language::English, "cards", 0), "no cards");
    EXPECT_EQ(c.PluralText(Language::English, "cards", 1), "1 card");
    EXPECT_EQ(c.PluralText(Language::English, "cards", 2), "2 cards");
    // Only 1 itself is singular here; -1 takes the other form.
    EXPECT_EQ(c.PluralText(Language::English, "cards", -1), "-1 cards");
    // French counts 0 as singular and has no zero form of its own: its "one" wins over English's zero.
    EXPECT_EQ(c.PluralText(Language::French, "cards", 0, {}, NumberForm::Words), "zéro carte");
    EXPECT_EQ(c.PluralText(Language::French, "cards", 1, {}, NumberForm::Words), "une carte");
    EXPECT_EQ(c.PluralText(Language::French, "cards", 21, {}, NumberForm::Words), "vingt et une cartes");
    EXPECT_EQ(c.PluralText(Language::French, "cards", 21), "21 cartes");
    // French lacks "cards.zero", and using its "one" form for 0 must not count as a fallback worth
    // a warning.
    EXPECT_TRUE(log.Lines().empty()) << "a language's own other form is no missing text";
    // German has none of the forms: English's, with German number words, and a word about it.
    EXPECT_EQ(c.PluralText(Language::German, "cards", 2, {}, NumberForm::Words), "zwei cards");
    // Both German calls miss the same key, "cards.other", so a single warning covers them.
    EXPECT_EQ(c.PluralText(Language::German, "cards", 3), "3 cards");
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              (std::vector<std::string>{
                  "No text for \"cards.other\" in de.json; the English text is shown instead."}));
}

// Which languages the game offers, by how much of English a catalog's French lacks: up to 2 % is a
// text or two still to translate, shown in English; more and French is left out of the button's
// round and of the system's choice.
TEST(OfferedLanguages, LeaveOutALanguageLackingMoreThanTwoPercent) {
    // This test has no fixture, so it silences the console itself and has to turn it back on at
    // the end.
    host::Log::SetConsoleEnabled(false);
    struct Case {
        int missing;  // of English's 100 keys
        // Extra keys must not make up for missing ones. In the row with 3 missing and 5 extra,
        // French holds 102 keys to English's 100 and is still left out, so comparing the sizes
        // alone would give the wrong answer.
        int extra;    // keys French has and English does not
        bool offered;
    } cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, false}, {3, 5, false}, {100, 0, false}};
    for (const Case& k : cases) {
        TextCatalog c;
        for (int i = 0; i < 100; ++i) {
            const std::string key = "k.t" + std::to_string(i);
            c.Add(Language::English, key, "text " + std::to_string(i));
            // French lacks the first keys, from k.t0 on, so k.t0 is missing in every case that
            // lacks anything; the last check in the loop depends on that.
            if (i >= k.missing) c.Add(Language::French, key, "texte " + std::to_string(i));
        }
        for (int i = 0; i < k.extra; ++i) c.Add(Language::French, "k.extra" + std::to_string(i), "en plus");
        const std::string what =
            std::to_string(k.missing) + " missing, " + std::to_string(k.extra) + " extra";
        EXPECT_EQ(c.Offered(Language::French), k.offered) << what;
        EXPECT_TRUE(c.Offered(Language::English)) << what;
        EXPECT_FALSE(c.Offered(Language::German)) << what << ": a language with no texts";
        const std::vector<Language> offered = k.offered
                                                  ? std::vector<Language>{Language::English, Language::French}
                                                  : std::vector<Language>{Language::English};
        EXPECT_EQ(c.OfferedLanguages(), offered) << what;
        // The round wraps: English leads to French when that is offered and back to itself when it
        // is the only one.
        EXPECT_EQ(c.NextOffered(Language::English), k.offered ? Language::French : Language::English) << what;
        // French may be the current language without being offered, and the next step must still
        // lead to English.
        EXPECT_EQ(c.NextOffered(Language::French), Language::English) << what;
        EXPECT_EQ(c.NextOffered(Language::German), Language::English) << what << ": past the last offered";
        // "fr-CA" asks for French through its language part. When French is left out, "de" does
        // not help either, as German has no texts here, and the choice ends at English.
        EXPECT_EQ(c.PickOffered({"fr-CA", "de"}), k.offered ? Language::French : Language::English) << what;
        // Offered or not, a text French lacks reads in English.
        EXPECT_EQ(c.Text(Language::French, "k.t0"), k.missing > 0 ? "text 0" : "texte 0") << what;
    }
    host::Log::SetConsoleEnabled(true);
}

TEST(FormatText, FillsPlaceholdersAndLeavesWhatIsNotOne) {
    using language::FormatText;
    // 21 is chosen because Spanish has three words for it: veintiuno alone, veintiún for the m
    // mark and veintiuna for the f mark.
    const language::TextArgs args{
        {"a", std::string("A")}, {"n", std::int64_t{21}}, {"neg", std::int64_t{-3}}};
    // Whatever is not a complete placeholder with a known name and a known mark is copied as it
    // stands, braces included. An unknown mark spoils even a known name, so "{a:x}" stays, and so
    // do the empty mark in "{n:}" and the doubled one in "{n:mm}". A stray brace must not hide
    // what follows: in "{ {a} {" the middle part is still filled.
    struct Case {
        const char* pattern;
        NumberForm form;
        const char* out;
    } cases[] = {
        {"{a} and {a}", NumberForm::Digits, "A and A"},
        {"{n} {n:m} {n:f}", NumberForm::Digits, "21 21 21"},
        {"{n} {n:m} {n:f}", NumberForm::Words, "veintiuno veintiún veintiuna"},
        {"{neg}", NumberForm::Words, "menos tres"},
        {"{missing} {a}", NumberForm::Digits, "{missing} A"},
        {"{ {a} {", NumberForm::Digits, "{ A {"},
        {"{a:x} {n:} {n:mm} {}", NumberForm::Digits, "{a:x} {n:} {n:mm} {}"},
        {"{a", NumberForm::Digits, "{a"},
        {"", NumberForm::Digits, ""},
        {"no placeholders", NumberForm::Words, "no placeholders"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(Language::Spanish, c.pattern, args, c.form), c.out) << c.pattern;
    // The names come back sorted and once each, with their marks removed: "{a:f}" and "{a}" give
    // one "a", placed before "b". "{x:q}" is no placeholder, since q is not a known mark.
    EXPECT_EQ(language::PlaceholderNames("{b} {a:f} {a} {x:q} {"), (std::vector<std::string>{"a", "b"}));
}

TEST(PluralCategory, FrenchCountsZeroAsOne) {
    for (Language l : language::kAllLanguages) {
        EXPECT_EQ(language::PluralCategory(l, 1), "one");
        EXPECT_EQ(language::PluralCategory(l, 2), "other");
        // For 0 the category is "other" outside French, even where a text has a zero form;
        // choosing that form is left to PluralText.
        EXPECT_EQ(language::PluralCategory(l, 0), l == Language::French ? "one" : "other");
    }
}

}  // namespace
