// The host's frame loop: life-cycle order, task waits, destroys, scene loads and kept objects.
#include <gtest/gtest.h>

#include <limits>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"

namespace {

std::vector<std::string>* g_calls = nullptr;
void Record(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

// Records every hook it gets as "<name>.<hook>".
class Probe : public host::Component {
  public:
    std::string tag = "probe";
    std::function<void(Probe&)> onStart, onUpdate;
    void Awake() override { Record(tag + ".Awake"); }
    void OnEnable() override { Record(tag + ".OnEnable"); }
    void Start() override {
        Record(tag + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Record(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Record(tag + ".OnDisable"); }
    void OnDestroy() override { Record(tag + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_calls = &calls;
        host::Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        g_calls = nullptr;
        host::Log::SetConsoleEnabled(true);
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Frame({}, dt);
    }
    std::vector<std::string> calls;
    host::LogCapture log;
    host::Engine engine;
    float dt = 0.1f;
};

host::Template ProbeTemplate(const std::string& tag) {
    return [tag](host::Scene& s) -> host::SceneObject& {
        auto& o = s.CreateObject(tag);
        o.AddComponent<Probe>().tag = tag;  // field set before Awake: builds wake after they return
        return o;
    };
}

TEST_F(EngineTest, LifeCycleOrderForObjectsMadeAtLoadInUpdateAndFromATask) {
    host::Engine::RegisterScene("LifeCycle", [](host::Scene& s) {
        auto& a = s.CreateObject("a");
        auto& pa = a.AddComponent<Probe>();
        pa.tag = "a";
        pa.onUpdate = [](Probe& self) {
            if (host::Engine::Current().FrameCount() == 1) host::Instantiate(ProbeTemplate("fromUpdate"));
            if (host::Engine::Current().FrameCount() == 2) host::Destroy(self.Object());
        };
        pa.onStart = [](Probe& self) {
            self.StartTask([]() -> host::Task {
                co_await host::WaitForSeconds(0.05f);  // started at t=0.1
                host::Instantiate(ProbeTemplate("fromTask"));
            }());
        };
    });
    ASSERT_TRUE(engine.LoadSceneNow("LifeCycle"));
    Frame(4);
    const std::vector<std::string> expected = {
        "a.Awake",           "a.OnEnable",           // at load
        "a.Start",           "a.Update",             // frame 1: creates fromUpdate
        "fromUpdate.Awake",  "fromUpdate.OnEnable",  //   awake at once, start next frame
        "fromUpdate.Start",  "a.Update",
        "fromUpdate.Update",                       // frame 2: a destroys itself
        "fromTask.Awake",    "fromTask.OnEnable",  //   the task resumes at t=0.2 >= 0.15
        "a.OnDisable",       "a.OnDestroy",        //   end of frame 2
        "fromTask.Start",    "fromUpdate.Update",
        "fromTask.Update",                       // frame 3
        "fromUpdate.Update", "fromTask.Update",  // frame 4
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(EngineTest, TaskWaitsResumeInTheExactFrames) {
    auto& o = engine.PersistentScene().CreateObject("tasks");
    auto& c = o.AddComponent<Probe>();
    std::vector<std::pair<std::string, uint64_t>> resumed;
    bool flag = true;
    auto at = [&](const char* what) { resumed.push_back({what, engine.FrameCount()}); };
    auto body = [&]() -> host::Task {  // named: a coroutine's captures live in the closure
        at("start");
        co_await host::WaitUntil([&] { return flag; });  // already true: no suspension
        at("until-true");
        co_await host::WaitForSeconds(0.25f);  // started at t=0 → first frame with t >= 0.25 is frame 3
        at("seconds");
        flag = false;
        co_await host::WaitUntil([&] { return flag; });
        at("until");
        co_await host::WaitWhile([&] { return flag; });
        at("while");
    };
    c.StartTask(body());
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_EQ(resumed[1], (std::pair<std::string, uint64_t>{"until-true", 0}));
    Frame(2);
    EXPECT_EQ(resumed.size(), 2u);
    Frame();
    ASSERT_EQ(resumed.size(), 3u);
    EXPECT_EQ(resumed[2].second, 3u);
    Frame(2);
    EXPECT_EQ(resumed.size(), 3u);
    flag = true;
    Frame();
    ASSERT_EQ(resumed.size(), 4u);
    EXPECT_EQ(resumed[3].second, 6u);
    flag = false;
    Frame();
    ASSERT_EQ(resumed.size(), 5u);
    EXPECT_EQ(c.RunningTasks(), 0u);
}

// Counts fixed steps so a task can check it resumes after the step.
struct StepCounter : host::EngineService {
    int steps = 0;
    void OnFixedStep(float) override { ++steps; }
};

TEST_F(EngineTest, WaitForFixedStepResumesRightAfterEachPhysicsStep) {
    auto& counter = engine.Service<StepCounter>();
    auto& c = engine.PersistentScene().CreateObject("fixed").AddComponent<Probe>();
    std::vector<int> seen;
    auto body = [&]() -> host::Task {
        for (int i = 0; i < 6; ++i) {
            co_await host::WaitForFixedStep();
            seen.push_back(counter.steps);
        }
    };
    c.StartTask(body());
    engine.Frame({}, 0.05f);  // two whole steps of 0.02
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    engine.Frame({}, 0.01f);  // 0.01 + 0.01 left over = one step
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    engine.Frame({}, 0.005f);  // not a whole step yet
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EngineTest, DestroyAtEndOfFrameAfterADelayAndTwiceIsOnce) {
    auto& o = engine.PersistentScene().CreateObject("victim");
    o.AddComponent<Probe>().tag = "v";
    host::Ref<host::SceneObject> ref(o);
    auto& later = engine.PersistentScene().CreateObject("later");
    later.AddComponent<Probe>().tag = "l";
    host::Ref<host::SceneObject> laterRef(later);
    calls.clear();

    engine.Destroy(o);
    engine.Destroy(o);  // again: no effect
    engine.Destroy(later, 0.25f);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "v.OnDestroy"), 1);
    EXPECT_TRUE(laterRef);
    Frame();
    EXPECT_TRUE(laterRef);  // t = 0.2
    Frame();
    EXPECT_FALSE(laterRef);  // t = 0.3 >= 0.25
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "l.OnDisable"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "l.OnDestroy"), 1);
}

TEST_F(EngineTest, TaskDiesWithItsComponentMidWait) {
    auto& o = engine.PersistentScene().CreateObject("owner");
    auto& c = o.AddComponent<Probe>();
    bool resumedAfterDeath = false;
    int* counter = new int(0);  // the task frame must be destroyed, not leaked (ASan checks)
    c.StartTask([](bool& flag, std::unique_ptr<int> owned) -> host::Task {
        co_await host::WaitForSeconds(1.0f);
        flag = true;
        (void)owned;
    }(resumedAfterDeath, std::unique_ptr<int>(counter)));
    engine.Destroy(o);
    Frame(20);
    EXPECT_FALSE(resumedAfterDeath);
}

class Listener {
  public:
    std::vector<std::string> loaded;
    void OnLoaded(host::Scene& s, host::LoadSceneMode) { loaded.push_back(s.Name()); }
};

TEST_F(EngineTest, SceneReplacementKeepsKeptObjectsAndNotifiesAfterAwake) {
    host::Engine::RegisterScene("One", [](host::Scene& s) {
        s.CreateObject("keeper").AddComponent<Probe>().tag = "keeper";
        s.CreateObject("plain").AddComponent<Probe>().tag = "plain1";
    });
    host::Engine::RegisterScene(
        "Two", [](host::Scene& s) { s.CreateObject("plain").AddComponent<Probe>().tag = "plain2"; });
    Listener listener;
    engine.SceneLoaded().Add(&listener, &Listener::OnLoaded);
    ASSERT_TRUE(engine.LoadSceneNow("One"));
    auto* keeper = engine.Find("keeper");
    ASSERT_NE(keeper, nullptr);
    engine.KeepAcrossLoads(*keeper);
    Frame();
    calls.clear();
    host::SceneManager::LoadScene("Two");
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "One");  // takes effect at the end of the frame
    Frame();
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Two");
    EXPECT_NE(engine.Find("keeper"), nullptr);
    const auto order = std::vector<std::string>(calls.begin(), calls.end());
    // The old scene goes, the new one wakes, then listeners hear of it.
    auto pos = [&](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_LT(pos("plain1.OnDestroy"), pos("plain2.Awake"));
    EXPECT_EQ(std::count(order.begin(), order.end(), "keeper.OnDestroy"), 0);
    EXPECT_EQ(listener.loaded, (std::vector<std::string>{"One", "Two"}));

    engine.SceneLoaded().Remove(&listener, &Listener::OnLoaded);  // removal by receiver and operation
    host::SceneManager::LoadScene("One");
    Frame();
    EXPECT_EQ(listener.loaded.size(), 2u);
}

TEST_F(EngineTest, BadInputGetsDefinedResults) {
    // Unknown scene: an error naming it, nothing changes.
    host::Engine::RegisterScene("Stay", [](host::Scene& s) { s.CreateObject("here"); });
    ASSERT_TRUE(engine.LoadSceneNow("Stay"));
    engine.LoadScene("Nowhere");
    Frame();
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Stay");
    ASSERT_FALSE(log.Texts(host::LogLevel::Error).empty());
    EXPECT_NE(log.Texts(host::LogLevel::Error).back().find("'Nowhere'"), std::string::npos);

    // A component the caller looks for but the template lacks: nullptr, not a crash.
    auto& bare =
        engine.Instantiate([](host::Scene& s) -> host::SceneObject& { return s.CreateObject("bare"); });
    EXPECT_EQ(bare.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(bare.GetComponentInChildren<Probe>(), nullptr);

    // A Ref to a destroyed object reads empty.
    host::Ref<host::SceneObject> r(bare);
    engine.Destroy(bare);
    Frame();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Get(), nullptr);

    // An exception in a hook is logged and the frame goes on.
    auto& thrower = engine.PersistentScene().CreateObject("thrower").AddComponent<Probe>();
    thrower.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    Frame();
    EXPECT_TRUE(log.Contains("thrower.Update: boom"));

    // NaN and negative frame durations count as no time.
    const float before = host::Clock::Time();
    engine.Frame({}, std::numeric_limits<float>::quiet_NaN());
    engine.Frame({}, -1.0f);
    EXPECT_EQ(host::Clock::Time(), before);
}

TEST_F(EngineTest, TransformsComposeAndDetachKeepsWorldPlacement) {
    auto& parent = engine.PersistentScene().CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 1});
    auto& child = parent.CreateChild("child");
    child.SetLocalPosition({1, 0, 0});
    const host::Vec3 p = child.Position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(child.Right().y, 1, 1e-5);
    EXPECT_NEAR(child.Rotation(), 90, 1e-4);
    child.SetParent(nullptr);
    EXPECT_NEAR(child.Position().x, 10, 1e-5);
    EXPECT_NEAR(child.Position().y, 2, 1e-5);
    EXPECT_NEAR(child.LocalScale().x, 2, 1e-5);
    EXPECT_NEAR(child.Rotation(), 90, 1e-4);
    EXPECT_EQ(engine.Find("parent/child"), nullptr);
    EXPECT_EQ(engine.Find("child"), &child);
}

TEST_F(EngineTest, InputStateFollowsEvents) {
    engine.Frame({host::InputEvent::KeyDown(host::Key::A), host::InputEvent::PointerDown({5, 6})}, dt);
    EXPECT_TRUE(host::Input::GetKeyDown(host::Key::A));
    EXPECT_TRUE(host::Input::GetKey(host::Key::A));
    EXPECT_TRUE(host::Input::GetMouseButtonDown(0));
    EXPECT_EQ(host::Input::MousePosition(), host::Vec3(5, 6, 0));
    engine.Frame({host::InputEvent::KeyUp(host::Key::A), host::InputEvent::PointerUp({7, 8})}, dt);
    EXPECT_FALSE(host::Input::GetKeyDown(host::Key::A));
    EXPECT_TRUE(host::Input::GetKeyUp(host::Key::A));
    EXPECT_FALSE(host::Input::GetKey(host::Key::A));
    EXPECT_TRUE(host::Input::GetMouseButtonUp(0));
    EXPECT_FALSE(host::Input::GetMouseButton(0));
    Frame();
    EXPECT_FALSE(host::Input::GetKeyUp(host::Key::A));
    EXPECT_EQ(host::KeyFromName("Keypad4"), host::Key::Keypad4);
    EXPECT_EQ(host::KeyFromName("4"), host::Key::Alpha4);
    EXPECT_EQ(host::KeyFromName("Nope"), std::nullopt);
    // Camera round trip.
    const host::Vec3 w{1.5f, -2.0f, 0};
    const host::Vec3 back = host::Camera::ScreenToWorldPoint(host::Camera::WorldToScreenPoint(w));
    EXPECT_NEAR(back.x, w.x, 1e-5);
    EXPECT_NEAR(back.y, w.y, 1e-5);
}

TEST_F(EngineTest, CanvasHeightFollowsTheScreenWithinItsBoundsAndCentresTheCamera) {
    struct Case {
        float asked, height;
    };
    const Case cases[] = {{854, 854},
                          {1039, 1039},
                          {600, 854},
                          {-5, 854},
                          {5000, 1200},
                          {std::numeric_limits<float>::quiet_NaN(), 854},
                          {std::numeric_limits<float>::infinity(), 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        engine.SetCanvasHeight(c.asked);
        EXPECT_EQ(engine.CanvasSize().x, host::kCanvasWidth);
        EXPECT_EQ(engine.CanvasSize().y, c.height);
        const host::Vec3 centre = host::Camera::WorldToScreenPoint(host::Vec3(engine.cameraCenter));
        EXPECT_FLOAT_EQ(centre.y, c.height / 2);
        host::DrawList list;
        engine.BuildDrawList(list);
        EXPECT_EQ(list.canvasHeight, c.height) << "the draw list says which canvas it was laid out on";
    }
}

// The colour around the canvas: the clear colour, with every layer that covers the whole canvas
// (upright, square, filled) blended over it in order; anything smaller, rounded, turned or part
// filled leaves it alone.
TEST(EdgeColor, BlendsTheLayersThatCoverTheWholeCanvas) {
    auto layer = [](host::Color c, float height = host::kCanvasHeight) {
        host::DrawRect r;
        r.center = {host::kCanvasWidth / 2, height / 2};
        r.size = {host::kCanvasWidth, height};
        r.color = c;
        return r;
    };
    const host::Color clear{0.2f, 0.4f, 0.6f, 1};
    const host::Color backdrop{0.9f, 0.9f, 0.9f, 1};
    struct Case {
        const char* name;
        std::vector<host::DrawCommand> commands;
        float canvasHeight;
        host::Color edge;
    };
    host::DrawRect small = layer(backdrop);
    small.size = {100, 100};
    host::DrawRect rounded = layer(backdrop);
    rounded.cornerRadius = 30;
    host::DrawRect part = layer(backdrop);
    part.fill = 0.5f;
    host::DrawRect turned = layer(backdrop);
    turned.rotation = 45;
    host::DrawText text;
    text.text = "x";
    const Case cases[] = {
        {"nothing", {}, host::kCanvasHeight, clear},
        {"a backdrop", {layer(backdrop), text}, host::kCanvasHeight, backdrop},
        {"a backdrop, then a half dim",
         {layer(backdrop), layer({0, 0, 0, 0.5f})},
         host::kCanvasHeight,
         {0.45f, 0.45f, 0.45f, 1}},
        {"neither small, rounded, part filled nor turned",
         {small, rounded, part, turned},
         host::kCanvasHeight,
         clear},
        {"a reference-sized layer on a taller canvas", {layer(backdrop)}, 1039, clear},
        {"a layer as tall as the taller canvas", {layer(backdrop, 1039)}, 1039, backdrop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::DrawList list;
        list.clearColor = clear;
        list.canvasHeight = c.canvasHeight;
        list.commands = c.commands;
        const host::Color e = host::EdgeColor(list);
        EXPECT_NEAR(e.r, c.edge.r, 1e-5);
        EXPECT_NEAR(e.g, c.edge.g, 1e-5);
        EXPECT_NEAR(e.b, c.edge.b, 1e-5);
        EXPECT_EQ(e.a, 1.0f);
    }
}

}  // namespace

namespace {

// Marks components so a search can tell which one it found.
class Tag : public host::Component {
  public:
    std::string name;
};

host::Template Card(const std::string& name) {
    return [name](host::Scene& s) -> host::SceneObject& {
        auto& root = s.CreateObject(name);
        root.SetLocalPosition({1, 0, 0});
        root.AddComponent<Probe>().tag = name;
        return root;
    };
}

TEST_F(EngineTest, ObjectTreeFindsComponentsDepthFirstAndPlacesInstancesUnderTheirParent) {
    auto& holder = engine.PersistentScene().CreateObject("holder");
    holder.SetLocalPosition({10, 5, 0});
    holder.SetLocalRotation(90);
    // With a parent, the template's placement is local to it: (1, 0) turned by 90 degrees is (0, 1).
    auto& card = engine.Instantiate(Card("card"), &holder);
    EXPECT_EQ(card.Parent(), &holder);
    EXPECT_EQ(card.GetScene(), &engine.PersistentScene());
    EXPECT_NEAR(card.Position().x, 10, 1e-5);
    EXPECT_NEAR(card.Position().y, 6, 1e-5);
    EXPECT_NEAR(card.Forward().z, 1, 1e-5) << "a turn about the view axis keeps forward";
    EXPECT_NEAR(card.Right().y, 1, 1e-5);
    EXPECT_EQ(card.Path(), "holder/card");
    // Without one, it is a root of the active scene (here: none loaded, so the kept objects).
    auto& loose = engine.Instantiate(Card("loose"));
    EXPECT_EQ(loose.Parent(), nullptr);
    EXPECT_EQ(loose.Position(), (host::Vec3{1, 0, 0}));

    // a ─┬─ b ── d      the first Tag depth-first in creation order is on d, not on the later c
    //    └─ c
    auto& a = holder.CreateChild("a");
    auto& b = a.CreateChild("b");
    auto& c = a.CreateChild("c");
    auto& d = b.CreateChild("d");
    c.AddComponent<Tag>().name = "c";
    d.AddComponent<Tag>().name = "d";
    d.AddComponent<Tag>().name = "d2";
    EXPECT_EQ(a.GetComponentInChildren<Tag>()->name, "d");
    EXPECT_EQ(c.GetComponentInChildren<Tag>()->name, "c");
    EXPECT_EQ(a.GetComponent<Tag>(), nullptr);
    std::vector<Tag*> all;
    a.GetComponentsInChildren(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name, "d");
    EXPECT_EQ(all[2]->name, "c");
    b.SetActive(false);  // hidden objects are still searched for components, not found by name
    EXPECT_EQ(a.GetComponentInChildren<Tag>()->name, "d");
    EXPECT_EQ(engine.Find("d"), nullptr);
    EXPECT_EQ(engine.Find("a/c"), &c);
    EXPECT_EQ(holder.Find("b/d"), &d) << "an object's own search sees hidden descendants";
}

TEST_F(EngineTest, HidingAndShowingCallsDisableAndEnableOnTheWholeSubtree) {
    auto& parent = engine.PersistentScene().CreateObject("parent");
    parent.AddComponent<Probe>().tag = "p";
    auto& child = parent.CreateChild("child");
    child.AddComponent<Probe>().tag = "c";
    auto& hiddenChild = parent.CreateChild("hidden");
    hiddenChild.SetActive(false);
    hiddenChild.AddComponent<Probe>().tag = "h";  // on an inactive object: wakes when it first shows
    Frame();
    calls.clear();
    parent.SetActive(false);
    Frame();  // no Update for hidden objects
    parent.SetActive(true);
    parent.SetActive(true);  // again: nothing
    hiddenChild.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable",
                                               "h.Awake", "h.OnEnable"}));
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"h.Start", "p.Update", "c.Update", "h.Update"}));
}

