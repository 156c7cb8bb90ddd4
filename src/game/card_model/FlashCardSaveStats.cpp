/*
 * Collects the cards of a game in a list of its own, together with two times taken when the record
 * is made. Copies get a separate list but share the cards and keep the original times. Sorting,
 * bulk appending and JSON go through card_list, as in FlashCardDeck.
 */
#include "card_model/FlashCardSaveStats.hpp"

#include <utility>

#include "card_model/CardListOps.hpp"

// The clock is asked twice, so the two times of a new record can differ slightly.
FlashCardSaveStats::FlashCardSaveStats()
    : _deck(std::make_shared<FlashCardList>()), startTime(host::Clock::Now()), endTime(host::Clock::Now()) {}

FlashCardSaveStats::FlashCardSaveStats(const FlashCardSaveStats& other)
    : _deck(std::make_shared<FlashCardList>(*other._deck)),
      startTime(other.startTime),
      endTime(other.endTime) {}

FlashCardSaveStats& FlashCardSaveStats::operator=(const FlashCardSaveStats& other) {
    if (this != &other) {
        _deck = std::make_shared<FlashCardList>(*other._deck);
        startTime = other.startTime;
        endTime = other.endTime;
    }
    return *this;
}

void FlashCardSaveStats::SortDeck() {
    card_list::Sort(*_deck);
}

void FlashCardSaveStats::Add(std::shared_ptr<FlashCard> newCard) {
    if (newCard) _deck->push_back(std::move(newCard));
}

void FlashCardSaveStats::Add(const FlashCardDeck& newDeck) {
    card_list::Append(*_deck, *newDeck.GetDeck());
}

void FlashCardSaveStats::Add(const FlashCardList& newCardList) {
    card_list::Append(*_deck, newCardList);
}

std::string FlashCardSaveStats::ToJsonString(bool prettyPrint) const {
    return card_list::DeckJsonString(*_deck, prettyPrint);
}
