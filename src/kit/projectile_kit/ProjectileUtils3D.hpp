#pragma once
// Ballistics in space under the 3D physics engine's gravity: the pitch that passes through a target,
// the points a shot will pass, line of sight by name, and directions.
#include <vector>

#include "host/Math.hpp"
#include "host/Scene.hpp"

namespace Zintra {

class ProjectileUtils3D {
  public:
    /// Pitch in degrees of the low arc from `firingPosition` through `targetPosition` at `speed`:
    /// negative for an upward shot. Out of reach: logs the warning "Muzzle Velocity too slow. Firing
    /// Solution can't be calculated." and returns -45 (which a caller cannot tell from a real -45).
    static float CalculateProjectileFiringSolution(host::Vec3 firingPosition, host::Vec3 targetPosition,
                                                   float speed);

    /// The positions a shot leaving `argStartPositionandRotation` along its forward axis at
    /// `argMuzzleVelocity` passes, one per fixed physics step for `argMaxTime` seconds (explicit Euler
    /// steps, gravity read at every step). Empty for a maximum time of 0 or less.
    static std::vector<host::Vec3> TraceProjectile(float argMuzzleVelocity,
                                                   const host::SceneObject& argStartPositionandRotation,
                                                   float argMaxTime);

    /// True when the first collider on a ray from `me` towards `target` belongs to an object named like
    /// `target`; `hitLoc` is then the hit point, otherwise the position of `me`.
    static bool LOS(const host::SceneObject& me, const host::SceneObject& target, host::Vec3& hitLoc);

    /// Unit vector from `myPosition` towards `targetPosition`; zero for (nearly) equal points.
    static host::Vec3 Direction(host::Vec3 myPosition, host::Vec3 targetPosition);
};

}  // namespace Zintra
