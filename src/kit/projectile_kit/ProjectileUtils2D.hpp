#pragma once
// Ballistics in the x-y plane under the 2D physics engine's gravity: the firing angle that passes
// through a target, the points a shot will pass, line of sight by name, and directions.
#include <vector>

#include "host/Math.hpp"
#include "host/Scene.hpp"

namespace Zintra {

class ProjectileUtils2D {
  public:
    /// Angle in degrees, counter-clockwise from +x, at which a shot at `speed` from `firingPosition`
    /// passes through `targetPosition`: the low arc, or the high one when `lobbed`. Out of reach:
    /// `solution` 0 and false. `solution` is always written.
    static bool CalculateProjectileFiringSolution(float& solution, host::Vec3 firingPosition,
                                                  host::Vec3 targetPosition, float speed,
                                                  bool lobbed = false);

    /// The positions a shot leaving `startPositionandRotation` along its right axis at `speed` passes,
    /// one per fixed physics step for `maxTime` seconds (explicit Euler steps, gravity read once).
    /// Empty for a maximum time of 0 or less.
    static std::vector<host::Vec3> TraceProjectile(float speed,
                                                   const host::SceneObject& startPositionandRotation,
                                                   float maxTime);

    /// True when the first collider on a ray from `origin` towards `target` belongs to an object named
    /// like `target` (any object of that name counts); `hitLoc` is then the hit point, otherwise the
    /// origin's x and y.
    static bool LOS(const host::SceneObject& origin, const host::SceneObject& target, host::Vec2& hitLoc);

    /// Unit vector from `myPosition` towards `targetPosition`; zero for (nearly) equal points.
    static host::Vec3 Direction(host::Vec3 myPosition, host::Vec3 targetPosition);
};

}  // namespace Zintra
