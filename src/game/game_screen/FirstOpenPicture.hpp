#pragma once
// A family's first card shows its picture. In Today's practice, the first card dealt of a strategy
// family not yet taught (no card of any of its facts in the learning record but the warm-up's, which
// only samples it) is dealt with the fact's picture and strategy line over its face, as a card shown
// again after a miss is, and the picture leaves at the child's first key. A fact the record counts
// as known (the warm-up found it, or its whole family, fast) is not taught, so it opens nothing.
// What was met is read from the record when the game starts (so nothing new is kept), and a family
// opened in this game opens once. Free play, practice rounds and the warm-up never show it.
// It hears the deck on the bus and finds the picture on the dealt card's view, so the deck
// controller stays as it is.
#include <cstdint>
#include <set>

#include "event_bus/GameEvents.hpp"
#include "event_bus/TypedEvent.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "learning/RecordTypes.hpp"
#include "rules/Families.hpp"

class FirstOpenPicture : public host::Component {
  public:
    /// Scene wiring: the deck whose dealt cards are watched.
    void SetDeck(host::Ref<FlashCardDeckBehavior> deck) { deck_ = deck; }

    /// Cards dealt in this game that opened their family.
    int Opened() const { return opened_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnGameStarted(std::int32_t kind, const GameEvents::Choice& choice);
    void OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second);

    host::Ref<FlashCardDeckBehavior> deck_;
    bool today_ = false;
    /// The families with a card in the record outside a warm-up, and those opened since the game
    /// began; and the facts the record counts as known.
    std::set<rules::FamilyId> met_;
    std::set<learning::Fact> known_;
    int opened_ = 0;
    Subscription onStarted_;
    Subscription onShown_;
};
