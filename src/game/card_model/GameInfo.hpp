#pragma once
// The program-wide settings of the next game and results of the last one. Scenes come and go; this
// static state outlives them all. The two lists are the same objects for the whole run, so a reference
// taken to either stays valid (Reset empties them in place).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardSaveStats.hpp"

class GameInfo {
  public:
    /// Base numbers of the cards, in the order they were chosen.
    static inline std::vector<int32_t> numbers;
    /// Operators to drill, in the order they were chosen.
    static inline std::vector<FlashCard::OperatorType> operators;
    /// When false, cards with a negative answer are removed from the deck.
    static inline bool allowNegative = false;
    /// Length of the last game in seconds.
    static inline float gameDuration = 0.0f;
    /// The record the deck controller filled in the last game (the same object); nullptr when none.
    static inline std::shared_ptr<FlashCardSaveStats> gameResults;
    /// Quick play: the game is cut to 20 random cards.
    static inline bool randomGame = false;
    /// A practice round: the cards to deal, the first one first, instead of a deck built from the
    /// numbers and operators; empty for every other game. The deck controller deals fresh copies, so
    /// these never carry a game's counters and a round played again starts clean.
    static inline FlashCardList practiceCards;

    /// A session built from the player's record when its game starts (Today's practice): its cards
    /// in the order to deal them, the group of each (cards of one group go together: after a miss in
    /// a warm-up the group's later cards are dropped), whether it is the warm-up, and how long it
    /// lasts in seconds of cards on screen.
    struct Session {
        FlashCardList cards;
        std::vector<int32_t> groups;
        bool warmUp = false;
        float seconds = 0.0f;
    };
    /// Builds today's session; empty for every other game. The deck asks it when the game starts,
    /// so a game played again gets a session built from the record as it then stands.
    static inline std::function<std::optional<Session>()> todaySession;

    GameInfo() = default;

    /// Back to the initial settings: numbers and operators emptied in place, allowNegative and
    /// randomGame false, gameDuration 0, gameResults nullptr, and no practice round.
    static void Reset();
};
