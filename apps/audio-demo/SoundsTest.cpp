// The demo's sounds as the build writes them: readable, of the planned lengths, audible without
// clipping, and silent at their edges so the song loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AudioDemoScene.hpp"
#include "host/Log.hpp"

namespace {

// The log capture is in place before the sounds are loaded, so an error from any of the three
// files would show in it.
TEST(DemoSounds, GeneratedFilesAreTheSoundsTheDemoExpects) {
    const char* build = std::getenv("FC_BINARY_DIR");
    host::LogCapture log;
    const audio_demo::Sounds sounds = audio_demo::LoadSounds(std::string(build ? build : ".") + "/sounds");
    EXPECT_TRUE(log.Lines().empty());
    struct Case {
        const char* name;
        std::shared_ptr<host::AudioClip> clip;
        float seconds;
    };
    for (const Case& c : {Case{"blip", sounds.testBlip, 0.18f}, Case{"chirp", sounds.testChirp, 0.25f},
                          Case{"song", sounds.song, 8.0f}}) {
        ASSERT_NE(c.clip, nullptr) << c.name;
        EXPECT_NEAR(c.clip->Length(), c.seconds, 0.001f) << c.name;
        const auto& s = c.clip->Samples();
        int peak = 0;
        // Widened to int, a sample of -32768 counts as 32768, which the upper limit below then
        // rejects like a clipped positive peak.
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 16000) << c.name << " is loud enough to hear";
        EXPECT_LT(peak, 32767) << c.name << " does not clip";
        // The first and last samples stay under 200, below one percent of full scale, so the jump
        // where a loop joins is small.
        EXPECT_LT(std::abs(static_cast<int>(s.front())), 200) << c.name;
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 200) << c.name;
    }
}

// Loading goes on after a failure: three files are missing, so three errors are logged, not one.
TEST(DemoSounds, MissingFilesAreReportedOneErrorEach) {
    host::LogCapture log;
    const audio_demo::Sounds sounds = audio_demo::LoadSounds("/nonexistent-folder");
    EXPECT_EQ(sounds.testBlip, nullptr);
    EXPECT_EQ(sounds.song, nullptr);
    EXPECT_EQ(log.Texts(host::LogLevel::Error).size(), 3u);
}

}  // namespace
