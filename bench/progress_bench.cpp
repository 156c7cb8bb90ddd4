// Opening the Progress screen on the desktop for a child with 1,000,000 recorded submissions (the
// SQLite file of RecordBenchKit.hpp): from the frame in which the title screen's Progress button is
// released to the first frame that shows the screen, every frame run by the host and drawn by the
// desktop's SDL renderer (software, into memory). Each measurement is a session of its own: the
// record file opened afresh, a renderer with no text rasterised yet beyond the title screen's (the
// first visit of a session). Goal: under 50 ms.
//
//   press_to_first_frame_ms  the whole way, the frames of the fade-out included (their work, not
//                            their 0.4 s of waiting: the frames run back to back)
//   load_frame_ms            the frame that loads the screen (its record read and its widgets) and
//                            the first drawing of it: the one pause a child could feel
//   press_frame_ms           the first of those frames, which takes the press and starts the fade
// Anchors, interleaved in the same loop: the same way to Progress for a child with no record
// ("empty_"), and the Play button to the first frame of a game of the 7 times table ("play_").
// Beside them, the frame that takes a press of Practise on the same record, which chooses the round
// from the whole record then ("practise_press_frame_ms").
//
// ProgressSession: a visit as a parent makes it, on the same record: open Progress, look at the
// three grids, tap five cells, go back; the CPU of every frame from the press to the title screen
// again (tap_: the two frames of each tap, the fact's answers read and drawn; frame_: a frame of the
// screen at rest), against the same visit for the child with no record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RecordBenchKit.hpp"
#include "card_model/GameInfo.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "screens/GameScenes.hpp"

namespace {

using bench_record::Clock;
using bench_record::Ms;
using bench_record::Percentile;

// The game on the headless driver with a learning record, drawn as the desktop draws it.
class Desktop {
  public:
    Desktop(std::unique_ptr<learning::RecordStore> store, std::int64_t today) {
        RegisterGameScenes();
        // The day after the record's last cards, at four in the afternoon: its last 30 days are full.
        const host::LocalDateTime now = learning::FromLocalMillis(today * 86'400'000 + 16 * 3'600'000);
        host::Clock::SetDateTimeSource([now] { return now; });
        record_ = &learning::LearningRecord::Install(driver_.Engine(), std::move(store));
        record_->Select(record_->Profiles().front().id);
        driver_.Engine().LoadSceneNow(scenes::kTitleScreenScene);
        Settle();
    }
    learning::LearningRecord& Record() { return *record_; }

    /// Runs until no fade is running, drawing every frame.
    void Settle() {
        for (int i = 0; i < 600 && (i < 3 || Zintra::SceneUtilsVisuals::IsFading()); ++i) Frame();
    }
    /// One frame: the host's step, then its drawing.
    void Frame() {
        driver_.Frame();
        canvas_->Renderer().Render(driver_.Draw());
    }
    host::Vec2 Center(const std::string& name) {
        host::Widget* w = driver_.Engine().FindService<host::UiService>()->FindWidget(name);
        return w ? w->ScreenCenter() : host::Vec2{};
    }
    bool Active(const std::string& scene) {
        return driver_.Engine().ActiveScene() && driver_.Engine().ActiveScene()->Name() == scene;
    }

    struct Timing {
        double total = 0;
        double press = 0;  // the frame that takes the press
        double load = 0;
        bool ok = false;
    };
    /// Presses `button` and runs frames until `scene` shows, timing them.
    Timing Open(const std::string& button, const std::string& scene) {
        const host::Vec2 at = Center(button);
        driver_.Queue(host::InputEvent::PointerMove(at));
        driver_.Queue(host::InputEvent::PointerDown(at));
        Frame();
        driver_.Queue(host::InputEvent::PointerUp(at));  // the press: released over the button
        Timing t;
        const auto start = Clock::now();
        for (int i = 0; i < 600; ++i) {
            const auto before = Clock::now();
            Frame();
            if (i == 0) t.press = Ms(Clock::now() - before);
            if (Active(scene)) {
                const auto end = Clock::now();
                t.load = Ms(end - before);
                t.total = Ms(end - start);
                t.ok = true;
                break;
            }
        }
        return t;
    }
    void Click(const std::string& name) {
        const host::Vec2 at = Center(name);
        driver_.Queue(host::InputEvent::PointerMove(at));
        driver_.Queue(host::InputEvent::PointerDown(at));
        Frame();
        driver_.Queue(host::InputEvent::PointerUp(at));
        Frame();
    }

