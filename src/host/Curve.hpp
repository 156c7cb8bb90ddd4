#pragma once
// A curve of keyed values over time, evaluated by cubic Hermite interpolation between neighbouring
// keys (used for the shape of a fade).
#include <initializer_list>
#include <vector>

namespace host {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    /// Slopes (value per second) arriving at and leaving the key. An infinite slope holds the
    /// previous key's value up to the next key (a step).
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// Keys are expected in ascending time order (AddKey keeps them so).
///
/// Evaluate(t): no keys gives 0; at or before the first key's time, the first value; at or after the
/// last key's time, the last value; otherwise the Hermite segment of the two keys around t, built
/// from the left key's out-tangent and the right key's in-tangent. A NaN time gives the first value.
class AnimationCurve {
  public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> k) : keys(k) {}

    int Length() const { return static_cast<int>(keys.size()); }
    /// The key at `i`; a zero key for an index out of range.
    Keyframe Key(int i) const;
    /// Inserts the key after any keys of the same or earlier time and returns its index.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    float Evaluate(float t) const;

    /// A straight line from (t0, v0) to (t1, v1), flat outside; equal times give a step at t0.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// An S-shaped ease from (t0, v0) to (t1, v1): both keys have flat tangents.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace host
