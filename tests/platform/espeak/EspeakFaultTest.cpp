// Whatever goes wrong with eSpeak NG stays in its helper process: a helper that crashes, hangs,
// ends or answers noise, eSpeak NG's data damaged or missing, the library or the helper itself
// missing. Each leaves the game with one warning and silence, and no call of the game's thread ever
// waits for the helper.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"
#include "platform/espeak/EspeakSpeechBackend.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/GameScenes.hpp"

namespace {

namespace fs = std::filesystem;
using platform::EspeakSpeechBackend;
using Options = EspeakSpeechBackend::Options;
using namespace std::chrono_literals;

/// Counts what it is asked to play.
class CountingAudio : public host::AudioBackend {
  public:
    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>&, float, bool) override { return ++played; }
    void Stop(host::AudioVoice) override {}
    void Pause(host::AudioVoice) override {}
    void Resume(host::AudioVoice) override {}
    void SetVolume(host::AudioVoice, float) override {}
    void SetLoop(host::AudioVoice, bool) override {}
    bool IsPlaying(host::AudioVoice v) override { return v != host::kNoVoice && v == played; }
    host::AudioVoice played = 0;
};

/// Plays frames (a call of the game's each) until `done` holds, for at most `bound` of real time.
bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 15s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

/// Whether the process is gone, reaped by its parent.
bool Gone(int pid) {
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

Options Fake(const std::string& mode) {
    Options o;
    o.helper = FC_FAKE_SPEECH_HELPER;
    o.arguments = {mode};
    o.startTimeout = o.speakTimeout = 400ms;
    return o;
}

#ifdef FC_SPEECH_HELPER
Options Real() {
    Options o;
    o.helper = FC_SPEECH_HELPER;
    return o;
}
#endif

class SpeechFault : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        auto a = std::make_unique<CountingAudio>();
        audio = a.get();
        host::Audio::SetBackend(std::move(a));
    }
    void TearDown() override {
        host::Audio::SetBackend(nullptr);
        host::Log::SetConsoleEnabled(true);
    }

    /// Plays as the game would (asks about the voice, says a card once there is one) until speech has
    /// failed. Returns the one warning, after checking that the game stays silent and keeps answering.
    std::string PlayUntilSilent(EspeakSpeechBackend& speech) {
        host::LogCapture log;
        bool asked = false;
        const bool failed = FramesUntil([&] {
            if (!asked && speech.HasVoice("en")) {
                asked = true;
                EXPECT_EQ(speech.Speak("seven times three", "en"), host::SpeechResult::Speaking);
            }
            return !speech.Checking() && !speech.HasVoice("en") && !speech.IsSpeaking();
        });
        EXPECT_TRUE(failed) << "speech neither failed nor went on";
        EXPECT_EQ(audio->played, 0) << "nothing reached the speakers";
        EXPECT_EQ(speech.Speak("eight times two", "en"), host::SpeechResult::Unavailable);
        EXPECT_FALSE(speech.IsSpeaking());
        EXPECT_TRUE(FramesUntil([&] {
            return Gone(speech.HelperProcessId()) || speech.HelperProcessId() == 0;
        })) << "the helper was stopped and reaped";
        const auto warnings = log.Texts(host::LogLevel::Warning);
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(log.Lines().size(), warnings.size());
        return warnings.empty() ? std::string() : warnings[0];
    }

    CountingAudio* audio = nullptr;
};

struct FaultCase {
    const char* mode;
    const char* warning;  // how the one warning starts
};

TEST_F(SpeechFault, AHelperThatMisbehavesCostsOnlyTheSpeech) {
    const FaultCase cases[] = {
        {"crash-at-start", "Reading aloud stopped: eSpeak NG's helper ended (it was ended by signal 11"},
        {"crash-on-speak", "Reading aloud stopped: eSpeak NG's helper ended (it was ended by signal 11"},
        {"exit-at-start", "Reading aloud stopped: eSpeak NG's helper ended (it exited with status 3)."},
        {"hang-at-start",
         "Reading aloud stopped: eSpeak NG did not answer within 0.4 s, so its helper was stopped."},
        {"hang-on-speak",
         "Reading aloud stopped: eSpeak NG did not answer within 0.4 s, so its helper was stopped."},
        {"noise-at-start",
         "Reading aloud stopped: eSpeak NG's helper answered with something that is not speech."},
        {"noise-on-speak",
         "Reading aloud stopped: eSpeak NG's helper answered with something that is not speech."},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EspeakSpeechBackend speech(Fake(c.mode));
        const std::string warning = PlayUntilSilent(speech);
        EXPECT_EQ(warning.rfind(c.warning, 0), 0u) << warning;
        EXPECT_NE(warning.find("The game goes on without reading aloud."), std::string::npos) << warning;
    }
}

