/*
 * Exercises random helpers that share one static generator, created by the first draw or replaced
 * by an explicit seed. The fixture drops that generator and resets the clock around each test,
 * because both are static and would carry over. The tests observe the generator from outside, by
 * comparing sequences drawn after equal seeds or tick counts and by capturing log lines. Enum
 * picks are held apart: they must follow the tick count and neither create nor advance the shared
 * generator.
 */
#include "utilities/Utils.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Log.hpp"

namespace Zintra {
// Drops the shared generator so each test starts as a fresh process would.
struct UtilsTestAccess {
    static void Reset() { Utils::random.reset(); }
};
}  // namespace Zintra

namespace {
enum class Spread { Low = -4, Middle = 3, High = 9 };
enum class Nothing {};
}  // namespace

// The values have gaps (-4, 3, 9), so a pick that returned an index or a number in between would
// fail the comparison with the full set.
template <>
struct Zintra::EnumValues<Spread> {
    static constexpr std::array values{Spread::Low, Spread::Middle, Spread::High};
};
template <>
struct Zintra::EnumValues<Nothing> {
    static constexpr std::array<Nothing, 0> values{};
};

namespace {
using Zintra::Utils;

class UtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Zintra::UtilsTestAccess::Reset();
        host::Clock::Reset();
    }
    void TearDown() override {
        Zintra::UtilsTestAccess::Reset();
        host::Clock::Reset();
    }

    // Draws from -1000 to 999, since the upper bound is excluded. Over 20 draws, two different
    // sequences are very unlikely to agree by chance.
    static std::vector<int32_t> DrawInts(int n) {
        std::vector<int32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(Utils::Random(-1000, 1000));
        return out;
    }
    static std::vector<float> DrawFloats(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) out.push_back(Utils::Random(-5.0f, 5.0f));
        return out;
    }
};

TEST_F(UtilsTest, FirstDrawOfEitherKindCreatesTheGeneratorWithOneLogLine) {
    const std::string line = "[2.5][Zintra] Initializing new Random generator...";
    host::Clock::SetTime(2.5f);
    {
        host::LogCapture log;
        Utils::Random(0, 10);
        Utils::Random(0.0f, 1.0f);
        Utils::Random(1, 5);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{line});
        EXPECT_EQ(log.Lines().front().level, host::LogLevel::Info);
    }
    // Dropping the generator again lets a float draw be the one that creates it; the block above
    // began with an integer draw.
    Zintra::UtilsTestAccess::Reset();
    {
        host::LogCapture log;
        Utils::Random(0.0f, 1.0f);
        Utils::Random(0, 10);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{line});
    }
}

TEST_F(UtilsTest, UnseededGeneratorFollowsTheTickCount) {
    // The tick count has to be set before the first draw, which creates the generator from it.
    // Without the reset below, the second batch would merely continue the first sequence.
    host::Clock::SetTickCount(123456);
    const auto first = DrawInts(20);
    Zintra::UtilsTestAccess::Reset();
    const auto second = DrawInts(20);
    EXPECT_EQ(first, second);
    Zintra::UtilsTestAccess::Reset();
    host::Clock::SetTickCount(654321);
    EXPECT_NE(DrawInts(20), first);
}

TEST_F(UtilsTest, RandomSeedLogsEveryCallAndRestartsTheSequence) {
    host::LogCapture log;
    host::Clock::SetTime(12.5f);
    Utils::RandomSeed(42);
    const auto ints = DrawInts(20);
    const auto floats = DrawFloats(20);
    Utils::RandomSeed(42);
    // Integers and floats come from the same generator, so they are drawn in the same order as
    // before; floats first would start from another state.
    EXPECT_EQ(DrawInts(20), ints);
    EXPECT_EQ(DrawFloats(20), floats);
    Utils::RandomSeed(-7);
    EXPECT_NE(DrawInts(20), ints);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "[12.5][Zintra] Initializing new Random generator with seed 42...",
                               "[12.5][Zintra] Initializing new Random generator with seed 42...",
                               "[12.5][Zintra] Initializing new Random generator with seed -7...",
                           }));
}

