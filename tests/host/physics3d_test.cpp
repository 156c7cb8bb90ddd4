// The 3D layer: gravity, and raycasts against oriented boxes and spheres with layers and triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics3D.hpp"

namespace {

using host::BoxCollider3D;
using host::Physics3D;
using host::QueryTriggerInteraction;
using host::SceneObject;
using host::SphereCollider3D;
using host::Vec3;

// Both are inputs for the checks on gravity and rays. NaN compares false with any number, so a
// plain range test such as d < 0 lets it through, and infinity passes a test for a non-zero
// length.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The order of the two data members matters: log is built before engine and destroyed after it, so
// the capture spans the engine's whole life.
class Physics3DTest : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    // queriesHitTriggers is static and outlives the engine. Restoring it here keeps a test that
    // stops halfway from changing the trigger rule for the next one.
    void TearDown() override {
        Physics3D::queriesHitTriggers = true;
        host::Log::SetConsoleEnabled(true);
    }
    // The persistent scene is there without registering or loading one. It owns the object, so the
    // reference holds until the object is destroyed.
    SceneObject& Object(const char* name, Vec3 at) {
        auto& o = engine.PersistentScene().CreateObject(name);
        o.SetPosition(at);
        return o;
    }
    // size is the full edge length, not half of it: the default 2 at z = 10 puts the faces at z =
    // 9 and z = 11.
    BoxCollider3D& Box(const char* name, Vec3 at, Vec3 size = {2, 2, 2}) {
        auto& b = Object(name, at).AddComponent<BoxCollider3D>();
        b.size = size;
        return b;
    }
    SphereCollider3D& Sphere(const char* name, Vec3 at, float radius = 1) {
        auto& s = Object(name, at).AddComponent<SphereCollider3D>();
        s.radius = radius;
        return s;
    }

    host::LogCapture log;
    host::Engine engine;
};

TEST_F(Physics3DTest, GravityDefaultsDownAndIsSettablePerEngine) {
    EXPECT_EQ(Physics3D::Gravity(), Vec3(0, -9.81f, 0));
    Physics3D::SetGravity({1, -3, 2});
    EXPECT_EQ(Physics3D::Gravity(), Vec3(1, -3, 2));
    // One infinite component rejects the whole vector. The earlier gravity stays in force and a
    // single log line reports the call.
    Physics3D::SetGravity({0, kInf, 0});
    EXPECT_EQ(Physics3D::Gravity(), Vec3(1, -3, 2));
    EXPECT_EQ(log.CountStartingWith("Physics3D.SetGravity"), 1u);
    // Making a second engine brings the static accessor back to the default, although the first
    // engine is still alive with its own gravity set.
    host::Engine other;
    EXPECT_EQ(Physics3D::Gravity(), Vec3(0, -9.81f, 0));
}

