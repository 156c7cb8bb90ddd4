// Choosing the language: tags and locale names to languages, the first preferred language the game
// is written in, the current language mirrored into host::Locale, and the button's order.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/Locale.hpp"
#include "language/Language.hpp"
#include "language/NumberWords.hpp"
#include "language/Texts.hpp"

namespace {

using language::Language;

class CurrentLanguage : public ::testing::Test {
  protected:
    void TearDown() override {
        language::SetCurrentLanguage(Language::English);
        host::Locale::SetPreferred({});
    }
};

TEST(LanguageTags, NameALanguageByTheirPrimarySubtag) {
    const std::pair<const char*, std::optional<Language>> cases[] = {
        {"en", Language::English},
        {"en-GB", Language::English},
        {"fr", Language::French},
        {"fr-CA", Language::French},
        {"FR", Language::French},
        {"fr_BE.UTF-8", Language::French},
        {"de-AT", Language::German},
        {"de_DE@euro", Language::German},
        {"es-419", Language::Spanish},
        {"es_MX", Language::Spanish},
        {"pt-BR", std::nullopt},
        {"C", std::nullopt},
        {"", std::nullopt},
        {"-fr", std::nullopt},
        {"fra", std::nullopt},
    };
    for (const auto& [tag, expected] : cases) EXPECT_EQ(language::FromTag(tag), expected) << tag;
}

TEST(LanguageTags, PickTheFirstPreferredLanguageTheGameIsWrittenIn) {
    EXPECT_EQ(language::PickLanguage({}), Language::English);
    EXPECT_EQ(language::PickLanguage({"pt-BR", "it"}), Language::English);
    EXPECT_EQ(language::PickLanguage({"pt-BR", "de-CH", "fr"}), Language::German);
    EXPECT_EQ(language::PickLanguage({"es-ES", "en-US"}), Language::Spanish);
}

TEST(LanguageTags, CodesNamesAndTheButtonOrder) {
    EXPECT_EQ(language::Code(Language::French), "fr");
    EXPECT_EQ(language::NativeName(Language::Spanish), "Español");
    EXPECT_EQ(language::NativeName(Language::French), "Français");
    // Every language is offered, so the button steps through them all in the rows' order and back.
    Language l = language::kAllLanguages.front();
    std::vector<Language> seen;
    for (std::size_t i = 0; i < language::kAllLanguages.size(); ++i)
        seen.push_back(l = language::NextLanguage(l));
    std::vector<Language> expected(language::kAllLanguages.begin() + 1, language::kAllLanguages.end());
    expected.push_back(language::kAllLanguages.front());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(language::kAllLanguages.front(), Language::English) << "the reference language comes first";
}

// A language is one row and one file: each row must be whole, and none may repeat another's code.
TEST(LanguageTable, EveryRowIsWhole) {
    std::set<std::string_view> codes;
    for (const language::LanguageInfo& row : language::kLanguageTable) {
        const std::string code(row.code);
        EXPECT_EQ(&language::Info(row.language), &row) << code << ": one row per enumerator";
        EXPECT_TRUE(codes.insert(row.code).second) << code << " names two rows";
        EXPECT_EQ(code.size(), 2u) << code << ": an ISO 639-1 code";
        EXPECT_EQ(code.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << code;
        EXPECT_EQ(language::FromTag(row.code), row.language) << code;
        EXPECT_FALSE(row.nativeName.empty()) << code;
        EXPECT_EQ(language::FromTag(row.speechTag), row.language)
            << code << ": the speech tag " << row.speechTag << " must name the row's language";
        EXPECT_FALSE(language::TextCatalog::Embedded().Keys(row.language).empty())
            << "no data/lang/" << code << ".json";
        EXPECT_TRUE(language::IsOffered(row.language))
            << "data/lang/" << code << ".json is too incomplete to offer";
    }
    // Each row names number words of its own: a row that borrowed another's would count in its
    // language. (NumberWordsTest holds every row's words to be whole, -999 to 999.)
    std::vector<std::vector<std::string>> counted;
    for (const language::LanguageInfo& row : language::kLanguageTable) {
        std::vector<std::string> words;
        for (std::int64_t n = 0; n <= 144; ++n) words.push_back(language::NumberWords(row.language, n));
        for (std::size_t other = 0; other < counted.size(); ++other)
            EXPECT_NE(words, counted[other])
                << row.code << " counts as " << language::kLanguageTable[other].code;
        counted.push_back(std::move(words));
    }
    // An out-of-range value cast into the enum reads as the first row, English.
    EXPECT_EQ(language::Code(static_cast<Language>(999)), "en");
}

TEST_F(CurrentLanguage, IsMirroredIntoTheHostLocale) {
    EXPECT_EQ(language::CurrentLanguage(), Language::English);
    const auto before = language::LanguageGeneration();
    language::SetCurrentLanguage(Language::German);
    EXPECT_EQ(language::CurrentLanguage(), Language::German);
    EXPECT_EQ(host::Locale::Current(), "de");
    EXPECT_NE(language::LanguageGeneration(), before);
    const auto afterGerman = language::LanguageGeneration();
    language::SetCurrentLanguage(Language::German);
    EXPECT_EQ(language::LanguageGeneration(), afterGerman) << "setting the same language is no change";
    // A tag set by someone else that the game does not know reads as English.
    host::Locale::SetCurrent("pt");
    EXPECT_EQ(language::CurrentLanguage(), Language::English);
}

TEST_F(CurrentLanguage, FollowsTheSystemWhenAsked) {
    host::Locale::SetPreferred({"it-IT", "es-MX"});
    EXPECT_EQ(language::UseSystemLanguage(), Language::Spanish);
    EXPECT_EQ(host::Locale::Current(), "es");
    host::Locale::SetPreferred({});
    EXPECT_EQ(language::UseSystemLanguage(), Language::English);
}

}  // namespace
