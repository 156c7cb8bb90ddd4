// Cost of the UI service per frame on screens of widgets like the game's: a pad of keys, each an
// image face, a button and a caption, plus a few labels. The argument is the number of keys (30 keys
// make 100 widgets, about the number pad and title screen together).
//   BM_BuildDrawList   what every rendered frame pays: draw order, state tints, commands
//   BM_HitTest         the topmost pointer catcher at a point (a fresh walk of the widgets)
//   BM_FrameIdle       one engine frame with no input
//   BM_FrameWithPress  one engine frame in which a key is pressed and released (its callback runs)
//   BM_NestedLabels    a static frame (engine frame and draw list) of labels each a child of the last,
//                      the argument their depth: a frame should grow with the labels, not their square
#include <benchmark/benchmark.h>

#include <string>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"

namespace {

struct Screen {
    host::Engine engine;
    int clicks = 0;
    explicit Screen(int keys) {
        host::Log::SetConsoleEnabled(false);
        auto& canvas = engine.PersistentScene().CreateObject("Canvas");
        for (int i = 0; i < keys; ++i) {
            auto& key = canvas.CreateChild("Key " + std::to_string(i));
            key.SetPosition({40.0f + 80 * (i % 6), 100.0f + 80 * static_cast<float>((i / 6) % 9), 0});
            auto& face = key.AddComponent<host::Image>();
            face.size = {70, 70};
            face.raycastTarget = true;
            auto& b = key.AddComponent<host::Button>();
            b.size = {70, 70};
            b.targetGraphic = face;
            b.onClick = [this] { ++clicks; };
            auto& caption = key.CreateChild("Text").AddComponent<host::Label>();
            caption.SetText(std::to_string(i));
        }
        for (int i = 0; i < 10; ++i) {
            auto& l = canvas.CreateChild("Info " + std::to_string(i)).AddComponent<host::Label>();
            l.Object().SetPosition({240, 600.0f + 20 * i, 0});
            l.SetText("Info");
        }
    }
};

void WidgetCounter(benchmark::State& state) {
    state.counters["widgets"] = static_cast<double>(state.range(0) * 3 + 10);
}

void BM_BuildDrawList(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    host::DrawList list;
    for (auto _ : state) {
        s.engine.BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    if (list.commands.size() != static_cast<std::size_t>(state.range(0) * 2 + 10))
        state.SkipWithError("wrong draw list");
    WidgetCounter(state);
}
BENCHMARK(BM_BuildDrawList)->Arg(10)->Arg(30)->Arg(100)->Arg(300);

void BM_HitTest(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    auto& ui = s.engine.Service<host::UiService>();
    const host::Vec2 onFirstKey{40, 100};  // created first: the walk from the top reaches it last
    for (auto _ : state) benchmark::DoNotOptimize(ui.HitTest(onFirstKey));
    if (!ui.HitTest(onFirstKey)) state.SkipWithError("missed the key");
    WidgetCounter(state);
}
BENCHMARK(BM_HitTest)->Arg(10)->Arg(30)->Arg(100)->Arg(300);

void BM_FrameIdle(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    for (auto _ : state) s.engine.Frame({}, 1.0f / 60);
    WidgetCounter(state);
}
BENCHMARK(BM_FrameIdle)->Arg(30)->Arg(300);

void BM_FrameWithPress(benchmark::State& state) {
    Screen s(static_cast<int>(state.range(0)));
    const host::InputEvents press{host::InputEvent::PointerDown({120, 180}),
                                  host::InputEvent::PointerUp({120, 180})};
    for (auto _ : state) s.engine.Frame(press, 1.0f / 60);
    if (s.clicks != static_cast<int>(state.iterations())) state.SkipWithError("a press was lost");
    WidgetCounter(state);
}
BENCHMARK(BM_FrameWithPress)->Arg(30)->Arg(300);

void BM_NestedLabels(benchmark::State& state) {
    host::Log::SetConsoleEnabled(false);
    host::Engine engine;
    host::SceneObject* parent = &engine.PersistentScene().CreateObject("Label 0");
    parent->SetPosition({20, 20, 0});
    for (int i = 0; i < state.range(0); ++i) {
        parent->AddComponent<host::Label>().SetText(std::to_string(i));
        parent = &parent->CreateChild("Label " + std::to_string(i + 1));
        parent->SetLocalPosition({0.5f, 1.0f, 0});
    }
    host::DrawList list;
    for (auto _ : state) {
        engine.Frame({}, 1.0f / 60);
        engine.BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    if (list.commands.size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("labels missing");
}
BENCHMARK(BM_NestedLabels)->Arg(10)->Arg(40)->Arg(160)->Arg(640)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
