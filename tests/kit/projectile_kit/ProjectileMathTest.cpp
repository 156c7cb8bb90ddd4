// Firing solutions, traces, line of sight and directions of the 2D and 3D projectile utilities.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/Physics3D.hpp"
#include "projectile_kit/ProjectileUtils2D.hpp"
#include "projectile_kit/ProjectileUtils3D.hpp"

namespace {

using host::Vec2;
using host::Vec3;
using Zintra::ProjectileUtils2D;
using Zintra::ProjectileUtils3D;

// Checks firing angles, flight paths, unit directions and line of sight of the two projectile
// utilities against values that can be worked out by hand. Angles are compared with known figures
// or fed back into HeightAt, a separate closed form. The 2D call returns a bool and writes the
// angle to its first argument, while the 3D call returns a negated elevation and reports failure
// as -45 with a logged warning. Gravity and step length are host settings that the utilities read,
// so a test sets them before it calls.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Height reached at horizontal distance `D` by a shot at elevation `deg`, worked out in double
// precision from the closed form, independent of the code under test.
double HeightAt(double D, double deg, double speed, double G) {
    const double th = deg * M_PI / 180.0;
    const double c = std::cos(th);
    // The second term is the fall G*t*t/2 with t = D / (speed * cos). For D 10, speed 10 and 39.4
    // degrees, a rise of about 8.2 meets a fall of about 8.2, so the height is about 0. G is
    // positive for a downward pull.
    return D * std::tan(th) - G * D * D / (2.0 * speed * speed * c * c);
}

// The engine lives for one test, and the clock is put back afterwards so that a changed step
// length cannot reach the next test.
class ProjectileMath : public ::testing::Test {
  protected:
    void TearDown() override { host::Clock::Reset(); }
    host::Engine engine;
};

struct SolutionCase {
    Vec3 target;
    bool lobbed;
    float about;  // the documented value, to about a tenth of a degree
};

TEST_F(ProjectileMath, FiringSolution2DOnLevelGroundAndBothSides) {
    const SolutionCase cases[] = {
        {{10, 0, 0}, false, 39.4f},
        {{10, 0, 0}, true, 50.6f},
        {{-10, 0, 0}, false, 140.6f},
        {{-10, 0, 0}, true, 129.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target.x << (c.lobbed ? " lobbed" : " low"));
        // Starts at a value that no row expects, so a result that was not written fails below.
        float solution = -1;
        ASSERT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, c.target, 10,
                                                                         c.lobbed));
        EXPECT_NEAR(solution, c.about, 0.05f);
    }
    float low = 0, high = 0;
    ProjectileUtils2D::CalculateProjectileFiringSolution(low, {0, 0, 0}, {10, 0, 0}, 10, false);
    ProjectileUtils2D::CalculateProjectileFiringSolution(high, {0, 0, 0}, {10, 0, 0}, 10, true);
    // On level ground both arcs share the same sin(2a), so their elevations add up to 90 degrees.
    EXPECT_NEAR(low + high, 90.0f, 1e-4f);
}

// The offsets from muzzle to target are (5, 3), (-5, 4), (7, -7) and (5, 0), so both sides, rises
// and a fall are covered. No angles are listed: a result is right if HeightAt puts it at the
// target's height.
TEST_F(ProjectileMath, FiringSolution2DPassesThroughRaisedAndLoweredTargets) {
    struct Case {
        Vec3 from, to;
        float speed;
    } cases[] = {
        {{0, 0, 0}, {5, 3, 0}, 10},
        {{1, 2, 0}, {-4, 6, 0}, 12},
        {{0, 5, 0}, {7, -2, 0}, 6},
        {{-3, -1, 0}, {2, -1, 0}, 8},
    };
    for (const auto& c : cases) {
        for (bool lobbed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y << (lobbed ? " lobbed" : " low"));
            float solution = 0;
            ASSERT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, c.from, c.to, c.speed,
                                                                             lobbed));
            const double dx = c.to.x - c.from.x;
            // A shot to the left leaves at 180 - elevation.
            const double elevation = dx < 0 ? 180.0 - solution : solution;
            // HeightAt wants a positive distance and gives a height relative to the muzzle, hence
            // the absolute value and the difference in y.
            EXPECT_NEAR(HeightAt(std::fabs(dx), elevation, c.speed, 9.81), c.to.y - c.from.y, 2e-3);
        }
        float low = 0, high = 0;
        ProjectileUtils2D::CalculateProjectileFiringSolution(low, c.from, c.to, c.speed, false);
        ProjectileUtils2D::CalculateProjectileFiringSolution(high, c.from, c.to, c.speed, true);
        const bool left = c.to.x < c.from.x;
        // Raw angles to the left rank the other way round, as lobbed 129.4 is less than low 140.6,
        // so they are turned into elevations before comparing.
        EXPECT_GT(left ? 180 - high : high, left ? 180 - low : low);  // lobbed is the steeper one
    }
}

