// What a screen reader hears in the browser and where focus goes, read off the real scenes (in
// English, as tests run): the card as it waits, "try again" after each miss (told apart from the one
// before, so each is heard), the answer from the second miss on, silence while a right card flies,
// the summary at the end; focus on the pad's value while a card is shown.
#include <gtest/gtest.h>

#include <string>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Log.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/Announcements.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

class Announcements : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        FlashCardDeck::SeedRandom(5);
    }
    std::string Said() { return scenes::GameAnnouncement(driver.Engine()); }
    void Submit(int value) {
        Messenger<int32_t>::Broadcast("SubmitValue", value, MessengerMode::DONT_REQUIRE_LISTENER);
    }
};

TEST_F(Announcements, TheCardThenEachMissThenTheSummary) {
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
    driver.Frames(2);
    EXPECT_EQ(Said(), "");
    EXPECT_EQ(scenes::GameFocusTarget(driver.Engine()), nullptr);

    GameInfo::numbers = {7};
    GameInfo::operators = {FlashCard::OperatorType::multiply};
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Main"));
    driver.Frames(2);
    host::Widget* focus = scenes::GameFocusTarget(driver.Engine());
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Object().Name(), "Pad Value");

    const FlashCard& card = *Deck()->CurrentFlashCard();
    const std::string question = "7 times " + std::to_string(card.SecondNumber());
    const std::string answer = std::to_string(card.Answer());
    EXPECT_EQ(Said(), question);
    Submit(card.Answer() + 1);
    EXPECT_EQ(Said(), "Try again! " + question);
    Submit(card.Answer() + 1);
    EXPECT_EQ(Said(), "The answer is " + answer + ". Try again! " + question);
    Submit(card.Answer() + 1);
    EXPECT_EQ(Said(), "Try again! The answer is " + answer + ". " + question)
        << "told apart from the miss before";
    Submit(card.Answer());
    driver.Frame();
    EXPECT_EQ(Said(), "") << "nothing while the right card flies";

    Deck()->nextCardDelay = 0.1f;
    ASSERT_TRUE(driver.RunUntil([&] {
        if (driver.Engine().Find("Game Over")) return true;
        if (Deck()->WaitingForAnswer()) Submit(Deck()->CurrentFlashCard()->Answer());
        return false;
    }));
    driver.Frame();
    const std::string summary = Said();
    EXPECT_EQ(summary.rfind("Well done! 13 cards in ", 0), 0u) << summary;
    EXPECT_EQ(summary.substr(summary.size() - 26), " seconds, 3 wrong answers.") << summary;
    EXPECT_EQ(scenes::GameFocusTarget(driver.Engine()), nullptr);
}

}  // namespace
