// Cost of one frame of the game screen ("Main") on the headless driver: input, clock, fixed physics
// steps, Start/Update, tasks and building the draw list (no rasterising). Goal: under 50 us a frame.
//   BM_MainFrameCardWaiting  a card rests on the floor waiting for its answer (the common frame)
//   BM_MainFrameCardFlung    a right answer, then the whole pause while the view flies off spinning
//                            (a new card dealt at its end); reported per frame in "per_frame"
//   BM_TitleIdle/...         the title screen at rest, the part of each frame that an idle desktop
//                            window pays: the engine frame, building the draw list, and comparing it
//                            with the one on screen; ColdFrame sweeps the caches before each frame,
//                            as other programs do while the window sleeps to its next frame
//   BM_MainAfterAnswer_ColdFrame  the same, 3 to 5 s after a right answer
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Log.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#if defined(FC_HAVE_SDL_PLATFORM)
#include "platform/sdl/SdlApp.hpp"
#endif
#include "screens/GameScenes.hpp"

namespace {

/// "Main" with every row and operator (402 cards), settled so the first card rests on the floor.
struct Game {
    platform::HeadlessDriver driver;
    host::DrawList list;
    Game() {
        host::Log::SetConsoleEnabled(false);
        RegisterGameScenes();
        FlashCardDeck::SeedRandom(7);
        GameInfo::Reset();
        GameInfo::numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        GameInfo::operators = {FlashCard::OperatorType::add, FlashCard::OperatorType::subtract,
                               FlashCard::OperatorType::multiply};
        driver.Engine().LoadSceneNow("Main");
        driver.RunSeconds(1.0f);
    }
    ~Game() { GameInfo::Reset(); }
    FlashCardDeckBehavior* Deck() {
        host::SceneObject* o = driver.Engine().Find("Deck");
        return o ? o->GetComponent<FlashCardDeckBehavior>() : nullptr;
    }
    void Frame() {
        driver.Frame();
        driver.Engine().BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
};

void BM_MainFrameCardWaiting(benchmark::State& state) {
    Game game;
    if (!game.Deck() || !game.Deck()->WaitingForAnswer()) {
        state.SkipWithError("no card waiting");
        return;
    }
    for (auto _ : state) game.Frame();
    state.counters["draw_commands"] = static_cast<double>(game.list.commands.size());
}
BENCHMARK(BM_MainFrameCardWaiting)->Unit(benchmark::kMicrosecond);

void BM_MainFrameCardFlung(benchmark::State& state) {
    auto game = std::make_unique<Game>();
    const int framesPerCard = static_cast<int>(game->Deck()->nextCardDelay * 60.0f) + 2;
    int64_t frames = 0;
    for (auto _ : state) {
        FlashCardDeckBehavior* deck = game->Deck();
        if (!deck || deck->deck.Count() == 0) {
            state.PauseTiming();
            game.reset();  // one engine at a time: the host keeps a current one
            game = std::make_unique<Game>();
            deck = game->Deck();
            state.ResumeTiming();
        }
        Messenger<int32_t>::Broadcast("SubmitValue", deck->CurrentFlashCard()->Answer(),
                                      MessengerMode::DONT_REQUIRE_LISTENER);
        for (int i = 0; i < framesPerCard; ++i) game->Frame();
        frames += framesPerCard;
    }
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MainFrameCardFlung)->Unit(benchmark::kMillisecond);

/// The title screen after its fade-in, as the desktop shows it at rest.
struct Title {
    platform::HeadlessDriver driver;
    host::DrawList list, shown;
    Title() {
        host::Log::SetConsoleEnabled(false);
        RegisterGameScenes();
        GameInfo::Reset();
        driver.Engine().LoadSceneNow(scenes::kTitleScreenScene);
        driver.RunSeconds(2.0f);
        driver.Engine().BuildDrawList(shown);
    }
    ~Title() { GameInfo::Reset(); }
};

void BM_TitleIdle_Frame(benchmark::State& state) {
    Title t;
    for (auto _ : state) t.driver.Frame();
}
BENCHMARK(BM_TitleIdle_Frame)->Unit(benchmark::kMicrosecond);

void BM_TitleIdle_BuildDrawList(benchmark::State& state) {
    Title t;
    for (auto _ : state) {
        t.driver.Engine().BuildDrawList(t.list);
        benchmark::DoNotOptimize(t.list.commands.data());
    }
    state.counters["draw_commands"] = static_cast<double>(t.list.commands.size());
}
BENCHMARK(BM_TitleIdle_BuildDrawList)->Unit(benchmark::kMicrosecond);

#if defined(FC_HAVE_SDL_PLATFORM)
void BM_TitleIdle_Compare(benchmark::State& state) {
    Title t;
    t.driver.Engine().BuildDrawList(t.list);
    bool same = true;
    for (auto _ : state) benchmark::DoNotOptimize(same = platform::SameDrawList(t.list, t.shown));
    if (!same) state.SkipWithError("the resting title screen changed");
}
BENCHMARK(BM_TitleIdle_Compare)->Unit(benchmark::kMicrosecond);

// The whole idle frame as the desktop runs it after sleeping to the next frame, when other programs
// have had the caches: the caches are swept before each frame (not timed).
void BM_TitleIdle_ColdFrame(benchmark::State& state) {
    Title t;
    std::vector<unsigned char> sweep(32u << 20);
    unsigned char salt = 0;
    bool same = true;
    double f1 = 0, f2 = 0, f3 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = ++salt;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        auto a = std::chrono::steady_clock::now();
        t.driver.Frame();
        auto b = std::chrono::steady_clock::now();
        t.driver.Engine().BuildDrawList(t.list);
        auto c = std::chrono::steady_clock::now();
        same = platform::SameDrawList(t.list, t.shown) && same;
        auto d = std::chrono::steady_clock::now();
        f1 += std::chrono::duration<double, std::micro>(b - a).count();
        f2 += std::chrono::duration<double, std::micro>(c - b).count();
        f3 += std::chrono::duration<double, std::micro>(d - c).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = f1 / n;
    state.counters["draw_us"] = f2 / n;
    state.counters["compare_us"] = f3 / n;
    if (!same) state.SkipWithError("the resting title screen changed");
}
BENCHMARK(BM_TitleIdle_ColdFrame)->Unit(benchmark::kMicrosecond);

// The same for "Main" 3 seconds after a right answer: the next card rests, the flung one is off the
// canvas and still falling (its body simulated until it is removed at 5 seconds).
void BM_MainAfterAnswer_ColdFrame(benchmark::State& state) {
    auto game = std::make_unique<Game>();
    std::vector<unsigned char> sweep(32u << 20);
    unsigned char salt = 0;
    bool same = true;
    double engine = 0, draw = 0, compare = 0;
    host::DrawList shown;
    auto answer = [&] {
        Messenger<int32_t>::Broadcast("SubmitValue", game->Deck()->CurrentFlashCard()->Answer(),
                                      MessengerMode::DONT_REQUIRE_LISTENER);
        game->driver.RunSeconds(3.0f);
        game->driver.Engine().BuildDrawList(shown);
    };
    answer();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frames == 110) {  // before the flung card goes at 5 s: answer the next card
            frames = 0;
            answer();
        }
        for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = ++salt;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        const auto a = std::chrono::steady_clock::now();
        game->driver.Frame();
        const auto b = std::chrono::steady_clock::now();
        game->driver.Engine().BuildDrawList(game->list);
        const auto c = std::chrono::steady_clock::now();
        same = platform::SameDrawList(game->list, shown) && same;
        const auto d = std::chrono::steady_clock::now();
        engine += std::chrono::duration<double, std::micro>(b - a).count();
        draw += std::chrono::duration<double, std::micro>(c - b).count();
        compare += std::chrono::duration<double, std::micro>(d - c).count();
    }
    if (!same) state.SkipWithError("the picture changed after the flung card left");
    const auto n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engine / n;
    state.counters["draw_us"] = draw / n;
    state.counters["compare_us"] = compare / n;
}
BENCHMARK(BM_MainAfterAnswer_ColdFrame)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
