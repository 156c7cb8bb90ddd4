/*
 * Exercises the flash card model from outside: arithmetic that wraps at 32 bits, the judging of
 * guesses, the text and JSON forms, ordering between cards, and the building of whole rows. The
 * larger tables are lists of case structs fed to TEST_P bodies, and the PrintTo overloads beside
 * the structs turn a case into a readable fact in the test listing. Cards come from MakeCard as
 * shared pointers, given in reading order: first operand, operator, second operand. Counters live
 * in the card, so a test that raises them works on cards it made itself.
 */
#include "card_model/FlashCard.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "card_model/CardTestHelpers.hpp"

using namespace card_test;
using ::testing::ElementsAre;

namespace {

// The two ends of the 32-bit range, where the wrapping and ordering cases sit. The range is
// lopsided: -kMax can be represented, while -kMin cannot and wraps back to kMin.
constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kMin = INT32_MIN;

// The JSON text is compared whole, so a renamed, added or reordered key fails here as well as a
// wrong start value.
TEST(FlashCard, NewCardIsZeroAddWithZeroCounters) {
    FlashCard card;
    EXPECT_EQ(card.FirstNumber(), 0);
    EXPECT_EQ(card.SecondNumber(), 0);
    EXPECT_EQ(card.Operator(), kAdd);
    EXPECT_EQ(card.Answer(), 0);
    EXPECT_EQ(card.ToJsonString(), R"({"_firstNumber":0,"_secondNumber":0,"_operator":0,"_timesPresented":0,)"
                                   R"("_timesAnsweredCorrect":0,"_timesAnsweredIncorrect":0})");
}

// The numbers are pinned because the JSON form writes an operator as its number; renumbering the
// enum would change what an existing JSON text means.
TEST(FlashCard, OperatorValuesAndTexts) {
    EXPECT_EQ(static_cast<int32_t>(kAdd), 0);
    EXPECT_EQ(static_cast<int32_t>(kSub), 1);
    EXPECT_EQ(static_cast<int32_t>(kMul), 2);
    EXPECT_EQ(static_cast<int32_t>(kDiv), 3);
    // Copying the entries into a vector of pairs lets ElementsAre check their order and their
    // count along with the texts, so a fifth operator would fail here too.
    std::vector<std::pair<Op, std::string>> entries(FlashCard::OperatorTypeString.begin(),
                                                    FlashCard::OperatorTypeString.end());
    EXPECT_THAT(entries,
                ElementsAre(std::pair{kAdd, std::string("+")}, std::pair{kSub, std::string("-")},
                            std::pair{kMul, std::string("x")}, std::pair{kDiv, std::string("\u00F7")}));
}

// One fact and the answer expected of it. The answer is the wrapped 32-bit value, not the
// mathematical one: kMax + 1 expects kMin.
struct AnswerCase {
    int32_t first;
    Op op;
    int32_t second;
    int32_t answer;
};
// Readable parameter names for the test listing.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.first << OpText(c.op) << c.second << "=" << c.answer;
}

class FlashCardAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Shared by the Table and Divide suites below, so a new row in either one checks both the computed
// answer and the judging of a guess.
TEST_P(FlashCardAnswer, ComputesAndJudgesWithWrapping) {
    const AnswerCase& c = GetParam();
    auto card = MakeCard(c.first, c.op, c.second);
    EXPECT_EQ(card->Answer(), c.answer);
    // The guess is judged against the same wrapped value.
    EXPECT_TRUE(card->GuessAnswer(c.answer));
}

// The large products keep their low 32 bits. kMax x 2 is 4294967294, which reads as -2; 65536 x
// 65536 is exactly 2^32 and leaves 0; kMax x kMax is 2^62 - 2^32 + 1 and leaves 1; kMin x -1 is
// 2^31, which reads as kMin again.
INSTANTIATE_TEST_SUITE_P(Table, FlashCardAnswer,
                         ::testing::Values(AnswerCase{3, kAdd, 4, 7}, AnswerCase{4, kSub, 9, -5},
                                           AnswerCase{5, kSub, 5, 0}, AnswerCase{3, kMul, 4, 12},
                                           AnswerCase{-6, kMul, 7, -42}, AnswerCase{-3, kAdd, -4, -7},
                                           AnswerCase{kMax, kAdd, 1, kMin}, AnswerCase{kMin, kAdd, kMin, 0},
                                           AnswerCase{kMin, kSub, 1, kMax}, AnswerCase{0, kSub, kMin, kMin},
                                           AnswerCase{kMax, kSub, -1, kMin}, AnswerCase{kMax, kMul, 2, -2},
                                           AnswerCase{kMin, kMul, -1, kMin},
                                           AnswerCase{65536, kMul, 65536, 0},
                                           AnswerCase{kMax, kMul, kMax, 1}));

