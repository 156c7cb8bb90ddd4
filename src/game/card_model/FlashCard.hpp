#pragma once
// One arithmetic question of the drill: two operands, an operator and the counters that record how the
// card fared in a game. Cards are shared (std::shared_ptr) by decks, results records and views, so a
// counter change made through one holder is seen by all of them.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "host/JsonWriter.hpp"

class FlashCard;

/// The card list of every container: cards are shared, never copied.
using FlashCardList = std::vector<std::shared_ptr<FlashCard>>;

class FlashCard {
  public:
    enum class OperatorType : int32_t { add = 0, subtract = 1, multiply = 2, divide = 3 };

    /// Text of each operator. An inline variable, so any file that includes this header sees it filled
    /// before its own statics are initialized.
    static inline const std::map<OperatorType, std::string> OperatorTypeString{
        {OperatorType::add, "+"},
        {OperatorType::subtract, "-"},
        {OperatorType::multiply, "x"},
        {OperatorType::divide, "\xC3\xB7"}};  // the division sign, UTF-8

    /// All fields zero, operator add.
    FlashCard() = default;
    virtual ~FlashCard() = default;

    int32_t FirstNumber() const { return _firstNumber; }
    void SetFirstNumber(int32_t value) { _firstNumber = value; }
    int32_t SecondNumber() const { return _secondNumber; }
    void SetSecondNumber(int32_t value) { _secondNumber = value; }
    OperatorType Operator() const { return _operator; }
    void SetOperator(OperatorType value) { _operator = value; }

    /// The operator's text. Throws std::out_of_range when the operator is not one of the four.
    const std::string& OperatorString() const;

    int32_t TimesPresented() const { return _timesPresented; }
    int32_t TimesAnsweredCorrect() const { return _timesAnsweredCorrect; }
    int32_t TimesAnsweredIncorrect() const { return _timesAnsweredIncorrect; }

    /// Computed on every read with 32-bit two's-complement wrapping; 0 for an unknown operator. A
    /// quotient is truncated toward zero; dividing by 0 gives 0, and INT32_MIN / -1 wraps to INT32_MIN.
    int32_t Answer() const;

    /// Counts one completion of the card.
    void PresentCard();
    /// True when guess equals Answer(); raises the correct or the incorrect counter accordingly.
    bool GuessAnswer(int32_t guess);

    /// Orders by first operand, then second operand; returns exactly -1, 0 or +1.
    /// `obj` may be any object. A card, of this class or of one derived from it, counts whether it
    /// is passed by value or reference, through a raw pointer or through a std::shared_ptr; nothing
    /// (nullptr, a null pointer) gives +1. Anything else goes to the std::any overload as it is,
    /// which throws for it (a derived class may override that overload to order other objects).
    template <class T>
    int32_t CompareTo(const T& obj) const;
    /// The type-erased form that derived classes override. A std::any keeps only the exact type it
    /// holds and no base-class relation, so inside one a card is recognised in the forms FlashCard,
    /// FlashCard*, const FlashCard*, std::shared_ptr<FlashCard> and std::shared_ptr<const FlashCard>;
    /// a derived card is recognised when it is passed itself, as the template above takes it, before
    /// its type is erased. An empty any, or one holding a null pointer, is "nothing": +1.
    /// Any other content throws std::invalid_argument("Object is not a FlashCard").
    virtual int32_t CompareTo(const std::any& obj) const;
    /// Same ordering for a card pointer; null gives +1. Goes through the virtual overload, so a
    /// derived card's ordering is honoured.
    int32_t CompareTo(const FlashCard* other) const;

    /// "4 - 9 = -5  --  Presented: 0 Correct: 0 Incorrect: 0". Throws std::out_of_range for an
    /// unknown operator.
    virtual std::string ToString() const;

    /// Writes the JSON object of the card; the operator is written as its integer value, known or not.
    void WriteJson(host::JsonWriter& out) const;
    /// Compact JSON text of the card's object.
    std::string ToJsonString() const;

    /// One row: baseNum op i for i = low ... high, ascending; empty when low > high. A division row
    /// is the other way round, its base number the divisor: (baseNum * i) / baseNum, whose answers
    /// are i. A divisor of 0 gives no cards: x / 0 has no answer to learn.
    static FlashCardList GenerateFlashCardList(int32_t low, int32_t high, OperatorType op, int32_t baseNum);
    /// The rows of a game: the 13 cards n op 0 ... n op 12 for each n of numbers, in list order. The
    /// deck deals them and the title screen counts them.
    static FlashCardList GenerateFlashCardRows(const std::vector<int32_t>& numbers, OperatorType op);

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

namespace flash_card_detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};
template <class P>
constexpr bool IsCardPointer = std::is_pointer_v<P>&& std::is_convertible_v<P, const FlashCard*>;
}  // namespace flash_card_detail

template <class T>
int32_t FlashCard::CompareTo(const T& obj) const {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return CompareTo(static_cast<const FlashCard*>(nullptr));
    } else if constexpr (std::is_convertible_v<const U*, const FlashCard*>) {
        return CompareTo(static_cast<const FlashCard*>(&obj));
    } else if constexpr (flash_card_detail::IsCardPointer<U>) {
        return CompareTo(static_cast<const FlashCard*>(obj));
    } else if constexpr (flash_card_detail::IsSharedPtr<U>::value) {
        if constexpr (flash_card_detail::IsCardPointer<typename flash_card_detail::IsSharedPtr<U>::Element*>)
            return CompareTo(static_cast<const FlashCard*>(obj.get()));
        else
            return CompareTo(std::any(obj));
    } else if constexpr (std::is_copy_constructible_v<U>) {
        return CompareTo(std::any(obj));
    } else {
        // Not a card, and not something a std::any can hold either.
        throw std::invalid_argument("Object is not a FlashCard");
    }
}
