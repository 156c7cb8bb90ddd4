#include "projectile_kit/Ballistics.hpp"

namespace Zintra::ballistics {

std::optional<float> LaunchAngle(host::Vec3 firing, host::Vec3 target, float speed, float g, bool highArc) {
    const float dx = target.x - firing.x;
    const float dy = target.y - firing.y;
    const float dz = target.z - firing.z;
    const float D = host::Vec3(dx, 0.0f, dz).Length();
    const float v = speed;
    const float w = v * v;
    const float disc = (w * v) * v - g * (w * (-2.0f * dy) + (D * D) * g);
    // NaN inputs make disc NaN; they are out of reach like a negative disc.
    if (!(disc >= 0.0f)) return std::nullopt;
    if (v == 0.0f) {
        // A shot with no speed only falls from the muzzle: it reaches the muzzle itself and, under
        // gravity, what lies straight down the way gravity pulls. (disc is never negative without
        // gravity, so the test above lets everything through.)
        const bool reached = D == 0.0f && (dy == 0.0f || (g != 0.0f && (dy < 0.0f) == (g < 0.0f)));
        if (!reached) return std::nullopt;
        return dy == 0.0f ? 0.0f : -std::atan2(dy, D);
    }
    if (D == 0.0f && !highArc) {
        // Straight above or below, or the muzzle itself: the low arc is the straight line. The
        // quotient below would be (w - root) / 0, where w - root is rounding noise of either sign
        // when dy is 0 (sqrt((w v) v) is not always exactly w), giving +/-90 instead of 0.
        return dy == 0.0f ? 0.0f : -std::atan2(dy, D);
    }
    const float root = std::sqrt(disc);
    const float num = highArc ? w + root : w - root;
    const float q = num / (D * g);
    if (std::isnan(q) || g == 0.0f) {
        const float straight = -std::atan2(dy, D);
        if (std::isnan(straight)) return std::nullopt;
        return straight;
    }
    return std::atan(q);
}

host::Vec3 Direction(host::Vec3 from, host::Vec3 to) {
    const host::Vec3 d = to - from;
    const float length = d.Length();
    if (length <= 0.00001f) return {0.0f, 0.0f, 0.0f};
    return d / length;
}

}  // namespace Zintra::ballistics
