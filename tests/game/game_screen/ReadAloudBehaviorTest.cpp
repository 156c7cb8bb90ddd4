// Reading the game aloud: the card when it is dealt, "try again" after each miss with the answer from
// the second, the next card, and the summary at the end, in the current language; nothing while the
// switch is off.
#include <gtest/gtest.h>

#include <optional>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/GameScreenTestKit.hpp"
#include "game_screen/ReadAloudBehavior.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "language/ReadAloud.hpp"
#include "language/TestSpeech.hpp"

namespace {

using language::Language;
using language_test::Said;
using Op = FlashCard::OperatorType;
// One simulated step, 60 to the second, so a wait of n frames is n / 60 seconds of game time.
constexpr float kDt = 1.0f / 60.0f;

// Runs a real deck on an engine stepped by hand and collects what is spoken in said. Language,
// speech backend, read-aloud switch and GameInfo are global state, so TearDown puts them back for
// the next test.
class ReadAloudGame : public ::testing::Test {
  protected:
    // The engine member already exists here, but the deck is not added until StartTwoCardGame, so
    // a test can still change the language or the switch before the first card.
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
        FlashCardDeck::SeedRandom(99);
        host::Speech::SetBackend(std::make_unique<language_test::RecordingSpeech>(said));
        language::SetReadAloud(true);
    }
    // The engine goes first, so the scene's components end while the speech backend is still
    // installed; the backend is then removed before said is destroyed.
    void TearDown() override {
        engine.reset();
        language::SetReadAloud(false);
        language::SetCurrentLanguage(Language::English);
        host::Speech::SetBackend(nullptr);
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    /// The two cards 1 - 0 and 1 - 1.
    void StartTwoCardGame() {
        // The numbers and operators must be set before the deck is added, since the cards come
        // from them.
        GameInfo::numbers = {1};
        GameInfo::operators = {Op::subtract};
        auto& floor = engine->PersistentScene().CreateObject("Floor");
        floor.AddComponent<host::BoxCollider2D>().size = {9, 1};
        auto& deckObject = engine->PersistentScene().CreateObject("Deck");
        deck = &deckObject.AddComponent<FlashCardDeckBehavior>();
        deck->fcGraphicPrefab = game_screen_test::CardViewTemplate();
        deck->gameOverPrefab = [](host::Scene& s) -> host::SceneObject& {
            return s.CreateObject("Game Over");
        };
        deck->nextCardDelay = 0.5f;
        deckObject.AddComponent<ReadAloudBehavior>().SetDeck(*deck);
        // These two frames deal the first card; with the switch on it has been read by the time
        // this returns.
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame({}, kDt);
    }
    // Broadcasts a value as the player's answer, then runs one frame so that the reaction can be
    // checked at once.
    void Submit(int32_t v) {
        Messenger<int32_t>::Broadcast("SubmitValue", v, MessengerMode::DONT_REQUIRE_LISTENER);
        Frames(1);
    }
    // Reads the current card unchecked, so call it only while a card is in play.
    int32_t Answer() const { return deck->CurrentFlashCard()->Answer(); }
    void AnswerRight() {
        Submit(Answer());
        // 0.5 s is about 30 frames; the cast drops any fraction, and three more frames let the
        // next card or the game over arrive.
        Frames(static_cast<int>(deck->nextCardDelay / kDt) + 3);
    }

    std::vector<Said> said;
    std::optional<host::Engine> engine{std::in_place};
    // Points to a component in the engine's scene, so it is not to be used after engine.reset().
    FlashCardDeckBehavior* deck = nullptr;
};

TEST_F(ReadAloudGame, ReadsTheCardsTheMissesTheHintAndTheSummaryInFrench) {
    language::SetCurrentLanguage(Language::French);
    StartTwoCardGame();
    // Either card may come first: 1 - 0 has the answer "un", 1 - 1 has "zéro".
    const bool oneMinusZeroFirst = deck->CurrentFlashCard()->SecondNumber() == 0;
    const std::string first = oneMinusZeroFirst ? "un moins zéro" : "un moins un";
    const std::string second = oneMinusZeroFirst ? "un moins un" : "un moins zéro";
    const std::string firstAnswer = oneMinusZeroFirst ? "un" : "zéro";
    ASSERT_EQ(said, (std::vector<Said>{{first, "fr"}}));

    Submit(Answer() + 5);
    Submit(Answer() + 5);
    Submit(Answer() + 5);
    AnswerRight();
    AnswerRight();
    Frames(2);
    ASSERT_NE(engine->Find("Game Over"), nullptr);
    const std::vector<Said> expected{
        {first, "fr"},
        {"Réessaie\u00a0!", "fr"},
        {"Réessaie\u00a0! La réponse est " + firstAnswer + ".", "fr"},
        {"Réessaie\u00a0! La réponse est " + firstAnswer + ".", "fr"},
        {second, "fr"},
    };
    // Checked before the loop so that indexing said stays in range; the one extra entry is the
    // summary.
    ASSERT_EQ(said.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(said[i], expected[i]) << i;
    // Three misses on two cards: more than a few; a game of about a second.
    ASSERT_LT(GameInfo::gameDuration, 1.5f);
    EXPECT_EQ(said.back(),
              (Said{"Courage\u00a0! deux cartes en une seconde, trois mauvaises réponses.", "fr"}));
    Frames(30);
    EXPECT_EQ(said.size(), expected.size() + 1) << "everything is said once";
}

TEST_F(ReadAloudGame, SaysNothingWhileOffAndReadsWhatComesNextOnceOn) {
    language::SetReadAloud(false);
    StartTwoCardGame();
    Submit(Answer() + 1);
    EXPECT_TRUE(said.empty());
    language::SetReadAloud(true);
    Frames(3);
    EXPECT_TRUE(said.empty()) << "the card and the miss had been dealt with before the switch";
    // The unspoken miss still counted, so this is the second one and its text includes the answer.
    Submit(Answer() + 1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, "Try again! The answer is " +
                                std::string(deck->CurrentFlashCard()->SecondNumber() == 0 ? "one" : "zero") +
                                ".");
    AnswerRight();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].language, "en");
    EXPECT_EQ(said[1].text.rfind("one minus ", 0), 0u) << said[1].text;
}

}  // namespace
