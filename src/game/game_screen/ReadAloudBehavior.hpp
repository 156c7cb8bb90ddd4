#pragma once
// Reads the game screen aloud when the read-aloud switch is on, in the current language: each card
// as it is dealt ("sept fois trois"), "try again" after a wrong answer (with the answer from the
// second miss on the same card, when the card shows it too), and the summary when the game ends.
// Whenever the card shows the fact's picture (a miss, or the first card of a family), the picture's
// strategy line follows what is said of the card. It watches the deck controller instead of being
// told, so the controller stays as it is.
#include <cstdint>
#include <memory>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardSaveStats.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"

class ReadAloudBehavior : public host::Component {
  public:
    /// Wrong answers on one card from which "try again" comes with the answer.
    int32_t hintAfterWrongAnswers = 2;

    /// Scene wiring: the deck controller to watch.
    void SetDeck(host::Ref<FlashCardDeckBehavior> deck) { deck_ = deck; }

    void Update() override;
    /// It follows the deck, whose cards move on by answers and timed waits, in frames that run anyway.
    double UpdateDue() const override { return kOnChange; }

  private:
    host::Ref<FlashCardDeckBehavior> deck_;
    std::shared_ptr<FlashCard> card_;  // the card last read out
    int32_t wrongAnswers_ = 0;         // its wrong answers already answered with "try again"
    std::weak_ptr<FlashCardSaveStats> summarized_;
};
