#pragma once
// The record of one finished game: the completed cards in the order they were completed, shared with
// the deck that dealt them. Its list is held the same way as FlashCardDeck's (see there).
#include <cstdint>
#include <memory>
#include <string>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "host/Clock.hpp"

class FlashCardSaveStats {
  public:
    /// Empty record; startTime and endTime are both set to host::Clock::Now().
    FlashCardSaveStats();
    FlashCardSaveStats(const FlashCardSaveStats& other);
    FlashCardSaveStats& operator=(const FlashCardSaveStats& other);
    ~FlashCardSaveStats() = default;

    /// The card list itself (not a copy).
    std::shared_ptr<FlashCardList> GetDeck() { return _deck; }
    std::shared_ptr<const FlashCardList> GetDeck() const { return _deck; }
    int32_t Count() const { return static_cast<int32_t>(_deck->size()); }

    /// When the record was created; nothing updates either time later.
    const host::LocalDateTime& StartTime() const { return startTime; }
    const host::LocalDateTime& EndTime() const { return endTime; }

    /// Ascending by FlashCard::CompareTo; not stable.
    void SortDeck();
    /// Appends the card; a null card is ignored.
    void Add(std::shared_ptr<FlashCard> newCard);
    /// Appends the deck's cards in their order; the deck keeps them.
    void Add(const FlashCardDeck& newDeck);
    /// Appends the list's cards in their order, skipping null entries.
    void Add(const FlashCardList& newCardList);

    /// {"_deck":[card, ...]} in completion order; the two times are not written. Indented by two
    /// spaces when prettyPrint is true, without any whitespace otherwise.
    std::string ToJsonString(bool prettyPrint) const;

  private:
    std::shared_ptr<FlashCardList> _deck;
    host::LocalDateTime startTime;
    host::LocalDateTime endTime;
};
