// The card view: what a card shows, its operator colours, and the answer label's life.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "GameScreenTestKit.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Engine.hpp"

namespace {

using Op = FlashCard::OperatorType;
using game_screen_test::Text;

// Takes any operator value unchecked, which lets the last test build a card with an operator
// outside the enum.
std::shared_ptr<FlashCard> Card(int32_t a, Op op, int32_t b) {
    auto c = std::make_shared<FlashCard>();
    c->SetFirstNumber(a);
    c->SetOperator(op);
    c->SetSecondNumber(b);
    return c;
}

class FlashCardGraphicsTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, and each of these needs the one before: the
    // engine creates the card object, and the view is looked up inside it. Keep this order.
    host::Engine engine;
    host::SceneObject& card = engine.Instantiate(game_screen_test::CardViewTemplate());
    FlashCardGraphics& view = *card.GetComponentInChildren<FlashCardGraphics>();
    host::Color Background() const { return card.Find("Background")->GetComponent<host::Image>()->color; }
};

TEST_F(FlashCardGraphicsTest, ShowsOperandsOperatorAndColourButNotTheAnswer) {
    struct Case {
        Op op;
        const char* text;
        host::Color color;
    };
    const Case cases[] = {{Op::add, "+", {0.85f, 0, 0, 1}},
                          {Op::subtract, "-", {0.431f, 0.431f, 1, 1}},
                          {Op::multiply, "x", {0, 0.65f, 0, 1}},
                          {Op::divide, "\u00F7", {0.6f, 0.1f, 0.6f, 1}}};
    // One view takes all four cards in turn, so each must replace the text and colour left by the
    // one before.
    for (const auto& c : cases) {
        // A marker text, written again for each case, so that a write to the answer label by
        // SetFlashCard would show.
        card.Find("Answer")->GetComponent<host::Label>()->text = "keep";
        view.SetFlashCard(Card(12, c.op, 7));
        EXPECT_EQ(Text(card, "First Number"), "12");
        EXPECT_EQ(Text(card, "Second Number"), "7");
        EXPECT_EQ(Text(card, "Operator"), c.text);
        EXPECT_EQ(Background(), c.color);
        EXPECT_EQ(Text(card, "Answer"), "keep") << "SetFlashCard leaves the answer alone";
    }
}

TEST_F(FlashCardGraphicsTest, AnswerIsClearedAtTheFirstFrameThenFollowsSetAnswer) {
    view.SetFlashCard(Card(12, Op::subtract, 7));
    view.SetAnswer(42);  // before the view's first frame: replaced by the empty text
    engine.Frame({}, 0.02f);
    EXPECT_EQ(Text(card, "Answer"), "");
    // From here no frame runs between a call and its check, so SetAnswer must write the label at
    // once.
    view.SetAnswer(-15);
    EXPECT_EQ(Text(card, "Answer"), "-15");
    // Zero is an answer like any other and shows as a digit, unlike the empty text of a fresh
    // view.
    view.SetAnswer(0);
    EXPECT_EQ(Text(card, "Answer"), "0");
}

TEST_F(FlashCardGraphicsTest, UnknownOperatorIsRefused) {
    EXPECT_THROW(view.SetFlashCard(Card(1, static_cast<Op>(7), 2)), std::out_of_range);
    // Null is accepted without a throw and leaves the view with no current card.
    view.SetFlashCard(nullptr);
    EXPECT_EQ(view.CurrentFlashCard(), nullptr);
}

}  // namespace