TEST_F(EngineTest, SeveralTasksOnOneComponentRunSideBySideAndStopTogether) {
    auto& c = engine.PersistentScene().CreateObject("runner").AddComponent<Probe>();
    std::vector<std::string> log;
    struct Tasks {
        static host::Task Ticker(std::vector<std::string>& out, std::string name, float every) {
            for (int i = 0; i < 3; ++i) {
                co_await host::WaitForSeconds(every);
                out.push_back(name + std::to_string(i));
            }
        }
        static host::Task WhileAlreadyFalse(std::vector<std::string>& out) {
            co_await host::WaitWhile([] { return false; });
            out.push_back("while");
        }
    };
    c.StartTask(Tasks::Ticker(log, "fast", 0.1f));
    c.StartTask(Tasks::Ticker(log, "slow", 0.2f));
    c.StartTask(Tasks::WhileAlreadyFalse(log));
    EXPECT_EQ(log, (std::vector<std::string>{"while"})) << "a WaitWhile already false does not suspend";
    EXPECT_EQ(c.RunningTasks(), 2u);
    Frame(2);  // t = 0.1, 0.2
    EXPECT_EQ(log, (std::vector<std::string>{"while", "fast0", "fast1", "slow0"}));
    c.StopAllTasks();
    Frame(5);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(c.RunningTasks(), 0u);
}