// Quotients truncate toward zero, whatever the signs; a zero divisor answers 0, and the one quotient
// that overflows wraps instead of trapping.
INSTANTIATE_TEST_SUITE_P(Divide, FlashCardAnswer,
                         ::testing::Values(AnswerCase{56, kDiv, 8, 7}, AnswerCase{0, kDiv, 5, 0},
                                           AnswerCase{7, kDiv, 2, 3}, AnswerCase{-7, kDiv, 2, -3},
                                           AnswerCase{7, kDiv, -2, -3}, AnswerCase{-7, kDiv, -2, 3},
                                           AnswerCase{1, kDiv, 12, 0}, AnswerCase{9, kDiv, 0, 0},
                                           AnswerCase{0, kDiv, 0, 0}, AnswerCase{kMin, kDiv, 0, 0},
                                           AnswerCase{kMin, kDiv, -1, kMin},
                                           AnswerCase{kMax, kDiv, -1, -kMax}, AnswerCase{kMin, kDiv, 1, kMin},
                                           AnswerCase{kMin, kDiv, kMin, 1}, AnswerCase{kMax, kDiv, kMin, 0}));

// 3 x 4 is 12. The wrong guesses are near misses: 7 is the sum of the same operands, and -12 has
// the right size with the wrong sign.
TEST(FlashCard, GuessAnswerRaisesOnlyTheMatchingCounter) {
    auto card = MakeCard(3, kMul, 4);
    EXPECT_TRUE(card->GuessAnswer(12));
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 0);
    EXPECT_FALSE(card->GuessAnswer(7));
    EXPECT_FALSE(card->GuessAnswer(-12));
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 2);
    // Three guesses have been made and the presented counter has not moved. The steps below check
    // the reverse: presenting the card leaves both answer counters alone.
    EXPECT_EQ(card->TimesPresented(), 0);

    card->PresentCard();
    card->PresentCard();
    EXPECT_EQ(card->TimesPresented(), 2);
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 2);
}

TEST(FlashCard, TextForm) {
    struct Case {
        int32_t first;
        Op op;
        int32_t second;
        // How many wrong guesses, right guesses and presentations to make before the text is read.
        // The text lists them in another order: presented, correct, incorrect.
        int wrong, right, presented;
        std::string text;
    };
    const Case cases[] = {
        {4, kSub, 9, 0, 0, 0, "4 - 9 = -5  --  Presented: 0 Correct: 0 Incorrect: 0"},
        {7, kMul, 3, 1, 1, 1, "7 x 3 = 21  --  Presented: 1 Correct: 1 Incorrect: 1"},
        {-3, kAdd, -4, 2, 0, 3, "-3 + -4 = -7  --  Presented: 3 Correct: 0 Incorrect: 2"},
        {kMin, kSub, 1, 0, 0, 0, "-2147483648 - 1 = 2147483647  --  Presented: 0 Correct: 0 Incorrect: 0"},
    };
    for (const Case& c : cases) {
        auto card = MakeCard(c.first, c.op, c.second);
        // Flipping the lowest bit gives a number that differs from the answer whatever the answer
        // is, without arithmetic that could overflow: 21 becomes 20, and -7 becomes -8.
        for (int i = 0; i < c.wrong; ++i) card->GuessAnswer(card->Answer() ^ 1);
        for (int i = 0; i < c.right; ++i) card->GuessAnswer(card->Answer());
        for (int i = 0; i < c.presented; ++i) card->PresentCard();
        EXPECT_EQ(card->ToString(), c.text);
    }
}

// -7 x 12 is -84, so the guesses 1 and 2 count as incorrect and -84 as correct. The incorrect
// counter ends at 2 and the other two at 1, so a swap of the two answer counters would show in the
// text.
TEST(FlashCard, JsonFormWritesEveryFieldInOrder) {
    auto card = MakeCard(-7, kMul, 12);
    card->GuessAnswer(1);
    card->GuessAnswer(2);
    card->GuessAnswer(-84);
    card->PresentCard();
    EXPECT_EQ(card->ToJsonString(),
              R"({"_firstNumber":-7,"_secondNumber":12,"_operator":2,"_timesPresented":1,)"
              R"("_timesAnsweredCorrect":1,"_timesAnsweredIncorrect":2})");
}

