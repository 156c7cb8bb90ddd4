#pragma once
// The projectile demo scene: two launchers with their previews over a ground, and a sight line with a
// moving obstacle, all driven by the pointer. The components are the library's; the scene is the demo
// app's, and its tests load the very scene it shows.
#include <string>

#include "host/Math.hpp"
#include "host/Scene.hpp"

namespace projectile_demo {

inline const std::string kSceneName = "Projectile Demo";

/// Where things stand, in metres (the camera shows x -5 ... 5, y -8.9 ... 8.9).
inline constexpr float kGroundTop = -6.5f;
inline constexpr float kProjectileSize = 0.3f;
inline constexpr host::Vec3 kSpawnerPosition{-4, -5.8f, 0};
inline constexpr host::Vec3 kCalcSpawnerPosition{4, -5.8f, 0};
inline constexpr host::Vec3 kSpawnPointPosition{-3, 1.5f, 0};
inline constexpr host::Vec3 kTargetPosition{3, 5.5f, 0};
/// The obstacle shuttles from here to x 3 and back, crossing the sight line near x 0.
inline constexpr host::Vec3 kObstacleStart{-3, 3.5f, 0};

/// The projectile template: a small box of mass 1 under full gravity with no drag, so its flight is
/// the one the tracers preview.
host::SceneObject& BuildProjectile(host::Scene& scene);

/// Fills `scene` with the demo (and sets the camera): objects "Ground", "Spawner" and "CalcSpawner"
/// (each with a child "Tracer"), "SpawnPoint", "Target", "Obstacle", "Sight Line" and the legend.
void BuildProjectileDemo(host::Scene& scene);

/// Registers the demo under kSceneName.
void RegisterProjectileDemo();

}  // namespace projectile_demo
