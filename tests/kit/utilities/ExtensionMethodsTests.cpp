/*
 * Checks the text, remapping, rotation and angle helpers of ExtensionMethods, largely against
 * tables of inputs and results. The small types at the top give class names from varied places:
 * through a base reference, nested, templated, in an unnamed namespace and global. The debug texts
 * depend on the host clock, so their tests use a fixture that resets it, while the others use
 * plain TEST. Remap is compared for exact equality, which makes the order and rounding of its
 * arithmetic part of what is tested.
 */
#include "utilities/ExtensionMethods.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "host/Clock.hpp"

namespace Zintra::Testing {
// The virtual destructor makes the class polymorphic, which C++ needs to find the run-time class
// through a base reference.
class Component {
  public:
    virtual ~Component() = default;
};

// Calls the helper from two named methods, so that PlayAudio and Init can be expected in the text
// as the callers.
class AudioManager : public Component {
  public:
    std::string PlayAudio() const { return ExtensionMethods::DebugClassName(*this); }
    std::string Init() const { return ExtensionMethods::DebugClassName(*this, "Demo"); }
};

struct Outer {
    struct Inner {};
};

template <class T>
struct Holder {
    struct Inner {};
};
}  // namespace Zintra::Testing

namespace {
// Its full name has an unnamed-namespace part that the bare name must not show.
struct Hidden {};
}  // namespace

struct GlobalThing {};

namespace {

// Resets the clock on both sides, so a test starts at time 0 and leaves no set time behind.
class ExtensionMethodsTest : public ::testing::Test {
  protected:
    void SetUp() override { host::Clock::Reset(); }
    void TearDown() override { host::Clock::Reset(); }
};

TEST(TimeTextTest, GeneralFormatWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Plain notation covers decimal exponents -4 to 6, so 9999999 stays plain while 1e7 and
    // 0.00001234 switch to an exponent of at least two digits. Negative zero loses its sign, and
    // 1234567.8 is rounded to seven digits as 1234568.
    const std::vector<Case> cases = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {12.5f, "12.5"},
        {3.25f, "3.25"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.8f, "1234568"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {3.4e38f, "3.4E+38"},
        {0.0001f, "0.0001"},
        {0.0001234f, "0.0001234"},
        {0.00001234f, "1.234E-05"},
        // Rounding to 7 digits carries into the next power of ten, which decides the notation.
        {0.000099999999f, "0.0001"},
        {1e-30f, "1E-30"},
        {-3.25f, "-3.25"},
        {-1234567.8f, "-1234568"},
        {-1e7f, "-1E+07"},
        {-0.00001234f, "-1.234E-05"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionMethods::TimeText(c.value), c.text) << "value " << c.value;
    }
}

// Changes just the decimal point; grouping keeps the standard default of none, so "1234568" gets
// no separators.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(TimeTextTest, UsesTheDecimalSeparatorOfTheGlobalLocale) {
    // The locale takes ownership of the facet made with new. The texts are made first and compared
    // once the previous locale is back, so the comma is not in force while results are reported.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string fraction = ExtensionMethods::TimeText(12.5f);
    const std::string exponent = ExtensionMethods::TimeText(0.00001234f);
    const std::string whole = ExtensionMethods::TimeText(1234567.8f);
    std::locale::global(previous);
    EXPECT_EQ(fraction, "12,5");
    EXPECT_EQ(exponent, "1,234E-05");
    EXPECT_EQ(whole, "1234568");
}

TEST_F(ExtensionMethodsTest, DebugTimeWrapsTheFrameTime) {
    EXPECT_EQ(ExtensionMethods::DebugTime(), "[0]");
    host::Clock::SetTime(12.5f);
    EXPECT_EQ(ExtensionMethods::DebugTime(), "[12.5]");
    host::Clock::SetTime(1e7f);
    EXPECT_EQ(ExtensionMethods::DebugTime(), "[1E+07]");
}

