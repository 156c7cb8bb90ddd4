#pragma once
// The card view: shows one FlashCard's operands, operator, the answer being typed and a background in
// the operator's colour. It holds no game logic; the deck controller feeds it.
#include <cstdint>
#include <map>
#include <memory>

#include "card_model/FlashCard.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class FlashCardGraphics : public host::Component {
  public:
    FlashCardGraphics();

    /// Shows the card: operands, operator text and background colour; the answer label is left as
    /// it is. Throws std::out_of_range for an operator outside the four (no text, no colour). A
    /// null card is stored and shows nothing new.
    void SetFlashCard(std::shared_ptr<FlashCard> fc);
    /// The answer label shows `answer` in decimal.
    void SetAnswer(int32_t answer);

    /// A fresh view shows no answer until the player types.
    void Start() override;

    // Scene wiring.
    void SetLabels(host::Ref<host::Label> firstNumber, host::Ref<host::Label> secondNumber,
                   host::Ref<host::Label> op, host::Ref<host::Label> answer) {
        _firstNumber = firstNumber;
        _secondNumber = secondNumber;
        _operator = op;
        _answer = answer;
    }
    void SetBackground(host::Ref<host::Image> background) { _background = background; }

    const std::shared_ptr<FlashCard>& CurrentFlashCard() const { return currentFlashCard; }
    /// Background colour per operator.
    const std::map<FlashCard::OperatorType, host::Color>& BackgroundColors() const {
        return _backgroundColor;
    }

  private:
    std::map<FlashCard::OperatorType, host::Color> _backgroundColor;
    host::Ref<host::Label> _firstNumber;
    host::Ref<host::Label> _secondNumber;
    host::Ref<host::Label> _operator;
    host::Ref<host::Label> _answer;
    std::shared_ptr<FlashCard> currentFlashCard;
    host::Ref<host::Image> _background;
};
