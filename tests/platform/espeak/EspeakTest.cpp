// eSpeak NG on the desktop, through its helper: a card said in each language is real speech of a
// plausible length, a longer sentence lasts longer, the clip plays through the host's audio backend
// and stops with the voice, a language with no voice gives one warning and silence, and a game read
// aloud hears its first card.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "card_model/GameInfo.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"
#include "platform/espeak/EspeakSpeechBackend.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/GameScenes.hpp"

namespace {

using language::Language;
using language::NumberForm;

struct Loudness {
    double rms = 0;          // of the whole clip, full scale 32768
    double voicedShare = 0;  // share of 20 ms windows louder than a whisper
};

Loudness Measure(const host::AudioClip& clip) {
    const std::vector<int16_t>& s = clip.Samples();
    Loudness l;
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    l.rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
    const std::size_t window = static_cast<std::size_t>(clip.SampleRate() / 50);
    std::size_t windows = 0, voiced = 0;
    for (std::size_t at = 0; at + window <= s.size(); at += window, ++windows) {
        double w = 0;
        for (std::size_t i = at; i < at + window; ++i) w += double(s[i]) * s[i];
        if (std::sqrt(w / double(window)) > 300) ++voiced;
    }
    l.voicedShare = windows ? double(voiced) / double(windows) : 0;
    return l;
}

/// Keeps every clip it is asked to play, so a test can listen to what would have been heard.
class ListeningAudio : public host::AudioBackend {
  public:
    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>& clip, float, bool loop) override {
        played.push_back(clip);
        looped = looped || loop;
        playing = ++next;
        return playing;
    }
    void Stop(host::AudioVoice v) override {
        if (v == playing) playing = host::kNoVoice;
        ++stops;
    }
    void Pause(host::AudioVoice) override {}
    void Resume(host::AudioVoice) override {}
    void SetVolume(host::AudioVoice, float) override {}
    void SetLoop(host::AudioVoice, bool) override {}
    bool IsPlaying(host::AudioVoice v) override { return v != host::kNoVoice && v == playing; }

    std::vector<std::shared_ptr<host::AudioClip>> played;
    host::AudioVoice playing = host::kNoVoice, next = 0;
    bool looped = false;
    int stops = 0;
};

platform::EspeakSpeechBackend::Options RealHelper() {
    platform::EspeakSpeechBackend::Options o;
    o.helper = FC_SPEECH_HELPER;
    return o;
}

/// Calls `poll` (a call of the game's, once a frame) until it holds, for at most ten seconds.
template <class F>
bool Eventually(F poll) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!poll()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class Espeak : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        ASSERT_TRUE(espeak.WaitForVoices()) << "eSpeak NG's data is installed with libespeak-ng1";
    }
    void TearDown() override {
        host::Speech::SetBackend(nullptr);
        host::Audio::SetBackend(nullptr);
        host::Log::SetConsoleEnabled(true);
    }
    platform::EspeakSpeechBackend espeak{RealHelper()};
};

TEST_F(Espeak, ACardInEveryLanguageIsSpeechOfAPlausibleLength) {
    for (Language l : language::kAllLanguages) {
        const std::string code(language::Code(l));
        ASSERT_TRUE(espeak.HasVoice(code)) << code;
        const std::string card =
            language::CardSentence(l, 7, FlashCard::OperatorType::multiply, 3, NumberForm::Words);
        const auto clip = espeak.Synthesize(card, code);
        ASSERT_TRUE(clip) << card;
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GE(clip->SampleRate(), 16000);
        // Three short words at a child's pace: about a second, never a click or a minute.
        EXPECT_GT(clip->Length(), 0.4f) << card;
        EXPECT_LT(clip->Length(), 3.0f) << card;
        const Loudness loud = Measure(*clip);
        EXPECT_GT(loud.rms, 1000) << card;
        EXPECT_GT(loud.voicedShare, 0.4) << card;

        const std::string summary =
            language::SummarySentence(l, language::ResultLevel::FewMistakes, 20, 35, 2, NumberForm::Words);
        const auto longer = espeak.Synthesize(summary, code);
        ASSERT_TRUE(longer);
        EXPECT_GT(longer->Length(), 2.5f * clip->Length()) << summary;
        EXPECT_LT(longer->Length(), 15.0f) << summary;
    }
}