TEST_F(UtilsTest, IntegerDrawsStayInTheHalfOpenRange) {
    Utils::RandomSeed(1);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(Utils::Random(3, 4), 3);
        // Equal bounds leave the half-open range empty, yet the call returns the bound instead of
        // throwing.
        EXPECT_EQ(Utils::Random(5, 5), 5);
        const int32_t v = Utils::Random(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
        // This span is 4294967295, too large for int32_t, so computing it in signed 32-bit
        // arithmetic would overflow.
        const int32_t wide = Utils::Random(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(UtilsTest, IntegerMinAboveMaxThrowsWithoutDrawing) {
    Utils::RandomSeed(9);
    const auto expected = DrawInts(5);
    Utils::RandomSeed(9);
    // Both failing calls sit between the reseed and the draws. The sequence still matches, so the
    // throw comes before the generator advances.
    EXPECT_THROW(Utils::Random(5, 4), std::out_of_range);
    EXPECT_THROW(Utils::Random(INT_MAX, INT_MIN), std::out_of_range);
    EXPECT_EQ(DrawInts(5), expected);
}

TEST_F(UtilsTest, FloatDrawsStayInsideTheBoundsAndSpreadEvenly) {
    Utils::RandomSeed(3);
    std::array<int, 10> bins{};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        EXPECT_EQ(Utils::Random(2.0f, 2.0f), 2.0f);
        const float v = Utils::Random(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // A draw of 0.37 lands in bin 3. The upper bound may be returned, and 1.0 would give index
        // 10, so min keeps it in bin 9.
        ++bins[std::min(9, static_cast<int>(v * 10))];
        const float n = Utils::Random(-3.0f, -1.0f);
        ASSERT_GE(n, -3.0f);
        ASSERT_LE(n, -1.0f);
    }
    for (int b : bins) {
        // With 20000 draws a bin expects 2000, and the limits work out to 1800 and 2200, both
        // excluded.
        EXPECT_GT(b, draws / 10 * 9 / 10);
        EXPECT_LT(b, draws / 10 * 11 / 10);
    }
    // Reversed bounds are no error: every draw falls at or above min, which the clamp returns.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Utils::Random(5.0f, 1.0f), 5.0f);
}

TEST_F(UtilsTest, RandomEnumValueFollowsTheTickCountAlone) {
    host::LogCapture log;
    std::set<Spread> seen;
    for (uint32_t tick = 0; tick < 200; ++tick) {
        host::Clock::SetTickCount(tick);
        const Spread first = Utils::RandomEnumValue<Spread>();
        // Reseeds the shared generator differently at each tick (tick 3 gives seed 22) between two
        // picks. Equal picks show that the shared state has no influence.
        Utils::RandomSeed(static_cast<int32_t>(tick) * 7 + 1);
        EXPECT_EQ(Utils::RandomEnumValue<Spread>(), first) << "tick " << tick;
        seen.insert(first);
    }
    EXPECT_EQ(seen, (std::set<Spread>{Spread::Low, Spread::Middle, Spread::High}));
    EXPECT_EQ(log.CountStartingWith("[0][Zintra] Initializing new Random generator with seed"), 200u);
    EXPECT_EQ(log.Lines().size(), 200u) << "RandomEnumValue logs nothing";
}

TEST_F(UtilsTest, RandomEnumValueLeavesTheSharedGeneratorAlone) {
    Utils::RandomSeed(5);
    const auto expected = DrawInts(5);
    Utils::RandomSeed(5);
    Utils::RandomEnumValue<Spread>();
    EXPECT_EQ(DrawInts(5), expected);

    Zintra::UtilsTestAccess::Reset();
    Utils::RandomEnumValue<Spread>();
    // The capture starts after the pick. Had the pick created the generator, its log line would
    // have come too early to be captured and the list below would be empty.
    host::LogCapture log;
    Utils::Random(0, 1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"[0][Zintra] Initializing new Random generator..."})
        << "the shared generator was not created by RandomEnumValue";
}

TEST_F(UtilsTest, RandomEnumValueOfAnEmptyEnumerationThrows) {
    EXPECT_THROW(Utils::RandomEnumValue<Nothing>(), std::out_of_range);
}

}  // namespace
