// The projectile demo's components in the demo scene, driven frame by frame with a scripted pointer:
// aiming, muzzle speed, firing, previews, the sight line and the moving obstacle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DemoScenes.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/LineRenderer.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "projectile_kit/CalcSpawner.hpp"
#include "projectile_kit/LineOfSight.hpp"
#include "projectile_kit/MoveBox.hpp"
#include "projectile_kit/ProjectileTracer.hpp"
#include "projectile_kit/Spawner.hpp"

namespace {

using host::Vec2;
using host::Vec3;
namespace demo = projectile_demo;

constexpr float kStep = 0.02f;  // one frame is one fixed step, so a flight can be compared step by step
constexpr float kGravity = 9.81f;

class ProjectileDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        demo::RegisterProjectileDemo();
        ASSERT_TRUE(driver.Engine().LoadSceneNow(demo::kSceneName));
        driver.Frame();
        spawner = host::Find("Spawner")->GetComponent<Spawner>();
        calc = host::Find("CalcSpawner")->GetComponent<CalcSpawner>();
        sight = host::Find("Sight Line")->GetComponent<LineOfSight>();
        ASSERT_TRUE(spawner && calc && sight);
    }
    void TearDown() override { host::Clock::Reset(); }

    static Vec2 Screen(Vec3 world) { return host::Camera::WorldToScreenPoint(world).XY(); }
    // Pointer held over `world` during the next frame (pressed in the first of them).
    void Hold(Vec3 world, int frames = 1) {
        driver.Queue(host::InputEvent::PointerMove(Screen(world)));
        if (!held_) driver.Queue(host::InputEvent::PointerDown(Screen(world)));
        held_ = true;
        driver.Frames(frames);
    }
    void Release() {
        driver.Queue(host::InputEvent::PointerUp(driver.Engine().PointerPosition()));
        held_ = false;
        driver.Frame();
    }
    std::vector<host::SceneObject*> Projectiles() {
        std::vector<host::SceneObject*> out;
        for (host::SceneObject* o : driver.Engine().ActiveScene()->Roots())
            if (o->Name() == "Projectile") out.push_back(o);
        return out;
    }
    static int LinePoints(const host::Component* c) {
        return c->Object().GetComponent<host::LineRenderer>()->PositionCount();
    }

    platform::HeadlessDriver driver{kStep};
    Spawner* spawner = nullptr;
    CalcSpawner* calc = nullptr;
    LineOfSight* sight = nullptr;

  private:
    bool held_ = false;
};

TEST_F(ProjectileDemo, SpawnerAimsAtThePointerWithTwiceItsDistanceAsMuzzleSpeed) {
    calc->SetEnabled(false);
    ProjectileTracer& tracer = *spawner->pt;
    const Vec3 from = spawner->Object().Position();
    const Vec3 pointer = from + Vec3(3 * std::cos(0.6f), 3 * std::sin(0.6f), 0);
    Hold(pointer, 2);

    EXPECT_NEAR(spawner->muzzleVelocity, 6.0f, 1e-4f);
    EXPECT_EQ(tracer.muzzleVelocity, spawner->muzzleVelocity);
    EXPECT_TRUE(tracer.traceEnabled);
    EXPECT_NEAR(spawner->Object().Rotation(), 0.6f * host::kRadToDeg, 1e-3f);
    EXPECT_NEAR(spawner->MouseWorldLocation().x, pointer.x, 1e-4f);
    EXPECT_NEAR(spawner->MouseWorldLocation().y, pointer.y, 1e-4f);
    // The preview leaves from the tracer along the aim, and the line shows exactly the traced points.
    const auto& points = tracer.TmpProjectilePoints();
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points[0], tracer.Object().Position());
    EXPECT_NEAR(points[1].x - points[0].x, 6 * std::cos(0.6f) * kStep, 1e-4f);
    EXPECT_NEAR(points[1].y - points[0].y, 6 * std::sin(0.6f) * kStep, 1e-4f);
    EXPECT_EQ(tracer.Object().GetComponent<host::LineRenderer>()->Positions(), points);

    spawner->velocityScaleFactor = 0.5f;
    Hold(pointer);
    EXPECT_NEAR(spawner->muzzleVelocity, 1.5f, 1e-4f);
    spawner->velocityScaleFactor = 2.0f;
    Hold(pointer);

    EXPECT_TRUE(Projectiles().empty());
    Release();
    EXPECT_FALSE(tracer.traceEnabled);
    ASSERT_EQ(Projectiles().size(), 1u);
    host::SceneObject& shot = *Projectiles()[0];
    EXPECT_EQ(shot.Parent(), nullptr);
    EXPECT_EQ(shot.LocalScale(), Vec3(1, 1, 1));
    driver.Frame();
    EXPECT_EQ(LinePoints(&tracer), 0);
    // Mass 1: the impulse gives the launch speed itself (one step of gravity later).
    const Vec2 v = shot.GetComponent<host::Rigidbody2D>()->Velocity();
    EXPECT_NEAR(v.x, 6 * std::cos(0.6f), 1e-3f);
    EXPECT_NEAR(v.y, 6 * std::sin(0.6f) - kGravity * kStep, 1e-3f);
    EXPECT_GT(shot.GetComponent<host::Rigidbody2D>()->AngularVelocity(), 0.0f);  // the torque of 10

    // Idle frames fire nothing more; the shot is gone 4 seconds after it was fired.
    driver.RunSeconds(3.9f);
    EXPECT_EQ(Projectiles().size(), 1u);
    driver.RunSeconds(0.15f);
    EXPECT_TRUE(Projectiles().empty());
}

