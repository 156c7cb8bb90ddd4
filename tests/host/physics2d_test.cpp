// 2D physics on scene objects: impulses, torque, gravity, resting contact, disabled colliders, the
// object/body pose sync, and raycasts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"

namespace {

using host::BoxCollider2D;
using host::ForceMode2D;
using host::Physics2D;
using host::Rigidbody2D;
using host::RigidbodyType2D;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

// Fifty steps make one simulated second, so after Steps(50) a velocity in units per second equals
// the distance moved, and gravity of 9.81 has added 9.81 to the speed.
constexpr float kStep = 0.02f;  // one fixed step per frame
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The defaults describe a dynamic 1 x 1 box of mass 1 at the origin, so a test names only what
// differs. Designated initializers must follow the declaration order, so moving a field breaks the
// callers. With both box and body empty, Make returns a plain object that a test can give another
// collider.
struct BodySetup {
    std::string name = "Body";
    Vec2 position{0, 0};
    std::optional<Vec2> box = Vec2{1, 1};                            // no value: no collider
    std::optional<RigidbodyType2D> body = RigidbodyType2D::Dynamic;  // no value: collider only
    float mass = 1.0f;
    float gravityScale = 1.0f;
    bool trigger = false;
    int layer = 0;
};

// googletest builds a new fixture for each test, so bodies and gravity do not carry over between
// tests. Tests place objects with Make, advance time with Steps and read the result from the
// components. The log capture is declared before the engine, so it is constructed first and
// outlives it.
class Physics2DTest : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    // Built through a template so the fields are set before the components awake.
    SceneObject& Make(const BodySetup& s) {
        // The setup is captured by copy, so the lambda does not depend on the lifetime of the
        // caller's temporary.
        return engine.Instantiate([s](host::Scene& scene) -> SceneObject& {
            auto& o = scene.CreateObject(s.name);
            o.SetPosition(Vec3(s.position));
            o.layer = s.layer;
            if (s.body) {
                auto& rb = o.AddComponent<Rigidbody2D>();
                rb.bodyType = *s.body;
                rb.mass = s.mass;
                rb.gravityScale = s.gravityScale;
            }
            if (s.box) {
                auto& c = o.AddComponent<BoxCollider2D>();
                c.size = *s.box;
                c.isTrigger = s.trigger;
            }
            return o;
        });
    }
    // A collider without a rigidbody, 20 wide and 1 high. Its top is at at.y + 0.5, so a unit card
    // rests with its centre at at.y + 1. Rb must not be called on it.
    SceneObject& Floor(std::string name, Vec2 at) {
        return Make({.name = std::move(name), .position = at, .box = Vec2{20, 1}, .body = std::nullopt});
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame({}, kStep);
    }
    // The object must have the component, because the pointer is dereferenced without a check. The
    // same holds for Box.
    static Rigidbody2D& Rb(SceneObject& o) { return *o.GetComponent<Rigidbody2D>(); }
    static BoxCollider2D& Box(SceneObject& o) { return *o.GetComponent<BoxCollider2D>(); }

    host::LogCapture log;
    host::Engine engine;
};

