// Choosing the language: tags and locale names to languages, the first preferred language the game
// is written in, the current language mirrored into host::Locale, and the button's order.
#include <gtest/gtest.h>

#include "host/Locale.hpp"
#include "language/Language.hpp"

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
    Language l = Language::English;
    std::vector<Language> seen;
    for (int i = 0; i < 4; ++i) seen.push_back(l = language::NextLanguage(l));
    EXPECT_EQ(seen, (std::vector<Language>{Language::French, Language::German, Language::Spanish,
                                           Language::English}));
    for (Language each : language::kAllLanguages) EXPECT_EQ(language::FromTag(language::Code(each)), each);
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
