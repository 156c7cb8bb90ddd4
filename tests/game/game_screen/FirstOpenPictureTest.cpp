// A family's first card in a real game: in Today's practice the first new fact of a family the record
// has never met is dealt with its picture and strategy line (read aloud with the card), which leave
// at the child's first key; a second fact of that family, and the same fact asked again, come
// without; a family met before, free play and the warm-up never show it. And the session's clock,
// which starts when the fade-in ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"
#include "game_screen/FirstOpenPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Clock.hpp"
#include "host/Speech.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"
#include "language/TestSpeech.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path/TodaySession.hpp"
#include "rules/Families.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

using rules::FamilyId;

class FirstOpenScene : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        host::Speech::SetBackend(std::make_unique<language_test::RecordingSpeech>(said));
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
    }

    /// Yesterday's warm-up of addition, cut short after its first `cards` samples (the child stopped):
    /// every one right at once and fast, so their families are known and the rest never met; but the
    /// first sample of each family in `missed` is answered wrong first, and its later samples are dropped.
    void WarmUpCutShort(std::size_t cards, const std::set<FamilyId>& missed = {}) {
        const learning::LocalMillis yesterday = learning::LocalNow() - 86'400'000;
        const auto game =
            record->Store().BeginGame(record->Current().id, learning::GameKind::Placement, yesterday);
        ASSERT_TRUE(game);
        std::mt19937_64 random(7);
        const auto plan = path::PlanPlacement(0, record->Settings(), random);
        ASSERT_GE(plan.cards.size(), cards);
        std::set<FamilyId> dropped;
        for (std::size_t i = 0; i < cards; ++i) {
            const learning::Fact fact = plan.cards[i].fact;
            const bool miss = missed.count(plan.cards[i].family) > 0;
            if (miss && dropped.count(plan.cards[i].family)) continue;
            std::vector<learning::Submission> answers;
            if (miss) answers.push_back({learning::AnswerOf(fact) + 1, false, 2.0});
            answers.push_back({learning::AnswerOf(fact), true, miss ? 4.0 : 1.2});
            if (miss) dropped.insert(plan.cards[i].family);
            learning::CardRecord card{*game, fact, yesterday + static_cast<learning::LocalMillis>(i) * 5000,
                                      answers, miss ? 4.0 : 1.2};
            ASSERT_TRUE(record->Store().RecordCard(card));
            met.insert(plan.cards[i].family);
        }
        ASSERT_TRUE(record->Store().EndGame(*game, yesterday + 60'000));
    }

    void StartFromTitle(const std::vector<std::string>& clicks) {
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
        for (const std::string& c : clicks) Click(c);
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                FlashCardDeckBehavior* d = Deck();
                return d && d->WaitingForAnswer() && d->CurrentFlashCardGraphic();
            },
            2000));
    }
    /// Runs to the next card waiting for its answer; false at the end of the game.
    bool NextCard(const std::shared_ptr<FlashCard>& after) {
        return driver.RunUntil(
                   [&] {
                       FlashCardDeckBehavior* d = Deck();
                       return driver.Engine().Find("Game Over") ||
                              (d && d->WaitingForAnswer() && d->CurrentFlashCard() != after);
                   },
                   2000) &&
               !driver.Engine().Find("Game Over");
    }

    learning::LearningRecord* record = nullptr;
    std::set<FamilyId> met;
    std::vector<language_test::Said> said;
};

