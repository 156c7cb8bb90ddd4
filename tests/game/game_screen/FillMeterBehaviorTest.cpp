// The progress bar's mapping from value to fill, and its refresh through the host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game_screen/FillMeterBehavior.hpp"
#include "host/Engine.hpp"
#include "host/Widgets.hpp"

namespace {

// One row of the table: a float value, whole-number bounds, and the fill expected between 0 and 1.
struct FillCase {
    float current;
    int32_t min, max;
    float expected;
};

TEST(FillMeterBehavior, FractionIsLinearAndClamped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fill is (current - min) / (max - min), so 15 in 10..20 gives 5 / 10 = 0.5. Equal bounds
    // would divide by zero and must give 0, as must NaN. Reversed bounds still work: 3 in 20..0
    // gives -17 / -20 = 0.85.
    const FillCase cases[] = {
        {0, 0, 20, 0.0f},   {5, 0, 20, 0.25f},  {20, 0, 20, 1.0f}, {25, 0, 20, 1.0f}, {-3, 0, 20, 0.0f},
        {15, 10, 20, 0.5f}, {9, 10, 20, 0.0f},  {0, 0, 0, 0.0f},   {5, 5, 5, 0.0f},   {nan, 0, 20, 0.0f},
        {1, 0, 1, 1.0f},    {-5, -10, 0, 0.5f}, {3, 20, 0, 0.85f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(FillMeterBehavior::Fraction(c.current, c.min, c.max), c.expected)
            << c.current << " in " << c.min << ".." << c.max;
}

TEST(FillMeterBehavior, BarFollowsTheValueAtEachRefresh) {
    host::Engine engine;
    auto& o = engine.PersistentScene().CreateObject("Meter");
    auto& bar = o.AddComponent<host::Image>();
    auto& meter = o.AddComponent<FillMeterBehavior>();
    meter.SetFillBar(bar);
    EXPECT_EQ(meter.MaxValue(), 1);
    EXPECT_EQ(meter.MinValue(), 0);
    EXPECT_EQ(meter.CurrentValue(), 0.0f);

    meter.SetMaxValue(20);
    meter.SetCurrentValue(5);
    EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f) << "setting a property only stores it";
    // The frame carries the stored values to the bar: 5 in 0..20 becomes 0.25.
    engine.Frame({}, 0.02f);
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.25f);
    meter.SetCurrentValue(20);
    engine.Frame({}, 0.02f);
    EXPECT_FLOAT_EQ(bar.fillAmount, 1.0f);
}

}  // namespace
