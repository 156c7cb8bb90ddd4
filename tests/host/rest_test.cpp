// Rest: when the engine says nothing can change until input, posted work or its next deadline, and
// what a frame after a sleep at rest does with the time slept.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A component whose Update says when it is due, and counts its calls.
class Follower : public host::Component {
  public:
    double due = kOnChange;
    int updates = 0;
    void Update() override { ++updates; }
    double UpdateDue() const override { return due; }
};

// A component with an Update and no word on when it is due: every frame.
class Ticker : public host::Component {
  public:
    void Update() override {}
};

// Runs one task, started when the object is made.
class Waiter : public host::Component {
  public:
    std::function<host::Task(Waiter&)> body;
    bool done = false;
    double endedAt = -1;
    void Start() override { StartTask(body(*this)); }
};

// Counts the fixed steps of each frame.
class StepCounter : public host::EngineService {
  public:
    int steps = 0;
    void OnFixedStep(float) override { ++steps; }
};

host::Task WaitSeconds(Waiter& w, float seconds) {
    co_await host::WaitForSeconds(seconds);
    w.done = true;
    w.endedAt = host::Clock::Time();
}
host::Task WaitFixed(Waiter& w) {
    while (!w.done) co_await host::WaitForFixedStep();
}
host::Task WaitFlag(Waiter& w, const bool* flag) {
    co_await host::WaitUntil([flag] { return *flag; });
    w.done = true;
}
host::Task WaitNextFrame(Waiter& w) {
    while (!w.done) co_await host::WaitUntil({});
}

host::SceneObject& NewObject(host::Engine& engine) {
    if (!engine.ActiveScene()) {
        host::Engine::RegisterScene("rest test", [](host::Scene&) {});
        engine.LoadSceneNow("rest test");
    }
    return engine.ActiveScene()->CreateObject("object");
}
Waiter& Wait(host::Engine& engine, std::function<host::Task(Waiter&)> body) {
    auto& w = NewObject(engine).AddComponent<Waiter>();
    w.body = std::move(body);
    return w;
}

class Rest : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override {
        host::SetLoopWaker({});
        host::RunLoopPosts();
        host::Log::SetConsoleEnabled(true);
    }
    host::Engine& Engine() { return driver.Engine(); }
    host::SceneObject& Object() { return NewObject(Engine()); }
    platform::HeadlessDriver driver;
};

TEST_F(Rest, WhatKeepsTheEngineAwakeAndWhatItWaitsFor) {
    static bool never = false;
    struct Case {
        const char* name;
        std::function<void(host::Engine&)> build;
        bool atRest;
        double deadline;  // from the time the case was built, once at rest
    };
    using E = host::Engine;
    const Case cases[] = {
        {"an empty scene", [](E&) {}, true, kNever},
        {"a follower", [](E& e) { NewObject(e).AddComponent<Follower>(); }, true, kNever},
        {"an Update with no word on when", [](E& e) { NewObject(e).AddComponent<Ticker>(); }, false, 0},
        {"a component due every frame",
         [](E& e) { NewObject(e).AddComponent<Follower>().due = host::Component::kEveryFrame; }, false, 0},
        {"a component due later", [](E& e) { NewObject(e).AddComponent<Follower>().due = e.Time() + 4.0; },
         true, 4.0},
        {"a timed wait", [](E& e) { Wait(e, [](Waiter& w) { return WaitSeconds(w, 2.5f); }); }, true, 2.5},
        {"a wait for a condition", [](E& e) { Wait(e, [](Waiter& w) { return WaitFlag(w, &never); }); }, true,
         kNever},
        {"a wait for the next frame", [](E& e) { Wait(e, [](Waiter& w) { return WaitNextFrame(w); }); },
         false, 0},
        {"a wait for the fixed step", [](E& e) { Wait(e, [](Waiter& w) { return WaitFixed(w); }); }, false,
         0},
        {"a delayed destroy", [](E& e) { host::Destroy(NewObject(e), 3.0f); }, true, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::HeadlessDriver d;
        d.Frame();
        const double built = d.Engine().Time();
        c.build(d.Engine());
        d.Frames(3);
        EXPECT_EQ(d.Engine().AtRest(), c.atRest);
        if (!c.atRest)
            EXPECT_LE(d.Engine().NextDeadline(), d.Engine().Time());
        else if (std::isinf(c.deadline))
            EXPECT_EQ(d.Engine().NextDeadline(), kNever);
        else  // from the frame the case was built in; a task starts in the next one
            EXPECT_NEAR(d.Engine().NextDeadline() - built, c.deadline, 1.5 / 60);
    }
}

TEST_F(Rest, TheFrameAfterInputOrPostedWorkIsNotAtRestTheOneAfterThatIs) {
    Object().AddComponent<Follower>();
    driver.Frames(3);
    ASSERT_TRUE(Engine().AtRest());

    driver.Queue(host::InputEvent::PointerMove({10, 10}));
    driver.Frame();
    EXPECT_FALSE(Engine().AtRest()) << "what the input changed is followed in one more frame";
    driver.Frame();
    EXPECT_TRUE(Engine().AtRest());

    host::PostToLoop({});
    EXPECT_FALSE(Engine().AtRest()) << "posted work waits for a frame";
    driver.Frame();
    EXPECT_FALSE(Engine().AtRest());
    driver.Frame();
    EXPECT_TRUE(Engine().AtRest());
}

TEST_F(Rest, WorkPostedFromOtherThreadsRunsInTheNextFrameInOrderAndWakesTheLoop) {
    std::atomic<int> wakes = 0;  // the waker runs on the posting threads
    host::SetLoopWaker([&] { ++wakes; });
    std::vector<int> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&ran, t] {
            for (int i = 0; i < 50; ++i) host::PostToLoop([&ran, t, i] { ran.push_back(t * 100 + i); });
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wakes, 200);
    EXPECT_TRUE(ran.empty()) << "nothing runs on the posting threads";
    driver.Frame();
    ASSERT_EQ(ran.size(), 200u);
    // Each thread's work in the order it was posted.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (int v : ran)
            if (v / 100 == t) {
                EXPECT_GT(v % 100, last);
                last = v % 100;
            }
        EXPECT_EQ(last, 49);
    }
}