TEST_F(SpeechFault, AHungHelperNeverHoldsUpTheGame) {
    // The helper never answers and is given a minute: every call below returns while it is hung, so
    // none of them waited for it.
    for (const char* mode : {"hang-at-start", "hang-on-speak"}) {
        SCOPED_TRACE(mode);
        Options o = Fake(mode);
        o.startTimeout = o.speakTimeout = 60s;
        auto speech = std::make_unique<EspeakSpeechBackend>(o);
        const bool atStart = std::string(mode) == "hang-at-start";
        if (atStart) {
            EXPECT_TRUE(speech->Checking());
            EXPECT_FALSE(speech->HasVoice("en"));
        } else {
            ASSERT_TRUE(FramesUntil([&] { return speech->HasVoice("en"); }));
        }
        EXPECT_EQ(speech->Speak("seven times three", "en"), host::SpeechResult::Speaking);
        EXPECT_TRUE(speech->IsSpeaking());
        speech->Stop();
        EXPECT_FALSE(speech->IsSpeaking());
        EXPECT_EQ(speech->Checking(), atStart);
        ASSERT_TRUE(FramesUntil([&] { return speech->HelperProcessId() != 0; }));
        const int pid = speech->HelperProcessId();
        EXPECT_FALSE(Gone(pid));
        // Going away stops the hung helper rather than waiting out its minute.
        speech.reset();
        EXPECT_TRUE(Gone(pid));
        EXPECT_EQ(audio->played, 0);
    }
}

TEST_F(SpeechFault, AMissingHelperIsOneWarning) {
    Options o;
    o.helper = (fs::temp_directory_path() / "fc-no-such-folder" / "flashcards-speech").string();
    EspeakSpeechBackend speech(o);
    const std::string warning = PlayUntilSilent(speech);
    EXPECT_EQ(warning, "Reading aloud is not available: its helper " + o.helper +
                           " could not be started (No such file or directory). The game goes on without "
                           "reading aloud.");
}

#ifdef FC_SPEECH_HELPER

/// eSpeak NG's installed data, but a phoneme table that never answers when opened (a named pipe
/// nobody writes), as on a share that has stopped responding.
fs::path StalledData() {
    const fs::path installed = "/usr/lib/x86_64-linux-gnu/espeak-ng-data";
    const fs::path data =
        fs::temp_directory_path() / ("fc-espeak-stalled-" + std::to_string(::getpid())) / "espeak-ng-data";
    fs::remove_all(data.parent_path());
    fs::create_directories(data);
    for (const fs::directory_entry& e : fs::directory_iterator(installed))
        if (e.path().filename() != "phontab") fs::create_symlink(e.path(), data / e.path().filename());
    EXPECT_EQ(::mkfifo((data / "phontab").c_str(), 0600), 0);
    return data;
}

TEST_F(SpeechFault, TheTitleScreenPlaysOnWhileTheHelperHangs) {
    // eSpeak NG's data on a share that never answers: the title keeps its frames, asks about the
    // voice every second as it does, and is told the voices are still being checked.
    const fs::path stalled = StalledData();
    Options o = Real();
    o.dataPath = stalled.string();
    o.startTimeout = o.speakTimeout = 60s;
    auto backend = std::make_unique<EspeakSpeechBackend>(o);
    EspeakSpeechBackend& speech = *backend;
    RegisterGameScenes();
    platform::HeadlessDriver driver;
    speech.DeliverEachFrame(driver.Engine());
    host::Speech::SetBackend(std::move(backend));
    for (const bool readAloud : {false, true}) {
        SCOPED_TRACE(readAloud ? "reading on" : "reading off");
        language::SetReadAloud(readAloud);
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
        const std::uint64_t first = driver.Engine().FrameCount();
        driver.RunSeconds(3.0f);
        EXPECT_GE(driver.Engine().FrameCount() - first, 180u);
        EXPECT_TRUE(host::Speech::Checking());
        EXPECT_FALSE(language::HasVoice(language::Language::English));
    }
    language::SetReadAloud(false);
    host::Speech::SetBackend(nullptr);
    fs::remove_all(stalled.parent_path());
}

