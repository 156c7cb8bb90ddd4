/*
 * Implements a pile of shared cards whose top is the back of the list, so dealing or adding a
 * single card touches only the end. Sorting, bulk appending and JSON are left to card_list, while
 * shuffling takes its draws from one random source shared by the whole program. That source is
 * either an installed function or the generator, and Draw() chooses between them on each call.
 */
#include "card_model/FlashCardDeck.hpp"

#include <algorithm>
#include <utility>

#include "card_model/CardListOps.hpp"
#include "host/Random.hpp"

namespace {
// One generator for all decks of the program, created on first use.
host::RandomGenerator& Rng() {
    static host::RandomGenerator rng;
    return rng;
}
std::function<int32_t(int32_t)>& RandomSource() {
    static std::function<int32_t(int32_t)> source;
    return source;
}
// Needs a bound of at least 1, or the clamp's limits would cross; Shuffle() asks for 2 or more.
// With bound 5, an installed source returning 9 gives 4 and one returning -1 gives 0.
int32_t Draw(int32_t bound) {
    auto& source = RandomSource();
    if (!source) return Rng().Next(bound);
    return std::clamp(source(bound), 0, bound - 1);
}
}  // namespace

FlashCardDeck::FlashCardDeck() : _deck(std::make_shared<FlashCardList>()) {}

// Declaring the copy operations leaves the class without moves, so moving from a deck copies it
// and _deck is never null.
FlashCardDeck::FlashCardDeck(const FlashCardDeck& other)
    : _deck(std::make_shared<FlashCardList>(*other._deck)) {}

FlashCardDeck& FlashCardDeck::operator=(const FlashCardDeck& other) {
    if (this != &other) _deck = std::make_shared<FlashCardList>(*other._deck);
    return *this;
}

void FlashCardDeck::Shuffle() {
    FlashCardList& deck = *_deck;
    for (int32_t i = Count() - 1; i >= 1; --i) {
        const int32_t k = Draw(i + 1);
        std::swap(deck[static_cast<size_t>(k)], deck[static_cast<size_t>(i)]);
    }
}

void FlashCardDeck::SortDeck() {
    card_list::Sort(*_deck);
}

void FlashCardDeck::RemoveNegativeAnswerCards() {
    auto kept = std::make_shared<FlashCardList>();
    for (const auto& card : *_deck) {
        if (card && card->Answer() >= 0) kept->push_back(card);
    }
    _deck = std::move(kept);
}

std::shared_ptr<FlashCard> FlashCardDeck::DrawCard() {
    if (_deck->empty()) return nullptr;
    std::shared_ptr<FlashCard> top = std::move(_deck->back());
    _deck->pop_back();
    return top;
}

void FlashCardDeck::Add(std::shared_ptr<FlashCard> newCard) {
    if (newCard) _deck->push_back(std::move(newCard));
}

void FlashCardDeck::Add(const FlashCardDeck& newDeck) {
    card_list::Append(*_deck, *newDeck._deck);
}

void FlashCardDeck::Add(const FlashCardList& newCardList) {
    card_list::Append(*_deck, newCardList);
}

std::string FlashCardDeck::ToJsonString(bool prettyPrint) const {
    return card_list::DeckJsonString(*_deck, prettyPrint);
}

void FlashCardDeck::SetRandomSource(std::function<int32_t(int32_t bound)> source) {
    RandomSource() = std::move(source);
}

void FlashCardDeck::SeedRandom(int32_t seed) {
    Rng() = host::RandomGenerator(seed);
}
