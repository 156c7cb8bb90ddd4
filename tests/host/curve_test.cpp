// AnimationCurve: Hermite segments between keys, clamping outside them, and the degenerate curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/Curve.hpp"

namespace {

using host::AnimationCurve;
using host::Keyframe;

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // With flat tangents the curve from 0 to 1 is 3s² - 2s³. Time 0.125 of 0.5 gives s = 0.25, so
    // 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve fade = AnimationCurve::EaseInOut(0, 0, 0.5f, 1);
    const AnimationCurve three{{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 1, 0, 0}};
    // Keys are written time, value, in-tangent, out-tangent. At s = 0.5 an out-tangent of 2 adds
    // 0.125 * 2 = 0.25 and an in-tangent of 4 adds -0.5. Tangents are slopes per unit of time, so
    // a slope of 1 over a segment 2 long also adds 0.25.
    const std::vector<Case> cases = {
        {"first key exactly", three, 0, 0},
        {"middle key exactly", three, 1, 2},
        {"last key exactly", three, 3, 1},
        {"before the first key", three, -5, 0},
        {"after the last key", three, 10, 1},
        {"flat tangents: midpoint is the mean", fade, 0.25f, 0.5f},
        // s = 0.5: h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125.
        {"flat tangents: quarter", fade, 0.125f, 0.15625f},
        {"out-tangent bends the midpoint", AnimationCurve{{0, 0, 0, 2}, {1, 0, 0, 0}}, 0.5f, 0.25f},
        {"in-tangent bends the midpoint", AnimationCurve{{0, 0, 0, 0}, {1, 0, 4, 0}}, 0.5f, -0.5f},
        {"segment length scales the tangents", AnimationCurve{{0, 0, 0, 1}, {2, 0, 0, 0}}, 1, 0.25f},
        {"second segment of three keys", three, 2, 1.5f},
        {"linear is straight", AnimationCurve::Linear(1, 10, 3, 20), 1.5f, 12.5f},
        {"infinite tangent steps", AnimationCurve{{0, 3, 0, inf}, {1, 7, 0, 0}}, 0.9f, 3},
        {"single key everywhere", AnimationCurve{{2, 5, 1, 1}}, -1, 5},
        {"NaN time gives the first value", three, std::nanf(""), 0},
        {"no keys give 0", AnimationCurve{}, 0.3f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
    }
}

TEST(AnimationCurveTest, KeysAreReadByIndexAndAddedInTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.Length(), 0);
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // The returned index is where the key landed, so an earlier time goes to the front and shifts
    // the keys already there.
    EXPECT_EQ(c.AddKey(0, 5), 0);
    EXPECT_EQ(c.AddKey(2, 7), 2);
    EXPECT_EQ(c.AddKey(1, 11), 2) << "after a key of the same time";
    ASSERT_EQ(c.Length(), 4);
    EXPECT_EQ(c.Key(3).time, 2);
    EXPECT_EQ(c.Key(c.Length() - 1).value, 7);
    EXPECT_EQ(c.Key(2).value, 11);
    // Indexes just outside both ends, -1 and the length 4, yield a zeroed key.
    for (int bad : {-1, 4}) {
        const Keyframe k = c.Key(bad);
        EXPECT_EQ(k.time, 0);
        EXPECT_EQ(k.value, 0);
    }
    // Two keys at time 1: the value jumps there.
    EXPECT_NEAR(c.Evaluate(1.0f), 11, 1e-5f);
    // Just before the jump the first of the two keys still rules. The tolerance is wide because
    // the sample lies short of it: even a straight climb from 5 to 10 would be 0.005 low here.
    EXPECT_NEAR(c.Evaluate(0.999f), 10, 1e-2f);
}

}  // namespace
