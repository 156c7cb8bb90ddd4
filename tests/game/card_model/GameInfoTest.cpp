/*
 * Fills the static game state as a finished game would leave it, then checks that Reset clears it
 * in place.
 */
#include "card_model/GameInfo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "card_model/CardTestHelpers.hpp"

using namespace card_test;

namespace {

TEST(GameInfo, ResetEmptiesTheSameListsAndClearsTheResults) {
    // Taken before Reset, so the later checks and the push_back of 7 go through references that
    // code elsewhere could have been holding all along.
    std::vector<int32_t>& numbers = GameInfo::numbers;
    std::vector<FlashCard::OperatorType>& operators = GameInfo::operators;
    // A quick play that has just ended.
    for (int32_t n = 1; n <= 12; ++n) GameInfo::numbers.push_back(n);
    GameInfo::operators = {kAdd, kSub, kMul};
    GameInfo::allowNegative = true;
    GameInfo::randomGame = true;
    GameInfo::gameDuration = 42.5f;
    auto results = std::make_shared<FlashCardSaveStats>();
    results->Add(MakeCard(1, kAdd, 1));
    GameInfo::gameResults = results;
    EXPECT_EQ(GameInfo::gameResults->Count(), 1);

    GameInfo::Reset();

    EXPECT_EQ(&numbers, &GameInfo::numbers);
    EXPECT_EQ(&operators, &GameInfo::operators);
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(operators.empty());
    EXPECT_FALSE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    EXPECT_EQ(GameInfo::gameDuration, 0.0f);
    EXPECT_EQ(GameInfo::gameResults, nullptr);
    EXPECT_EQ(results->Count(), 1);  // the record itself is the holder's, untouched

    numbers.push_back(7);
    EXPECT_EQ(GameInfo::numbers.size(), 1u);
    // The state is static and outlives the test, so the 7 just added has to be removed before
    // another test reads it.
    GameInfo::Reset();
}

}  // namespace
