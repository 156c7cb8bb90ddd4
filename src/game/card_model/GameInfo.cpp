/*
 * Puts the static settings back to their defaults without telling watchers; GameSetup::Reset()
 * does both.
 */
#include "card_model/GameInfo.hpp"

void GameInfo::Reset() {
    numbers.clear();
    operators.clear();
    allowNegative = false;
    randomGame = false;
    gameDuration = 0.0f;
    gameResults = nullptr;
    practiceCards.clear();
    todaySession = nullptr;
}
