// Bad input through the host's entry points: every case gets its documented result (a neutral value,
// a refusal, an exception of its own) with exactly the log lines it documents, and leaves the world
// as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Curve.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/Physics3D.hpp"

namespace {

using host::LogLevel;
using host::LogLine;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

// Both values reach the host as ordinary floats. NaN is also unequal to itself, so one that
// slipped into a Snapshot field makes the before and after states differ even if both hold it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Counts its hooks, so a case can show that nothing woke, started or was destroyed.
class Counter : public host::Component {
  public:
    // Shared by all instances and kept between tests in the same process, so SetUp has to zero it.
    // As a static it can still be read after the counted component is gone.
    static inline int hooks = 0;
    void Awake() override { ++hooks; }
    void Start() override { ++hooks; }
    void OnDestroy() override { ++hooks; }
};

// What a bad call must not change.
struct Snapshot {
    std::string scene;
    // Root objects of the active scene and of the persistent scene, counted apart, so an object
    // left behind in either one shows up.
    std::size_t roots = 0, kept = 0;
    Vec3 position, localScale;
    float rotation = 0;
    // Compared by address. The card starts as a root, so a refused SetParent must leave this as it
    // was.
    const SceneObject* parent = nullptr;
    Vec2 gravity2;
    Vec3 gravity3;
    float fixedStep = 0, time = 0;
    Vec2 velocity;
    float spin = 0;
    int hooks = 0;
    // Compares member by member with no tolerance: a bad call must leave the very same floats, not
    // merely close ones. A field added here is compared without further work, but Take has to fill
    // it.
    bool operator==(const Snapshot&) const = default;
};

// Gives each test a fresh engine with the scene "Stay" loaded and its card at hand. The cases of
// the big table share that one engine and card and run one after another, so a case that alters
// something on purpose has to put it back before it returns.
class BadInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests provoke errors on purpose. The console is silenced while they run and TearDown
        // switches it on again, since the setting is static and would carry over to later tests.
        host::Log::SetConsoleEnabled(false);
        // The clock is static too, so an earlier test's time or fixed step would otherwise show in
        // this one. The warnings that quote 0.02 s depend on starting from the reset value.
        host::Clock::Reset();
        host::Engine::RegisterScene("Stay", [](host::Scene& s) {
            auto& card = s.CreateObject("Card");
            // Position, rotation and scale all differ from the neutral 0, 0 and 1, so a bad call
            // that resets a value instead of keeping it is noticed as well.
            card.SetPosition({1, 2, 0});
            card.SetRotation(30);
            card.SetLocalScale({2, 2, 1});
            card.AddComponent<host::Rigidbody2D>();
            card.AddComponent<host::BoxCollider2D>();
            card.AddComponent<host::BoxCollider3D>();
            // The only child. The cases on parenting, on finding by path and on overflow in the
            // parent's space look it up by this name, and the failing template expects a child
            // count of exactly 1.
            card.CreateChild("Corner");
        });
        ASSERT_TRUE(engine.LoadSceneNow("Stay"));
        // Looked up once, so the pointer belongs to this load of "Stay". A test that loads another
        // scene must find the card again before it uses the pointer or calls Take.
        card = engine.Find("Card");
        ASSERT_NE(card, nullptr);
        // Done last, so that nothing the setup itself caused is counted against a test.
        Counter::hooks = 0;
        log.Clear();
    }
    void TearDown() override {
        host::Clock::Reset();
        host::Log::SetConsoleEnabled(true);
    }

    // Reads the state from the engine, the static services and the card. It needs the card alive
    // and still carrying its Rigidbody2D, which is used below without a null check.
    Snapshot Take() {
        Snapshot s;
        s.scene = host::SceneManager::ActiveSceneName();
        s.roots = engine.ActiveScene()->RootCount();
        s.kept = engine.PersistentScene().RootCount();
        s.position = card->Position();
        s.localScale = card->LocalScale();
        s.rotation = card->Rotation();
        s.parent = card->Parent();
        s.gravity2 = host::Physics2D::Gravity();
        s.gravity3 = host::Physics3D::Gravity();
        s.fixedStep = host::Clock::FixedDeltaTime();
        s.time = host::Clock::Time();
        auto* rb = card->GetComponent<host::Rigidbody2D>();
        s.velocity = rb->Velocity();
        s.spin = rb->AngularVelocity();
        s.hooks = Counter::hooks;
        return s;
    }

    // Declared before the engine: members are built in order and destroyed in reverse, so the
    // capture is there before the engine starts and outlasts it.
    host::LogCapture log;
    host::Engine engine;
    SceneObject* card = nullptr;
};

