/*
 * Evaluates keyed curves and builds two common shapes. AddKey keeps the keys in time order by
 * inserting after equal times, and Evaluate finds the pair of keys around a time and blends their
 * values and slopes. Linear and EaseInOut only choose tangents for that same blend.
 */
#include "host/Curve.hpp"

#include <algorithm>
#include <cmath>

namespace host {

Keyframe AnimationCurve::Key(int i) const {
    if (i < 0 || i >= Length()) return {};
    return keys[static_cast<std::size_t>(i)];
}

int AnimationCurve::AddKey(Keyframe key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keys.insert(it, key);
    return static_cast<int>(it - keys.begin());
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    const Keyframe& first = keys.front();
    const Keyframe& last = keys.back();
    if (std::isnan(t) || t <= first.time) return first.value;
    if (t >= last.time) return last.value;
    // Few keys in practice: a linear scan also gives a defined answer for keys out of order.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Keyframe& a = keys[i];
        const Keyframe& b = keys[i + 1];
        // A pair that passes has b.time > a.time, so the division by `dt` below is never by zero;
        // keys at equal times are stepped over.
        if (!(t >= a.time && t < b.time)) continue;
        const float dt = b.time - a.time;
        // Must come before the blend, where an infinite slope times a zero weight would give NaN.
        if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
        const float s = (t - a.time) / dt;
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float h00 = 2 * s3 - 3 * s2 + 1;
        const float h10 = s3 - 2 * s2 + s;
        const float h01 = -2 * s3 + 3 * s2;
        const float h11 = s3 - s2;
        // For EaseInOut(0, 0, 1, 1) at 0.25, h01 is 0.15625 and so is the result.
        return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
    }
    return last.value;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float dt = t1 - t0;
    const float slope = dt != 0.0f ? (v1 - v0) / dt : 0.0f;
    return {Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return {Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}};
}

}  // namespace host
