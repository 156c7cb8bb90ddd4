// eSpeak NG pointed at a folder without its data: one warning on first use, then silence, and the
// game's calls go on working.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "platform/espeak/EspeakSpeechBackend.hpp"

TEST(EspeakWithoutData, WarnsOnceAndStaysSilent) {
    host::Log::SetConsoleEnabled(false);
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "fc-espeak-no-data";
    std::filesystem::create_directories(empty);
    host::LogCapture log;
    host::Speech::SetBackend(std::make_unique<platform::EspeakSpeechBackend>(empty.string()));
    EXPECT_FALSE(host::Speech::Backend().HasVoice("en"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host::Speech::Say("seven times three", "en"), host::SpeechResult::Unavailable);
    EXPECT_FALSE(host::Speech::IsSpeaking());
    const auto warnings = log.Texts(host::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Reading aloud is not available: eSpeak NG did not start (", 0), 0u)
        << warnings[0];
    host::Speech::SetBackend(nullptr);
    host::Log::SetConsoleEnabled(true);
}