TEST_F(ProjectileDemo, CalcSpawnerOutOfReachHidesThePreviewAndReleaseFiresNothing) {
    spawner->SetEnabled(false);
    ProjectileTracer& tracer = *calc->pt;
    const Vec3 reachable{-1, -4, 0};
    const Vec3 tooFar{-4.5f, 8, 0};  // about 16 m away; speed 10 reaches about 10

    Hold(reachable);
    EXPECT_TRUE(tracer.traceEnabled);
    const float aimed = calc->Object().Rotation();
    Hold(tooFar);
    EXPECT_FALSE(tracer.traceEnabled);
    EXPECT_EQ(calc->calculatedSolution, 0.0f);
    driver.Frame();
    EXPECT_EQ(LinePoints(&tracer), 0);
    EXPECT_NEAR(calc->Object().Rotation(), aimed, 1e-4f);  // an impossible aim does not turn it
    Release();
    driver.Frames(2);
    EXPECT_TRUE(Projectiles().empty());

    // A fresh, reachable aim fires once.
    Hold(reachable);
    Release();
    EXPECT_EQ(Projectiles().size(), 1u);
}

TEST_F(ProjectileDemo, CalcSpawnerLobbedTakesTheSteeperOfTheTwoAngles) {
    spawner->SetEnabled(false);
    const Vec3 pointer{-1, -4, 0};  // to the left: the elevation is 180 - solution
    Hold(pointer);
    const float low = calc->calculatedSolution;
    calc->lobbed = true;
    Hold(pointer);
    const float high = calc->calculatedSolution;
    EXPECT_GT(180 - high, 180 - low);
    EXPECT_GT(180 - high, 45.0f);
    EXPECT_LT(180 - low, 45.0f);
    // The spawner turns to the solution and the preview uses the fixed muzzle speed.
    const Vec3 right = calc->Object().Right();
    EXPECT_NEAR(right.x, std::cos(high / host::kRadToDeg), 1e-4f);
    EXPECT_NEAR(right.y, std::sin(high / host::kRadToDeg), 1e-4f);
    EXPECT_EQ(calc->pt->muzzleVelocity, 10.0f);
}