// Loads asked for from inside a frame, and frames asked for from inside one.
class Reloader : public host::Component {
  public:
    std::string scene;
    bool reenter = false;
    void Update() override {
        Record("reloader.Update");
        if (reenter) host::Engine::Current().Frame({}, 1);
        if (!scene.empty()) {
            EXPECT_TRUE(host::Engine::Current().LoadSceneNow(scene));
        }
        Record("reloader.Update done");  // the scene is still there: the load waits for the frame's end
    }
    void OnDestroy() override { Record("reloader.OnDestroy"); }
};

TEST_F(EngineTest, LoadSceneNowFromInsideAFrameWaitsForItsEndAndFramesDoNotNest) {
    host::Engine::RegisterScene(
        "Reloads", [](host::Scene& s) { s.CreateObject("r").AddComponent<Reloader>().scene = "Next"; });
    host::Engine::RegisterScene(
        "Next", [](host::Scene& s) { s.CreateObject("n").AddComponent<Probe>().tag = "next"; });
    ASSERT_TRUE(engine.LoadSceneNow("Reloads"));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"reloader.Update", "reloader.Update done",
                                               "reloader.OnDestroy", "next.Awake", "next.OnEnable"}));
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Next");

    auto& nested = engine.PersistentScene().CreateObject("nested").AddComponent<Reloader>();
    nested.reenter = true;
    const uint64_t frames = engine.FrameCount();
    const float t = host::Clock::Time();
    Frame();
    EXPECT_EQ(engine.FrameCount(), frames + 1);
    EXPECT_FLOAT_EQ(host::Clock::Time(), t + dt);
    EXPECT_TRUE(log.Contains("Engine.Frame: called from inside a frame; ignored"));
}

