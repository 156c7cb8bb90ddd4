// Cost of fitting a caption into its box as the text grows: a translated message can be long, and
// the title screen breaks it while it draws its first frame. The argument is the text's length in
// bytes (100 is a caption, 40,000 a runaway translation); the words mix accented letters so that
// multi-byte characters are measured too.
//   BM_EstimatedWidth  the anchor: one pass over the text, what any fitting must pay at least
//   BM_InTwoLines      the balanced break into two lines
//   BM_InLines         the title screen's message: as many words on a line as fit, three lines at most
// Each should stay a small multiple of the anchor at every length; the ratio growing with the
// length means the fitting has become quadratic again.
#include <benchmark/benchmark.h>

#include <string>

#include "language/TextFit.hpp"

namespace {

constexpr float kRoom = 400;  // about the title screen's message box
constexpr float kFont = 20;

std::string LongText(std::size_t bytes) {
    static constexpr const char* kWords[] = {
        "Choisis", "un",    "nombre", "et",      "une",        "opération", "pour",   "jouer", "déjà",
        "Übung",   "macht", "den",    "Meister", "¡Inténtalo", "de",        "nuevo!", "Well",  "done"};
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        if (!text.empty()) text += ' ';
        text += kWords[(i * 7 + i / 5) % std::size(kWords)];
    }
    return text;
}

void Lengths(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 10000, 40000}) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

void BM_EstimatedWidth(benchmark::State& state) {
    const std::string text = LongText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(language::EstimatedWidth(text, kFont, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EstimatedWidth)->Apply(Lengths);

void BM_InTwoLines(benchmark::State& state) {
    const std::string text = LongText(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out = language::InTwoLines(text, kRoom, kFont, true);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.size() != text.size()) state.SkipWithError("the two lines lost or gained bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InTwoLines)->Apply(Lengths);

void BM_InLines(benchmark::State& state) {
    const std::string text = LongText(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out = language::InLines(text, kRoom, kFont, true, 3);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.empty()) state.SkipWithError("no lines");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InLines)->Apply(Lengths);

}  // namespace

BENCHMARK_MAIN();