// The cast makes an operator outside the four known ones. Turning it into text throws, while
// Answer falls back to 0 and guesses are judged against that 0: 9 counts as incorrect and 0 as
// correct.
TEST(FlashCard, UnknownOperatorFailsLookupButAnswersZero) {
    auto card = MakeCard(6, static_cast<Op>(7), 3);
    EXPECT_THROW(card->OperatorString(), std::out_of_range);
    EXPECT_THROW(card->ToString(), std::out_of_range);
    EXPECT_EQ(card->Answer(), 0);
    EXPECT_FALSE(card->GuessAnswer(9));
    EXPECT_TRUE(card->GuessAnswer(0));
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 1);
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    // The JSON form writes the raw value and does not look the operator up.
    EXPECT_EQ(card->ToJsonString(),
              R"({"_firstNumber":6,"_secondNumber":3,"_operator":7,"_timesPresented":0,)"
              R"("_timesAnsweredCorrect":1,"_timesAnsweredIncorrect":1})");
    // A value below the enum's range takes the same fallback as one above it.
    EXPECT_EQ(MakeCard(6, static_cast<Op>(-1), 3)->Answer(), 0);
}

// Two facts, a and b, and what a.CompareTo(b) must return: -1 when a comes first, 1 when it comes
// after, 0 when the operands are equal.
struct CompareCase {
    int32_t aFirst;
    Op aOp;
    int32_t aSecond;
    int32_t bFirst;
    Op bOp;
    int32_t bSecond;
    int32_t expected;
};
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.aFirst << OpText(c.aOp) << c.aSecond << "_vs_" << c.bFirst << OpText(c.bOp) << c.bSecond;
}

class FlashCardCompare : public ::testing::TestWithParam<CompareCase> {};

// The same card b is handed over as a shared pointer, a shared pointer to const, a raw pointer and
// a pointer to const, each inside a std::any, and then as a bare pointer. The last check swaps the
// sides and expects the negated result, so the order must agree with itself in both directions.
TEST_P(FlashCardCompare, OrdersByFirstThenSecondOperandThroughEveryForm) {
    const CompareCase& c = GetParam();
    auto a = MakeCard(c.aFirst, c.aOp, c.aSecond);
    auto b = MakeCard(c.bFirst, c.bOp, c.bSecond);
    b->GuessAnswer(b->Answer() ^ 1);  // a wrong guess: counters take no part
    EXPECT_EQ(a->CompareTo(std::any(b)), c.expected);
    EXPECT_EQ(a->CompareTo(std::any(std::shared_ptr<const FlashCard>(b))), c.expected);
    EXPECT_EQ(a->CompareTo(std::any(b.get())), c.expected);
    EXPECT_EQ(a->CompareTo(std::any(static_cast<const FlashCard*>(b.get()))), c.expected);
    EXPECT_EQ(a->CompareTo(b.get()), c.expected);
    EXPECT_EQ(b->CompareTo(a.get()), -c.expected);
}

// Neither the answer nor the operator takes part. 2 + 9 comes before 3 + 0 although 11 is more
// than 3, because the first operands decide; 3 + 5 and 3 x 5 compare as equal although their
// answers are 8 and 15.
INSTANTIATE_TEST_SUITE_P(Table, FlashCardCompare,
                         ::testing::Values(CompareCase{2, kAdd, 9, 3, kAdd, 0, -1},
                                           CompareCase{3, kAdd, 5, 3, kAdd, 2, 1},
                                           CompareCase{3, kAdd, 5, 3, kMul, 5, 0},
                                           CompareCase{3, kSub, 2, 3, kAdd, 5, -1},
                                           CompareCase{-1, kAdd, 0, 0, kAdd, 0, -1},
                                           // A subtracting comparison would overflow here.
                                           CompareCase{kMin, kAdd, 0, kMax, kAdd, 0, -1},
                                           CompareCase{0, kAdd, kMax, 0, kAdd, kMin, 1}));

// The card holds the lowest possible operands, so no other card could rank below it. A result of 1
// must therefore come from the rule that a card sorts after nothing, not from a comparison of
// numbers.
TEST(FlashCard, CompareToNothingIsPlusOne) {
    auto card = MakeCard(kMin, kAdd, kMin);
    EXPECT_EQ(card->CompareTo(std::any()), 1);
    EXPECT_EQ(card->CompareTo(std::any(std::shared_ptr<FlashCard>())), 1);
    EXPECT_EQ(card->CompareTo(std::any(static_cast<FlashCard*>(nullptr))), 1);
    EXPECT_EQ(card->CompareTo(nullptr), 1);
}