  private:
    platform::HeadlessDriver driver_;
    std::unique_ptr<platform::SoftwareCanvas> canvas_ = platform::SoftwareCanvas::Create(480, 854);
    learning::LearningRecord* record_ = nullptr;
};

// What every measurement needs of the big record, read once: its child's submissions and the day
// after the last of them.
struct BigRecordFacts {
    bool ok = false;
    std::int64_t submissions = 0;
    std::int64_t today = 0;
};

const BigRecordFacts& Facts() {
    static const BigRecordFacts facts = [] {
        BigRecordFacts f;
        host::Log::SetConsoleEnabled(false);
        auto store = bench_record::OpenBigRecord("progress_bench");
        if (!store) return f;
        learning::LocalMillis last = 0;
        store->ForEachSubmission(store->Profiles().value().front().id,
                                 [&](const learning::SubmissionRow& row) {
                                     ++f.submissions;
                                     last = std::max(last, row.at);
                                 });
        f.today = learning::LocalDay(last) + 1;
        f.ok = true;
        return f;
    }();
    return facts;
}

// A run of the game just started: the host holds one engine at a time, so each measurement makes its
// own, and opens the record file afresh, as a child's session does.
std::unique_ptr<Desktop> Start(bool big) {
    std::unique_ptr<learning::RecordStore> store =
        big ? bench_record::OpenBigRecord("progress_bench") : std::make_unique<learning::MemoryStore>();
    return store ? std::make_unique<Desktop>(std::move(store), Facts().today) : nullptr;
}

void ProgressOpen(benchmark::State& state) {
    if (!Facts().ok) {
        state.SkipWithError("the big record could not be opened");
        return;
    }
    std::vector<double> total, load, emptyTotal, emptyLoad, playTotal, playLoad, practisePress, pressFrame;
    for (auto _ : state) {
        double t0Press = 0;
        for (const bool big : {true, false}) {
            const auto d = Start(big);
            const Desktop::Timing t = d ? d->Open("Progress", "Progress") : Desktop::Timing{};
            if (!t.ok) state.SkipWithError("Progress did not open");
            if (big) t0Press = t.press;
            (big ? total : emptyTotal).push_back(t.total);
            (big ? load : emptyLoad).push_back(t.load);
        }
        auto d = Start(true);
        d->Click("Number 7");
        d->Click("Multiply");
        d->Settle();
        const Desktop::Timing play = d->Open("Play", scenes::kMainScene);
        if (!play.ok) state.SkipWithError("the game did not open");
        playTotal.push_back(play.total);
        playLoad.push_back(play.load);
        d.reset();  // one game at a time: its fading loader is the one instance there may be
        // The Practise button chooses its round from the whole record in the frame it is pressed.
        const auto p = Start(true);
        const Desktop::Timing practise = p->Open("Practise", scenes::kMainScene);
        if (!practise.ok) state.SkipWithError("the practice round did not open");
        practisePress.push_back(practise.press);
        pressFrame.push_back(t0Press);
        state.SetIterationTime(total.back() / 1000.0);
    }
    state.counters["submissions"] = static_cast<double>(Facts().submissions);
    state.counters["press_to_first_frame_p50_ms"] = Percentile(total, 0.5);
    state.counters["press_to_first_frame_max_ms"] = Percentile(total, 1.0);
    state.counters["load_frame_p50_ms"] = Percentile(load, 0.5);
    state.counters["load_frame_max_ms"] = Percentile(load, 1.0);
    state.counters["empty_press_to_first_frame_p50_ms"] = Percentile(emptyTotal, 0.5);
    state.counters["empty_load_frame_p50_ms"] = Percentile(emptyLoad, 0.5);
    state.counters["play_press_to_first_frame_p50_ms"] = Percentile(playTotal, 0.5);
    state.counters["play_load_frame_p50_ms"] = Percentile(playLoad, 0.5);
    state.counters["press_frame_p50_ms"] = Percentile(pressFrame, 0.5);
    state.counters["practise_press_frame_p50_ms"] = Percentile(practisePress, 0.5);
    state.counters["practise_press_frame_max_ms"] = Percentile(practisePress, 1.0);
}
BENCHMARK(ProgressOpen)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void ProgressSession(benchmark::State& state) {
    if (!Facts().ok) {
        state.SkipWithError("the big record could not be opened");
        return;
    }
    std::vector<double> big, empty, tap, emptyTap, idle, emptyIdle;
    for (auto _ : state) {
        for (const bool withRecord : {true, false}) {
            const auto d = Start(withRecord);
            const auto start = Clock::now();
            d->Open("Progress", "Progress");
            d->Settle();
            const auto still = Clock::now();
            for (int i = 0; i < 30; ++i) d->Frame();
            (withRecord ? idle : emptyIdle).push_back(Ms(Clock::now() - still) / 30);
            for (const char* tab : {"Addition", "Subtraction", "Multiplication"}) d->Click(tab);
            for (const char* cell : {"7 x 8", "6 x 7", "8 x 8", "12 x 12", "3 x 4"}) {
                const auto before = Clock::now();
                d->Click(cell);  // two frames: the finger down, then up (the tap and its answers)
                (withRecord ? tap : emptyTap).push_back(Ms(Clock::now() - before));
            }
            d->Click("Back");
            d->Settle();
            (withRecord ? big : empty).push_back(Ms(Clock::now() - start));
        }
        state.SetIterationTime(big.back() / 1000.0);
    }
    state.counters["visit_p50_ms"] = Percentile(big, 0.5);
    state.counters["visit_max_ms"] = Percentile(big, 1.0);
    state.counters["empty_visit_p50_ms"] = Percentile(empty, 0.5);
    state.counters["tap_p50_ms"] = Percentile(tap, 0.5);
    state.counters["tap_max_ms"] = Percentile(tap, 1.0);
    state.counters["empty_tap_p50_ms"] = Percentile(emptyTap, 0.5);
    state.counters["frame_p50_ms"] = Percentile(idle, 0.5);
    state.counters["empty_frame_p50_ms"] = Percentile(emptyIdle, 0.5);
}
BENCHMARK(ProgressSession)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
