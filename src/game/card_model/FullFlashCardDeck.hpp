#pragma once
// A group of decks under one operator and number range, with its JSON form. The game itself never
// builds one; it is offered to callers that want to keep decks together.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardDeck.hpp"

class FullFlashCardDeck {
  public:
    /// Decks are shared, like cards: a deck added here is the caller's deck, not a copy.
    using DeckList = std::vector<std::shared_ptr<FlashCardDeck>>;

    /// Stores the range and operator; the group starts with no decks.
    FullFlashCardDeck(int32_t low, int32_t high, FlashCard::OperatorType op);

    int32_t LowNumber() const { return lowNumber; }
    void SetLowNumber(int32_t value) { lowNumber = value; }
    int32_t HighNumber() const { return highNumber; }
    void SetHighNumber(int32_t value) { highNumber = value; }
    FlashCard::OperatorType Operator() const { return _operator; }
    void SetOperator(FlashCard::OperatorType value) { _operator = value; }

    /// The decks of the group, to fill and read. Null entries are written as JSON null.
    DeckList& FullDeck() { return fullDeck; }
    const DeckList& FullDeck() const { return fullDeck; }

    /// Compact {"lowNumber":..,"highNumber":..,"_operator":..,"fullDeck":[{"_deck":[...]}, ...]}.
    std::string ToJsonString() const;

  private:
    int32_t lowNumber;
    int32_t highNumber;
    FlashCard::OperatorType _operator;
    DeckList fullDeck;
};