// A card of a class of its own: still a card to compare with.
class BonusCard : public FlashCard {
  public:
    // The operator is left as the base class sets it, which is kAdd, so BonusCard(3, 9) is the
    // fact 3 + 9.
    BonusCard(int32_t first, int32_t second) {
        SetFirstNumber(first);
        SetSecondNumber(second);
    }
    int32_t bonus = 5;
};

// 3 + 4 meets a bonus card holding 3 + 9. The first operands tie and 4 is less than 9, so the
// non-null forms of the bonus card give -1, and asking the other way round gives 1.
TEST(FlashCard, CompareToTakesDerivedCardsAndCardsHeldByValue) {
    const auto card = MakeCard(3, kAdd, 4);
    auto bonus = std::make_shared<BonusCard>(3, 9);
    const BonusCard& ref = *bonus;
    EXPECT_EQ(card->CompareTo(*bonus), -1);
    EXPECT_EQ(card->CompareTo(ref), -1);
    EXPECT_EQ(card->CompareTo(bonus.get()), -1);
    EXPECT_EQ(card->CompareTo(static_cast<const BonusCard*>(bonus.get())), -1);
    EXPECT_EQ(card->CompareTo(bonus), -1);
    EXPECT_EQ(card->CompareTo(std::shared_ptr<const BonusCard>(bonus)), -1);
    EXPECT_EQ(bonus->CompareTo(*card), 1);
    EXPECT_EQ(card->CompareTo(std::shared_ptr<BonusCard>()), 1) << "a null pointer is nothing";
    EXPECT_EQ(card->CompareTo(static_cast<BonusCard*>(nullptr)), 1);

    // Copies the card out of its shared pointer. It has the same operands under another operator,
    // so 0 is expected both for the bare object and for one stored inside a std::any.
    FlashCard byValue = *MakeCard(3, kMul, 4);
    EXPECT_EQ(card->CompareTo(byValue), 0);
    EXPECT_EQ(card->CompareTo(std::any(byValue)), 0);
    // A default card is 0 + 0, and 3 against 0 decides at the first operand.
    EXPECT_EQ(card->CompareTo(std::any(FlashCard())), 1);
}

TEST(FlashCard, CompareToAnotherTypeThrowsAndChangesNothing) {
    auto card = MakeCard(3, kAdd, 4);
    // Raises the correct counter before the snapshot is taken. The last check compares against
    // that snapshot, so a refused comparison that touched an operand or a counter would be
    // noticed.
    card->GuessAnswer(7);
    const std::string before = card->ToJsonString();
    // EXPECT_THROW would check the type of the exception but not its message. Here a call that
    // returns normally is reported as a failure, and the message must match word for word.
    auto expectThrow = [](const std::function<void()>& compare, const std::string& what) {
        try {
            compare();
            ADD_FAILURE() << "no exception for " << what;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Object is not a FlashCard") << what;
        }
    };
    // The last entry points at a living card, the very one being compared, and is still refused: a
    // weak pointer does not count as a card.
    const std::any others[] = {std::any(42), std::any(std::string("3 + 4")),
                               std::any(std::make_shared<int>(3)), std::any(std::weak_ptr<FlashCard>(card))};
    for (const std::any& other : others) expectThrow([&] { card->CompareTo(other); }, other.type().name());
    // The same objects passed without a std::any around them, and one that no std::any can hold.
    expectThrow([&] { card->CompareTo(42); }, "int");
    expectThrow([&] { card->CompareTo(std::string("3 + 4")); }, "string");
    expectThrow([&] { card->CompareTo(std::make_shared<int>(3)); }, "shared_ptr<int>");
    expectThrow([&] { card->CompareTo(std::weak_ptr<FlashCard>(card)); }, "weak_ptr");
    // std::any needs a copyable value and a std::unique_ptr can only be moved, so this argument
    // has to be refused without being wrapped first.
    expectThrow([&] { card->CompareTo(std::make_unique<int>(3)); }, "unique_ptr<int>");
    EXPECT_EQ(card->ToJsonString(), before);
}

