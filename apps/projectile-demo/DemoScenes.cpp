/*
 * Assembles the projectile demo out of plain objects and the kit's components, and holds no
 * per-frame logic itself. Registration hands the engine a builder under the scene name, and
 * loading that name runs it on the scene to fill. The builder sets the camera, then creates each
 * object, places it and wires its component to the objects it works on. BuildProjectile plays a
 * second role: both launchers keep it as their template, so it also runs during play, when a shot
 * is fired.
 */
#include "DemoScenes.hpp"

#include "host/Engine.hpp"
#include "host/LineRenderer.hpp"
#include "host/Physics2D.hpp"
#include "host/Widgets.hpp"
#include "projectile_kit/CalcSpawner.hpp"
#include "projectile_kit/LineOfSight.hpp"
#include "projectile_kit/MoveBox.hpp"
#include "projectile_kit/ProjectileTracer.hpp"
#include "projectile_kit/Spawner.hpp"

namespace projectile_demo {

namespace {

using host::Color;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

host::Image& WorldBox(SceneObject& o, Vec2 size, Color color) {
    auto& image = o.AddComponent<host::Image>();
    image.worldSpace = true;
    image.size = size;
    image.color = color;
    return image;
}

SceneObject& Placed(host::Scene& scene, const std::string& name, Vec3 position) {
    SceneObject& o = scene.CreateObject(name);
    o.SetPosition(position);
    return o;
}

// A launcher's looks (a base and a barrel along its right axis) and its tracer, which sits where the
// projectile leaves: at the launcher's own position, turning with it.
ProjectileTracer& Launcher(SceneObject& launcher, Color color) {
    WorldBox(launcher.CreateChild("Base"), {0.5f, 0.5f}, color);
    // The barrel's centre lies half its length out (0.7 / 2 = 0.35), so its near end sits on the
    // launcher's pivot and it swings around the base.
    SceneObject& barrel = launcher.CreateChild("Barrel");
    barrel.SetLocalPosition({0.35f, 0, 0});
    WorldBox(barrel, {0.7f, 0.18f}, color);

    SceneObject& tracerObject = launcher.CreateChild("Tracer");
    // The tracer shows its points through the LineRenderer on its own object, so the two belong
    // together here.
    auto& line = tracerObject.AddComponent<host::LineRenderer>();
    line.width = 0.05f;
    // The preview keeps the launcher's hue but has a fixed alpha of 0.6, whatever alpha was passed
    // in.
    line.color = {color.r, color.g, color.b, 0.6f};
    return tracerObject.AddComponent<ProjectileTracer>();
}

void LegendLine(host::Scene& scene, const std::string& text, float canvasY, bool bold = false) {
    SceneObject& o = scene.CreateObject("Legend");
    o.SetPosition({host::kCanvasWidth / 2, canvasY, 0});
    auto& label = o.AddComponent<host::Label>();
    label.size = {460, 24};
    label.fontSize = 17;
    label.bold = bold;
    label.color = {0.15f, 0.15f, 0.2f, 1};
    label.text = text;
}

}  // namespace

SceneObject& BuildProjectile(host::Scene& scene) {
    // Created as a root object, so a shot does not turn with its launcher; the tests count shots
    // by this name among the roots.
    SceneObject& o = scene.CreateObject("Projectile");
    auto& body = o.AddComponent<host::Rigidbody2D>();
    // With mass 1 the firing impulse equals the launch speed: an impulse of 6 gives 6 m/s, the
    // speed the preview assumes. Another mass would part the two.
    body.mass = 1.0f;
    body.gravityScale = 1.0f;
    body.linearDamping = 0.0f;
    body.angularDamping = 0.0f;
    o.AddComponent<host::BoxCollider2D>().size = {kProjectileSize, kProjectileSize};
    WorldBox(o, {kProjectileSize, kProjectileSize}, {0.85f, 0.35f, 0.1f, 1});
    return o;
}

void BuildProjectileDemo(host::Scene& scene) {
    host::Engine& engine = host::Engine::Current();
    engine.cameraCenter = {0, 0};
    // A canvas 480 wide at 48 units per metre shows 10 m, so x runs from -5 to 5 around the
    // centre.
    engine.unitsPerMetre = 48.0f;

    // The box is 1 high and placed by its centre, so half a metre down puts its top edge exactly
    // on kGroundTop.
    SceneObject& ground = Placed(scene, "Ground", {0, kGroundTop - 0.5f, 0});
    ground.AddComponent<host::BoxCollider2D>().size = {10, 1};
    WorldBox(ground, {10, 1}, {0.45f, 0.6f, 0.35f, 1});

    SceneObject& spawnerObject = Placed(scene, "Spawner", kSpawnerPosition);
    auto& spawner = spawnerObject.AddComponent<Spawner>();
    spawner.pt = Launcher(spawnerObject, {0.2f, 0.4f, 0.85f, 1});
    spawner.projectilePrefab = BuildProjectile;

    SceneObject& calcObject = Placed(scene, "CalcSpawner", kCalcSpawnerPosition);
    // Faces left, into the scene, until the first aim that can be reached turns it.
    calcObject.SetRotation(180);
    auto& calc = calcObject.AddComponent<CalcSpawner>();
    calc.pt = Launcher(calcObject, {0.75f, 0.2f, 0.5f, 1});
    calc.projectilePrefab = BuildProjectile;

    // Line of sight: a rising line that the obstacle's path crosses, so the obstacle cuts it off
    // only while it passes the middle.
    SceneObject& spawnPoint = Placed(scene, "SpawnPoint", kSpawnPointPosition);
    WorldBox(spawnPoint, {0.3f, 0.3f}, {0.2f, 0.2f, 0.2f, 1});
    SceneObject& target = Placed(scene, "Target", kTargetPosition);
    // A trigger: seen by the sight line, passed through by projectiles.
    auto& targetCollider = target.AddComponent<host::BoxCollider2D>();
    targetCollider.size = {0.6f, 0.6f};
    targetCollider.isTrigger = true;
    WorldBox(target, {0.6f, 0.6f}, {0.9f, 0.75f, 0.1f, 1});

    // The sight line passes (0, 3.5), the obstacle's own height. The box spans y 2.7 to 4.3, so it
    // blocks the initial line while its centre is within about 1.45 of x 0, and is clear at both
    // ends.
    SceneObject& obstacle = Placed(scene, "Obstacle", kObstacleStart);
    obstacle.AddComponent<host::BoxCollider2D>().size = {0.5f, 1.6f};
    WorldBox(obstacle, {0.5f, 1.6f}, {0.4f, 0.4f, 0.45f, 1});
    // The start must keep a negative x: MoveBox shuttles between it and its mirror image (-3 to
    // 3), while a box starting at a positive x only trembles in place.
    obstacle.AddComponent<MoveBox>().box = obstacle;

    SceneObject& sight = scene.CreateObject("Sight Line");
    auto& sightLine = sight.AddComponent<host::LineRenderer>();
    sightLine.width = 0.06f;
    sightLine.color = {0.1f, 0.7f, 0.2f, 1};
    auto& los = sight.AddComponent<LineOfSight>();
    los.spawnPoint = spawnPoint;
    los.target = target;

    LegendLine(scene, "Projectile demo", 830, true);
    LegendLine(scene, "Hold to aim and preview, release to fire.", 804);
    LegendLine(scene, "Blue: speed grows with the pointer's distance.", 782);
    LegendLine(scene, "Pink: fixed speed 10, aims to hit the pointer.", 760);
    LegendLine(scene, "Green: sight line to the yellow target,", 738);
    LegendLine(scene, "which follows the pointer while held.", 716);
}

void RegisterProjectileDemo() {
    // Only stores the builder, so this has to run before the scene is loaded by name.
    host::Engine::RegisterScene(kSceneName, BuildProjectileDemo);
}

}  // namespace projectile_demo