TEST_F(SpeechFault, WithoutTheLibraryOrItsDataTheGamePlaysSilently) {
    const fs::path empty = fs::temp_directory_path() / ("fc-espeak-no-data-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    Options noLibrary = Real();
    noLibrary.library = "libespeak-ng-not-here.so.1";
    Options noData = Real();
    noData.dataPath = empty.string();
    const fs::path stalled = StalledData();
    Options stalledData = Real();
    stalledData.dataPath = stalled.string();
    stalledData.startTimeout = 400ms;
    const struct {
        Options options;
        std::string warning;
    } cases[] = {
        {noLibrary,
         "Reading aloud is not available: eSpeak NG did not start (libespeak-ng-not-here.so.1: "
         "cannot open shared object file: No such file or directory). The game goes on without "
         "reading aloud."},
        {noData, "Reading aloud is not available: eSpeak NG did not start ("},
        {stalledData,
         "Reading aloud stopped: eSpeak NG did not answer within 0.4 s, so its helper was "
         "stopped. The game goes on without reading aloud."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        EspeakSpeechBackend speech(c.options);
        const std::string warning = PlayUntilSilent(speech);
        EXPECT_EQ(warning.rfind(c.warning, 0), 0u) << warning;
    }
    fs::remove_all(empty);
    fs::remove_all(stalled.parent_path());
}

/// eSpeak NG's installed data, copied, with 2 % of the bytes of one file overwritten at random.
fs::path DamagedCopy(const fs::path& installed, const std::string& file, unsigned seed) {
    const fs::path copy = fs::temp_directory_path() /
                          ("fc-espeak-damaged-" + std::to_string(::getpid()) + "-" + file) / "espeak-ng-data";
    fs::remove_all(copy.parent_path());
    fs::create_directories(copy.parent_path());
    fs::copy(installed, copy, fs::copy_options::recursive);
    std::fstream f(copy / file, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<std::size_t>(fs::file_size(copy / file));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> at(0, size - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < size / 50; ++i) {
        f.seekp(static_cast<std::streamoff>(at(random)));
        f.put(static_cast<char>(byte(random)));
    }
    return copy;
}

TEST_F(SpeechFault, DamagedVoiceDataCostsAtMostTheSpeech) {
    const fs::path installed = "/usr/lib/x86_64-linux-gnu/espeak-ng-data";
    if (!fs::exists(installed / "phondata")) GTEST_SKIP() << "eSpeak NG's data is not installed";
    int silenced = 0;
    const struct {
        const char* file;
        unsigned seed;
    } damaged[] = {
        {"phondata", 2}, {"phonindex", 2026}, {"phontab", 2}, {"en_dict", 1}, {"intonations", 2026}};
    for (const auto& [file, seed] : damaged) {
        SCOPED_TRACE(file);
        const fs::path copy = DamagedCopy(installed, file, seed);
        Options o = Real();
        o.dataPath = copy.string();
        o.speakTimeout = 3s;
        host::LogCapture log;
        EspeakSpeechBackend speech(o);
        // The game says a card and then a summary, as it would; whatever the helper does, each call
        // returns, and each text ends either heard or with speech gone.
        ASSERT_TRUE(FramesUntil([&] { return !speech.Checking(); }));
        bool silent = !speech.HasVoice("en");
        for (const char* text : {"seven times three",
                                 "Well done! Twenty cards in thirty-five seconds, with two "
                                 "mistakes."}) {
            if (silent) break;
            const host::AudioVoice before = audio->played;
            ASSERT_EQ(speech.Speak(text, "en"), host::SpeechResult::Speaking);
            ASSERT_TRUE(FramesUntil([&] { return audio->played > before || !speech.IsSpeaking(); }));
            silent = audio->played == before;
        }
        if (silent) {
            ++silenced;
            EXPECT_EQ(speech.Speak("eight times two", "en"), host::SpeechResult::Unavailable);
            EXPECT_FALSE(speech.IsSpeaking());
            EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
        }
        fs::remove_all(copy.parent_path());
    }
    // These damages crash eSpeak NG or make it loop (en_dict) in this installation; had none of them,
    // the faults above would not have been met here.
    EXPECT_GT(silenced, 0);
}

#endif

}  // namespace
