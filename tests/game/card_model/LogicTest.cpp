// The arithmetic drill prototype, run through the host.
#include <gtest/gtest.h>

#include "card_model/Logic.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Random.hpp"

namespace {

// Logic runs here as a component: the registered callback builds a scene with one object that
// carries it, and the engine drives it frame by frame.
TEST(Logic, LogsItsRangeAndOperatorWhenItStarts) {
    host::Engine engine;
    host::Engine::RegisterScene("Logic Test",
                                [](host::Scene& s) { s.CreateObject("Logic").AddComponent<Logic>(); });
    host::LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow("Logic Test"));
    auto* logic = engine.Find("Logic")->GetComponent<Logic>();
    ASSERT_NE(logic, nullptr);
    // Loading the scene does not start the component. The operation is still empty here and is set
    // during the first frame, which also writes the log line.
    EXPECT_FALSE(logic->CurrentOperation());
    engine.Frame({}, 1.0f / 60);
    EXPECT_EQ(log.Texts(host::LogLevel::Info), std::vector<std::string>{"0 [Add] 12"});
    ASSERT_TRUE(logic->CurrentOperation());
    EXPECT_EQ(logic->CurrentOperation()(3, 4), 7);
    engine.Frame({}, 1.0f / 60);
    EXPECT_EQ(log.Lines().size(), 1u);  // only once
}

// Needs no engine, as a bare Logic can present a card. Both calls pass a null operation and return
// false, yet the line with the lower bound, operator name and upper bound is still logged.
TEST(Logic, SceneValuesAndOperatorNamesShowInTheLine) {
    host::LogCapture log;
    Logic logic;
    EXPECT_FALSE(logic.PresentFlashCard(Logic::Operator::Multiply, nullptr, -3, 20));
    EXPECT_FALSE(logic.PresentFlashCard(Logic::Operator::Subtract, nullptr, 1, 1));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"-3 [Multiply] 20", "1 [Subtract] 1"}));
}

TEST(Logic, OperandsStayInRangeAndSubtractionIsNeverNegative) {
    // A fixed seed repeats the same draws on each run, so the checks on the extremes below cannot
    // pass one time and fail the next.
    host::Random::Seed(7);
    Logic logic;
    struct Case {
        Logic::Operator op;
        bool sawMin = false, sawMax = false;
    } cases[] = {{Logic::Operator::Add}, {Logic::Operator::Subtract}, {Logic::Operator::Multiply}};
    for (auto& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            auto [a, b] = logic.GenerateNumbers(0, 12, c.op);
            ASSERT_GE(a, 0);
            ASSERT_LE(a, 12);
            ASSERT_GE(b, 0);
            ASSERT_LE(b, 12);
            if (c.op == Logic::Operator::Subtract) {
                ASSERT_GE(a - b, 0);
            }
            // Notes whether either operand ever reached an end of the range. Seeing 12 as well as
            // 0 shows that both bounds are included in the draw.
            c.sawMin |= (a == 0 || b == 0);
            c.sawMax |= (a == 12 || b == 12);
        }
        EXPECT_TRUE(c.sawMin && c.sawMax);
    }
    // A range of one value leaves nothing to chance, so the result is exact whatever the seed. For
    // subtraction it also covers equal operands, where the difference is 0.
    EXPECT_EQ(logic.GenerateNumbers(5, 5, Logic::Operator::Add), (std::pair<int32_t, int32_t>{5, 5}));
    EXPECT_EQ(logic.GenerateNumbers(5, 5, Logic::Operator::Subtract), (std::pair<int32_t, int32_t>{5, 5}));
    // min above max: the empty range gives its lower bound.
    EXPECT_EQ(logic.GenerateNumbers(9, 3, Logic::Operator::Add), (std::pair<int32_t, int32_t>{9, 9}));
    // The top of the int range does not overflow.
    auto [a, b] = logic.GenerateNumbers(INT32_MAX, INT32_MAX, Logic::Operator::Subtract);
    EXPECT_EQ(a, INT32_MAX);
    EXPECT_EQ(b, INT32_MAX);
}

// The results keep their low 32 bits: one past INT32_MAX is INT32_MIN, and 65536 x 65536 is 2^32,
// which leaves 0. The last product fits and is unchanged.
TEST(Logic, ArithmeticWrapsAt32Bits) {
    Logic logic;
    EXPECT_EQ(logic.Add(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(logic.Subtract(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(logic.Multiply(65536, 65536), 0);
    EXPECT_EQ(logic.Multiply(-7, 6), -42);
}

}  // namespace