// The coroutine keeps only a reference to done, so the caller's variable must live until the task
// has ended. It turns true only if the wait really finishes.
host::Task WaitNaN(bool& done) {
    co_await host::WaitForSeconds(kNaN);
    done = true;
}

// The first check counts 1 and returns false, so the task is left waiting; the second counts 2 and
// throws. The counter lives in the coroutine's frame, which is why the condition may hold a
// reference to it across the suspension.
host::Task WaitOnFailingCondition(bool& done) {
    int checks = 0;
    co_await host::WaitUntil([&checks]() -> bool {
        if (++checks > 1) throw std::runtime_error("condition failed");
        return false;
    });
    done = true;
}

struct Case {
    const char* name;
    std::function<void(host::Engine&, SceneObject&)> act;  // makes the bad call, checks its result
    // The full list of lines expected, in order. An empty list means the call must log nothing at
    // all, not that its log goes unchecked.
    std::vector<LogLine> logged;
};

LogLine Error(std::string s) {
    return {LogLevel::Error, std::move(s)};
}
LogLine Warning(std::string s) {
    return {LogLevel::Warning, std::move(s)};
}

TEST_F(BadInputTest, EachBadCallHasItsDocumentedResultAndChangesNothing) {
    const std::string unknownScene = " cannot be loaded: no scene of that name is registered";
    const std::string refused = " is not finite; the old value stays";
    const std::vector<Case> cases = {
        // Scenes.
        {"unknown scene name",
         [](host::Engine& e, SceneObject&) {
             e.LoadScene("Nowhere");
             // A frame of zero length gives a load put off until the next frame its chance to
             // happen, without moving the clock that the snapshot compares.
             e.Frame({}, 0);
         },
         {Error("Scene 'Nowhere'" + unknownScene)}},
        {"empty scene name",
         [](host::Engine& e, SceneObject&) {
             e.LoadScene("");
             e.Frame({}, 0);
         },
         {Error("Scene ''" + unknownScene)}},
        {"unknown scene loaded at once",
         [](host::Engine& e, SceneObject&) { EXPECT_FALSE(e.LoadSceneNow("stay")); },
         {Error("Scene 'stay'" + unknownScene)}},
        // Transforms.
        {"NaN position",
         [](host::Engine&, SceneObject& o) {
             o.SetPosition({kNaN, 0, 0});
         },
         {Error("SceneObject 'Card': position" + refused)}},
        {"infinite local position",
         [](host::Engine&, SceneObject& o) {
             o.SetLocalPosition({0, -kInf, 0});
         },
         {Error("SceneObject 'Card': local position" + refused)}},
        {"position beyond what the parent's space holds",
         [](host::Engine&, SceneObject& o) {
             SceneObject& corner = *o.Find("Corner");
             // The position passed below is finite, but in the card's space it becomes 1e30 /
             // 1e-30 = 1e60, far above the float limit of about 3.4e38. The check therefore has to
             // look at the converted value, not just at the argument.
             o.SetLocalScale({1e-30f, 1e-30f, 1});
             corner.SetPosition({1e30f, 0, 0});  // 1e60 in the card's space
             // The snapshot covers the card but not its child, so the child is checked here.
             EXPECT_TRUE(std::isfinite(corner.LocalPosition().x));
             // The snapshot compares the card's local scale, so the value set up for the scene has
             // to come back.
             o.SetLocalScale({2, 2, 1});
         },
         {Error("SceneObject 'Corner': position" + refused)}},
        {"NaN rotation",
         [](host::Engine&, SceneObject& o) { o.SetRotation(kNaN); },
         {Error("SceneObject 'Card': rotation" + refused)}},
        {"infinite local rotation",
         [](host::Engine&, SceneObject& o) { o.SetLocalRotation(kInf); },
         {Error("SceneObject 'Card': local rotation" + refused)}},
        {"NaN orientation",
         [](host::Engine&, SceneObject& o) {
             o.SetOrientation({kNaN, 0, 0, 1});
         },
         {Error("SceneObject 'Card': orientation" + refused)}},
        {"NaN local scale",
         [](host::Engine&, SceneObject& o) {
             o.SetLocalScale({1, kNaN, 1});
         },
         {Error("SceneObject 'Card': local scale" + refused)}},
        {"parent made a child of its own child",
         [](host::Engine&, SceneObject& o) { o.SetParent(o.Find("Corner")); },
         {Error("SetParent: 'Card' cannot become a child of its own descendant")}},
        {"parent made its own parent",
         [](host::Engine&, SceneObject& o) { o.SetParent(&o); },
         {Error("SetParent: 'Card' cannot become a child of its own descendant")}},
        // Objects and templates.
        {"empty template",
         [](host::Engine& e, SceneObject&) {
             EXPECT_THROW(e.Instantiate(host::Template{}), std::invalid_argument);
         },
         {}},
        {"template that fails half-way",
         [](host::Engine& e, SceneObject& o) {
             // Fails after making two roots, one with a counter of its own and one with a counter
             // on a child, so the clean-up has to reach whole trees. The return type is spelled
             // out because the body never returns.
             const host::Template failing = [](host::Scene& s) -> SceneObject& {
                 s.CreateObject("Half").AddComponent<Counter>();
                 s.CreateObject("Built").CreateChild("Child").AddComponent<Counter>();
                 throw std::runtime_error("no sprite");
             };
             EXPECT_THROW(e.Instantiate(failing), std::runtime_error);
             // The same failure with a parent given; the card must be left with Corner alone.
             EXPECT_THROW(e.Instantiate(failing, &o), std::runtime_error);
             EXPECT_EQ(e.Find("Half"), nullptr);
             EXPECT_EQ(o.ChildCount(), 1u);
             e.Frame({}, 0);  // nothing half-built wakes or starts later
         },
         {}},
        {"template without the component looked for",
         [](host::Engine& e, SceneObject&) {
             SceneObject& bare =
                 e.Instantiate([](host::Scene& s) -> SceneObject& { return s.CreateObject("Bare"); });
             EXPECT_EQ(bare.GetComponent<Counter>(), nullptr);
             EXPECT_EQ(bare.GetComponentInChildren<Counter>(), nullptr);
             e.Destroy(bare);
             // Destroying an object twice within one frame must be harmless and silent. The frame
             // that follows removes it, so the root count is back to what it was before the case.
             e.Destroy(bare);
             e.Frame({}, 0);
         },
         {}},
        {"find by empty or malformed names",
         [](host::Engine& e, SceneObject& o) {
             // Paths are not tidied up: a leading, trailing or doubled slash makes the lookup
             // fail, though "Card//Corner" would name a real object if empty parts were skipped.
             for (const char* name : {"", "/", "Card/", "/Card/Corner/", "Card//Corner", "Nobody"}) {
                 EXPECT_EQ(e.Find(name), nullptr) << name;
                 EXPECT_EQ(o.Find(name), nullptr) << name;
             }
         },
         {}},
        // Tasks.
        {"empty task",
         [](host::Engine&, SceneObject& o) {
             // Any component can own a task here; the rigid body is used simply because the card
             // has one.
             auto* owner = o.GetComponent<host::Rigidbody2D>();
             owner->StartTask(host::Task{});
             EXPECT_EQ(owner->RunningTasks(), 0u);
         },
         {}},
        {"NaN wait",
         [](host::Engine& e, SceneObject& o) {
             auto* owner = o.GetComponent<host::Rigidbody2D>();
             bool done = false;
             // Comparisons with NaN are false, so a wait that tested the time against it might
             // never end. The expected result is one suspension and then a normal finish in the
             // next frame, even one of zero length.
             owner->StartTask(WaitNaN(done));
             EXPECT_FALSE(done);
             e.Frame({}, 0);
             EXPECT_TRUE(done) << "ends in the next frame";
         },
         {}},
        {"wait condition that throws",
         [](host::Engine& e, SceneObject& o) {
             auto* owner = o.GetComponent<host::Rigidbody2D>();
             bool done = false;
             owner->StartTask(WaitOnFailingCondition(done));
             EXPECT_EQ(owner->RunningTasks(), 1u);
             // Two frames make sure the second, throwing check is reached. The task must then be
             // gone, with one error line that carries the name of its object.
             e.Frame({}, 0);
             e.Frame({}, 0);
             EXPECT_FALSE(done);
             EXPECT_EQ(owner->RunningTasks(), 0u) << "the task ended";
         },
         {Error("Card task: condition failed")}},
        // Physics.
        {"NaN 2D gravity",
         [](host::Engine&, SceneObject&) {
             // One bad component refuses the whole vector.
             host::Physics2D::SetGravity({0, kNaN});
         },
         {Warning("Physics2D.SetGravity: gravity must be finite; the old gravity stays")}},
        {"infinite 3D gravity",
         [](host::Engine&, SceneObject&) {
             host::Physics3D::SetGravity({kInf, 0, 0});
         },
         {Warning("Physics3D.SetGravity: gravity must be finite; the old gravity stays")}},
        {"NaN impulse",
         [](host::Engine&, SceneObject& o) {
             // The finite 1 must not be applied on its own; a change in velocity would show in the
             // snapshot.
             o.GetComponent<host::Rigidbody2D>()->AddForce({kNaN, 1}, host::ForceMode2D::Impulse);
         },
         {Warning("Rigidbody2D on 'Card'.AddForce: the value is not finite; ignored")}},
        {"infinite torque impulse",
         [](host::Engine&, SceneObject& o) {
             o.GetComponent<host::Rigidbody2D>()->AddTorque(-kInf, host::ForceMode2D::Impulse);
         },
         {Warning("Rigidbody2D on 'Card'.AddTorque: the value is not finite; ignored")}},
        {"NaN velocities",
         [](host::Engine&, SceneObject& o) {
             auto* rb = o.GetComponent<host::Rigidbody2D>();
             // Each call warns for itself, so two lines are expected in the order of the calls.
             rb->SetVelocity({0, kNaN});
             rb->SetAngularVelocity(kNaN);
         },
         {Warning("Rigidbody2D on 'Card'.SetVelocity: the value is not finite; ignored"),
          Warning("Rigidbody2D on 'Card'.SetAngularVelocity: the value is not finite; ignored")}},
        {"2D rays that cannot be cast",
         [](host::Engine&, SceneObject&) {
             // The card's centre is at (1, 2), straight above this point. The first ray proves
             // there is something to hit, so the misses below come from the bad direction, origin
             // or distance and not from empty space.
             const Vec2 at{1, -5}, up{0, 1};
             EXPECT_TRUE(host::Physics2D::Raycast(at, up)) << "the well-formed ray hits the card";
             EXPECT_FALSE(host::Physics2D::Raycast(at, {0, 0}));
             EXPECT_FALSE(host::Physics2D::Raycast(at, {kNaN, 1}));
             EXPECT_FALSE(host::Physics2D::Raycast(at, {0, kInf}));
             EXPECT_FALSE(host::Physics2D::Raycast({kNaN, 0}, up));
             EXPECT_FALSE(host::Physics2D::Raycast(at, up, kNaN));
             EXPECT_FALSE(host::Physics2D::Raycast(at, up, -1));
             EXPECT_FALSE(host::Physics2D::Raycast(at, up, 0));
         },
         {}},
        {"3D rays that cannot be cast",
         [](host::Engine&, SceneObject&) {
             // Shares x and y with the card and looks along z towards it, which serves as the same
             // kind of proof for the 3D collider.
             const Vec3 at{1, 2, -5}, ahead{0, 0, 1};
             EXPECT_TRUE(host::Physics3D::Raycast(at, ahead)) << "the well-formed ray hits the card";
             EXPECT_FALSE(host::Physics3D::Raycast(at, {0, 0, 0}));
             EXPECT_FALSE(host::Physics3D::Raycast(at, {0, kNaN, 1}));
             EXPECT_FALSE(host::Physics3D::Raycast({kInf, 2, -5}, ahead));
             EXPECT_FALSE(host::Physics3D::Raycast(at, ahead, kNaN));
             EXPECT_FALSE(host::Physics3D::Raycast(at, ahead, -1));
         },
         {}},
        // Clock and input.
        {"unusable fixed steps",
         [](host::Engine&, SceneObject&) {
             // The last step is positive and finite yet still refused: 0.02 / 1e-9 makes 20
             // million steps where one is normal. Each message quotes the step still in force,
             // which shows that no earlier value in the list was taken.
             for (float step : {0.0f, -0.02f, kNaN, kInf, 1e-9f}) host::Clock::SetFixedDeltaTime(step);
         },
         {Warning("Clock.SetFixedDeltaTime: 0 s is not a usable fixed step; it stays 0.02 s"),
          Warning("Clock.SetFixedDeltaTime: -0.02 s is not a usable fixed step; it stays 0.02 s"),
          Warning("Clock.SetFixedDeltaTime: nan s is not a usable fixed step; it stays 0.02 s"),
          Warning("Clock.SetFixedDeltaTime: inf s is not a usable fixed step; it stays 0.02 s"),
          Warning("Clock.SetFixedDeltaTime: 1e-09 s is not a usable fixed step; it stays 0.02 s")}},
        {"NaN and negative frame durations",
         [](host::Engine& e, SceneObject&) {
             // A NaN added to the running time would stay there for good, and a negative duration
             // would turn it back. The snapshot's time shows that neither happens.
             e.Frame({}, kNaN);
             e.Frame({}, -1);
             e.Frame({}, -kInf);
         },
         {}},
        {"keys outside the enumeration",
         [](host::Engine& e, SceneObject&) {
             // Two named values that are not real keys and two numbers beyond the enumeration,
             // which would fall outside a table indexed by key.
             const auto outside = {host::Key::None, host::Key::Count, static_cast<host::Key>(-1),
                                   static_cast<host::Key>(100000)};
             for (host::Key k : outside) {
                 e.Frame({host::InputEvent::KeyDown(k)}, 0);
                 EXPECT_FALSE(host::Input::GetKeyDown(k));
                 EXPECT_FALSE(host::Input::GetKey(k));
                 // The release is sent as well, so the key-up query is tried with an event behind
                 // it.
                 e.Frame({host::InputEvent::KeyUp(k)}, 0);
                 EXPECT_FALSE(host::Input::GetKeyUp(k));
             }
         },
         {}},
        // Curves.
        {"curve without keys",
         [](host::Engine&, SceneObject&) {
             const host::AnimationCurve none;
             EXPECT_EQ(none.Length(), 0);
             EXPECT_EQ(none.Evaluate(0.5f), 0.0f);
             // With no keys the answer is 0 whatever the time, so the NaN does not pass through to
             // the result.
             EXPECT_EQ(none.Evaluate(kNaN), 0.0f);
             EXPECT_EQ(none.Key(0).value, 0.0f);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = Take();
        // Cleared just before the call, so the comparison sees only the lines of this case.
        log.Clear();
        c.act(engine, *card);
        EXPECT_EQ(log.Lines(), c.logged);
        EXPECT_TRUE(Take() == before) << "the world changed";
    }
}

// Reaching through a handle whose object is gone is an error of its own, never a read of freed memory;
// inside a hook the frame loop logs it and goes on.
class Holder : public host::Component {
  public:
    host::Ref<SceneObject> target;
    int updates = 0;
    void Update() override {
        // Counted before the target is touched, so an Update that throws is still counted.
        ++updates;
        (void)target->Name();
    }
};

TEST_F(BadInputTest, RefToADestroyedObjectReadsEmptyAndThrowsWhenReachedThrough) {
    auto& holder = engine.PersistentScene().CreateObject("Holder").AddComponent<Holder>();
    SceneObject& victim = engine.PersistentScene().CreateObject("Victim");
    holder.target = victim;
    engine.Frame({}, 0);
    EXPECT_TRUE(log.Lines().empty());

    engine.Destroy(victim);
    // Frames one and two each run an Update that reaches the victim without an error; it is gone
    // only once the second has ended.
    engine.Frame({}, 0);  // the Update before the end of the frame still sees it
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(holder.target);
    EXPECT_EQ(holder.target.Get(), nullptr);
    EXPECT_THROW(*holder.target, std::logic_error);
    EXPECT_THROW((void)holder.target->Name(), std::logic_error);
    EXPECT_THROW(*host::Ref<SceneObject>(), std::logic_error) << "a handle never set";

    engine.Frame({}, 0);
    engine.Frame({}, 0);
    // Two good frames and two that throw make 4, so a hook that threw is called again in the next
    // frame, and each failure logs its own line.
    EXPECT_EQ(holder.updates, 4);
    EXPECT_EQ(log.Lines(),
              (std::vector<LogLine>(2, Error("Holder.Update: Ref: the object is gone or was never set"))));
}

// Host notifications: a null receiver is refused, and a handler removed by an earlier handler of the
// same notification is not called (its receiver may already be gone).
struct Receiver {
    std::vector<std::string>* calls;
    std::string name;
    // When this is set, event must be set too, as On uses it without a check.
    Receiver* removeOther = nullptr;
    host::Event<int>* event = nullptr;
    void On(int v) {
        calls->push_back(name + std::to_string(v));
        // Changes the handler list while Invoke is still going through it.
        if (removeOther) event->Remove(removeOther, &Receiver::On);
    }
};

TEST(HostEvent, NullReceiversAreRefusedAndRemovedHandlersAreNotCalled) {
    host::Event<int> event;
    std::vector<std::string> calls;
    // The cast gives the null pointer a type from which the receiver's class can be deduced; the
    // next call names the class instead and passes a null method as well.
    event.Add(static_cast<Receiver*>(nullptr), &Receiver::On);
    event.Add<Receiver>(nullptr, nullptr);
    EXPECT_EQ(event.Count(), 0u);
    event.Invoke(1);
    EXPECT_TRUE(calls.empty());

    Receiver a{&calls, "a"}, b{&calls, "b"};
    a.removeOther = &b;
    a.event = &event;
    event.Add(&a, &Receiver::On);
    event.Add(&b, &Receiver::On);
    // Handler a was added first, so it records "a2" and removes b before b's turn. No "b2"
    // appears, and one of the two handlers remains.
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace

namespace {

// Listens to scene loads and forgets to unsubscribe when it goes.
class Forgetful : public host::Component {
  public:
    // Static, because the count must still be readable after the component is destroyed. The test
    // zeroes it before use.
    static inline int heard = 0;
    void Awake() override { host::SceneManager::SceneLoaded().Add(this, &Forgetful::OnLoaded); }
    void OnLoaded(host::Scene&, host::LoadSceneMode) { ++heard; }
};

TEST_F(BadInputTest, AComponentDestroyedWithoutUnsubscribingIsNeverCalledAgain) {
    Forgetful::heard = 0;
    host::Engine::RegisterScene("Listening",
                                [](host::Scene& s) { s.CreateObject("Ear").AddComponent<Forgetful>(); });
    ASSERT_TRUE(engine.LoadSceneNow("Listening"));
    EXPECT_EQ(Forgetful::heard, 1);  // it subscribed in Awake, before the notification
    // The component subscribed through SceneManager and is counted here through the engine, so
    // both lead to the same event.
    EXPECT_EQ(engine.SceneLoaded().Count(), 1u);
    ASSERT_TRUE(engine.LoadSceneNow("Stay"));  // the load that destroys it
    // The second load sends its notification when the component is already gone. The count must
    // stay at 1 through both loads.
    ASSERT_TRUE(engine.LoadSceneNow("Stay"));
    EXPECT_EQ(Forgetful::heard, 1);
    EXPECT_EQ(engine.SceneLoaded().Count(), 0u) << "the stale handler is dropped";
}

}  // namespace
