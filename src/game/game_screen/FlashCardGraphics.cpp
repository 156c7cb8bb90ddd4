/*
 * Copies a card's numbers, operator text and colour into the wired labels and image, skipping any
 * that are not there. The colours come from a table filled in the constructor.
 */
#include "game_screen/FlashCardGraphics.hpp"

#include <string>

FlashCardGraphics::FlashCardGraphics() {
    _backgroundColor.emplace(FlashCard::OperatorType::add, host::Color{0.85f, 0.0f, 0.0f, 1.0f});
    _backgroundColor.emplace(FlashCard::OperatorType::subtract, host::Color{0.431f, 0.431f, 1.0f, 1.0f});
    _backgroundColor.emplace(FlashCard::OperatorType::multiply, host::Color{0.0f, 0.65f, 0.0f, 1.0f});
    // Purple: apart from the other three in hue and lightness, for colour-blind eyes too.
    _backgroundColor.emplace(FlashCard::OperatorType::divide, host::Color{0.6f, 0.1f, 0.6f, 1.0f});
}

void FlashCardGraphics::SetFlashCard(std::shared_ptr<FlashCard> fc) {
    currentFlashCard = std::move(fc);
    if (!currentFlashCard) return;
    if (auto* l = _firstNumber.Get()) l->text = std::to_string(currentFlashCard->FirstNumber());
    if (auto* l = _secondNumber.Get()) l->text = std::to_string(currentFlashCard->SecondNumber());
    if (auto* l = _operator.Get()) l->text = currentFlashCard->OperatorString();
    // There is no fallback colour: an operator without an entry throws here, after the card has
    // been stored and the labels changed.
    const host::Color& color = _backgroundColor.at(currentFlashCard->Operator());
    if (auto* bg = _background.Get()) bg->color = color;
}

void FlashCardGraphics::SetAnswer(int32_t answer) {
    if (auto* l = _answer.Get()) l->text = std::to_string(answer);
}

// This wipes whatever the answer label holds, so an answer set before Start runs is lost.
void FlashCardGraphics::Start() {
    if (auto* l = _answer.Get()) l->text = "";
}