TEST_F(Espeak, SpeechPlaysThroughTheHostAudioAndStops) {
    auto audio = std::make_unique<ListeningAudio>();
    ListeningAudio& heard = *audio;
    host::Audio::SetBackend(std::move(audio));

    // Speaking from the request on, while the helper synthesises, until the clip has played.
    EXPECT_EQ(espeak.Speak("sept fois trois", "fr"), host::SpeechResult::Speaking);
    EXPECT_TRUE(espeak.IsSpeaking());
    ASSERT_TRUE(Eventually([&] { return espeak.IsSpeaking() && heard.played.size() == 1; }));
    EXPECT_FALSE(heard.looped);
    EXPECT_GT(Measure(*heard.played[0]).rms, 1000);

    // A new text replaces the one being said.
    EXPECT_EQ(espeak.Speak("Réessaie !", "fr-CA"), host::SpeechResult::Speaking);
    EXPECT_GE(heard.stops, 1);
    ASSERT_TRUE(Eventually([&] { return espeak.IsSpeaking() && heard.played.size() == 2; }));
    espeak.Stop();
    EXPECT_FALSE(espeak.IsSpeaking());

    // Stopped before its clip came back: the clip is never played.
    EXPECT_EQ(espeak.Speak("un deux trois", "fr"), host::SpeechResult::Speaking);
    espeak.Stop();
    EXPECT_EQ(espeak.Speak("quatre", "fr"), host::SpeechResult::Speaking);
    ASSERT_TRUE(Eventually([&] { return espeak.IsSpeaking() && heard.played.size() == 3; }));
    EXPECT_LT(heard.played[2]->Length(), espeak.Synthesize("un deux trois", "fr")->Length());

    // A new audio device: the old voice is not the new device's to stop.
    EXPECT_EQ(espeak.Speak("sieben mal drei", "de"), host::SpeechResult::Speaking);
    ASSERT_TRUE(Eventually([&] { return espeak.IsSpeaking() && heard.played.size() == 4; }));
    host::Audio::SetBackend(nullptr);
    EXPECT_FALSE(espeak.IsSpeaking());
    espeak.Stop();
}

TEST_F(Espeak, NoVoiceForALanguageWarnsOnceAndStaysSilent) {
    auto audio = std::make_unique<ListeningAudio>();
    ListeningAudio& heard = *audio;
    host::Audio::SetBackend(std::move(audio));
    auto backend = std::make_unique<platform::EspeakSpeechBackend>(RealHelper());
    ASSERT_TRUE(backend->WaitForVoices());
    host::Speech::SetBackend(std::move(backend));
    EXPECT_FALSE(host::Speech::Backend().HasVoice("xx"));
    EXPECT_FALSE(host::Speech::Backend().HasVoice(""));
    EXPECT_TRUE(host::Speech::Backend().HasVoice("ES-mx"));

    host::LogCapture log;
    EXPECT_EQ(host::Speech::Say("one two three", "xx"), host::SpeechResult::NoVoice);
    EXPECT_EQ(host::Speech::Say("one two three", "xx"), host::SpeechResult::NoVoice);
    EXPECT_TRUE(heard.played.empty());
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
    EXPECT_EQ(host::Speech::Say("siete por tres", "es"), host::SpeechResult::Speaking);
    EXPECT_TRUE(Eventually([&] { return host::Speech::IsSpeaking() && heard.played.size() == 1; }));
}

TEST_F(Espeak, WithNoAudioDeviceItKeepsTimeSilently) {
    // The default audio backend: the device was missing and has said so; speech adds no warning.
    host::LogCapture log;
    EXPECT_EQ(espeak.Speak("seven times three", "en"), host::SpeechResult::Speaking);
    EXPECT_TRUE(espeak.IsSpeaking());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(EspeakGame, AGameReadAloudHearsItsFirstCardWithoutAnyCallOfItsOwn) {
    // The game only says the card; the clip reaches the speakers at the end of a frame.
    host::Log::SetConsoleEnabled(false);
    auto audio = std::make_unique<ListeningAudio>();
    ListeningAudio& heard = *audio;
    host::Audio::SetBackend(std::move(audio));
    RegisterGameScenes();
    GameInfo::Reset();
    GameInfo::numbers = {7};
    GameInfo::operators = {FlashCard::OperatorType::multiply};
    {
        platform::HeadlessDriver driver;
        auto speech = std::make_unique<platform::EspeakSpeechBackend>(RealHelper());
        speech->DeliverEachFrame(driver.Engine());
        host::Speech::SetBackend(std::move(speech));
        language::SetReadAloud(true);
        driver.Engine().LoadSceneNow("Main");
        EXPECT_TRUE(Eventually([&] {
            driver.Frame();
            return !heard.played.empty();
        }));
        ASSERT_EQ(heard.played.size(), 1u);
        // "7 times n" in words: speech of a second or so.
        EXPECT_GT(heard.played[0]->Length(), 0.4f);
        EXPECT_GT(Measure(*heard.played[0]).rms, 1000);
        language::SetReadAloud(false);
        host::Speech::SetBackend(nullptr);
    }
    GameInfo::Reset();
    host::Audio::SetBackend(nullptr);
    host::Log::SetConsoleEnabled(true);
}

}  // namespace

// A loop asleep at rest runs no frames to collect the samples: their arrival wakes it, and the frame it
// wakes for plays them.
TEST_F(Espeak, ASentenceReadyWakesALoopAtRestAndPlaysInTheFrameItWakesFor) {
    auto audio = std::make_unique<ListeningAudio>();
    ListeningAudio& heard = *audio;
    host::Audio::SetBackend(std::move(audio));
    platform::HeadlessDriver driver;
    espeak.DeliverEachFrame(driver.Engine());
    driver.Frames(2);
    host::RunLoopPosts();  // what the voices' check posted
    std::atomic<int> wakes{0};
    host::SetLoopWaker([&] { ++wakes; });
    EXPECT_EQ(espeak.Speak("sept fois trois", "fr"), host::SpeechResult::Speaking);
    EXPECT_TRUE(Eventually([&] { return wakes > 0; })) << "the samples woke the loop";
    EXPECT_TRUE(heard.played.empty()) << "no frame has run yet";
    driver.Frame();
    host::SetLoopWaker({});
    EXPECT_EQ(heard.played.size(), 1u);
}
