/*
 * Connects the shared ballistics arithmetic to the 2D physics world. It supplies gravity and the
 * fixed time step, turns the raw angle into a rotation about z, and decides visibility by the name
 * of the first object a ray hits.
 */
#include "projectile_kit/ProjectileUtils2D.hpp"

#include <limits>

#include "host/Clock.hpp"
#include "host/Physics2D.hpp"
#include "projectile_kit/Ballistics.hpp"

namespace Zintra {

bool ProjectileUtils2D::CalculateProjectileFiringSolution(float& solution, host::Vec3 firingPosition,
                                                          host::Vec3 targetPosition, float speed,
                                                          bool lobbed) {
    const auto a =
        ballistics::LaunchAngle(firingPosition, targetPosition, speed, host::Physics2D::Gravity().y, lobbed);
    if (!a) {
        solution = 0.0f;
        return false;
    }
    const float dx = targetPosition.x - firingPosition.x;
    // The raw angle is measured against an unsigned horizontal distance and is negative for an
    // upward shot under normal gravity, so the side has to be restored here. A raw -30 degrees
    // becomes 30 for a target on the right and -30 + 180 = 150 for one on the left.
    solution = dx < 0.0f ? *a * host::kRadToDeg + 180.0f : *a * -host::kRadToDeg;
    return true;
}

std::vector<host::Vec3> ProjectileUtils2D::TraceProjectile(float speed,
                                                           const host::SceneObject& startPositionandRotation,
                                                           float maxTime) {
    const host::Vec2 g2 = host::Physics2D::Gravity();
    const host::Vec3 gravity(g2.x, g2.y, 0.0f);
    return ballistics::EulerTrace(startPositionandRotation.Position(),
                                  startPositionandRotation.Right() * speed, maxTime,
                                  host::Clock::FixedDeltaTime(), [&] { return gravity; });
}

bool ProjectileUtils2D::LOS(const host::SceneObject& origin, const host::SceneObject& target,
                            host::Vec2& hitLoc) {
    const host::Vec3 from = origin.Position();
    // Written before any return, so a failed test still leaves the origin in hitLoc.
    hitLoc = from.XY();
    const host::Vec3 direction = Direction(from, target.Position());
    // The ray has no length limit, so it can also hit objects beyond the target's position.
    const host::RaycastHit2D hit = host::Physics2D::Raycast(
        from.XY(), direction.XY(), std::numeric_limits<float>::infinity(), host::kDefaultRaycastLayers);
    if (!hit) return false;
    const host::SceneObject* hitObject = hit.object.Get();
    if (!hitObject || hitObject->Name() != target.Name()) return false;
    hitLoc = hit.point;
    return true;
}

host::Vec3 ProjectileUtils2D::Direction(host::Vec3 myPosition, host::Vec3 targetPosition) {
    return ballistics::Direction(myPosition, targetPosition);
}

}  // namespace Zintra