// A component that does nothing: the crowd of a big scene.
class Quiet : public host::Component {};

void Crowd(host::Scene& s, int count) {
    for (int i = 0; i < count; ++i) s.CreateObject("crowd").AddComponent<Quiet>();
}

TEST_F(EngineTest, SceneLoadsBetweenFramesDoNotPileUpRemovedComponents) {
    host::Engine::RegisterScene("Crowd", [](host::Scene& s) { Crowd(s, 300); });
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(engine.LoadSceneNow("Crowd"));
    // 300 live; the removed ones may wait until as many pile up (the replay tool's 50,000 loads
    // with no frame between them once held 41 MB here).
    EXPECT_LE(engine.ComponentSlots(), 2u * 300u + 256u);
    Frame();
    EXPECT_EQ(engine.ComponentSlots(), 300u) << "the frame's end leaves only live ones";
}

TEST_F(EngineTest, ComponentsRemovedInsideAFrameWaitForItsEndAndTheWalksStayInOrder) {
    // Removed slots lie before the probes (a load between frames, too few to compact), then the
    // first probe's Update makes and loses a crowd at once (its template throws): compacting in the
    // middle of the walk would shift the indices under it.
    host::Engine::RegisterScene("Early", [](host::Scene& s) { Crowd(s, 200); });
    host::Engine::RegisterScene("Empty", [](host::Scene&) {});
    ASSERT_TRUE(engine.LoadSceneNow("Early"));
    for (const char* tag : {"a", "b", "c"}) {
        auto& p = engine.PersistentScene().CreateObject(tag).AddComponent<Probe>();
        p.tag = tag;
    }
    ASSERT_TRUE(engine.LoadSceneNow("Empty"));
    auto* a = engine.Find("a")->GetComponent<Probe>();
    a->onUpdate = [](Probe&) {
        try {
            host::Instantiate([](host::Scene& s) -> host::SceneObject& {
                Crowd(s, 600);
                throw std::runtime_error("no room");
            });
        } catch (const std::runtime_error&) {
        }
    };
    a->StartTask([]() -> host::Task {
        for (;;) {
            co_await host::WaitForSeconds(0);
            Record("a.task");
            try {
                host::Instantiate([](host::Scene& s) -> host::SceneObject& {
                    Crowd(s, 600);
                    throw std::runtime_error("no room");
                });
            } catch (const std::runtime_error&) {
            }
        }
    }());
    calls.clear();
    Frame(2);
    const std::vector<std::string> frame = {"a.Update", "b.Update", "c.Update", "a.task"};
    std::vector<std::string> expected = {"a.Start", "b.Start", "c.Start"};
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(engine.ComponentSlots(), 3u);
}

}  // namespace