// At speed 10 the longest level range is 100 / 9.81, about 10.2, and the greatest height is 100 /
// 19.62, about 5.1, so neither 20 across nor 30 up can be reached.
TEST_F(ProjectileMath, OutOfReachIsFalseWithZeroIn2DAndMinus45WithTheWarningIn3D) {
    // The 77 shows that a failing call writes the zero and does not just leave the variable alone.
    float solution = 77;
    EXPECT_FALSE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {20, 0, 0}, 10));
    EXPECT_EQ(solution, 0.0f);
    solution = 77;
    EXPECT_FALSE(
        ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {0, 30, 0}, 10, true));
    EXPECT_EQ(solution, 0.0f);

    host::LogCapture log;
    // A real pitch can also be close to -45, so the warning is what sets a failure apart.
    EXPECT_EQ(ProjectileUtils3D::CalculateProjectileFiringSolution({0, 0, 0}, {20, 0, 0}, 10), -45.0f);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              std::vector<std::string>{"Muzzle Velocity too slow. Firing Solution can't be calculated."});
}

// An elevation of 39.41 comes back as -39.41. A target at -x gives the same angle, because the
// distance has no sign and the heading is not part of the result.
TEST_F(ProjectileMath, FiringSolution3DIsMinusTheLowElevationOverTheHorizontalDistance) {
    host::LogCapture log;
    EXPECT_NEAR(ProjectileUtils3D::CalculateProjectileFiringSolution({0, 0, 0}, {10, 0, 0}, 10), -39.41f,
                0.01f);
    EXPECT_NEAR(ProjectileUtils3D::CalculateProjectileFiringSolution({0, 0, 0}, {-10, 0, 0}, 10), -39.41f,
                0.01f);
    // 6-8-10: the distance is taken over x and z together.
    EXPECT_NEAR(ProjectileUtils3D::CalculateProjectileFiringSolution({1, 0, 1}, {7, 0, 9}, 10), -39.41f,
                0.01f);
    // The offset is 3 in x, 3 up and 4 in z, so the horizontal distance is sqrt(9 + 16) = 5.
    const float pitch = ProjectileUtils3D::CalculateProjectileFiringSolution({0, 1, 0}, {3, 4, 4}, 12);
    EXPECT_NEAR(HeightAt(5, -pitch, 12, 9.81), 3.0, 2e-3);
    EXPECT_TRUE(log.Lines().empty());
}

// Gravity times distance stays at 98.1 (4.905 * 20 as against 9.81 * 10), so the angle for 10
// units must come back at 20. With a fixed 9.81 the target would be out of reach.
TEST_F(ProjectileMath, SolutionsFollowTheEnginesGravity) {
    host::Physics2D::SetGravity({0, -4.905f});  // half gravity doubles the level range
    float solution = 0;
    EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {20, 0, 0}, 10));
    EXPECT_NEAR(solution, 39.41f, 0.01f);
    // The 3D gravity is set separately; the 2D setting above does not stand in for it.
    host::Physics3D::SetGravity({0, -4.905f, 0});
    EXPECT_NEAR(ProjectileUtils3D::CalculateProjectileFiringSolution({0, 0, 0}, {0, 0, 20}, 10), -39.41f,
                0.01f);
}

