// What reading aloud costs the frame in which something is said: eSpeak NG synthesises on the main
// thread, so the frame that deals a card or shows the summary carries that work. Anchor: a whole
// frame of the game screen with a card waiting (the common frame), in the same run.
//   BM_MainFrameCardWaiting  one frame of "Main", read-aloud on, nothing new to say
//   BM_SayCard/<language>    the card "7 x 8" said: sentence, synthesis, hand-over to the audio backend
//   BM_SaySummary/<language> the summary of a 20-card game said
// Run with --benchmark_enable_random_interleaving=true to interleave them.
#include <benchmark/benchmark.h>

#include "card_model/GameInfo.hpp"
#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"
#include "platform/espeak/EspeakSpeechBackend.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "scenes/GameScenes.hpp"

namespace {

using language::Language;

struct Voice {
    Voice() {
        host::Log::SetConsoleEnabled(false);
        host::Speech::SetBackend(std::make_unique<platform::EspeakSpeechBackend>());
        language::SetReadAloud(true);
    }
    ~Voice() {
        language::SetReadAloud(false);
        language::SetCurrentLanguage(Language::English);
        host::Speech::SetBackend(nullptr);
    }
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
BENCHMARK(BM_SayCard)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_SaySummary)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
