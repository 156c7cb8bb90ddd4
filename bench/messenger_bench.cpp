// Cost of one "UpdateValue" broadcast of an int to 1 and to 8 member-function handlers, beside the
// floor (a plain loop over std::function) and boost::signals2.
#include <benchmark/benchmark.h>

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "event_bus/GameEvents.hpp"
#include "event_bus/Messenger.hpp"

namespace {

// A handler with a little real work, like the deck controller showing the value on its card.
struct Deck {
    std::int64_t shown = 0;
    void OnUpdateValue(int value) { shown += value; }
    void OnSumbitValue(int value) { shown -= value; }
    void OnClearValue() { shown = 0; }
};

std::int64_t Total(const std::vector<Deck>& decks) {
    std::int64_t total = 0;
    for (const Deck& d : decks) total += d.shown;
    return total;
}

void PlainLoop(benchmark::State& state) {
    std::vector<Deck> decks(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(int)>> handlers;
    for (Deck& d : decks) handlers.emplace_back([&d](int v) { d.OnUpdateValue(v); });
    int value = 0;
    for (auto _ : state) {
        for (const auto& h : handlers) h(value);
        ++value;
    }
    benchmark::DoNotOptimize(Total(decks));
}

void Signals2(benchmark::State& state) {
    std::vector<Deck> decks(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(int)> updateValue;
    for (Deck& d : decks) updateValue.connect([&d](int v) { d.OnUpdateValue(v); });
    int value = 0;
    for (auto _ : state) {
        updateValue(value);
        ++value;
    }
    benchmark::DoNotOptimize(Total(decks));
}

void Bus(benchmark::State& state) {
    std::vector<Deck> decks(static_cast<std::size_t>(state.range(0)));
    // The game's other events share the table, as they do while a game runs.
    Deck other;
    Messenger<int>::AddListener(GameEvents::SubmitValue, {&other, &Deck::OnSumbitValue});
    Messenger<>::AddListener(GameEvents::ClearValue, {&other, &Deck::OnClearValue});
    for (Deck& d : decks) Messenger<int>::AddListener(GameEvents::UpdateValue, {&d, &Deck::OnUpdateValue});
    int value = 0;
    for (auto _ : state) {
        Messenger<int>::Broadcast(GameEvents::UpdateValue, value);
        ++value;
    }
    benchmark::DoNotOptimize(Total(decks));
    for (Deck& d : decks) Messenger<int>::RemoveListener(GameEvents::UpdateValue, {&d, &Deck::OnUpdateValue});
    Messenger<int>::RemoveListener(GameEvents::SubmitValue, {&other, &Deck::OnSumbitValue});
    Messenger<>::RemoveListener(GameEvents::ClearValue, {&other, &Deck::OnClearValue});
}

}  // namespace

BENCHMARK(PlainLoop)->Name("UpdateValue/plain_std_function_loop")->Arg(1)->Arg(8);
BENCHMARK(Signals2)->Name("UpdateValue/boost_signals2")->Arg(1)->Arg(8);
BENCHMARK(Bus)->Name("UpdateValue/Messenger")->Arg(1)->Arg(8);

BENCHMARK_MAIN();