TEST_F(ProjectileMath, DegenerateTargetsGiveFiniteAnglesOrNoSolution) {
    float solution = 5;
    // The firing position itself: the quotient would be 0/0; the shot is level.
    EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {1, 1, 0}, {1, 1, 0}, 10));
    EXPECT_EQ(solution, 0.0f);
    EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {1, 1, 0}, {1, 1, 0}, 0));
    EXPECT_EQ(solution, 0.0f);
    // Straight above and below.
    EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {0, 3, 0}, 10));
    // 3 units up is within the 5.1 that speed 10 can climb, so a vertical shot is a solution.
    EXPECT_NEAR(solution, 90.0f, 1e-4f);
    EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {0, -3, 0}, 10));
    EXPECT_NEAR(solution, -90.0f, 1e-4f);
    // Not a number anywhere: no solution.
    solution = 5;
    EXPECT_FALSE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {kNaN, 0, 0}, 10));
    EXPECT_EQ(solution, 0.0f);
    // Comparisons with NaN are false, so a plain "too slow" test with less-than would let this
    // speed through.
    EXPECT_FALSE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {4, 0, 0}, kNaN));
    // Without gravity the shot goes straight at the target.
    host::Physics2D::SetGravity({0, 0});
    // Without a curve in the path the two arcs fall together on the straight line, so both flags
    // must give 45 degrees and, to the left, 135.
    for (bool lobbed : {false, true}) {
        EXPECT_TRUE(
            ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {3, 3, 0}, 10, lobbed));
        EXPECT_NEAR(solution, 45.0f, 1e-4f);
        EXPECT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, {-3, 3, 0}, 10,
                                                                         lobbed));
        EXPECT_NEAR(solution, 135.0f, 1e-4f);
    }
}