TEST_F(ExtensionMethodsTest, DebugClassNameNamesTheRunTimeClassAndTheCallingOperation) {
    host::Clock::SetTime(3.25f);
    const Zintra::Testing::AudioManager manager;
    // The text ends in a space, so a message can follow directly.
    EXPECT_EQ(manager.PlayAudio(), "[3.25] [AudioManager.PlayAudio] ");
    EXPECT_EQ(manager.Init(), "[3.25] [Demo.AudioManager.Init] ");

    // Called here through the base class: the class still comes from the object, the name from here.
    const Zintra::Testing::Component& component = manager;
    // TestBody is the method that googletest generates from a TEST_F block, so it is the caller
    // here.
    EXPECT_EQ(ExtensionMethods::DebugClassName(component), "[3.25] [AudioManager.TestBody] ");
    const std::string prepend = "Scene";
    EXPECT_EQ(ExtensionMethods::DebugClassName(component, prepend), "[3.25] [Scene.AudioManager.TestBody] ");
}

TEST(ClassNameTest, BareNameOfTheRunTimeClass) {
    struct Local {};
    const Zintra::Testing::AudioManager manager;
    const Zintra::Testing::Component& component = manager;
    EXPECT_EQ(ExtensionMethods::ClassName(manager), "AudioManager");
    EXPECT_EQ(ExtensionMethods::ClassName(component), "AudioManager");
    EXPECT_EQ(ExtensionMethods::ClassName(Zintra::Testing::Component{}), "Component");
    EXPECT_EQ(ExtensionMethods::ClassName(Zintra::Testing::Outer::Inner{}), "Inner");
    EXPECT_EQ(ExtensionMethods::ClassName(Zintra::Testing::Holder<Zintra::Testing::Outer>{}), "Holder");
    // The template argument, with brackets and colons of its own, sits in the middle of this name,
    // so cutting at the first bracket would lose Inner.
    EXPECT_EQ(ExtensionMethods::ClassName(Zintra::Testing::Holder<std::vector<int>>::Inner{}), "Inner");
    EXPECT_EQ(ExtensionMethods::ClassName(Hidden{}), "Hidden");
    EXPECT_EQ(ExtensionMethods::ClassName(GlobalThing{}), "GlobalThing");
    EXPECT_EQ(ExtensionMethods::ClassName(Local{}), "Local");
}

TEST(RemapTest, MapsClampsAndKeepsTheStatedOrder) {
    struct Case {
        float value, start, end, newStart, newEnd;
        bool clamp;
        float expected;
    };
    // The value's share of the old range is scaled to the new one: 5 in 10..0 gives (5 - 10) / (0
    // - 10) = 0.5, hence 50. For -5 with the new range 100..0 the raw result 150 is not below 100
    // but is above 0, so it becomes 0.
    const std::vector<Case> cases = {
        {5, 0, 10, 0, 100, false, 50},
        {5, 0, 10, 0, 100, true, 50},
        {15, 0, 10, 0, 100, true, 100},
        {-5, 0, 10, 0, 100, true, 0},
        {15, 0, 10, 0, 100, false, 150},
        {-5, 0, 10, 0, 100, false, -50},
        {5, 10, 0, 0, 100, true, 50},
        // A new range given high to low: the lower test wins, so results stick to its ends.
        {5, 0, 10, 100, 0, true, 100},
        {9, 0, 10, 100, 0, true, 100},
        {-5, 0, 10, 100, 0, true, 0},
        {5, 0, 10, 100, 0, false, 50},
        // Each step rounded to single precision: dividing last, or working in double, gives 0x1.7e4b18p-6.
        {0.007f, 0, 3, 0, 10, false, 0x1.7e4b1ap-6f},
        // Multiply and add kept apart: a fused multiply-add, or double, gives 0x1.111112p+0.
        {0.02f, 0, 3, 1, 11, false, 0x1.11111p+0f},
    };
    for (const auto& c : cases) {
        // Exact equality is needed, since the last two rows differ from the results of another
        // order by one unit in the last place.
        EXPECT_EQ(ExtensionMethods::Remap(c.value, c.start, c.end, c.newStart, c.newEnd, c.clamp), c.expected)
            << c.value << " from [" << c.start << ", " << c.end << "] to [" << c.newStart << ", " << c.newEnd
            << "] clamp " << c.clamp;
    }
    EXPECT_EQ(ExtensionMethods::Remap(15.0f, 0, 10, 0, 100), 100.0f) << "clamping is the default";
}

