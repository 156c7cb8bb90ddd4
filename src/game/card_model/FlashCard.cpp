/*
 * Computes a card's answer, judges guesses, orders cards, writes them out and generates rows of
 * them. The answer is never stored: GuessAnswer and ToString call Answer() each time, so a changed
 * operand takes effect at once. The pointer form of CompareTo passes through the virtual std::any
 * form, where CardIn unpacks the card again.
 */
#include "card_model/FlashCard.hpp"

#include <stdexcept>

namespace {
// Signed overflow is undefined in C++; unsigned arithmetic wraps, and converting back is modular.
int32_t Wrap(uint64_t value) {
    // Keeps the low 32 bits and reads them as signed: 4 - 9 leaves 0xFFFFFFFB, which is -5.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}
uint32_t Bits(int32_t value) {
    // A negative value becomes 2^32 plus itself, so -5 gives 4294967291.
    return static_cast<uint32_t>(value);
}

int32_t ThreeWay(int32_t a, int32_t b) {
    // Compares instead of subtracting, since a - b could overflow for operands far apart.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Null means "nothing"; throws when obj holds anything but a card or a card pointer.
const FlashCard* CardIn(const std::any& obj) {
    if (!obj.has_value()) return nullptr;
    // Given a pointer, any_cast returns null on a type mismatch instead of throwing, so the forms
    // can be tried in turn. It matches exact types, hence the separate const and non-const cases.
    if (auto p = std::any_cast<FlashCard>(&obj)) return p;
    if (auto p = std::any_cast<std::shared_ptr<FlashCard>>(&obj)) return p->get();
    if (auto p = std::any_cast<std::shared_ptr<const FlashCard>>(&obj)) return p->get();
    if (auto p = std::any_cast<FlashCard*>(&obj)) return *p;
    if (auto p = std::any_cast<const FlashCard*>(&obj)) return *p;
    throw std::invalid_argument("Object is not a FlashCard");
}
}  // namespace

const std::string& FlashCard::OperatorString() const {
    return OperatorTypeString.at(_operator);
}

int32_t FlashCard::Answer() const {
    const uint64_t a = Bits(_firstNumber);
    const uint64_t b = Bits(_secondNumber);
    switch (_operator) {
        case OperatorType::add:
            return Wrap(a + b);
        case OperatorType::subtract:
            return Wrap(a - b);
        case OperatorType::multiply:
            // The full product fits in 64 bits, and its low half is the same for signed and
            // unsigned operands. 65536 * 65536 wraps to 0.
            return Wrap(a * b);
        case OperatorType::divide:
            // INT32_MIN / -1 overflows (undefined, and a trap on x86): its wrapped value is INT32_MIN.
            if (_secondNumber == 0) return 0;
            if (_secondNumber == -1) return Wrap(0 - a);
            return _firstNumber / _secondNumber;
    }
    return 0;
}

void FlashCard::PresentCard() {
    ++_timesPresented;
}

bool FlashCard::GuessAnswer(int32_t guess) {
    const bool right = guess == Answer();
    if (right) {
        ++_timesAnsweredCorrect;
    } else {
        ++_timesAnsweredIncorrect;
    }
    return right;
}

int32_t FlashCard::CompareTo(const std::any& obj) const {
    const FlashCard* other = CardIn(obj);
    if (other == nullptr) return 1;
    const int32_t first = ThreeWay(_firstNumber, other->_firstNumber);
    // The operator and the counters play no part: 3 + 4 and 3 x 4 compare as equal.
    return first != 0 ? first : ThreeWay(_secondNumber, other->_secondNumber);
}

int32_t FlashCard::CompareTo(const FlashCard* other) const {
    // The std::any holds exactly a const FlashCard*, the last form CardIn tries, so a null pointer
    // comes back as null and gives +1.
    return CompareTo(std::any(other));
}

std::string FlashCard::ToString() const {
    return std::to_string(_firstNumber) + " " + OperatorString() + " " + std::to_string(_secondNumber) +
           " = " + std::to_string(Answer()) + "  --  Presented: " + std::to_string(_timesPresented) +
           " Correct: " + std::to_string(_timesAnsweredCorrect) +
           " Incorrect: " + std::to_string(_timesAnsweredIncorrect);
}

// Needs no operator text, so it also works for an operator on which ToString throws.
void FlashCard::WriteJson(host::JsonWriter& out) const {
    out.BeginObject()
        .Member("_firstNumber", _firstNumber)
        .Member("_secondNumber", _secondNumber)
        .Member("_operator", static_cast<int32_t>(_operator))
        .Member("_timesPresented", _timesPresented)
        .Member("_timesAnsweredCorrect", _timesAnsweredCorrect)
        .Member("_timesAnsweredIncorrect", _timesAnsweredIncorrect)
        .EndObject();
}

std::string FlashCard::ToJsonString() const {
    host::JsonWriter out;
    WriteJson(out);
    return out.Text();
}

FlashCardList FlashCard::GenerateFlashCardRows(const std::vector<int32_t>& numbers, OperatorType op) {
    FlashCardList cards;
    // Each row runs from 0 to 12, hence 13. This is an upper bound: dividing with numbers 0 and 3
    // reserves 26 but yields 13, as the row for 0 is empty.
    cards.reserve(numbers.size() * 13);
    for (int32_t n : numbers) {
        FlashCardList row = GenerateFlashCardList(0, 12, op, n);
        cards.insert(cards.end(), row.begin(), row.end());
    }
    return cards;
}

FlashCardList FlashCard::GenerateFlashCardList(int32_t low, int32_t high, OperatorType op, int32_t baseNum) {
    FlashCardList list;
    // Must precede the reserve below, where a negative count would turn into a huge size_t.
    if (low > high) return list;
    const bool divide = op == OperatorType::divide;
    if (divide && baseNum == 0) return list;
    // 64-bit counter: high may be INT32_MAX, where a 32-bit i++ would overflow.
    list.reserve(static_cast<size_t>(static_cast<int64_t>(high) - low + 1));
    for (int64_t i = low; i <= high; ++i) {
        auto card = std::make_shared<FlashCard>();
        if (divide) {
            // With base 4 and i = 3 the card reads 12 / 4, whose answer is 3. Unsigned arithmetic
            // keeps the product defined when it exceeds 32 bits.
            card->SetFirstNumber(Wrap(Bits(baseNum) * static_cast<uint64_t>(static_cast<uint32_t>(i))));
            card->SetSecondNumber(baseNum);
        } else {
            card->SetFirstNumber(baseNum);
            card->SetSecondNumber(static_cast<int32_t>(i));
        }
        card->SetOperator(op);
        list.push_back(std::move(card));
    }
    return list;
}
