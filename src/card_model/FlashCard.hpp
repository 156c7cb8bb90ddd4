#pragma once
// One arithmetic question of the drill: two operands, an operator and the counters that record how the
// card fared in a game. Cards are shared (std::shared_ptr) by decks, results records and views, so a
// counter change made through one holder is seen by all of them.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Json.hpp"

class FlashCard;

/// The card list of every container: cards are shared, never copied.
using FlashCardList = std::vector<std::shared_ptr<FlashCard>>;

class FlashCard {
  public:
    enum class OperatorType : int32_t { add = 0, subtract = 1, multiply = 2 };

    /// Text of each operator. An inline variable, so any file that includes this header sees it filled
    /// before its own statics are initialized.
    static inline const std::map<OperatorType, std::string> OperatorTypeString{
        {OperatorType::add, "+"}, {OperatorType::subtract, "-"}, {OperatorType::multiply, "x"}};

    /// All fields zero, operator add.
    FlashCard() = default;
    virtual ~FlashCard() = default;

    int32_t FirstNumber() const { return _firstNumber; }
    void SetFirstNumber(int32_t value) { _firstNumber = value; }
    int32_t SecondNumber() const { return _secondNumber; }
    void SetSecondNumber(int32_t value) { _secondNumber = value; }
    OperatorType Operator() const { return _operator; }
    void SetOperator(OperatorType value) { _operator = value; }

    /// The operator's text. Throws std::out_of_range when the operator is not one of the three.
    const std::string& OperatorString() const;

    int32_t TimesPresented() const { return _timesPresented; }
    int32_t TimesAnsweredCorrect() const { return _timesAnsweredCorrect; }
    int32_t TimesAnsweredIncorrect() const { return _timesAnsweredIncorrect; }

    /// Computed on every read with 32-bit two's-complement wrapping; 0 for an unknown operator.
    int32_t Answer() const;

    /// Counts one completion of the card.
    void PresentCard();
    /// True when guess equals Answer(); raises the correct or the incorrect counter accordingly.
    bool GuessAnswer(int32_t guess);

    /// Orders by first operand, then second operand; returns exactly -1, 0 or +1.
    /// obj may hold a std::shared_ptr<FlashCard>, std::shared_ptr<const FlashCard>, FlashCard* or
    /// const FlashCard* (a pointer to a derived card must be converted to one of these first).
    /// An empty any, or one holding a null pointer, is "nothing": the result is +1.
    /// Any other content throws std::invalid_argument("Object is not a FlashCard").
    virtual int32_t CompareTo(const std::any& obj) const;
    /// Same ordering for a card pointer; null gives +1. Goes through the virtual overload, so a
    /// derived card's ordering is honoured.
    int32_t CompareTo(const FlashCard* other) const;

    /// "4 - 9 = -5  --  Presented: 0 Correct: 0 Incorrect: 0". Throws std::out_of_range for an
    /// unknown operator.
    virtual std::string ToString() const;

    /// The JSON object of the card; the operator is written as its integer value, known or not.
    host::Json ToJson() const;
    /// Compact JSON text of ToJson().
    std::string ToJsonString() const;

    /// One row: baseNum op i for i = low ... high, ascending; empty when low > high.
    static FlashCardList GenerateFlashCardList(int32_t low, int32_t high, OperatorType op, int32_t baseNum);

  protected:
    void SetTimesPresented(int32_t value) { _timesPresented = value; }
    void SetTimesAnsweredCorrect(int32_t value) { _timesAnsweredCorrect = value; }
    void SetTimesAnsweredIncorrect(int32_t value) { _timesAnsweredIncorrect = value; }

  private:
    int32_t _firstNumber = 0;
    int32_t _secondNumber = 0;
    OperatorType _operator = OperatorType::add;
    int32_t _timesPresented = 0;
    int32_t _timesAnsweredCorrect = 0;
    int32_t _timesAnsweredIncorrect = 0;
};
