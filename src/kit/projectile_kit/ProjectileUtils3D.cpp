/*
 * The 3D counterpart of the 2D utilities: the same arithmetic and name test, but with 3D gravity,
 * the forward axis as launch direction and the low arc as the fixed choice.
 */
#include "projectile_kit/ProjectileUtils3D.hpp"

#include <limits>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Physics3D.hpp"
#include "projectile_kit/Ballistics.hpp"

namespace Zintra {

float ProjectileUtils3D::CalculateProjectileFiringSolution(host::Vec3 firingPosition,
                                                           host::Vec3 targetPosition, float speed) {
    const auto a =
        ballistics::LaunchAngle(firingPosition, targetPosition, speed, host::Physics3D::Gravity().y, false);
    if (!a) {
        host::Log::Warning("Muzzle Velocity too slow. Firing Solution can't be calculated.");
        return -45.0f;
    }
    // The raw sign is kept, so upward is negative. With speed 10, gravity -10 and a level target
    // 10 away, the root is 0 and the quotient is 100 / (10 * -10) = -1, which gives -45: a real
    // solution at the limit of reach.
    return *a * host::kRadToDeg;
}

std::vector<host::Vec3> ProjectileUtils3D::TraceProjectile(
    float argMuzzleVelocity, const host::SceneObject& argStartPositionandRotation, float argMaxTime) {
    // The whole gravity vector bends the trace, whereas the firing angle above uses just its y
    // component.
    return ballistics::EulerTrace(argStartPositionandRotation.Position(),
                                  argStartPositionandRotation.Forward() * argMuzzleVelocity, argMaxTime,
                                  host::Clock::FixedDeltaTime(), [] { return host::Physics3D::Gravity(); });
}

bool ProjectileUtils3D::LOS(const host::SceneObject& me, const host::SceneObject& target,
                            host::Vec3& hitLoc) {
    const host::Vec3 from = me.Position();
    // Set first, so both failure returns below leave the start position in hitLoc.
    hitLoc = from;
    const host::Vec3 direction = Direction(from, target.Position());
    const host::RaycastHit3D hit = host::Physics3D::Raycast(
        from, direction, std::numeric_limits<float>::infinity(), host::kDefaultRaycastLayers);
    if (!hit) return false;
    const host::SceneObject* hitObject = hit.object.Get();
    if (!hitObject || hitObject->Name() != target.Name()) return false;
    hitLoc = hit.point;
    return true;
}

host::Vec3 ProjectileUtils3D::Direction(host::Vec3 myPosition, host::Vec3 targetPosition) {
    return ballistics::Direction(myPosition, targetPosition);
}

}  // namespace Zintra