TEST_F(ProjectileDemo, TracerPointCountsFollowTheDurationAndTheFixedStep) {
    calc->SetEnabled(false);
    host::Clock::SetFixedDeltaTime(1.0f / 64);  // exact in binary, so the counts are exact
    ProjectileTracer& tracer = *spawner->pt;
    const Vec3 pointer = spawner->Object().Position() + Vec3(2, 2, 0);
    struct Case {
        float traceDuration;
        int points;
    } cases[] = {{1.0f, 64}, {1.01f, 65}, {1.0f / 64, 1}, {0.0f, 0}, {-1.0f, 0}, {5.0f, 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traceDuration);
        spawner->traceDuration = c.traceDuration;
        Hold(pointer);
        EXPECT_EQ(tracer.maxTime, c.traceDuration);
        EXPECT_TRUE(tracer.traceEnabled);
        EXPECT_EQ(static_cast<int>(tracer.TmpProjectilePoints().size()), c.points);
        EXPECT_EQ(LinePoints(&tracer), c.points);
    }
    // Switched off, the line is empty whatever the duration.
    tracer.traceEnabled = false;
    tracer.DrawTracer();
    EXPECT_EQ(LinePoints(&tracer), 0);
}

TEST_F(ProjectileDemo, CalcSpawnerShotFollowsItsTraceAndHitsThePointer) {
    spawner->SetEnabled(false);
    const Vec3 pointer{-1, -4, 0};
    Hold(pointer, 2);
    const std::vector<Vec3> trace = calc->pt->TmpProjectilePoints();
    ASSERT_GT(trace.size(), 60u);
    Release();
    ASSERT_EQ(Projectiles().size(), 1u);
    host::SceneObject& shot = *Projectiles()[0];

    float closest = 1e9f;
    for (int k = 1; k <= 50; ++k) {
        driver.Frame();  // one fixed step
        SCOPED_TRACE(k);
        const Vec3 p = shot.Position();
        // No horizontal force: x agrees to rounding. The physics applies gravity before it moves the
        // body, the trace after, so the flight sinks below the preview by g * dt * t.
        EXPECT_NEAR(p.x, trace[k].x, 1e-3f);
        EXPECT_LE(trace[k].y - p.y, kGravity * kStep * (k * kStep) + 1e-3f);
        EXPECT_GE(trace[k].y - p.y, 0.0f);
        closest = std::min(closest, (p - pointer).Length());
    }
    // Within half the projectile's size: the shot hits the pointer.
    EXPECT_LT(closest, demo::kProjectileSize / 2);
}

TEST_F(ProjectileDemo, CalcSpawnerShotLandsWhereItsTraceMeetsTheGround) {
    spawner->SetEnabled(false);
    const float restingY = demo::kGroundTop + demo::kProjectileSize / 2;
    const Vec3 pointer{0.5f, restingY, 0};
    Hold(pointer, 2);
    const std::vector<Vec3> trace = calc->pt->TmpProjectilePoints();
    // Where the preview comes down through the resting height.
    float predictedX = NAN;
    for (size_t k = 1; k < trace.size(); ++k)
        if (trace[k - 1].y >= restingY && trace[k].y < restingY) {
            const float f = (trace[k - 1].y - restingY) / (trace[k - 1].y - trace[k].y);
            predictedX = trace[k - 1].x + f * (trace[k].x - trace[k - 1].x);
            break;
        }
    ASSERT_FALSE(std::isnan(predictedX));
    // The Euler preview runs above the exact arc by g * dt * t / 2, so it comes down a little past
    // the point aimed at.
    EXPECT_NEAR(predictedX, pointer.x, 0.15f);

    Release();
    host::SceneObject& shot = *Projectiles()[0];
    float firstContactX = NAN;
    for (int i = 0; i < 150 && std::isnan(firstContactX); ++i) {
        const Vec3 before = shot.Position();
        driver.Frame();
        if (shot.Position().y < restingY + 0.05f && before.y >= restingY + 0.05f)
            firstContactX = shot.Position().x;
    }
    ASSERT_FALSE(std::isnan(firstContactX));
    // The flight runs below the exact arc by as much as the preview runs above it.
    EXPECT_NEAR(firstContactX, predictedX, 0.3f);
    EXPECT_NEAR(firstContactX, pointer.x, demo::kProjectileSize / 2);
}

