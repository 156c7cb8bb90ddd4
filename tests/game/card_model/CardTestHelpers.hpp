#pragma once
// Small builders shared by the card model tests.
#include <memory>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"

namespace card_test {

using Op = FlashCard::OperatorType;
inline constexpr Op kAdd = Op::add;
inline constexpr Op kSub = Op::subtract;
inline constexpr Op kMul = Op::multiply;
inline constexpr Op kDiv = Op::divide;

inline std::shared_ptr<FlashCard> MakeCard(int32_t first, Op op, int32_t second) {
    auto card = std::make_shared<FlashCard>();
    card->SetFirstNumber(first);
    card->SetOperator(op);
    card->SetSecondNumber(second);
    return card;
}

/// The operator's text, or "?" for a value outside the table.
inline std::string OpText(Op op) {
    const auto entry = FlashCard::OperatorTypeString.find(op);
    return entry == FlashCard::OperatorTypeString.end() ? "?" : entry->second;
}

/// "2+9"-style labels of a list, to compare orders at a glance; "?" for an unknown operator.
inline std::vector<std::string> Labels(const FlashCardList& list) {
    std::vector<std::string> labels;
    for (const auto& card : list) {
        if (!card) {
            labels.push_back("null");
            continue;
        }
        labels.push_back(std::to_string(card->FirstNumber()) + OpText(card->Operator()) +
                         std::to_string(card->SecondNumber()));
    }
    return labels;
}

}  // namespace card_test
