// The process-wide speech backend: silent by default, replaced and restored, one warning per
// language without a voice, and an empty text that only stops.
#include <gtest/gtest.h>

#include <set>

#include "host/Log.hpp"
#include "host/Speech.hpp"

namespace {

class FakeVoices : public host::SpeechBackend {
  public:
    explicit FakeVoices(int& stops) : stops_(stops) {}
    bool HasVoice(const std::string& language) override { return language == "fr"; }
    host::SpeechResult Speak(const std::string& text, const std::string& language) override {
        // Recorded before the voice check, so a text in a language without a voice is kept too,
        // and IsSpeaking then reports true.
        last = text;
        return HasVoice(language) ? host::SpeechResult::Speaking : host::SpeechResult::NoVoice;
    }
    void Stop() override { ++stops_; }
    bool IsSpeaking() override { return !last.empty(); }
    std::string last;

  private:
    int& stops_;
};

class SpeechTest : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override {
        host::Speech::SetBackend(nullptr);
        host::Log::SetConsoleEnabled(true);
    }
    host::LogCapture log;
    int stops = 0;  // outlives the backends, which the tear-down stops
};

TEST_F(SpeechTest, TheDefaultBackendIsSilentAndSaysNothingAboutIt) {
    EXPECT_FALSE(host::Speech::Backend().HasVoice("en"));
    EXPECT_EQ(host::Speech::Say("seven times three", "en"), host::SpeechResult::Unavailable);
    EXPECT_FALSE(host::Speech::IsSpeaking());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpeechTest, NoVoiceWarnsOncePerLanguage) {
    auto backend = std::make_unique<FakeVoices>(stops);
    // Taken before ownership moves to host::Speech. The pointer is valid only until the backend is
    // replaced further down.
    FakeVoices* fake = backend.get();
    host::Speech::SetBackend(std::move(backend));
    EXPECT_EQ(host::Speech::Say("sept fois trois", "fr"), host::SpeechResult::Speaking);
    EXPECT_EQ(fake->last, "sept fois trois");
    EXPECT_TRUE(host::Speech::IsSpeaking());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host::Speech::Say("sieben mal drei", "de"), host::SpeechResult::NoVoice);
    EXPECT_EQ(host::Speech::Say("siete por tres", "es"), host::SpeechResult::NoVoice);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              (std::vector<std::string>{
                  "No voice reads \"de\" aloud on this device; the game goes on without reading aloud.",
                  "No voice reads \"es\" aloud on this device; the game goes on without reading aloud."}));

    // An empty text only stops; replacing the backend stops the old one and forgets the warnings.
    const int before = stops;
    host::Speech::Say("", "fr");
    // Compared with a snapshot, so stops made by the earlier calls do not matter.
    EXPECT_EQ(stops, before + 1);
    host::Speech::SetBackend(std::make_unique<FakeVoices>(stops));
    EXPECT_EQ(stops, before + 2);
    log.Clear();
    // German has already had its warning above, so a new one proves that the replacement cleared
    // the record.
    host::Speech::Say("sieben mal drei", "de");
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
}

}  // namespace
