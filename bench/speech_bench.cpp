// What reading aloud costs the frame in which something is said. eSpeak NG synthesises in its helper
// process, so the frame that deals a card or shows the summary only hands the text over; the
// synthesis itself, in the helper, is measured beside it. Anchor: a whole frame of the game screen
// with a card waiting (the common frame), in the same run.
//   BM_MainFrameCardWaiting        one frame of "Main", read-aloud on, nothing new to say
//   BM_SayCard/<language>          the card "7 x 8" said: sentence, hand-over to the helper
//   BM_SaySummary/<language>       the summary of a 20-card game said
//   BM_SynthesizeCard/<language>   the card's round trip to the helper and back as samples
//                                  (off the game thread; what the old in-frame synthesis cost)
// Run with --benchmark_enable_random_interleaving=true to interleave them.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "card_model/GameInfo.hpp"
#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"
#include "platform/espeak/EspeakSpeechBackend.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/GameScenes.hpp"

namespace {

using language::Language;

platform::EspeakSpeechBackend::Options Helper() {
    platform::EspeakSpeechBackend::Options o;
    o.helper = FC_SPEECH_HELPER;
    return o;
}

struct Voice {
    Voice() {
        host::Log::SetConsoleEnabled(false);
        auto speech = std::make_unique<platform::EspeakSpeechBackend>(Helper());
        backend = speech.get();
        if (!speech->WaitForVoices())
            std::fprintf(stderr, "eSpeak NG did not start: the figures are of silence\n");
        host::Speech::SetBackend(std::move(speech));
        language::SetReadAloud(true);
    }
    ~Voice() {
        language::SetReadAloud(false);
        language::SetCurrentLanguage(Language::English);
        host::Speech::SetBackend(nullptr);
    }
    platform::EspeakSpeechBackend* backend = nullptr;
};

Language LanguageOf(const benchmark::State& state) {
    return language::kAllLanguages[state.range(0)];
}

void BM_MainFrameCardWaiting(benchmark::State& state) {
    Voice voice;
    RegisterGameScenes();
    GameInfo::Reset();
    GameInfo::numbers = {7};
    GameInfo::operators = {FlashCard::OperatorType::multiply};
    platform::HeadlessDriver driver;
    voice.backend->DeliverEachFrame(driver.Engine());
    driver.Engine().LoadSceneNow("Main");
    driver.RunSeconds(1.0f);  // the first card has been dealt and said
    host::DrawList list;
    for (auto _ : state) {
        driver.Frame();
        driver.Engine().BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    GameInfo::Reset();
}
BENCHMARK(BM_MainFrameCardWaiting)->Unit(benchmark::kMicrosecond);

void BM_SayCard(benchmark::State& state) {
    Voice voice;
    const Language l = LanguageOf(state);
    language::SetCurrentLanguage(l);
    for (auto _ : state) {
        const bool said = language::SayAloud(
            language::CardSentence(l, 7, FlashCard::OperatorType::multiply, 8, language::NumberForm::Words));
        benchmark::DoNotOptimize(said);
    }
    state.SetLabel(std::string(language::Code(l)));
}
BENCHMARK(BM_SayCard)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_SaySummary(benchmark::State& state) {
    Voice voice;
    const Language l = LanguageOf(state);
    language::SetCurrentLanguage(l);
    for (auto _ : state) {
        const bool said = language::SayAloud(language::SummarySentence(
            l, language::ResultLevel::FewMistakes, 20, 35.3, 2, language::NumberForm::Words));
        benchmark::DoNotOptimize(said);
    }
    state.SetLabel(std::string(language::Code(l)));
}
BENCHMARK(BM_SaySummary)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeCard(benchmark::State& state) {
    Voice voice;
    const Language l = LanguageOf(state);
    const std::string code(language::Code(l));
    const std::string card =
        language::CardSentence(l, 7, FlashCard::OperatorType::multiply, 8, language::NumberForm::Words);
    for (auto _ : state) {
        const auto clip = voice.backend->Synthesize(card, code);
        benchmark::DoNotOptimize(clip.get());
    }
    state.SetLabel(code);
}
BENCHMARK(BM_SynthesizeCard)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