TEST_F(ProjectileMath, TheFiringPositionItselfIsALevelShotAtEverySpeed) {
    // Single-precision rounding leaves the low arc's numerator a unit off zero at some speeds (0.1,
    // 0.7, 5.2, 12.8 among them), which once made these shots +/-90.
    host::LogCapture log;
    for (const Vec3 at : {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(-3.5f, 2.25f, 7)}) {
        // Counts whole tenths and divides, since adding 0.1 over and over would drift away from
        // the speeds named above.
        for (int tenths = 0; tenths <= 500; ++tenths) {
            const float speed = static_cast<float>(tenths) / 10.0f;
            SCOPED_TRACE(::testing::Message() << "speed " << speed << " at " << at.x << "," << at.y);
            float solution = 5;
            // ASSERT ends the test at the first bad speed, where EXPECT could repeat the failure
            // over 3 * 501 combinations.
            ASSERT_TRUE(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, at, at, speed));
            ASSERT_EQ(solution, 0.0f);
            ASSERT_EQ(ProjectileUtils3D::CalculateProjectileFiringSolution(at, at, speed), 0.0f);
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ProjectileMath, NoSpeedReachesOnlyTheMuzzleAndWhatLiesStraightDown) {
    struct Case {
        Vec2 gravity;
        Vec3 target;
        bool reached;
        // The 2D angle; for a reached target the 3D pitch is its negative, so straight down is -90
        // here and +90 there.
        float solution;
    } cases[] = {
        // No gravity and no speed: it stays where it is.
        {{0, 0}, {5, 0, 0}, false, 0},
        {{0, 0}, {0, -5, 0}, false, 0},
        {{0, 0}, {0, 0, 0}, true, 0},
        // It falls, so it cannot rise or move sideways.
        {{0, -9.81f}, {5, 0, 0}, false, 0},
        {{0, -9.81f}, {0, 3, 0}, false, 0},
        {{0, -9.81f}, {0, -3, 0}, true, -90},
        // Gravity pulling up.
        {{0, 9.81f}, {0, 3, 0}, true, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "gravity " << c.gravity.y << " target " << c.target.x << "," << c.target.y);
        host::Physics2D::SetGravity(c.gravity);
        host::Physics3D::SetGravity({c.gravity.x, c.gravity.y, 0});
        // With no speed there is a single path, so the lobbed flag must change nothing.
        for (bool lobbed : {false, true}) {
            float solution = 5;
            EXPECT_EQ(ProjectileUtils2D::CalculateProjectileFiringSolution(solution, {0, 0, 0}, c.target, 0,
                                                                           lobbed),
                      c.reached);
            EXPECT_NEAR(solution, c.solution, 1e-4f);
        }
        // Made anew for each row and after the 2D calls, so the one warning counted below belongs
        // to this 3D call.
        host::LogCapture log;
        const float pitch = ProjectileUtils3D::CalculateProjectileFiringSolution({0, 0, 0}, c.target, 0);
        if (c.reached) {
            EXPECT_NEAR(pitch, -c.solution, 1e-4f);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            EXPECT_EQ(pitch, -45.0f);
            EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
        }
    }
}

TEST_F(ProjectileMath, TracesAreExplicitEulerStepsOnTheFixedStep) {
    // Binary-exact numbers: step 0.25 s, gravity -8, speed 4 along +x.
    host::Clock::SetFixedDeltaTime(0.25f);
    host::Physics2D::SetGravity({0, -8});
    host::Physics3D::SetGravity({0, -8, 0});
    host::SceneObject& start = engine.PersistentScene().CreateObject("Muzzle");
    start.SetPosition({1, 2, 0});

    using ::testing::ElementsAre;
    // A step moves the point by the old velocity and then adds gravity to the velocity. The
    // vertical speeds used are 0, -2 and -4, so y runs 2, 2, 1.5, 0.5 and the first step is flat.
    EXPECT_THAT(ProjectileUtils2D::TraceProjectile(4, start, 1.0f),
                ElementsAre(Vec3(1, 2, 0), Vec3(2, 2, 0), Vec3(3, 1.5f, 0), Vec3(4, 0.5f, 0)));
    // The last point is the last step time below the maximum time.
    EXPECT_EQ(ProjectileUtils2D::TraceProjectile(4, start, 1.01f).size(), 5u);
    // The only step time below 0.25 is 0, so the start point stands alone.
    EXPECT_EQ(ProjectileUtils2D::TraceProjectile(4, start, 0.25f), std::vector<Vec3>{Vec3(1, 2, 0)});
    // Infinity has to be refused because step times below it would not run out; for the others,
    // not even time 0 lies below the limit.
    for (float none : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(ProjectileUtils2D::TraceProjectile(4, start, none).empty()) << none;
    // Zero speed falls straight down.
    EXPECT_THAT(ProjectileUtils2D::TraceProjectile(0, start, 1.0f),
                ElementsAre(Vec3(1, 2, 0), Vec3(1, 2, 0), Vec3(1, 1.5f, 0), Vec3(1, 0.5f, 0)));

    // 2D goes along the right axis, 3D along the forward axis (+z unturned).
    EXPECT_THAT(ProjectileUtils3D::TraceProjectile(4, start, 1.0f),
                ElementsAre(Vec3(1, 2, 0), Vec3(1, 2, 1), Vec3(1, 1.5f, 2), Vec3(1, 0.5f, 3)));
    // Turned by 90 degrees, the right axis points along +y, so the first step of 4 * 0.25 = 1
    // lifts the point from y 2 to y 3.
    start.SetRotation(90);
    const auto up = ProjectileUtils2D::TraceProjectile(4, start, 0.5f);
    ASSERT_EQ(up.size(), 2u);
    EXPECT_NEAR(up[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(up[1].y, 3.0f, 1e-5f);
    EXPECT_TRUE(ProjectileUtils3D::TraceProjectile(4, start, 0).empty());
}

// Relies on the clock's default step, which the fixture restores; with the 0.25 s of the test
// above the trace would have 20 points.
TEST_F(ProjectileMath, TraceLengthFollowsTheDefaultStep) {
    host::SceneObject& start = engine.PersistentScene().CreateObject("Muzzle");
    const auto points = ProjectileUtils2D::TraceProjectile(10, start, 5.0f);
    // 5 s of 0.02 s steps; summing the step in single precision may add the 251st.
    EXPECT_GE(points.size(), 250u);
    EXPECT_LE(points.size(), 251u);
}

TEST_F(ProjectileMath, DirectionIsAUnitVectorOrZero) {
    for (auto* direction : {&ProjectileUtils2D::Direction, &ProjectileUtils3D::Direction}) {
        EXPECT_EQ(direction({1, 2, 3}, {1, 2, 3}), Vec3(0, 0, 0));
        // A gap this small counts as none, so the result is zero and not a unit vector.
        EXPECT_EQ(direction({0, 0, 0}, {0.000005f, 0, 0}), Vec3(0, 0, 0));
        // The offset is (3, 4, 0) with length 5, which gives (0.6, 0.8, 0).
        const Vec3 d = direction({1, 1, 1}, {4, 5, 1});
        EXPECT_NEAR(d.x, 0.6f, 1e-6f);
        EXPECT_NEAR(d.y, 0.8f, 1e-6f);
        EXPECT_EQ(d.z, 0.0f);
    }
}

// Line of sight: the spawn point at x 0, the target at x 6, and whatever stands at x 3.
class LineOfSightTest : public ::testing::Test {
  protected:
    // Puts the box at height 1, level with the eye, so a ray along x meets it. A default box
    // reaches 0.5 to each side: one at x 6 is hit at 5.5.
    host::SceneObject& Box2D(const std::string& name, float x) {
        auto& o = engine.PersistentScene().CreateObject(name);
        o.SetPosition({x, 1, 0});
        o.AddComponent<host::BoxCollider2D>();
        return o;
    }
    // Sits at z 2, so that the depth has to be carried through to the hit point as well.
    host::SceneObject& Box3D(const std::string& name, float x) {
        auto& o = engine.PersistentScene().CreateObject(name);
        o.SetPosition({x, 1, 2});
        o.AddComponent<host::BoxCollider3D>();
        return o;
    }
    host::Engine engine;
};

TEST_F(LineOfSightTest, TwoD) {
    auto& origin = engine.PersistentScene().CreateObject("Eye");
    origin.SetPosition({0, 1, 0});
    auto& target = Box2D("Target", 6);
    // Neither outcome yields (9, 9), so the checks show that the point is written on success and
    // on failure.
    host::Vec2 hitLoc{9, 9};
    ASSERT_TRUE(ProjectileUtils2D::LOS(origin, target, hitLoc));
    EXPECT_NEAR(hitLoc.x, 5.5f, 1e-3f);
    EXPECT_NEAR(hitLoc.y, 1.0f, 1e-3f);

    auto& wall = Box2D("Wall", 3);
    hitLoc = {9, 9};
    EXPECT_FALSE(ProjectileUtils2D::LOS(origin, target, hitLoc));
    // A blocked view gives back the origin's own position, not the point on the wall.
    EXPECT_EQ(hitLoc, host::Vec2(0, 1));

    // Recognised by name: another object called "Target" in the way counts.
    wall.SetName("Target");
    ASSERT_TRUE(ProjectileUtils2D::LOS(origin, target, hitLoc));
    EXPECT_NEAR(hitLoc.x, 2.5f, 1e-3f);

    // Nothing hit at all: false, origin position.
    wall.SetActive(false);
    // With the target still active the answer would be true at 5.5, so both boxes have to go.
    target.SetActive(false);
    hitLoc = {9, 9};
    EXPECT_FALSE(ProjectileUtils2D::LOS(origin, target, hitLoc));
    EXPECT_EQ(hitLoc, host::Vec2(0, 1));
}

TEST_F(LineOfSightTest, ThreeD) {
    auto& me = engine.PersistentScene().CreateObject("Eye");
    me.SetPosition({0, 1, 2});
    auto& target = Box3D("Target", 6);
    Vec3 hitLoc{9, 9, 9};
    ASSERT_TRUE(ProjectileUtils3D::LOS(me, target, hitLoc));
    EXPECT_NEAR(hitLoc.x, 5.5f, 1e-4f);
    EXPECT_NEAR(hitLoc.z, 2.0f, 1e-4f);

    auto& wall = Box3D("Wall", 3);
    // hitLoc still holds the hit at 5.5, so the origin position below must come from this call.
    EXPECT_FALSE(ProjectileUtils3D::LOS(me, target, hitLoc));
    EXPECT_EQ(hitLoc, Vec3(0, 1, 2));

    wall.SetName("Target");
    ASSERT_TRUE(ProjectileUtils3D::LOS(me, target, hitLoc));
    EXPECT_NEAR(hitLoc.x, 2.5f, 1e-4f);

    // The ray skips the layer reserved for objects that raycasts ignore.
    wall.layer = host::kIgnoreRaycastLayer;
    // Without the matching name a hit on the wall would give false, so a hit at 5.5 shows that the
    // ray passed through it.
    wall.SetName("Wall");
    ASSERT_TRUE(ProjectileUtils3D::LOS(me, target, hitLoc));
    EXPECT_NEAR(hitLoc.x, 5.5f, 1e-4f);
}

}  // namespace