TEST_F(Rest, ATimedWaitEndsOnTimeAcrossASleepWhileDeltaTimeAndTheFixedStepsStayClamped) {
    auto& steps = Engine().Service<StepCounter>();
    driver.Frame();
    Waiter& w = Wait(Engine(), [](Waiter& waiter) { return WaitSeconds(waiter, 7.25f); });
    driver.Frames(2);
    const double due = Engine().NextDeadline();
    ASSERT_TRUE(Engine().AtRest());
    steps.steps = 0;
    // Asked to sleep longer than the wait: the sleep ends at its deadline.
    const float slept = driver.SleepAtRest(60.0f);
    EXPECT_NEAR(Engine().Time(), due, 1e-5);
    EXPECT_GT(slept, 7.0f);
    EXPECT_TRUE(w.done) << "the wait ends in the frame that wakes at its end";
    EXPECT_NEAR(w.endedAt, due, 1e-5);
    EXPECT_LE(host::Clock::DeltaTime(), 0.1f);
    EXPECT_LE(steps.steps, 5) << "the fixed steps do not catch up with the sleep";

    // A frame that took long without a sleep still counts only 0.1 s.
    const double before = Engine().Time();
    Engine().Frame({}, 5.0f);
    EXPECT_NEAR(Engine().Time() - before, 0.1, 1e-6);
    // And a platform that says it slept while the engine was busy gets the same.
    Object().AddComponent<Ticker>();
    driver.Frames(2);
    const double busy = Engine().Time();
    Engine().Frame({}, 5.0f, true);
    EXPECT_NEAR(Engine().Time() - busy, 0.1, 1e-6);
}

TEST_F(Rest, InputThatEndsASleepIsSeenAtTheMomentItCame) {
    double pressedAt = -1;
    struct OnKey : public host::Component {
        double* at = nullptr;
        void Update() override {
            if (host::Input::GetKeyDown(host::Key::Space)) *at = host::Clock::Time();
        }
        double UpdateDue() const override { return kOnChange; }
    };
    Object().AddComponent<OnKey>().at = &pressedAt;
    driver.Frames(3);
    const double before = Engine().Time();
    driver.Queue(host::InputEvent::KeyDown(host::Key::Space));
    EXPECT_FLOAT_EQ(driver.SleepAtRest(30.0f), 30.0f);
    EXPECT_NEAR(pressedAt - before, 30.0, 1e-4);
}

}  // namespace
