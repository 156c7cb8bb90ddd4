// What one frame of the host costs, apart from the widgets (ui_bench): calling Update on N components,
// resuming N tasks, stepping N falling Box2D bodies with their transforms copied back, casting rays
// among them, and finding an object by name or path. The argument is N.
#include <benchmark/benchmark.h>

#include <string>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"

namespace {

class Spinner : public host::Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

class Waiter : public host::Component {
  public:
    int resumes = 0;
    void Start() override { StartTask(Loop()); }
    host::Task Loop() {
        for (;;) {
            co_await host::WaitForSeconds(0);
            ++resumes;
        }
    }
};

void BM_FrameUpdates(benchmark::State& state) {
    host::Log::SetConsoleEnabled(false);
    host::Engine engine;
    std::vector<Spinner*> all;
    for (int i = 0; i < state.range(0); ++i)
        all.push_back(
            &engine.PersistentScene().CreateObject("s" + std::to_string(i)).AddComponent<Spinner>());
    for (auto _ : state) engine.Frame({}, 1.0f / 60);
    if (all.back()->updates != static_cast<int>(state.iterations()))
        state.SkipWithError("an Update was missed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameUpdates)->Arg(10)->Arg(100)->Arg(1000);

void BM_TaskResumes(benchmark::State& state) {
    host::Engine engine;
    std::vector<Waiter*> all;
    for (int i = 0; i < state.range(0); ++i)
        all.push_back(&engine.PersistentScene().CreateObject("w" + std::to_string(i)).AddComponent<Waiter>());
    engine.Frame({}, 1.0f / 60);  // Start: every task reaches its first wait, which ends that same frame
    for (auto _ : state) engine.Frame({}, 1.0f / 60);
    if (all.back()->resumes != static_cast<int>(state.iterations()) + 1)
        state.SkipWithError("a resume was missed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TaskResumes)->Arg(10)->Arg(100)->Arg(1000);

// A floor and N cards dropped in a staggered stack, like flung and dropped cards piling up. Spread
// out, the cards never touch: then a step is mostly the host's own work per body (fields applied,
// poses compared and copied back).
struct Pile {
    host::Engine engine;
    Pile(int n, bool spread) {
        auto& floor = engine.PersistentScene().CreateObject("Floor");
        floor.SetPosition({0, -1, 0});
        floor.AddComponent<host::BoxCollider2D>().size = {100, 1};
        for (int i = 0; i < n; ++i) {
            auto& card = engine.PersistentScene().CreateObject("Card " + std::to_string(i));
            const float column = static_cast<float>(i % 20), row = static_cast<float>(i / 20);
            card.SetPosition(
                {column * (spread ? 100.0f : 1.5f) - 15, 1.0f + row * (spread ? 100.0f : 1.2f), 0});
            card.AddComponent<host::Rigidbody2D>().gravityScale = spread ? 0.0f : 1.0f;
            card.AddComponent<host::BoxCollider2D>().size = {1, 0.7f};
            if (spread) card.GetComponent<host::Rigidbody2D>()->SetVelocity({0.5f, 0});
        }
    }
};

void BM_PhysicsStepPile(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)), false);
    for (auto _ : state) pile.engine.Frame({}, 0.02f);  // one fixed step per frame
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepPile)->Arg(10)->Arg(100)->Arg(400);

void BM_PhysicsStepApart(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)), true);
    for (auto _ : state) pile.engine.Frame({}, 0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStepApart)->Arg(10)->Arg(100)->Arg(400);

void BM_Raycast2D(benchmark::State& state) {
    Pile pile(static_cast<int>(state.range(0)), false);
    pile.engine.Frame({}, 0.02f);
    for (auto _ : state) {
        const auto hit = host::Physics2D::Raycast({0, 50}, {0, -1});
        if (!hit) state.SkipWithError("the ray missed the pile");
        benchmark::DoNotOptimize(hit.point);
    }
}
BENCHMARK(BM_Raycast2D)->Arg(10)->Arg(100)->Arg(400);

void BM_FindByPath(benchmark::State& state) {
    host::Engine engine;
    auto& canvas = engine.PersistentScene().CreateObject("Canvas");
    for (int i = 0; i < state.range(0); ++i)
        canvas.CreateChild("Key " + std::to_string(i)).CreateChild("Text");
    const std::string last = "Canvas/Key " + std::to_string(state.range(0) - 1) + "/Text";
    for (auto _ : state) {
        host::SceneObject* found = engine.Find(last);
        if (!found) state.SkipWithError("not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindByPath)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