// A row to generate and the cards expected from it, in order. A label is the first operand, the
// operator text and the second operand without spaces, such as 9x3.
struct RowCase {
    int32_t low, high;
    Op op;
    int32_t baseNum;
    std::vector<std::string> labels;
};
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.baseNum << OpText(c.op) << "[" << c.low << ".." << c.high << "]";
}

class FlashCardRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(FlashCardRow, BuildsNewCardsAscendingFromLowToHigh) {
    const RowCase& c = GetParam();
    FlashCardList row = FlashCard::GenerateFlashCardList(c.low, c.high, c.op, c.baseNum);
    EXPECT_EQ(Labels(row), c.labels);
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(
            row[i]->TimesPresented() + row[i]->TimesAnsweredCorrect() + row[i]->TimesAnsweredIncorrect(), 0);
        // Compares pointers, not contents. Two entries sharing one card would also share its
        // counters, so a guess at one fact would count for the other.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(row[i], row[j]);
    }
}

// Both ends are included: Row("1+", 0, 12) gives thirteen labels, from 1+0 to 1+12. When from is
// above to, the result is empty.
std::vector<std::string> Row(const std::string& prefix, int from, int to) {
    std::vector<std::string> labels;
    for (int i = from; i <= to; ++i) labels.push_back(prefix + std::to_string(i));
    return labels;
}

// The base number comes first on the card except in division, where the dividend is worked out
// from the answer: base 7 and answer 2 give 14 ÷ 7. With the divisor -3 the answers still rise
// from -1 to 1 while the dividends fall from 3 to -3. A low above high gives an empty row.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashCardRow,
    ::testing::Values(RowCase{0, 12, kAdd, 1, Row("1+", 0, 12)}, RowCase{0, 12, kSub, 5, Row("5-", 0, 12)},
                      RowCase{5, 4, kAdd, 1, {}}, RowCase{3, 3, kMul, 9, {"9x3"}},
                      RowCase{-2, 1, kMul, -4, {"-4x-2", "-4x-1", "-4x0", "-4x1"}},
                      // The loop must stop at the top of the 32-bit range instead of wrapping around.
                      RowCase{kMax - 1, kMax, kAdd, 0, {"0+2147483646", "0+2147483647"}},
                      // A division row's base number is the divisor.
                      RowCase{2, 4, kDiv, 7, {"14\u00F77", "21\u00F77", "28\u00F77"}},
                      RowCase{-1, 1, kDiv, -3, {"3\u00F7-3", "0\u00F7-3", "-3\u00F7-3"}},
                      RowCase{4, 3, kDiv, 7, {}},
                      // x / 0 has no answer to learn: no cards, rather than 0 / 0 = 0 thirteen times.
                      RowCase{0, 12, kDiv, 0, {}}));

// The row is not cut off at zero: 5 - 5 is 0 at the sixth card, and the last one is 5 - 12 = -7.
TEST(FlashCard, SubtractionRowCountsDownFromTheBase) {
    FlashCardList row = FlashCard::GenerateFlashCardList(0, 12, kSub, 5);
    std::vector<int32_t> answers;
    for (const auto& card : row) answers.push_back(card->Answer());
    EXPECT_THAT(answers, ElementsAre(5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7));
}

TEST(FlashCard, DivisionRowIsThirteenWholeQuotients) {
    for (int32_t divisor : {1, 7, 12}) {
        SCOPED_TRACE(divisor);
        FlashCardList row = FlashCard::GenerateFlashCardList(0, 12, kDiv, divisor);
        // Stops this test if the size is wrong, because the loop below indexes thirteen cards and
        // would read past the end of a shorter row.
        ASSERT_EQ(row.size(), 13u);
        for (int32_t i = 0; i <= 12; ++i) {
            const FlashCard& card = *row[static_cast<size_t>(i)];
            EXPECT_EQ(card.Operator(), kDiv);
            EXPECT_EQ(card.FirstNumber(), divisor * i);
            EXPECT_EQ(card.SecondNumber(), divisor);
            EXPECT_EQ(card.FirstNumber() % card.SecondNumber(), 0);
            EXPECT_EQ(card.Answer(), i);
        }
    }
    // With low at 0 the index equals the answer, so entry 7 of the eights is 8 x 7 = 56 divided by
    // 8.
    EXPECT_EQ(FlashCard::GenerateFlashCardList(0, 12, kDiv, 8)[7]->ToString(),
              "56 \u00F7 8 = 7  --  Presented: 0 Correct: 0 Incorrect: 0");
}

}  // namespace