TEST_F(Physics2DTest, ImpulseGivesVelocityFromTheMassWhateverTheColliderSize) {
    struct Case {
        const char* what;
        float mass;
        std::optional<Vec2> box;
        Vec2 expected;
    };
    // The expected velocity is the impulse divided by the mass: 10 / 2 = 5 and 10 / 0.5 = 20. Box
    // size would matter only for spin, and an impulse applied with AddForce gives none here.
    const Case cases[] = {
        {"unit box, mass 1", 1.0f, Vec2{1, 1}, {10, 10}},
        {"unit box, mass 2", 2.0f, Vec2{1, 1}, {5, 5}},
        {"large box, mass 0.5", 0.5f, Vec2{4, 3}, {20, 20}},
        {"no collider, mass 1", 1.0f, std::nullopt, {10, 10}},
        {"mass 0 counts as 1", 0.0f, Vec2{1, 1}, {10, 10}},
        {"NaN mass counts as 1", kNaN, Vec2{1, 1}, {10, 10}},
    };
    // Without gravity nothing but the impulse changes the velocity, so the values before and after
    // the step can be compared with the same number.
    Physics2D::SetGravity({0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& o = Make({.box = c.box, .mass = c.mass});
        Rb(o).AddForce({10, 10}, ForceMode2D::Impulse);
        EXPECT_NEAR(Rb(o).Velocity().x, c.expected.x, 1e-3f);  // at once, before any step
        Steps(1);
        EXPECT_NEAR(Rb(o).Velocity().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(Rb(o).Velocity().y, c.expected.y, 1e-3f);
        // The step already moves the body with its new velocity: 10 * 0.02 = 0.2 units for mass 1,
        // and 20 * 0.02 = 0.4 for mass 0.5.
        EXPECT_NEAR(o.Position().x, c.expected.x * kStep, 1e-4f);
        EXPECT_NEAR(o.Position().y, c.expected.y * kStep, 1e-4f);
        // The next case spawns at the same origin. The extra step lets the destroyed body go
        // first, as an overlap would push the new one.
        host::Destroy(o);
        Steps(1);
    }
}

TEST_F(Physics2DTest, TorqueImpulseSpinsAtOnceAndTorqueForceActsForOneStep) {
    Physics2D::SetGravity({0, 0});
    // A 1 x 1 box of mass 1 has the inertia 1/6: an angular impulse of 1 gives 6 rad/s.
    auto& spun = Make({.name = "Spun", .position = {0, 0}});
    // Five units apart, the two boxes cannot touch while they spin.
    auto& pushed = Make({.name = "Pushed", .position = {5, 0}});
    Rb(spun).AddTorque(-1.0f, ForceMode2D::Impulse);
    // With the inertia 1/6, a torque of 1 accelerates by 6 rad/s², which over 0.02 s gives 0.12
    // rad/s, about 6.9 degrees per second. The impulse gives the full 6 rad/s, about 344 degrees
    // per second.
    Rb(pushed).AddTorque(1.0f);  // Force: 1 N·m for one step
    Steps(1);
    EXPECT_NEAR(Rb(spun).AngularVelocity(), -6.0f * host::kRadToDeg, 0.01f);
    EXPECT_NEAR(spun.Rotation(), -6.0f * kStep * host::kRadToDeg, 0.01f);  // clockwise
    EXPECT_NEAR(Rb(pushed).AngularVelocity(), 6.0f * kStep * host::kRadToDeg, 0.01f);
    Steps(1);
    EXPECT_NEAR(Rb(pushed).AngularVelocity(), 6.0f * kStep * host::kRadToDeg, 0.01f);  // no more torque
    EXPECT_GT(pushed.Rotation(), 0.0f);

    // The same holds for a force: it acts for the next step only.
    Rb(pushed).AddForce({2, 0});
    // Two steps tell a one-step force from a lasting one: 2 * 0.02 = 0.04 if it acts once, 0.08 if
    // it were applied again.
    Steps(2);
    EXPECT_NEAR(Rb(pushed).Velocity().x, 2.0f * kStep, 1e-5f);
}

TEST_F(Physics2DTest, GravityPullsScaledByEachBodyAndCanBeChanged) {
    EXPECT_EQ(Physics2D::Gravity(), Vec2(0, -9.81f));
    auto& normal = Make({.name = "Normal", .box = std::nullopt});
    auto& floating = Make({.name = "Floating", .position = {5, 0}, .box = std::nullopt, .gravityScale = 0});
    auto& heavy = Make({.name = "Heavy", .position = {10, 0}, .box = std::nullopt, .gravityScale = 2});
    Steps(50);  // 1 s
    EXPECT_NEAR(Rb(normal).Velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(Rb(floating).Velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(floating.Position().y, 0.0f, 1e-6f);
    EXPECT_NEAR(Rb(heavy).Velocity().y, -19.62f, 1e-3f);
    // One second of free fall covers 9.81 / 2 = 4.905 units. The looser bound leaves room for the
    // error of stepping in small intervals.
    EXPECT_LT(normal.Position().y, -4.8f);

    Physics2D::SetGravity({3, 0});
    EXPECT_EQ(Physics2D::Gravity(), Vec2(3, 0));
    // The body is still falling at 9.81, so it is stopped first. The y check then shows that the
    // old downward pull is gone.
    Rb(normal).SetVelocity({0, 0});
    Steps(50);
    EXPECT_NEAR(Rb(normal).Velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(Rb(normal).Velocity().y, 0.0f, 1e-3f);

    // A gravity that is not finite is refused as a whole: the previous vector stays and one
    // message is logged.
    Physics2D::SetGravity({kNaN, 0});
    EXPECT_EQ(Physics2D::Gravity(), Vec2(3, 0));
    EXPECT_EQ(log.CountStartingWith("Physics2D.SetGravity"), 1u);

    // From here the static calls answer for the new engine, which starts with the default gravity.
    // Checks on the fixture's engine have to come before this line.
    host::Engine other;  // each engine has its own world
    EXPECT_EQ(Physics2D::Gravity(), Vec2(0, -9.81f));
}

TEST_F(Physics2DTest, WhatAFloorHoldsUp) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& floor)> change;
        bool holds;
    };
    const Case cases[] = {
        {"a solid floor", [](SceneObject&) {}, true},
        {"a trigger floor", [](SceneObject& f) { Box(f).isTrigger = true; }, false},
        {"a floor whose collider is disabled", [](SceneObject& f) { Box(f).SetEnabled(false); }, false},
        {"an inactive floor", [](SceneObject& f) { f.SetActive(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& floor = Floor("Floor", {0, 0});
        auto& card = Make({.name = "Card", .position = {0, 3}});
        // The change comes before the first step, so the card never rests on a floor that is
        // switched off later.
        c.change(floor);
        // Two seconds of free fall cover about 19.6 units, taking an unsupported card from 3 to
        // about -16.6, far below the -5 bound. A supported card drops only 2 units and has more
        // than a second to settle.
        Steps(100);
        if (c.holds) {
            EXPECT_NEAR(card.Position().y, 1.0f, 0.05f);  // floor top 0.5 plus half the card
            EXPECT_NEAR(Rb(card).Velocity().y, 0.0f, 0.05f);
        } else {
            EXPECT_LT(card.Position().y, -5.0f);
        }
        host::Destroy(floor);
        host::Destroy(card);
        Steps(1);
    }
}

TEST_F(Physics2DTest, RestingCardWithItsColliderDisabledFallsThroughAndLandsOnceReEnabled) {
    Floor("Upper", {0, 0});
    Floor("Lower", {0, -10});
    auto& card = Make({.name = "Card", .position = {0, 3}});
    Steps(150);  // long enough for the resting body to fall asleep
    ASSERT_NEAR(card.Position().y, 1.0f, 0.05f);

    Box(card).SetEnabled(false);
    // In one second the card falls about 4.9 units, from 1 to about -3.9. It must end clear of the
    // upper floor and above the lower one, or re-enabling the collider would not show a landing on
    // the lower floor. A body left asleep would stay at 1.
    Steps(50);
    EXPECT_TRUE(Rb(card).Simulated());  // the body stays, only its collider is off
    EXPECT_LT(card.Position().y, -2.0f);
    EXPECT_GT(card.Position().y, -8.0f);

    Box(card).SetEnabled(true);
    // The lower floor's top is at -9.5, and half the card puts its centre at -9.
    Steps(150);
    EXPECT_NEAR(card.Position().y, -9.0f, 0.05f);

    // A resting body also wakes up for a new gravity.
    Physics2D::SetGravity({0, 9.81f});
    // In 0.6 s the reversed gravity lifts the card by about 1.8 units, from -9 to about -7.2,
    // still far below the upper floor.
    Steps(30);
    EXPECT_GT(card.Position().y, -8.0f);
}

TEST_F(Physics2DTest, BodiesMoveTheirObjectsAndCodeMovesBodies) {
    Physics2D::SetGravity({0, 0});
    // A body on a child object: world poses are copied, the parent's offset is respected.
    auto& parent = engine.PersistentScene().CreateObject("Parent");
    parent.SetPosition({5, 2, 7});
    auto& child = Make({.name = "Child"});
    child.SetParent(&parent, false);
    // World x starts at 5 + 1 = 6. One second at speed 1 brings it to 7, while the local x grows
    // from 1 to 2.
    child.SetLocalPosition({1, 0, 0});
    Rb(child).SetVelocity({1, 0});
    Steps(50);
    EXPECT_NEAR(child.Position().x, 7.0f, 1e-3f);
    EXPECT_NEAR(child.LocalPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(child.Position().z, 7.0f, 1e-6f);  // z is the object's own

    // A dynamic body teleported by code keeps its velocity from the new place.
    child.SetPosition({100, 0, 7});
    Steps(50);
    EXPECT_NEAR(child.Position().x, 101.0f, 1e-3f);
    EXPECT_NEAR(Rb(child).Velocity().x, 1.0f, 1e-4f);

    // A rotation set by code is where the body turns from.
    child.SetRotation(90);
    // 90 degrees plus 45 degrees per second for one second gives 135. Starting from the body's old
    // angle would give 45.
    Rb(child).SetAngularVelocity(45);
    Steps(50);
    EXPECT_NEAR(child.Rotation(), 135.0f, 0.01f);

    // A kinematic body moves by its velocity and carries its object too; gravity leaves it alone.
    Physics2D::SetGravity({0, -9.81f});
    auto& lift = Make({.name = "Lift", .body = RigidbodyType2D::Kinematic});
    Rb(lift).SetVelocity({0, 2});
    Steps(50);
    EXPECT_NEAR(lift.Position().y, 2.0f, 1e-3f);
}

TEST_F(Physics2DTest, StaticAndKinematicBodiesMovedByCodeCarryTheirCollidersAlong) {
    struct Case {
        const char* what;
        std::optional<RigidbodyType2D> type;
    };
    for (const auto& c : {Case{"collider only", std::nullopt}, Case{"static body", RigidbodyType2D::Static},
                          Case{"kinematic body", RigidbodyType2D::Kinematic}}) {
        SCOPED_TRACE(c.what);
        auto& platform = Make({.name = "Platform", .position = {50, 0}, .box = Vec2{4, 1}, .body = c.type});
        auto& card = Make({.name = "Card", .position = {0, 3}});
        // This step runs the platform at its old place, so the later move has to reach an existing
        // body instead of being picked up when the body is created.
        Steps(1);
        platform.SetPosition({0, 0, 0});  // moved under the falling card
        Steps(100);
        EXPECT_NEAR(card.Position().y, 1.0f, 0.05f);
        // The platform must stay where the code put it; copying the old body pose back would
        // return it to x = 50.
        EXPECT_NEAR(platform.Position().x, 0.0f, 1e-6f);
        host::Destroy(platform);
        host::Destroy(card);
        Steps(1);
    }
}

TEST_F(Physics2DTest, InactiveObjectsPauseTheirBodiesAndDestroyedOnesLoseThem) {
    auto& card = Make({.name = "Card", .position = {0, 10}});
    auto& other = Make({.name = "Other", .position = {5, 10}});
    // No frame has run yet, so bodies exist as soon as Make returns. A rigidbody and a collider on
    // one object count as one body.
    ASSERT_EQ(engine.Service<host::Physics2DService>().BodyCount(), 2u);
    Steps(10);
    const float y = card.Position().y;
    card.SetActive(false);
    EXPECT_FALSE(Rb(card).Simulated());
    Steps(20);
    // Exact equality is intended: a paused body must not write any pose to its object.
    EXPECT_EQ(card.Position().y, y);
    card.SetActive(true);
    EXPECT_TRUE(Rb(card).Simulated());
    // Falling from rest for 0.4 s covers about 0.78 units, so the 0.5 bound holds whether or not
    // the earlier speed survives the pause.
    Steps(20);
    EXPECT_LT(card.Position().y, y - 0.5f);

    host::Destroy(other);
    Steps(1);
    EXPECT_EQ(engine.Service<host::Physics2DService>().BodyCount(), 1u);
    // Adding a collider to a bare rigidbody joins the same body.
    card.AddComponent<host::CircleCollider2D>();
    EXPECT_EQ(engine.Service<host::Physics2DService>().BodyCount(), 1u);
}

// Three unit boxes stand in a row on the x axis, with near faces at 4.5 for the wall and 9.5 for
// the target. They have no rigidbody, so gravity does not move them when a test runs frames.
class Raycast2DTest : public Physics2DTest {
  protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        // The ray starts inside the shooter's own box, as a line of sight from an object does.
        shooter = &Make({.name = "Shooter", .position = {0, 0}, .body = std::nullopt});
        wall = &Make({.name = "Wall", .position = {5, 0}, .body = std::nullopt});
        target = &Make({.name = "Target", .position = {10, 0}, .body = std::nullopt});
    }
    void TearDown() override {
        // The flag is static and outlives the fixture. Resetting it here also covers a test that a
        // failed ASSERT ended early.
        Physics2D::queriesHitTriggers = true;
        Physics2DTest::TearDown();
    }

  public:
    // These are public because the tests are derived classes: protected access would not allow
    // t.wall through a Raycast2DTest reference, nor &Raycast2DTest::wall.
    SceneObject* shooter = nullptr;
    SceneObject* wall = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(Raycast2DTest, ReturnsTheClosestHitWithPointNormalDistanceAndObject) {
    // The collider around the origin is not reported, so the first hit is the wall's left face at
    // 5 - 0.5 = 4.5, with its normal facing back along the ray.
    const auto hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.object.Get(), wall);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // An unnormalized direction measures the same; a far origin with no limit keeps the precision.
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {7, 0}).distance, 4.5f, 1e-4f);
    // This origin lies outside the shooter's box, so the shooter is now the first hit, at its left
    // face.
    const auto far = Physics2D::Raycast({-2000, 0}, {1, 0});
    EXPECT_EQ(far.object.Get(), shooter);
    EXPECT_NEAR(far.point.x, -0.5f, 1e-3f);
    // Round shapes too: a long ray must not cost the hit point its precision.
    auto& ball = Make({.name = "Ball", .position = {0, 50}, .box = std::nullopt, .body = std::nullopt});
    ball.AddComponent<host::CircleCollider2D>().radius = 0.5f;
    const auto round = Physics2D::Raycast({0, 2050}, {0, -1});
    EXPECT_EQ(round.object.Get(), &ball);
    EXPECT_NEAR(round.point.y, 50.5f, 1e-3f);
    EXPECT_NEAR(round.normal.y, 1.0f, 1e-3f);
    // From above, the normal points up.
    const auto down = Physics2D::Raycast({5, 10}, {0, -1});
    EXPECT_EQ(down.object.Get(), wall);
    EXPECT_NEAR(down.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(down.point.y, 0.5f, 1e-4f);
}

TEST_F(Raycast2DTest, WhatTheRaySkips) {
    struct Case {
        const char* what;
        std::function<void(Raycast2DTest&)> change;
        std::function<host::RaycastHit2D()> cast;
        SceneObject* Raycast2DTest::*expected;  // nullptr member: no hit
    };
    // The ray meets the wall first and the target behind it, so a hit on the target proves both
    // that the wall was skipped and that the ray went on.
    auto ahead = [] { return Physics2D::Raycast({0, 0}, {1, 0}); };
    auto none = [](Raycast2DTest&) {};
    const Case cases[] = {
        {"nothing", none, ahead, &Raycast2DTest::wall},
        {"the ignore-raycast layer", [](Raycast2DTest& t) { t.wall->layer = host::kIgnoreRaycastLayer; },
         ahead, &Raycast2DTest::target},
        {"not the ignore-raycast layer when the mask includes it",
         [](Raycast2DTest& t) { t.wall->layer = host::kIgnoreRaycastLayer; },
         [] {
             // The mask ~0 has every layer bit set, including the one the default mask leaves out.
             // The infinite distance is passed only to reach the mask argument.
             return Physics2D::Raycast({0, 0}, {1, 0}, kInf, ~0);
         },
         &Raycast2DTest::wall},
        {"layers outside the mask", [](Raycast2DTest& t) { t.wall->layer = 5; },
         [] {
             // Only bit 0 is set, so the wall on layer 5 is skipped while the target on layer 0 is
             // hit.
             return Physics2D::Raycast({0, 0}, {1, 0}, kInf, 1 << 0);
         },
         &Raycast2DTest::target},
        {"a disabled collider", [](Raycast2DTest& t) { Box(*t.wall).SetEnabled(false); }, ahead,
         &Raycast2DTest::target},
        {"an inactive object", [](Raycast2DTest& t) { t.wall->SetActive(false); }, ahead,
         &Raycast2DTest::target},
        {"a trigger while queries skip triggers",
         [](Raycast2DTest& t) {
             Box(*t.wall).isTrigger = true;
             Physics2D::queriesHitTriggers = false;
         },
         ahead, &Raycast2DTest::target},
        {"not a trigger while queries hit triggers", [](Raycast2DTest& t) { Box(*t.wall).isTrigger = true; },
         ahead, &Raycast2DTest::wall},
        {"nothing beyond the distance", none,
         [] {
             // The wall's face is at 4.5, so a ray of length 4 ends half a unit before it.
             return Physics2D::Raycast({0, 0}, {1, 0}, 4.0f);
         },
         nullptr},
        {"a zero direction", none,
         [] {
             // This row and those below give a direction, origin or distance that describes no
             // usable ray. The result is a plain miss.
             return Physics2D::Raycast({0, 0}, {0, 0});
         },
         nullptr},
        {"a NaN direction", none,
         [] {
             return Physics2D::Raycast({0, 0}, {kNaN, 0});
         },
         nullptr},
        {"an infinite direction", none,
         [] {
             return Physics2D::Raycast({0, 0}, {kInf, 0});
         },
         nullptr},
        {"a NaN origin", none,
         [] {
             return Physics2D::Raycast({kNaN, 0}, {1, 0});
         },
         nullptr},
        {"a NaN distance", none,
         [] {
             return Physics2D::Raycast({0, 0}, {1, 0}, kNaN);
         },
         nullptr},
        {"a negative distance", none,
         [] {
             return Physics2D::Raycast({0, 0}, {1, 0}, -1.0f);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        // No frame runs between the change and the cast, so a query has to respect the new layer,
        // active state and flags at once.
        const auto hit = c.cast();
        if (c.expected) {
            ASSERT_TRUE(hit.hit);
            EXPECT_EQ(hit.object.Get(), this->*c.expected);
        } else {
            EXPECT_FALSE(hit.hit);
            EXPECT_FALSE(hit.object);
        }
        // Undo for the next case.
        wall->layer = 0;
        wall->SetActive(true);
        Box(*wall).SetEnabled(true);
        Box(*wall).isTrigger = false;
        Physics2D::queriesHitTriggers = true;
    }
}

TEST_F(Raycast2DTest, SeesObjectsWhereCodeJustPutThem) {
    wall->SetPosition({3, 0, 0});
    // No frame has run since the move, so the query itself must take up the new pose: the near
    // face is at 3 - 0.5 = 2.5.
    auto hit = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    // The box is now 2 wide around x = 3, so its near face moves to 3 - 1 = 2.
    wall->SetLocalScale({2, 1, 1});  // scaled colliders grow with their object
    hit = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-4f);
    // A dying object stays hittable until it is gone, then the ray passes on.
    host::Destroy(*wall);
    engine.Frame({}, kStep);
    hit = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_EQ(hit.object.Get(), target);
}

}  // namespace
