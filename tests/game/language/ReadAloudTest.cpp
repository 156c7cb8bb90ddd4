// The read-aloud switch: silent until turned on, then each text goes to the speech backend in the
// current language; turning it off stops the voice.
#include <gtest/gtest.h>

#include "host/Locale.hpp"
#include "host/Log.hpp"
#include "language/ReadAloud.hpp"
#include "language/TestSpeech.hpp"

namespace {

using language::Language;
using language_test::Said;

class ReadAloudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        // Voices for English and French only: the third test relies on German having none.
        auto backend =
            std::make_unique<language_test::RecordingSpeech>(said, std::set<std::string>{"en", "fr"});
        // The plain pointer has to be taken before the move, which leaves backend empty. It serves
        // tests that keep this backend installed.
        speech = backend.get();
        host::Speech::SetBackend(std::move(backend));
    }
    void TearDown() override {
        // These settings are reached through static and free functions, not the fixture, so
        // whatever a test changed would carry over into the next one unless it is put back here.
        host::Locale::SetPreferred({});
        language::SetReadAloud(false);
        language::SetCurrentLanguage(Language::English);
        host::Speech::SetBackend(nullptr);
        host::Log::SetConsoleEnabled(true);
    }
    // The backend writes into this list by reference, so TearDown takes the backend out while the
    // list still exists.
    std::vector<Said> said;
    language_test::RecordingSpeech* speech = nullptr;
};

TEST_F(ReadAloudTest, SpeaksOnlyWhenOnAndInTheCurrentLanguage) {
    EXPECT_FALSE(language::ReadAloudOn());
    EXPECT_FALSE(language::SayAloud("seven times three"));
    EXPECT_TRUE(said.empty());

    language::SetReadAloud(true);
    EXPECT_TRUE(language::SayAloud("seven times three"));
    language::SetCurrentLanguage(Language::French);
    EXPECT_TRUE(language::SayAloud("sept fois trois"));
    // The call refused while the switch was off left no entry, so the list starts with the second
    // call.
    EXPECT_EQ(said, (std::vector<Said>{{"seven times three", "en"}, {"sept fois trois", "fr"}}));
    EXPECT_TRUE(speech->IsSpeaking());

    language::SetReadAloud(false);
    EXPECT_FALSE(speech->IsSpeaking()) << "turning it off stops the voice";
}

TEST_F(ReadAloudTest, AsksForTheSystemsOwnVarietyOfTheLanguage) {
    // French has two candidates and the earlier one in the list wins, fr-CA before fr-FR. Spanish
    // has none and gets its bare code.
    host::Locale::SetPreferred({"de-CH", "fr-CA", "fr-FR"});
    EXPECT_EQ(language::SpeechTag(Language::French), "fr-CA");
    EXPECT_EQ(language::SpeechTag(Language::German), "de-CH");
    EXPECT_EQ(language::SpeechTag(Language::Spanish), "es");
    // RecordingSpeech matches tags exactly, so with fr-CA as its one voice it would refuse a plain
    // "fr".
    auto backend = std::make_unique<language_test::RecordingSpeech>(said, std::set<std::string>{"fr-CA"});
    host::Speech::SetBackend(std::move(backend));
    language::SetReadAloud(true);
    language::SetCurrentLanguage(Language::French);
    EXPECT_TRUE(language::HasVoice(Language::French));
    EXPECT_TRUE(language::SayAloud("Réessaie !"));
    EXPECT_EQ(said, (std::vector<Said>{{"Réessaie !", "fr-CA"}}));
}

TEST_F(ReadAloudTest, ALanguageWithoutAVoiceSaysSoAndStaysSilent) {
    EXPECT_TRUE(language::HasVoice(Language::French));
    EXPECT_FALSE(language::HasVoice(Language::German));
    language::SetReadAloud(true);
    language::SetCurrentLanguage(Language::German);
    host::LogCapture log;
    EXPECT_FALSE(language::SayAloud("sieben mal drei"));
    // A second, different text is refused as well, yet the log must hold a single warning for
    // both.
    EXPECT_FALSE(language::SayAloud("Versuch es noch einmal!"));
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
}

}  // namespace
