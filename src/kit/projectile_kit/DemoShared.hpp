#pragma once
// What the projectile demo components share: the mouse's world position and the firing routine.
#include "host/Math.hpp"
#include "host/Scene.hpp"

namespace projectile_demo {

/// The pointer's position converted to world coordinates by the main camera, with z 0.
host::Vec3 MouseWorldPosition();

/// Fires a copy of `projectilePrefab` from `spawner`: placed by the template's local placement
/// relative to the spawner, then detached keeping its world placement and given back the template's
/// local scale; an impulse of its right axis times `muzzleVelocity` and a torque of 10 (as a force)
/// go to its 2D body, and it is destroyed 4 seconds later. An empty template fires nothing; a copy
/// without a body flies nowhere but is still destroyed. Returns the copy, or nullptr.
host::SceneObject* FireProjectile(host::SceneObject& spawner, const host::Template& projectilePrefab,
                                  float muzzleVelocity);

}  // namespace projectile_demo
