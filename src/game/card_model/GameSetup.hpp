#pragma once
// The one way in which the choice of the next game is written. The title screen's taps, Play, quick
// play, Practise and "Same as last time" all go through it; it keeps GameInfo, which the deck reads,
// and tells whoever watches (the title's toggles) that the choice changed. The deck writes the
// results and the summary resets them; nothing else writes GameInfo.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/GameEvents.hpp"
#include "event_bus/TypedEvent.hpp"

class GameSetup {
  public:
    using Op = FlashCard::OperatorType;

    /// Adds the number to the choice, or removes it when already chosen.
    static void ToggleNumber(int32_t number);
    /// Adds the operator, or removes it when already chosen.
    static void ToggleOperator(Op op);
    static void SetAllowNegative(bool allow);
    /// These numbers, operators and negative-answers choice, in this order, as a normal game.
    static void Choose(const std::vector<int32_t>& numbers, const std::vector<Op>& operators,
                       bool allowNegative);
    /// A normal game with the choice as it stands.
    static void Play();
    /// Quick play: the rows 1 ... 12 with all three operators, cut to 20 random cards.
    static void QuickPlay();

    /// A practice round's cards and its negative-answers choice.
    struct Round {
        FlashCardList cards;
        bool allowNegative = false;
    };
    /// What a practice round played to its end is followed by, asked as it ends: a round with cards
    /// replaces it, a round without cards deals the same cards again, none ends practice (the next
    /// game is dealt from the numbers and operators).
    using NextRound = std::function<std::optional<Round>()>;
    /// A practice round: its cards dealt first one first (fresh copies each game), no quick play.
    /// A round without cards changes nothing.
    static void Practice(Round round, NextRound next = {});
    /// Today's practice: the game asks `build` for its session when it starts (see
    /// GameInfo::todaySession); any other choice of a game ends it.
    static void Today(std::function<std::optional<GameInfo::Session>()> build);
    /// No practice round any more; the rest of the choice stays.
    static void DropPractice();
    /// Back to GameInfo's initial settings (GameInfo::Reset).
    static void Reset();

    /// The choice as it stands, as GameStarted carries it.
    static GameEvents::Choice Current();
    /// The kind of game the choice deals.
    static GameEvents::GameKind Kind();

    /// Calls `changed` after every change of the choice, until the returned object goes.
    class [[nodiscard]] Watch {
      public:
        Watch() noexcept = default;
        Watch(Watch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
        Watch& operator=(Watch&& other) noexcept {
            if (this != &other) {
                Reset();
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Watch() { Reset(); }
        void Reset() noexcept;

      private:
        friend class GameSetup;
        explicit Watch(int id) noexcept : id_(id) {}
        int id_ = 0;
    };
    static Watch OnChange(std::function<void()> changed);

  private:
    static void Changed();
    static void OnGameEnded();

    static inline NextRound next_;
    static inline Subscription followUp_;
};