namespace {
// Quiet (above) has no Update of its own: the engine calls the empty base once and then leaves it out.
// An Update two levels down from a class that has none.
class LoudQuiet : public Quiet {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

host::Task AfterSeconds(float seconds, std::string name) {
    co_await host::WaitForSeconds(seconds);
    Record(name);
}
}  // namespace

// Each step of a frame visits only the components that have work in it, in creation order whatever
// the order in which they got it, and a pass of tasks under way keeps its place when a component
// before or after it gets its first task.
TEST_F(EngineTest, FrameStepsKeepCreationOrderForComponentsThatGetWorkLate) {
    auto& scene = engine.PersistentScene();
    auto& first = scene.CreateObject("first").AddComponent<Probe>();
    first.tag = "first";
    auto& quiet = scene.CreateObject("quiet").AddComponent<Quiet>();
    auto& loud = scene.CreateObject("loud").AddComponent<LoudQuiet>();
    auto& second = scene.CreateObject("second").AddComponent<Probe>();
    second.tag = "second";
    auto& third = scene.CreateObject("third").AddComponent<Probe>();
    third.tag = "third";
    Frame();
    (void)quiet;

    // The newer component gets its task first; the older one is still resumed before it.
    second.StartTask(AfterSeconds(0.05f, "second task"));
    first.StartTask(AfterSeconds(0.05f, "first task"));
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update", "second.Update", "third.Update", "first task",
                                               "second task"}));

    // From inside the pass, at "second": a task given to "first" (already passed) or to "second"
    // itself waits for the next frame, one given to "third" (still ahead) is due in this pass.
    struct Starter {
        static host::Task Run(Probe& before, Probe& self, Probe& after) {
            co_await host::WaitForSeconds(0.05f);
            Record("second starts tasks");
            before.StartTask(AfterSeconds(0.0f, "first late"));
            self.StartTask(AfterSeconds(0.0f, "second late"));
            after.StartTask(AfterSeconds(0.0f, "third late"));
        }
    };
    second.StartTask(Starter::Run(first, second, third));
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update", "second.Update", "third.Update",
                                               "second starts tasks", "third late"}));
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update", "second.Update", "third.Update", "first late",
                                               "second late"}));
    EXPECT_EQ(loud.updates, 4) << "an override below a class without Update runs every frame";

    // A component added while its object is hidden starts and updates once it is shown.
    auto& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    auto& late = hidden.AddComponent<Probe>();
    late.tag = "late";
    Frame(2);
    calls.clear();
    hidden.SetActive(true);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "first.Update",
                                               "second.Update", "third.Update", "late.Update"}));

    // A task that destroys the component whose turn comes next leaves the pass sound (the destroy
    // comes at the end of the frame, so its task still runs in this one).
    struct Killer {
        static host::Task Run(host::SceneObject& victim) {
            co_await host::WaitForSeconds(0.05f);
            Record("killer");
            host::Destroy(victim);
        }
    };
    third.StartTask(AfterSeconds(0.05f, "third still"));
    second.StartTask(Killer::Run(third.Object()));
    calls.clear();
    Frame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first.Update", "second.Update", "third.Update", "late.Update",
                                        "killer", "third still", "third.OnDisable", "third.OnDestroy"}));
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Update", "second.Update", "late.Update"}));
}

