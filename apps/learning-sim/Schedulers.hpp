#pragma once
// The ways a child can be dealt the multiplication facts, each driving the game's own deck builders
// against the learner's record; none of them sees the learner, only what the record holds.
//
//   free play   the child chooses the tables 1 to 10 and plays them as the game deals them: the rows
//               n x 0 .. n x 12 of each chosen n (FlashCardDeckBehavior::GenerateFlashCardDeck),
//               shuffled by the deck; a new game when one ends, a fresh one each session.
//   practise    Practise (learning/PracticeDeck) within that same choice, round after round; when it
//               has nothing to deal (nothing played yet, or nothing to practise), a game of free play.
//   today       Today's practice of multiplication (path/TodaySession): the warm-up first (its own
//               game, at most 18 cards and 2 minutes, a family's later samples dropped after a miss),
//               then the day's session; a session whose cards run out before the time is up is
//               followed by another built from the record as it then stands (Play Again).
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "Draws.hpp"
#include "Player.hpp"
#include "learning/PracticeDeck.hpp"
#include "path/TodaySession.hpp"

namespace sim {

class Scheduler {
  public:
    virtual ~Scheduler() = default;
    /// "free play", "practise", "today".
    virtual std::string Name() const = 0;
    /// Once, before the first session: what the child chooses on the title screen.
    virtual void Prepare(Player& player);
    /// Plays one session until its time is up.
    virtual void Session(Player& player) = 0;
};

/// The tables 1 to 10, as the title screen's choice.
learning::LastChoice TablesOneToTen();

class FreePlay : public Scheduler {
  public:
    explicit FreePlay(std::uint64_t seed) : draws_(seed) {}
    std::string Name() const override { return "free play"; }
    void Session(Player& player) override;
    /// One game of the tables, played to its end or until the session's time is up; true when the
    /// game was played to its end.
    bool Game(Player& player);

  private:
    Draws draws_;
};

class Practise : public Scheduler {
  public:
    explicit Practise(std::uint64_t seed) : freePlay_(seed) {}
    std::string Name() const override { return "practise"; }
    void Session(Player& player) override;

  private:
    FreePlay freePlay_;
    // The rounds of this learner's record, each going on from the one before (the same rounds as
    // ChoosePractice's).
    std::optional<learning::PracticeRounds> rounds_;
};

/// Plays a plan of Today's practice as the game deals it (a warm-up's later samples of a family
/// dropped after a miss, the warm-up ended at its time, a session left when the day's time is up);
/// the cards played.
int PlayPlan(Player& player, path::SessionPlan& plan);

class Today : public Scheduler {
  public:
    explicit Today(std::uint64_t seed) : random_(seed) {}
    std::string Name() const override { return "today"; }
    void Session(Player& player) override;

  private:
    std::mt19937_64 random_;  // the builders' own random source
};

}  // namespace sim