TEST_F(Physics3DTest, RaysMeetBoxesOnTheirFaces) {
    // shape changes the standard box before the cast. The point, normal and distance are compared
    // just for cases that expect a hit, so the misses leave them empty.
    struct Case {
        const char* what;
        std::function<void(BoxCollider3D&)> shape;
        Vec3 origin, direction;
        bool hit;
        Vec3 point, normal;
        float distance;
    };
    auto plain = [](BoxCollider3D&) {};
    // Distances are in world units whatever the direction's length: (0, 0, 5) still gives 9. The
    // diagonal ray starts at x = -3 and meets the face at x = -1 after moving 2 along both x and
    // z, which is 2 * sqrt(2) = 2.828427. A ray that starts inside the box reports no hit.
    const Case cases[] = {
        {"front face", plain, {0, 0, 0}, {0, 0, 1}, true, {0, 0, 9}, {0, 0, -1}, 9},
        {"unnormalized direction", plain, {0, 0, 0}, {0, 0, 5}, true, {0, 0, 9}, {0, 0, -1}, 9},
        {"top face from above", plain, {0.5f, 5, 10}, {0, -1, 0}, true, {0.5f, 1, 10}, {0, 1, 0}, 4},
        {"diagonal into the side", plain, {-3, 0, 8}, {1, 0, 1}, true, {-1, 0, 10}, {-1, 0, 0}, 2.828427f},
        {"parallel and beside it", plain, {3, 0, 0}, {0, 0, 1}, false, {}, {}, 0},
        {"pointing away", plain, {0, 0, 0}, {0, 0, -1}, false, {}, {}, 0},
        {"from inside", plain, {0, 0, 10}, {0, 0, 1}, false, {}, {}, 0},
        {"turned 30 degrees about y",
         [](BoxCollider3D& b) {
             // The turned face still lies 1 from the centre along its normal, so the ray meets it
             // 1 / cos 30 = 1.154701 before the centre: 10 - 1.154701 = 8.845299. The normal turns
             // too, to (-sin 30, 0, -cos 30).
             b.Object().SetOrientation(host::Quat::AxisAngle({0, 1, 0}, 30));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         {0, 0, 8.845299f},
         {-0.5f, 0, -0.866025f},
         8.845299f},
        {"scaled along z",
         [](BoxCollider3D& b) {
             // The scale stretches the half depth from 1 to 4, which moves the front face to 10 -
             // 4 = 6.
             b.Object().SetLocalScale({1, 1, 4});
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         {0, 0, 6},
         {0, 0, -1},
         6},
        {"centre offset",
         [](BoxCollider3D& b) {
             // The offset moves the box but not its object: its centre is at 10 - 2 = 8 and its
             // front face at 7.
             b.center = {0, 0, -2};
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         {0, 0, 7},
         {0, 0, -1},
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& box = Box("Box", {0, 0, 10});
        c.shape(box);
        // No frame runs between shaping the box and casting, so the query has to see new
        // orientations, scales and offsets at once.
        const auto hit = Physics3D::Raycast(c.origin, c.direction);
        ASSERT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.object.Get(), &box.Object());
            ExpectVec(hit.point, c.point);
            ExpectVec(hit.normal, c.normal);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
        // The destroy and the frame after it clear the box away before the next case puts another
        // in the same place. A leftover box could be hit instead of the new one.
        host::Destroy(box.Object());
        engine.Frame({}, 0.02f);
    }
}

TEST_F(Physics3DTest, RaysMeetSpheresOnTheirSurface) {
    struct Case {
        const char* what;
        float scale;
        Vec3 origin;
        bool hit;
        Vec3 point, normal;
        float distance;
    };
    // Off centre by 0.6, the unit sphere's surface lies sqrt(1 - 0.36) = 0.8 before its centre, so
    // the hit is at 5 - 0.8 = 4.2 with normal (0.6, 0, -0.8). At scale 2 the radius is 2 and the
    // hit moves to z = 3.
    const Case cases[] = {
        {"head on", 1, {0, 0, 0}, true, {0, 0, 4}, {0, 0, -1}, 4},
        {"off centre", 1, {0.6f, 0, 0}, true, {0.6f, 0, 4.2f}, {0.6f, 0, -0.8f}, 4.2f},
        {"grown with its object", 2, {0, 0, 0}, true, {0, 0, 3}, {0, 0, -1}, 3},
        {"passing beside", 1, {1.5f, 0, 0}, false, {}, {}, 0},
        {"from inside", 1, {0, 0, 5}, false, {}, {}, 0},
        {"behind the origin", 1, {0, 0, 7}, false, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ball = Sphere("Ball", {0, 0, 5});
        // Holding y at 0.5 tells the largest component apart from an average or from y itself: the
        // radius stays 1 for scale 1 and becomes 2 for scale 2.
        ball.Object().SetLocalScale({c.scale, 0.5f, c.scale});  // the largest scale component counts
        const auto hit = Physics3D::Raycast(c.origin, {0, 0, 1});
        ASSERT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.object.Get(), &ball.Object());
            ExpectVec(hit.point, c.point);
            ExpectVec(hit.normal, c.normal);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        }
        host::Destroy(ball.Object());
        engine.Frame({}, 0.02f);
    }
}

TEST_F(Physics3DTest, TheClosestColliderThatTheQueryAcceptsIsHit) {
    auto& far = Box("Far", {0, 0, 20});
    auto& near = Sphere("Near", {0, 0, 5});
    // The object is read just after a hit, because a miss carries an empty reference.
    auto cast = [](float maxDistance = kInf, int mask = host::kDefaultRaycastLayers,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        const auto hit = Physics3D::Raycast({0, 0, 0}, {0, 0, 1}, maxDistance, mask, q);
        return hit.hit ? hit.object->Name() : std::string("none");
    };
    EXPECT_EQ(cast(), "Near");  // created later, still closer
    // The sphere's surface is exactly 4 away, so the maximum distance is inclusive: 4.0 reaches it
    // and 3.9 does not.
    EXPECT_EQ(cast(4.0f), "Near");
    EXPECT_EQ(cast(3.9f), "none");

    // The default mask leaves this layer out, while ~0 has every bit set and finds the sphere
    // again.
    near.Object().layer = host::kIgnoreRaycastLayer;
    EXPECT_EQ(cast(), "Far");
    EXPECT_EQ(cast(kInf, ~0), "Near");
    // A mask holds one bit per layer number. Bit 4 accepts the sphere; bit 0 accepts the box,
    // which stayed on layer 0.
    near.Object().layer = 4;
    EXPECT_EQ(cast(kInf, 1 << 4), "Near");
    EXPECT_EQ(cast(kInf, 1 << 0), "Far");
    near.Object().layer = 0;

    // UseGlobal follows queriesHitTriggers, whereas Ignore and Collide override it. Each override
    // is tried against the opposite global value.
    near.isTrigger = true;
    EXPECT_EQ(cast(), "Near");
    EXPECT_EQ(cast(kInf, host::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore), "Far");
    Physics3D::queriesHitTriggers = false;
    EXPECT_EQ(cast(), "Far");
    EXPECT_EQ(cast(kInf, host::kDefaultRaycastLayers, QueryTriggerInteraction::Collide), "Near");
    Physics3D::queriesHitTriggers = true;
    near.isTrigger = false;

    // Disabling the collider and deactivating its object both hide it from queries, and undoing
    // either brings it back without a frame in between.
    near.SetEnabled(false);
    EXPECT_EQ(cast(), "Far");
    near.SetEnabled(true);
    far.Object().SetActive(false);
    near.Object().SetActive(false);
    EXPECT_EQ(cast(), "none");
    far.Object().SetActive(true);
    EXPECT_EQ(cast(), "Far");
    near.Object().SetActive(true);
    EXPECT_EQ(cast(), "Near");

    host::Destroy(near.Object());
    engine.Frame({}, 0.02f);
    EXPECT_EQ(cast(), "Far");
    // The destroyed sphere must also leave the service's list, not just stop being hit.
    EXPECT_EQ(engine.Service<host::Physics3DService>().ColliderCount(), 1u);
}

TEST_F(Physics3DTest, BadRaysHitNothing) {
    // The box stands in the way of a ray along +z, so a miss below comes from the bad input and
    // not from an empty world.
    Box("Box", {0, 0, 10});
    struct Case {
        const char* what;
        Vec3 origin, direction;
        float maxDistance;
    };
    const Case cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, kInf},
        {"NaN direction", {0, 0, 0}, {0, kNaN, 1}, kInf},
        {"infinite direction", {0, 0, 0}, {0, 0, kInf}, kInf},
        {"NaN origin", {kNaN, 0, 0}, {0, 0, 1}, kInf},
        {"NaN distance", {0, 0, 0}, {0, 0, 1}, kNaN},
        {"negative distance", {0, 0, 0}, {0, 0, 1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = Physics3D::Raycast(c.origin, c.direction, c.maxDistance);
        EXPECT_FALSE(hit.hit);
        EXPECT_FALSE(hit.object);
    }
    EXPECT_TRUE(Physics3D::Raycast({0, 0, 0}, {0, 0, 1}).hit);  // the same box, cast properly
}

}  // namespace