TEST_F(ProjectileDemo, SightLineShowsOnlyWhileNothingOfAnotherNameIsInTheWay) {
    spawner->SetEnabled(false);
    calc->SetEnabled(false);
    host::SceneObject& obstacle = *host::Find("Obstacle");
    host::SceneObject& target = *host::Find("Target");
    host::SceneObject& spawnPoint = *host::Find("SpawnPoint");
    obstacle.GetComponent<MoveBox>()->SetEnabled(false);

    // The obstacle at the start of its path is clear of the line.
    driver.Frame();
    ASSERT_EQ(LinePoints(sight), 2);
    EXPECT_EQ(sight->Points()[0], spawnPoint.Position());
    EXPECT_EQ(sight->Points()[1], Vec3(sight->HitLoc().x, sight->HitLoc().y, 0));
    // The ray stops at the target's near edge.
    EXPECT_LT((sight->Points()[1] - target.Position()).Length(), 0.43f);
    EXPECT_GT((sight->Points()[1] - target.Position()).Length(), 0.29f);

    // In the middle of its path it cuts the line off.
    obstacle.SetPosition({0, demo::kObstacleStart.y, 0});
    driver.Frames(2);
    EXPECT_EQ(LinePoints(sight), 0);
    EXPECT_EQ(sight->HitLoc(), spawnPoint.Position().XY());

    // Dragging the target below the obstacle: the frame that moves it still draws the old, blocked
    // line; the next frame sees the target at the pointer.
    const Vec3 pointer{3, 1.0f, 0};
    Hold(pointer);
    EXPECT_NEAR(target.Position().x, pointer.x, 1e-4f);
    EXPECT_NEAR(target.Position().y, pointer.y, 1e-4f);
    EXPECT_EQ(LinePoints(sight), 0);
    Hold(pointer);
    ASSERT_EQ(LinePoints(sight), 2);
    EXPECT_LT((sight->Points()[1] - pointer).Length(), 0.43f);
    Release();
    driver.Frame();
    EXPECT_NEAR(target.Position().y, pointer.y, 1e-4f);  // stays where it was dropped
}

TEST_F(ProjectileDemo, ObstacleShuttlesBetweenMinusThreeAndThreeAtOneUnitPerSecond) {
    spawner->SetEnabled(false);
    calc->SetEnabled(false);
    host::SceneObject& obstacle = *host::Find("Obstacle");
    driver.RunSeconds(1.0f);
    EXPECT_NEAR(obstacle.Position().x, -2.0f, 0.03f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 700; ++i) {  // 14 s: more than a whole round trip
        driver.Frame();
        lo = std::min(lo, obstacle.Position().x);
        hi = std::max(hi, obstacle.Position().x);
    }
    // Overshooting by at most one frame's step at either end.
    EXPECT_GE(hi, 3.0f);
    EXPECT_LE(hi, 3.0f + kStep + 1e-4f);
    EXPECT_LE(lo, -3.0f);
    EXPECT_GE(lo, -3.0f - kStep - 1e-4f);
    EXPECT_EQ(obstacle.Position().y, demo::kObstacleStart.y);
}

// MoveBox on its own: the left-end test wins, so a box starting at a positive x trembles in place.
TEST(MoveBoxTest, RangeDependsOnTheSideItStartsOn) {
    struct Case {
        float startX, lo, hi;
    } cases[] = {{-3, -3 - kStep, 3 + kStep}, {-0.5f, -0.5f - kStep, 0.5f + kStep}, {2, 2 - kStep, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        platform::HeadlessDriver driver{kStep};
        host::Engine::RegisterScene("MoveBox Only", [&c](host::Scene& s) {
            host::SceneObject& o = s.CreateObject("Box");
            o.SetPosition({c.startX, 1, 0});
            o.AddComponent<MoveBox>().box = o;
        });
        ASSERT_TRUE(driver.Engine().LoadSceneNow("MoveBox Only"));
        host::SceneObject& box = *host::Find("Box");
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 800; ++i) {
            driver.Frame();
            lo = std::min(lo, box.Position().x);
            hi = std::max(hi, box.Position().x);
        }
        // Each end is reached, overshooting by at most one step.
        EXPECT_GE(lo, c.lo - 1e-4f);
        EXPECT_LE(lo, c.lo + kStep);
        EXPECT_LE(hi, c.hi + 1e-4f);
        EXPECT_GE(hi, c.hi - kStep);
        host::Clock::Reset();
    }
}

}  // namespace
