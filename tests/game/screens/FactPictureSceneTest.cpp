// The picture of a missed fact in a real game: it lies over the card shown again after each miss,
// leaves at the next key the child presses (so the card is in view while the answer is typed), keeps
// the second miss's hint above the card, is read aloud with the miss, and is not on a card that was
// never missed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/FlashCardFeedback.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"
#include "language/TestSpeech.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

class FactPictureScene : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        host::Speech::SetBackend(std::make_unique<language_test::RecordingSpeech>(said));
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
        Click("Number 7");
        Click("Multiply");
        Click("Play");
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                FlashCardDeckBehavior* d = Deck();
                return d && d->WaitingForAnswer() && d->CurrentFlashCardGraphic();
            },
            2000));
        driver.RunSeconds(1.0f);
    }
    void Type(int answer) {
        for (char c : std::to_string(std::abs(answer)))
            driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Alpha0) + (c - '0')));
        driver.PressKey(host::Key::Return);
        driver.Frames(2);
    }
    FactPicture* Picture() {
        FlashCardGraphics* view = Deck()->CurrentFlashCardGraphic();
        return view ? view->Object().GetComponentInChildren<FactPicture>() : nullptr;
    }
    std::string Label(const std::string& name) {
        host::SceneObject* o = Picture()->Object().Find(name);
        return o ? o->GetComponent<host::Label>()->text : "<none>";
    }
    std::vector<language_test::Said> said;
};

TEST_F(FactPictureScene, AMissShowsThePictureUntilTheNextKey) {
    FlashCardDeckBehavior* deck = Deck();
    const std::shared_ptr<FlashCard> card = deck->CurrentFlashCard();
    ASSERT_NE(Picture(), nullptr);
    EXPECT_FALSE(Picture()->Showing()) << "a card never missed shows its numbers";

    Type(card->Answer() + 1);
    ASSERT_TRUE(Picture()->Showing());
    EXPECT_EQ(Picture()->Card(), card);
    EXPECT_EQ(Picture()->Shown().kind, fact_picture::Kind::Array);
    EXPECT_EQ(Picture()->Shown().rows, 7);
    EXPECT_EQ(Picture()->Shown().columns, card->SecondNumber());
    EXPECT_EQ(Label("Fact"),
              "7 x " + std::to_string(card->SecondNumber()) + " = " + std::to_string(card->Answer()));
    EXPECT_FALSE(Label("Strategy").empty());
    EXPECT_EQ(Label("Strategy").find('{'), std::string::npos) << Label("Strategy");

    driver.PressKey(host::Key::Alpha1);  // the child starts typing: the card is back in view
    driver.Frames(1);
    EXPECT_FALSE(Picture()->Showing());
    EXPECT_EQ(Label("Fact"), "");
    EXPECT_EQ(Label("Strategy"), "");

    // The second miss shows the picture again, under the hint that gives the answer.
    driver.PressKey(host::Key::Backspace);
    Type(card->Answer() + 2);
    ASSERT_TRUE(Picture()->Showing());
    auto* caption = deck->CurrentFlashCardFeedback()->Object().Find("Caption")->GetComponent<host::Label>();
    EXPECT_EQ(caption->text, "The answer is " + std::to_string(card->Answer()));

    Type(card->Answer());
    driver.RunSeconds(2.5f);
    ASSERT_NE(deck->CurrentFlashCard(), card);
    EXPECT_FALSE(Picture()->Showing()) << "the next card comes without a picture";
}

TEST_F(FactPictureScene, TheStrategyLineIsReadAloudWithTheMiss) {
    language::SetReadAloud(true);
    driver.Frames(2);
    const std::shared_ptr<FlashCard> card = Deck()->CurrentFlashCard();
    said.clear();
    Type(card->Answer() + 1);
    driver.Frames(2);
    ASSERT_EQ(said.size(), 1u);
    const std::string line = fact_picture::StrategyLine(language::Language::English, card->FirstNumber(), 2,
                                                        card->SecondNumber(), language::NumberForm::Words);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(said[0].text, "Try again! " + line);
    EXPECT_EQ(line.find_first_of("0123456789"), std::string::npos)
        << "numbers in words for the voice: " << line;
}

}  // namespace