TEST_F(FirstOpenScene, TheFirstNewFactOfAFamilyNeverMetShowsItsPictureAndNoLaterCardOfItDoes) {
    WarmUpCutShort(6);  // +0, +1 and +2, each sampled twice
    ASSERT_EQ(met, (std::set<FamilyId>{FamilyId::AddZero, FamilyId::AddOne, FamilyId::AddTwo}));
    ASSERT_TRUE(record->SetReadAloud(true));
    StartFromTitle({"Today", "Today"});  // with reading on, the first tap says what the button does

    struct Seen {
        int pictures = 0, cards = 0;
    };
    std::map<FamilyId, Seen> families;
    bool keyTried = false;
    std::shared_ptr<FlashCard> card;
    for (int i = 0; i < 40; ++i) {
        FlashCardDeckBehavior* deck = Deck();
        card = deck->CurrentFlashCard();
        const int32_t op = static_cast<int32_t>(card->Operator());
        const FamilyId family = rules::FamilyOf(op, card->FirstNumber(), card->SecondNumber()).id;
        const bool opens = !met.count(family) && families[family].cards == 0;
        FactPicture* picture = CardPicture();
        ASSERT_NE(picture, nullptr);
        driver.Frames(2);
        SCOPED_TRACE(card->ToString());
        EXPECT_EQ(picture->Showing(), opens);
        ++families[family].cards;
        if (picture->Showing()) {
            ++families[family].pictures;
            EXPECT_EQ(picture->Card(), card);
            // Read with the card, after what is said of it.
            ASSERT_FALSE(said.empty());
            const std::string line =
                fact_picture::StrategyLine(language::Language::English, card->FirstNumber(), op,
                                           card->SecondNumber(), language::NumberForm::Words);
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(said.back().text, language::CardSentence(language::Language::English, *card,
                                                               language::NumberForm::Words) +
                                            ". " + line);
            if (!keyTried) {
                // The child's first key takes it away; the card is in view as the answer is typed.
                keyTried = true;
                driver.PressKey(host::Key::Alpha1);
                driver.Frames(1);
                EXPECT_FALSE(picture->Showing());
                driver.PressKey(host::Key::Backspace);
            }
        }
        TypeAnswer(card->Answer());
        if (!NextCard(card)) break;
    }
    int opened = 0, laterCards = 0;
    for (const auto& [family, seen] : families) {
        if (met.count(family)) {
            EXPECT_EQ(seen.pictures, 0) << "a family the warm-up met";
            continue;
        }
        EXPECT_EQ(seen.pictures, 1) << "each family opens once";
        ++opened;
        laterCards += seen.cards - 1;
    }
    EXPECT_GE(opened, 1) << "the new facts come from the families the warm-up never reached";
    EXPECT_GE(laterCards, 1) << "a second fact of an opened family, or the same one asked again";
    EXPECT_TRUE(keyTried);
}

// The warm-up samples every family, so a family opens when it is first taught: after a warm-up that
// found every family known but two, where a sample was missed (enough for the path to stay with
// addition), each of those two shows its picture at its first card and no other card does.
TEST_F(FirstOpenScene, AFamilyTheWarmUpOnlySampledOpensWhenItIsTaught) {
    const std::set<FamilyId> missed{FamilyId::AddDoubles, FamilyId::AddNearDoubles};
    WarmUpCutShort(path::kPlacementCards, missed);
    ASSERT_TRUE(met.count(FamilyId::AddDoubles) && met.count(FamilyId::AddNearDoubles));
    StartFromTitle({"Today"});
    std::map<FamilyId, int> cards, pictures;
    for (int i = 0; i < 40; ++i) {
        const std::shared_ptr<FlashCard> card = Deck()->CurrentFlashCard();
        ASSERT_EQ(card->Operator(), FlashCard::OperatorType::add) << "the path stays with addition";
        const FamilyId family = rules::FamilyOf(0, card->FirstNumber(), card->SecondNumber()).id;
        ASSERT_NE(CardPicture(), nullptr);
        driver.Frames(2);
        SCOPED_TRACE(card->ToString());
        const bool showing = CardPicture()->Showing();
        EXPECT_EQ(showing, missed.count(family) && cards[family] == 0);
        ++cards[family];
        pictures[family] += showing ? 1 : 0;
        TypeAnswer(card->Answer());
        if (!NextCard(card)) break;
    }
    for (FamilyId f : missed) {
        EXPECT_GE(cards[f], 1) << "a missed family is taught";
        EXPECT_EQ(pictures[f], 1);
    }
}

// The session's time is added up only as a card is completed; the fade-in the first card is dealt
// under is none of it.
TEST_F(FirstOpenScene, TodaysTimeStartsWhenTheFadeInEnds) {
    StartFromTitle({"Today"});
    const Zintra::SceneUtilsVisuals* fade = Zintra::SceneUtilsVisuals::Instance();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(driver.RunUntil([] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
    const double faded = fade->FadeInCompleteTime();
    ASSERT_GT(faded, 0.3) << "the card was dealt under the fade";
    driver.RunSeconds(1.5f);
    TypeAnswer(Deck()->CurrentFlashCard()->Answer());
    driver.Frames(1);
    ASSERT_EQ(Deck()->saveStats->Count(), 1);
    EXPECT_NEAR(Deck()->SessionSeconds(), host::Clock::Time() - faded, 0.05);
}

TEST_F(FirstOpenScene, FreePlayAndTheWarmUpShowNoPictureOnTheirFirstCard) {
    // A record that has met nothing: every family would be new.
    StartFromTitle({"Number 7", "Multiply", "Play"});
    ASSERT_NE(CardPicture(), nullptr);
    driver.Frames(2);
    EXPECT_FALSE(CardPicture()->Showing()) << "free play";

    StartFromTitle({"Today"});
    ASSERT_NE(CardPicture(), nullptr);
    driver.Frames(2);
    EXPECT_FALSE(CardPicture()->Showing()) << "the warm-up";
}

}  // namespace
