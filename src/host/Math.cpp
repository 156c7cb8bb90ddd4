#include "host/Math.hpp"

namespace host {

Quat Quat::AxisAngle(Vec3 axis, float degrees) {
    const float len = axis.Length();
    if (len <= 0.0f) return {};
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half) / len;
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz.
    return AxisAngle({0, 1, 0}, yDeg) * AxisAngle({1, 0, 0}, xDeg) * AxisAngle({0, 0, 1}, zDeg);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::Rotate(Vec3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

float Quat::ZDegrees() const {
    const Vec3 r = Rotate({1, 0, 0});
    return std::atan2(r.y, r.x) * kRadToDeg;
}

}  // namespace host
