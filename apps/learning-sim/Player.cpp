/*
 * Moves two clocks together: the local time in milliseconds that the record sees, and the
 * learner's own sense of time, which is told here of the rests and the pauses between cards.
 * Starting a session rests the learner until that day's start and resets the time spent; each card
 * is then answered, stored, and charged to the clock and the session.
 */
#include "Player.hpp"

#include <cmath>
#include <stdexcept>

namespace sim {

Player::Player(Learner& learner, learning::RecordStore& store, learning::ProfileId profile,
               double sessionSeconds)
    : learner_(learner),
      store_(store),
      profile_(profile),
      sessionSeconds_(sessionSeconds),
      now_(kFirstDay * 86'400'000 + kSessionHourMillis) {}

void Player::RestUntil(std::int64_t day) {
    const learning::LocalMillis start = (kFirstDay + day) * 86'400'000 + kSessionHourMillis;
    // A start equal to the current time passes, with a rest of zero, so resting until a day and
    // then starting its session counts the rest once.
    if (start < now_) throw std::logic_error("a session cannot start before the last one ended");
    learner_.Rest(static_cast<double>(start - now_) / 1000.0);
    now_ = start;
}

void Player::StartSession(std::int64_t day) {
    RestUntil(day);
    spent_ = 0.0;
}

std::optional<learning::GameId> Player::Begin(learning::GameKind kind) {
    return store_.BeginGame(profile_, kind, now_);
}

void Player::End(learning::GameId game) {
    store_.EndGame(game, now_);
}

bool Player::Play(learning::GameId game, std::int32_t first, std::int32_t second) {
    const Answer answer = learner_.Play(first, second);
    learning::CardRecord card;
    card.game = game;
    card.fact = {first, FlashCard::OperatorType::multiply, second};
    card.shownAt = now_;
    for (const Answer::Try& t : answer.tries) card.submissions.push_back({t.value, t.right, t.seconds});
    card.completedSeconds = answer.seconds;
    if (!store_.RecordCard(card)) throw std::runtime_error("the simulated record refused a card");
    learner_.Elapse(kCardOverheadSeconds);
    const double seconds = answer.seconds + kCardOverheadSeconds;
    now_ += static_cast<learning::LocalMillis>(std::llround(seconds * 1000.0));
    spent_ += seconds;
    played_ += seconds;
    ++cards_;
    return answer.tries.front().right;
}

}  // namespace sim
