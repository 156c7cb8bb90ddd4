#pragma once
// The arithmetic shared by the 2D and 3D projectile utilities, with gravity passed in, so the numbers
// can be checked without a physics world.
#include <cmath>
#include <optional>
#include <vector>

#include "host/Math.hpp"

namespace Zintra::ballistics {

/// The raw launch angle `a` in radians through `target` from `firing` at `speed`, under vertical
/// gravity `g` (negative pointing down): the arc tangent of (v^2 -/+ root) / (D g), evaluated in
/// single precision in a fixed order so results do not depend on the compiler. For normal gravity `a`
/// is minus the elevation. Empty when the target is out of reach, or when any input is not a number.
///
/// The low arc to a target straight above or below, or at the firing position itself (D = 0), and
/// every shot when `g` is 0 (no gravity, so no arc), go along the straight line to the target:
/// `a` = -atan2(dy, D), which is 0 for the firing position itself. A speed of 0 reaches only the
/// firing position and, under gravity, the points straight down the way it pulls; anything else is
/// out of reach.
std::optional<float> LaunchAngle(host::Vec3 firing, host::Vec3 target, float speed, float g, bool highArc);

/// Explicit Euler samples of a shot from `position` with `velocity`: the start position, then one
/// point per step of `dt` while the elapsed time stays below `maxTime`; each step moves by the
/// velocity from before that step's gravity. `gravity()` is called once per step (callers that want
/// one reading capture it). Empty when `maxTime` is 0 or less or not finite, or when `dt` is not a
/// positive finite number (the list would never end).
template <class Gravity>
std::vector<host::Vec3> EulerTrace(host::Vec3 position, host::Vec3 velocity, float maxTime, float dt,
                                   Gravity&& gravity) {
    std::vector<host::Vec3> points;
    if (!(maxTime > 0.0f) || !std::isfinite(maxTime) || !(dt > 0.0f) || !std::isfinite(dt)) return points;
    float elapsed = 0.0f;
    do {
        points.push_back(position);
        elapsed = elapsed + dt;
        position = position + velocity * dt;
        velocity = velocity + gravity() * dt;
    } while (elapsed < maxTime);
    return points;
}

/// Unit vector from `from` to `to`; the zero vector when they are 0.00001 apart or closer.
host::Vec3 Direction(host::Vec3 from, host::Vec3 to);

}  // namespace Zintra::ballistics
