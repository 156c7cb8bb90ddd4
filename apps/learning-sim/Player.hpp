#pragma once
// A simulated learner at the game: it plays the cards a scheduler deals, one session a day, and
// every completed card goes into the record through the record's own calls (BeginGame, RecordCard,
// EndGame) with the simulated date and time, exactly as the game would write it.
#include <cstdint>
#include <optional>

#include "Learner.hpp"
#include "learning/RecordStore.hpp"

namespace sim {

class Player {
  public:
    /// Sessions start at 17:00 local time; day 0 is 2027-01-04, a Monday.
    static constexpr std::int64_t kFirstDay = 20822;
    static constexpr std::int64_t kSessionHourMillis = 17 * 3600 * 1000;
    /// The pause between one card's right answer and the next card: the game's nextCardDelay
    /// (game_screen/FlashCardDeckBehavior.hpp, 2 s).
    static constexpr double kCardOverheadSeconds = 2.0;

    Player(Learner& learner, learning::RecordStore& store, learning::ProfileId profile,
           double sessionSeconds = 600.0);

    /// The learner rests until the session of `day` (days after day 0) starts.
    void RestUntil(std::int64_t day);
    /// Rests until `day`'s session and starts it: its time runs from there.
    void StartSession(std::int64_t day);
    /// The session's time is not up yet.
    bool TimeLeft() const { return spent_ < sessionSeconds_; }

    /// A new game in the record at the current moment; none when the store refused it.
    std::optional<learning::GameId> Begin(learning::GameKind kind);
    void End(learning::GameId game);
    /// The learner answers first x second; the card is recorded in `game` and its time (answers and
    /// the pause after) counts against the session. True when its first answer was right.
    bool Play(learning::GameId game, std::int32_t first, std::int32_t second);
    /// Seconds of the current session so far.
    double SessionSeconds() const { return spent_; }

    learning::RecordStore& Store() { return store_; }
    learning::ProfileId Profile() const { return profile_; }
    Learner& Child() { return learner_; }
    /// The local day the record sees now.
    std::int64_t Today() const { return learning::LocalDay(now_); }
    learning::LocalMillis Now() const { return now_; }
    double SecondsPlayed() const { return played_; }
    std::int64_t CardsPlayed() const { return cards_; }

  private:
    Learner& learner_;
    learning::RecordStore& store_;
    learning::ProfileId profile_;
    double sessionSeconds_;
    learning::LocalMillis now_;
    double spent_ = 0.0;   // of the current session
    double played_ = 0.0;  // of every session
    std::int64_t cards_ = 0;
};

}  // namespace sim