// A screen at rest reuses what steps 4 and 5 found in earlier frames; a change made from inside an
// Update in the middle of the pass, or between frames, still counts from the very next component on.
TEST_F(EngineTest, FramesAtRestStillSeeChangesMadeDuringAndBetweenThem) {
    auto& scene = engine.PersistentScene();
    auto probe = [&](const std::string& tag, host::SceneObject* parent = nullptr) -> Probe& {
        auto& o = parent ? parent->CreateChild(tag) : scene.CreateObject(tag);
        auto& p = o.AddComponent<Probe>();
        p.tag = tag;
        return p;
    };
    auto& a = probe("a");
    auto& shelf = scene.CreateObject("shelf");
    shelf.SetActive(false);
    auto& hidden = probe("hidden", &shelf);  // made later than a, so it comes after it
    auto& b = probe("b");
    auto& c = probe("c");
    auto& d = probe("d");
    Frame(3);  // everything has started; the frames are at rest

    struct Case {
        const char* what;
        std::function<void()> inUpdateOfA;    // runs in a's Update, before everyone else's
        std::function<void()> betweenFrames;  // runs before the frame
        std::vector<std::string> frame, next;
    };
    const std::vector<Case> cases = {
        {"nothing changes",
         nullptr,
         nullptr,
         {"a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"a hides b",
         [&] { b.Object().SetActive(false); },
         nullptr,
         {"a.Update", "b.OnDisable", "c.Update", "d.Update"},
         {"a.Update", "c.Update", "d.Update"}},
        {"b is shown again between frames",
         nullptr,
         [&] { b.Object().SetActive(true); },
         {"b.OnEnable", "a.Update", "b.Update", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"a disables c",
         [&] { c.SetEnabled(false); },
         nullptr,
         {"a.Update", "c.OnDisable", "b.Update", "d.Update"},
         {"a.Update", "b.Update", "d.Update"}},
        {"a shows the shelf: its probe wakes now, starts and updates from the next frame",
         [&] { shelf.SetActive(true); },
         [&] { c.SetEnabled(true); },
         {"c.OnEnable", "a.Update", "hidden.Awake", "hidden.OnEnable", "b.Update", "c.Update", "d.Update"},
         {"hidden.Start", "a.Update", "hidden.Update", "b.Update", "c.Update", "d.Update"}},
        {"a destroys d: no more Update for it",
         [&] { host::Destroy(d.Object()); },
         nullptr,
         {"a.Update", "hidden.Update", "b.Update", "c.Update", "d.OnDisable", "d.OnDestroy"},
         {"a.Update", "hidden.Update", "b.Update", "c.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        a.onUpdate = [&k](Probe&) {
            if (k.inUpdateOfA) k.inUpdateOfA();
        };
        calls.clear();
        if (k.betweenFrames) k.betweenFrames();
        Frame();
        EXPECT_EQ(calls, k.frame);
        a.onUpdate = nullptr;
        calls.clear();
        Frame();
        EXPECT_EQ(calls, k.next);
        Frame(2);  // at rest again before the next case
    }
    (void)hidden;
}
