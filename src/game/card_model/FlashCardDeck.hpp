#pragma once
// The playing deck: an ordered pile of shared cards that is filled, filtered, shuffled, sorted and dealt
// one card at a time. The end of the list is the top of the pile.
//
// The card list lives in its own shared object. GetDeck() hands out shared ownership of the list that
// is current at that moment: edits through it are edits of the deck, and a holder keeps that very list
// alive. RemoveNegativeAnswerCards() gives the deck a new list, so an earlier holder keeps the old
// contents (and a valid object) while the deck moves on. Copying a deck copies its list of pointers:
// the copy shares the cards, not the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "card_model/FlashCard.hpp"

class FlashCardDeck {
  public:
    FlashCardDeck();
    FlashCardDeck(const FlashCardDeck& other);
    FlashCardDeck& operator=(const FlashCardDeck& other);
    ~FlashCardDeck() = default;

    /// The current card list itself (not a copy).
    std::shared_ptr<FlashCardList> GetDeck() { return _deck; }
    std::shared_ptr<const FlashCardList> GetDeck() const { return _deck; }
    int32_t Count() const { return static_cast<int32_t>(_deck->size()); }

    /// Fisher-Yates from the top down: for i = n-1 ... 1 swaps position i with a draw k in 0 ... i, so
    /// the draws have the bounds n, n-1, ... 2. A deck of 0 or 1 cards draws nothing.
    void Shuffle();
    /// Ascending by FlashCard::CompareTo (first operand, then second); not stable.
    void SortDeck();
    /// Gives the deck a new list of the cards whose Answer() is >= 0, in their order (see above).
    /// Null entries put in through GetDeck() are dropped too.
    void RemoveNegativeAnswerCards();
    /// Removes and returns the top (last) card; nullptr, and no change, when the deck is empty. (A null
    /// entry put in through GetDeck() also comes out as nullptr.)
    std::shared_ptr<FlashCard> DrawCard();

    /// Puts the card on top of the pile. A null card is ignored, so nullptr from DrawCard() always
    /// means an empty deck.
    void Add(std::shared_ptr<FlashCard> newCard);
    /// Appends newDeck's cards in their order; newDeck keeps them. Adding a deck to itself repeats it.
    void Add(const FlashCardDeck& newDeck);
    /// Appends the list's cards in their order, skipping null entries.
    void Add(const FlashCardList& newCardList);

    /// {"_deck":[card, ...]} from the bottom of the pile to the top; indented by two spaces when
    /// prettyPrint is true, without any whitespace otherwise.
    std::string ToJsonString(bool prettyPrint) const;

    /// For tests and repeatable runs: replaces the draws of every deck's Shuffle with source(bound),
    /// which should return a value in 0 ... bound-1 (values outside are clamped into it). An empty
    /// function returns to the program-wide generator.
    static void SetRandomSource(std::function<int32_t(int32_t bound)> source);
    /// For repeatable runs: reseeds the program-wide generator that Shuffle draws from. Without it the
    /// generator is seeded from the clock's tick count on first use.
    static void SeedRandom(int32_t seed);

  private:
    std::shared_ptr<FlashCardList> _deck;
};
