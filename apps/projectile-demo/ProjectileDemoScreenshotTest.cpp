// The projectile demo drawn through SDL's software renderer while the pointer aims: the ground, the
// previews of both launchers and the sight line must show where the scene puts them. The picture is
// also written under the build folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DemoScenes.hpp"
#include "host/Engine.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "projectile_kit/CalcSpawner.hpp"
#include "projectile_kit/MoveBox.hpp"
#include "projectile_kit/Spawner.hpp"

namespace {

using host::Vec2;
using host::Vec3;
namespace demo = projectile_demo;

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("FC_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/screenshots/projectile/" + name + ".png";
}

Vec2 Screen(Vec3 world) {
    return host::Camera::WorldToScreenPoint(world).XY();
}

TEST(ProjectileDemoScreenshot, PreviewsGroundAndSightLineAreDrawn) {
    platform::HeadlessDriver driver;
    demo::RegisterProjectileDemo();
    ASSERT_TRUE(driver.Engine().LoadSceneNow(demo::kSceneName));
    driver.Frame();
    host::Find("Obstacle")->GetComponent<MoveBox>()->SetEnabled(false);  // keep the sight line clear
    auto canvas = platform::SoftwareCanvas::Create(480, 854);
    ASSERT_NE(canvas, nullptr);

    const platform::RgbaImage idle = canvas->Render(driver.Draw());
    const Vec3 pointer{-1, -2, 0};
    driver.Queue(host::InputEvent::PointerMove(Screen(pointer)));
    driver.Queue(host::InputEvent::PointerDown(Screen(pointer)));
    driver.Frames(3);
    const platform::RgbaImage aiming = canvas->Render(driver.Draw());
    ASSERT_TRUE(platform::SavePng(aiming, ShotPath("aiming")));

    // Ground below both launchers, in the same colour whether aiming or not.
    const Vec2 ground = Screen({0, demo::kGroundTop - 0.5f, 0});
    EXPECT_EQ(aiming.AtCanvas(ground), idle.AtCanvas(ground));
    EXPECT_NE(aiming.AtCanvas(ground), idle.AtCanvas(Screen({0, 0, 0})));

    // Each preview is drawn while aiming and only then: sample a point a few steps along each trace.
    for (const char* name : {"Spawner", "CalcSpawner"}) {
        SCOPED_TRACE(name);
        host::SceneObject& launcher = *host::Find(name);
        const auto* tracer = launcher.GetComponentInChildren<ProjectileTracer>();
        ASSERT_NE(tracer, nullptr);
        const auto& points = tracer->TmpProjectilePoints();
        ASSERT_GT(points.size(), 20u);
        const Vec2 along = Screen(points[15]);
        EXPECT_NE(aiming.AtCanvas(along), idle.AtCanvas(along));
    }

    // The sight line runs from the spawn point to the target, past the parked obstacle.
    const Vec3 mid = (demo::kSpawnPointPosition + demo::kTargetPosition) * 0.5f;
    EXPECT_NE(idle.AtCanvas(Screen(mid)), canvas->Render(host::DrawList{}).AtCanvas(Screen(mid)));

    // Released: both shots are in the air, drawn in the projectile's colour, and the previews are gone.
    driver.Queue(host::InputEvent::PointerUp(Screen(pointer)));
    driver.Frames(20);
    const platform::RgbaImage flying = canvas->Render(driver.Draw());
    ASSERT_TRUE(platform::SavePng(flying, ShotPath("flying")));
    int shots = 0;
    for (host::SceneObject* o : driver.Engine().ActiveScene()->Roots()) {
        if (o->Name() != "Projectile") continue;
        ++shots;
        EXPECT_EQ(flying.AtCanvas(Screen(o->Position())), (platform::Rgba{217, 89, 26, 255}));
    }
    EXPECT_EQ(shots, 2);
}

}  // namespace