TEST(RemapTest, IntegerValueMatchesTheFloatOverload) {
    for (int32_t value : {-5, 0, 3, 5, 10, 15, 1000}) {
        for (bool clamp : {false, true}) {
            EXPECT_EQ(ExtensionMethods::Remap(value, 0, 10, 0, 100, clamp),
                      ExtensionMethods::Remap(static_cast<float>(value), 0, 10, 0, 100, clamp))
                << value;
            // Sevenths do not come out even and the new range falls from 100 to 3, so rounding and
            // clamp order are compared as well.
            EXPECT_EQ(ExtensionMethods::Remap(value, 0, 7, 100, 3, clamp),
                      ExtensionMethods::Remap(static_cast<float>(value), 0, 7, 100, 3, clamp))
                << value;
        }
    }
    // An integer 15 picks the integer overload, whose default argument is separate from the float
    // one's.
    EXPECT_EQ(ExtensionMethods::Remap(15, 0, 10, 0, 100), 100.0f) << "clamping is the default";
}

TEST(RemapTest, EmptyOriginalRangeGivesInfinityOrNaN) {
    // 0 / 0 is NaN, which no clamp test catches; a nonzero value over 0 is infinite and clamps.
    EXPECT_TRUE(std::isnan(ExtensionMethods::Remap(2.0f, 2, 2, 0, 100, true)));
    EXPECT_TRUE(std::isnan(ExtensionMethods::Remap(2, 2, 2, 0, 100, false)));
    // (0 - 2) / 0 is minus infinity and clamps to the lower end; in the last row (5 - 2) / 0 is
    // plus infinity and clamps to 100.
    EXPECT_EQ(ExtensionMethods::Remap(0.0f, 2, 2, 0, 100, true), 0.0f);
    EXPECT_EQ(ExtensionMethods::Remap(5.0f, 2, 2, 0, 100, false), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ExtensionMethods::Remap(5.0f, 2, 2, 0, 100, true), 100.0f);
}

TEST(RotateTest, QuarterTurnsAreCounterClockwise) {
    struct Case {
        host::Vec2 v;
        float degrees;
        host::Vec2 expected;
    };
    const std::vector<Case> cases = {
        {{1, 0}, 90, {0, 1}},    {{1, 0}, -90, {0, -1}}, {{0, 1}, 90, {-1, 0}},
        {{2, 3}, 180, {-2, -3}}, {{2, 3}, 0, {2, 3}},    {{1, 0}, 45, {0.70710677f, 0.70710677f}},
    };
    for (const auto& c : cases) {
        const host::Vec2 r = ExtensionMethods::Rotate(c.v, c.degrees);
        // Sine and cosine are rounded, so a quarter turn may leave a tiny remainder where the
        // table says 0.
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f) << c.degrees;
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f) << c.degrees;
    }
}

TEST(NormalizeDegTest, OneStepOf360IntoTheWindow) {
    struct Case {
        float f, max, expected;
    };
    // Whole turns drop out first, then one step of 360 brings the rest between max - 360 and max:
    // 725 becomes 5, and 190 with max 180 becomes -170. Both -180 and 180 stay as they are, but
    // 360 with max 360 is a whole turn and gives 0.
    const std::vector<Case> cases = {
        {190, 180, -170},
        {-190, 180, 170},
        {540, 180, 180},
        {-180, 180, -180},
        {180, 180, 180},
        {725, 360, 5},
        {-10, 360, 350},
        {360, 360, 0},
        {45, 180, 45},
        {-725, 180, -5},
        // With max outside 0..360 one step does not always reach the window [360, 720].
        {10, 720, 370},
        {-350, 720, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionMethods::NormalizeDeg(c.f, c.max), c.expected) << c.f << " max " << c.max;
    }
    EXPECT_EQ(ExtensionMethods::NormalizeDeg(190), -170.0f) << "the default max is 180";
}

}  // namespace
