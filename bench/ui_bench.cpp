// Cost of the UI service per frame with a screen of about 100 widgets (a number pad of keys with
// faces and captions, plus labels): building the draw list, and routing a press.
#include <benchmark/benchmark.h>

#include <string>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"

namespace {

struct Screen {
    host::Engine engine;
    int clicks = 0;
    Screen() {
        auto& canvas = engine.PersistentScene().CreateObject("Canvas");
        for (int i = 0; i < 30; ++i) {  // 30 keys x (image, button, caption) = 90 widgets
            auto& key = canvas.CreateChild("Key " + std::to_string(i));
            key.SetPosition({40.0f + 80 * (i % 6), 100.0f + 80 * (i / 6), 0});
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

void BM_BuildDrawList(benchmark::State& state) {
    Screen s;
    host::DrawList list;
    for (auto _ : state) {
        s.engine.BuildDrawList(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_BuildDrawList);

void BM_FrameWithPress(benchmark::State& state) {
    host::Log::SetConsoleEnabled(false);
    Screen s;
    const host::InputEvents press{host::InputEvent::PointerDown({120, 180}),
                                  host::InputEvent::PointerUp({120, 180})};
    for (auto _ : state) s.engine.Frame(press, 1.0f / 60);
    benchmark::DoNotOptimize(s.clicks);
}
BENCHMARK(BM_FrameWithPress);

}  // namespace

BENCHMARK_MAIN();
