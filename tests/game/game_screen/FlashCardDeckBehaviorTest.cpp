// The deck controller driven through the host frame by frame, with the real event bus and physics:
// deck building, dealing, judging, flinging, retries and the end of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameScreenTestKit.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/GameEvents.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Json.hpp"
#include "host/Log.hpp"

namespace {

using Op = FlashCard::OperatorType;
constexpr float kDt = 1.0f / 60;

std::vector<std::string> Labels(const FlashCardList& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards)
        out.push_back(std::to_string(c->FirstNumber()) + c->OperatorString() +
                      std::to_string(c->SecondNumber()));
    return out;
}

TEST(GenerateFlashCardDeck, ThirteenCardsPerNumberInListOrder) {
    const FlashCardList cards = FlashCardDeckBehavior::GenerateFlashCardDeck({3, 1}, Op::multiply);
    ASSERT_EQ(cards.size(), 26u);
    const auto labels = Labels(cards);
    EXPECT_EQ(labels.front(), "3x0");
    EXPECT_EQ(labels[12], "3x12");
    EXPECT_EQ(labels[13], "1x0");
    EXPECT_EQ(labels.back(), "1x12");
    EXPECT_TRUE(FlashCardDeckBehavior::GenerateFlashCardDeck({}, Op::add).empty());
}

TEST(WriteFile, CreatesTheDirectoryAndGluesTheNameOnWithoutASeparator) {
    const auto root = std::filesystem::temp_directory_path() / ("fc_write_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    host::LogCapture log;
    const std::string dir = (root / "a" / "b").string() + "/";
    EXPECT_TRUE(FlashCardDeckBehavior::WriteFile(dir, "deck.json", "{\"x\":1}"));
    std::ifstream in(dir + "deck.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"x\":1}");
    EXPECT_TRUE(
        FlashCardDeckBehavior::WriteFile(dir, "deck.json", "new", FlashCardDeckBehavior::FileMode::Append));
    std::ifstream again(dir + "deck.json");
    std::stringstream replaced;
    replaced << again.rdbuf();
    EXPECT_EQ(replaced.str(), "new") << "every mode replaces the file";

    const std::string noSlash = (root / "c").string();
    EXPECT_TRUE(FlashCardDeckBehavior::WriteFile(noSlash, "name.txt", "x"));
    EXPECT_TRUE(std::filesystem::exists(noSlash + "name.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(noSlash));

    // A file where a directory is needed: no log line; a directory where the file goes: the error.
    EXPECT_FALSE(FlashCardDeckBehavior::WriteFile(dir + "deck.json/", "x", "y"));
    EXPECT_TRUE(log.Lines().empty());
    std::filesystem::create_directories(dir + "taken");
    EXPECT_FALSE(FlashCardDeckBehavior::WriteFile(dir, "taken", "y"));
    ASSERT_EQ(log.Texts(host::LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(host::LogLevel::Error)[0].rfind("File Write Error\n", 0), 0u);
    std::filesystem::remove_all(root);
}

// One game on a scene of its own: a meter, the controller, a counter of "ClearValue" and a marker
// template for the game-over panel.
class DeckGame : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
        FlashCardDeck::SeedRandom(1234);
        Messenger<>::AddListener("ClearValue", Messenger<>::Handler(this, &DeckGame::OnClear));
    }
    void TearDown() override {
        Messenger<>::RemoveListener("ClearValue", Messenger<>::Handler(this, &DeckGame::OnClear));
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    void OnClear() { ++clears; }

    void Start(std::vector<int32_t> numbers, std::vector<Op> ops, bool allowNegative = false,
               bool randomGame = false) {
        GameInfo::numbers = numbers;
        GameInfo::operators = ops;
        GameInfo::allowNegative = allowNegative;
        GameInfo::randomGame = randomGame;
        // The floor the views rest on: its top at y = 0.5, the cards (5 m tall) spawn at y = 3.
        auto& floor = engine->PersistentScene().CreateObject("Floor");
        floor.SetLocalPosition({0, 0, 0});
        floor.AddComponent<host::BoxCollider2D>().size = {9, 1};
        auto& meterObject = engine->PersistentScene().CreateObject("Meter");
        meter = &meterObject.AddComponent<FillMeterBehavior>();
        auto& deckObject = engine->PersistentScene().CreateObject("Deck");
        deck = &deckObject.AddComponent<FlashCardDeckBehavior>();
        deck->fcGraphicPrefab = game_screen_test::CardViewTemplate();
        deck->gameOverPrefab = [](host::Scene& s) -> host::SceneObject& {
            return s.CreateObject("Game Over");
        };
        deck->SetFillMeter(*meter);
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame({}, kDt);
    }
    /// Runs at least `s` seconds of frames. The host's clock sums 32-bit frame times, so a frame that
    /// lands exactly on a wait's end may read a hair early; one spare frame keeps clear of that edge.
    void Seconds(float s) { Frame(static_cast<int>(s / kDt) + 2); }
    void Submit(int32_t v) {
        Messenger<int32_t>::Broadcast("SubmitValue", v, MessengerMode::DONT_REQUIRE_LISTENER);
    }
    int32_t Answer() const { return deck->CurrentFlashCard()->Answer(); }
    /// Right answer, then through the pause to the next card.
    void AnswerRight() {
        Submit(Answer());
        Frame();
        Seconds(deck->nextCardDelay);
    }
    host::SceneObject* View() const {
        return deck->CurrentFlashCardGraphic() ? deck->CurrentFlashCardGraphic()->Object().Parent() : nullptr;
    }
    /// Cards of the "Shuffeled Deck: " line.
    std::size_t LoggedDeckSize() const {
        for (const auto& t : log.Texts())
            if (t.rfind("Shuffeled Deck: ", 0) == 0) return host::Json::parse(t.substr(16))["_deck"].size();
        return 0;
    }

    host::LogCapture log;
    std::optional<host::Engine> engine{std::in_place};
    FillMeterBehavior* meter = nullptr;
    FlashCardDeckBehavior* deck = nullptr;
    int clears = 0;
};

TEST_F(DeckGame, BuildsTheDeckFromTheSettings) {
    struct Case {
        const char* name;
        std::vector<int32_t> numbers;
        std::vector<Op> ops;
        bool allowNegative, randomGame;
        int32_t cards;
    };
    const Case cases[] = {
        {"nothing chosen: 1 + 0 ... 1 + 12", {}, {}, false, false, 13},
        {"numbers without operators", {4}, {}, false, false, 13},
        {"5 minus, no negatives", {5}, {Op::subtract}, false, false, 6},
        {"5 minus, negatives allowed", {5}, {Op::subtract}, true, false, 13},
        {"two rows, two operators", {2, 3}, {Op::multiply, Op::add}, false, false, 52},
        {"quick play",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {Op::add, Op::subtract, Op::multiply},
         false,
         true,
         20},
        {"quick play on a small deck keeps it whole", {5}, {Op::subtract}, false, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();  // a fresh host for each game
        engine.emplace();
        log.Clear();
        Start(c.numbers, c.ops, c.allowNegative, c.randomGame);
        EXPECT_EQ(meter->MaxValue(), c.cards);
        EXPECT_EQ(LoggedDeckSize(), static_cast<std::size_t>(c.cards));
        EXPECT_EQ(deck->deck.Count(), c.cards - 1) << "the first card is dealt before the first frame ends";
        ASSERT_NE(View(), nullptr);
        if (c.numbers.empty()) {
            EXPECT_EQ(deck->CurrentFlashCard()->FirstNumber(), 1);
            EXPECT_EQ(deck->CurrentFlashCard()->Operator(), Op::add);
        }
    }
}

TEST_F(DeckGame, WrongAnswerShowsTheSameCardInANewViewAndDropsTheOldOne) {
    Start({3}, {Op::multiply});
    const auto card = deck->CurrentFlashCard();
    host::SceneObject* oldView = View();
    host::Ref<host::SceneObject> oldRef = *oldView;
    const int32_t left = deck->deck.Count();

    Submit(Answer() + 1);
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 1);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(deck->CurrentFlashCard(), card);
    EXPECT_EQ(deck->deck.Count(), left);
    ASSERT_NE(View(), oldView);
    EXPECT_EQ(deck->CurrentFlashCardGraphic()->CurrentFlashCard(), card);
    EXPECT_FALSE(oldView->GetComponent<host::BoxCollider2D>()->Enabled());
    EXPECT_TRUE(View()->GetComponent<host::BoxCollider2D>()->Enabled());

    Seconds(1.0f);
    EXPECT_LT(oldView->Position().y, View()->Position().y - 3) << "the dropped view falls through";
    Seconds(4.1f);
    EXPECT_FALSE(oldRef) << "removed 5 s after the wrong answer";

    Submit(Answer());
    Frame();
    EXPECT_EQ(deck->saveStats->Count(), 1);
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    EXPECT_EQ(card->TimesPresented(), 1);
    EXPECT_FLOAT_EQ(meter->CurrentValue(), 1.0f);
    EXPECT_TRUE(log.Contains("Correct Answer: " + card->ToString()));
    EXPECT_EQ(deck->submittedAnswer, FlashCardDeckBehavior::kNoAnswer);
}

TEST_F(DeckGame, RightCardsFlyToAlternateSidesSpinningAlternately) {
    Start({2}, {Op::add});
    const float expectedSide[3] = {1, -1, 1};
    for (int i = 0; i < 3; ++i) {
        host::SceneObject* view = View();
        Submit(Answer());
        Frame();
        auto* body = view->GetComponent<host::Rigidbody2D>();
        EXPECT_FLOAT_EQ(body->Velocity().x, 10 * expectedSide[i]) << "card " << i;
        EXPECT_NEAR(body->Velocity().y, 10, 0.5f);
        EXPECT_LT(body->AngularVelocity() * expectedSide[i], 0) << "card " << i;
        Seconds(0.8f);
        EXPECT_GT(std::abs(view->Position().x), 7.0f) << "off the side of a 10 m wide view";
        Seconds(deck->nextCardDelay - 0.8f);
    }
    EXPECT_EQ(deck->flingCardForce, host::Vec2(-10, 10));
    EXPECT_FLOAT_EQ(deck->flingCardTorque, 10);
}

TEST_F(DeckGame, SubmissionsAreIgnoredWhileNoCardWaits) {
    Start({1}, {Op::add});
    const auto card = deck->CurrentFlashCard();
    Submit(Answer());
    Submit(Answer() + 1);  // same frame, before the task has taken the right answer
    Frame();
    EXPECT_EQ(clears, 1) << "the pad starts afresh as the right card flies";
    Submit(Answer() + 1);  // during the pause
    Submit(Answer());
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 0);
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
    Seconds(deck->nextCardDelay);
    EXPECT_EQ(clears, 2) << "and is cleared after the pause, nothing having been typed";
    EXPECT_NE(deck->CurrentFlashCard(), card);
}

TEST_F(DeckGame, GameOverCountsRetriedCardsAndHandsOverTheResults) {
    Start({1}, {Op::add});
    deck->nextCardDelay = 0.5f;
    std::vector<std::shared_ptr<FlashCard>> dealt;
    for (int i = 0; i < 13; ++i) {
        dealt.push_back(deck->CurrentFlashCard());
        const int misses = i == 0 ? 3 : (i == 5 ? 1 : 0);
        for (int m = 0; m < misses; ++m) Submit(Answer() + 1);
        AnswerRight();
        if (i < 12) {
            EXPECT_EQ(engine->Find("Game Over"), nullptr);
        }
    }
    EXPECT_EQ(clears, 4 + 2 * 13) << "one per wrong answer, one as each right card flies and one after every "
                                     "pause, the last one included";
    EXPECT_TRUE(log.Contains("Game Over. Number of retries: 2"));
    ASSERT_EQ(GameInfo::gameResults, deck->saveStats) << "the same record, not a copy";
    ASSERT_EQ(GameInfo::gameResults->Count(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ((*GameInfo::gameResults->GetDeck())[i], dealt[i]);
    EXPECT_GE(GameInfo::gameDuration, 13 * 0.5f);
    EXPECT_NE(engine->Find("Game Over"), nullptr);
    EXPECT_FLOAT_EQ(meter->CurrentValue(), 13.0f);

    // After the game the last card stays current, but nothing judges it any more.
    const auto last = deck->CurrentFlashCard();
    Submit(last->Answer() + 1);
    EXPECT_EQ(last->TimesAnsweredIncorrect(), 0);
}

// -9999 stands for "no answer yet", so a card whose answer is -9999 is done the moment it is dealt.
TEST_F(DeckGame, CardWhoseAnswerIsTheNoAnswerMarkIsDoneWithoutASubmission) {
    Start({-9999}, {Op::add}, true);
    deck->nextCardDelay = 0.1f;
    std::shared_ptr<FlashCard> marked;
    for (int i = 0; i < 13; ++i) {
        const auto card = deck->CurrentFlashCard();
        if (card->Answer() == FlashCardDeckBehavior::kNoAnswer) {
            marked = card;
            Frame();
            Seconds(deck->nextCardDelay);
        } else {
            EXPECT_EQ(deck->submittedAnswer, FlashCardDeckBehavior::kNoAnswer)
                << "a fresh card has no answer";
            AnswerRight();
        }
    }
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->TimesPresented(), 1);
    EXPECT_EQ(marked->TimesAnsweredCorrect(), 0) << "completed without being judged";
    EXPECT_EQ(deck->saveStats->Count(), 13);
    EXPECT_NE(engine->Find("Game Over"), nullptr);
}

// A practice round deals GameInfo's practice cards in their order, fresh copies each game, announces
// itself as a practice game, and leaves the numbers and operators out of it.
TEST_F(DeckGame, APracticeRoundDealsItsCardsInOrderAsFreshCards) {
    const auto card = [](int a, Op op, int b) {
        auto c = std::make_shared<FlashCard>();
        c->SetFirstNumber(a);
        c->SetOperator(op);
        c->SetSecondNumber(b);
        return c;
    };
    GameInfo::practiceCards = {card(7, Op::multiply, 8), card(3, Op::subtract, 5), card(6, Op::add, 6),
                               card(9, Op::multiply, 9)};
    GameInfo::practiceCards[0]->GuessAnswer(1);  // counters on the template never reach the game
    struct Kinds {
        std::vector<int32_t> seen;
        std::vector<GameEvents::Choice> choices;
        void OnGameStarted(int32_t kind, const GameEvents::Choice& choice) {
            seen.push_back(kind);
            choices.push_back(choice);
        }
    } kinds;
    {
        Subscription started = GameEvents::GameStarted.Subscribe(&kinds, &Kinds::OnGameStarted);
        Start({2}, {Op::add}, /*allowNegative=*/false);
    }
    EXPECT_EQ(kinds.seen, std::vector<int32_t>{2}) << "GameKind::Practice";
    // The whole choice goes with it: the round as it was set (the deck's cut is not part of it).
    ASSERT_EQ(kinds.choices.size(), 1u);
    const auto op = [](Op o) { return static_cast<int32_t>(o); };
    EXPECT_EQ(kinds.choices[0].practiceCards,
              (std::vector<std::array<int32_t, 3>>{{7, op(Op::multiply), 8},
                                                   {3, op(Op::subtract), 5},
                                                   {6, op(Op::add), 6},
                                                   {9, op(Op::multiply), 9}}));
    EXPECT_EQ(kinds.choices[0].numbers, std::vector<int32_t>{2});
    EXPECT_EQ(kinds.choices[0].operators, std::vector<int32_t>{op(Op::add)});
    EXPECT_FALSE(kinds.choices[0].allowNegative);
    EXPECT_EQ(meter->MaxValue(), 3) << "3 - 5 has a negative answer";
    EXPECT_EQ(LoggedDeckSize(), 3u);
    deck->nextCardDelay = 0.1f;
    std::vector<std::string> dealt;
    for (int i = 0; i < 3; ++i) {
        const auto& c = deck->CurrentFlashCard();
        dealt.push_back(std::to_string(c->FirstNumber()) + c->OperatorString() +
                        std::to_string(c->SecondNumber()));
        EXPECT_EQ(c->TimesAnsweredIncorrect(), 0);
        for (const auto& t : GameInfo::practiceCards) EXPECT_NE(c, t) << "a copy, not the template";
        AnswerRight();
    }
    EXPECT_EQ(dealt, (std::vector<std::string>{"7x8", "6+6", "9x9"}));
    EXPECT_NE(engine->Find("Game Over"), nullptr);
    EXPECT_EQ(GameInfo::practiceCards.size(), 4u) << "kept for the next round";

    // With negative answers allowed the round keeps 3 - 5; quick play never cuts a practice round.
    engine.reset();
    engine.emplace();
    log.Clear();
    Start({}, {}, /*allowNegative=*/true, /*randomGame=*/true);
    EXPECT_EQ(meter->MaxValue(), 4);
    EXPECT_EQ(deck->CurrentFlashCard()->FirstNumber(), 7);
}

TEST_F(DeckGame, ADroppedViewKeepsTheAnswerThatWasTyped) {
    Start({3}, {Op::multiply});
    Messenger<int32_t>::Broadcast("UpdateValue", Answer() + 1);
    host::SceneObject* dropped = View();
    Submit(Answer() + 1);
    // The pad's clear ("UpdateValue" 0) reaches only the new view, which shows nothing yet.
    Messenger<int32_t>::Broadcast("UpdateValue", 0);
    EXPECT_EQ(game_screen_test::Text(*dropped, "Answer"), std::to_string(Answer() + 1));
    EXPECT_EQ(game_screen_test::Text(*View(), "Answer"), "0");
    EXPECT_EQ(deck->MissesOnCurrentCard(), 1);
}

// What is typed during the pause after a right answer is the next card's answer: it goes neither
// onto the flying card nor into the old answer, and it is not cleared away when the pause ends.
TEST_F(DeckGame, DigitsTypedDuringThePauseCarryToTheNextCard) {
    Start({4}, {Op::add});
    const int32_t right = Answer();
    host::SceneObject* flying = View();
    Messenger<int32_t>::Broadcast("UpdateValue", right);
    Submit(right);
    Frame();
    EXPECT_EQ(clears, 1);
    Messenger<int32_t>::Broadcast("UpdateValue", 0);  // the pad's answer to the clear
    Messenger<int32_t>::Broadcast("UpdateValue", 7);  // a digit typed while the card flies
    EXPECT_EQ(game_screen_test::Text(*flying, "Answer"), std::to_string(right))
        << "the flying card keeps its answer";
    Seconds(deck->nextCardDelay);
    EXPECT_EQ(clears, 1) << "no clear after the pause: the 7 stays on the pad";
    Frame(2);
    EXPECT_EQ(game_screen_test::Text(*View(), "Answer"), "7") << "and shows on the new card once it starts";

    // Without typing, the pause ends in a clear as ever, and the next card starts empty.
    Submit(Answer());
    Frame();
    Seconds(deck->nextCardDelay);
    EXPECT_EQ(clears, 3);
    Frame(2);
    EXPECT_EQ(game_screen_test::Text(*View(), "Answer"), "");
}

// Today's practice counts its time from the clock: a card left waiting lets the loop sleep, and the
// whole sleep counts, so the first card completed after the session's length ends the game.
TEST_F(DeckGame, TodaysTimeCountsASleepWholeWhileTheWaitingDeckRests) {
    GameInfo::todaySession = [] {
        GameInfo::Session s;
        for (int b : {1, 2, 3}) s.cards.push_back(FlashCard::GenerateFlashCardList(b, b, Op::add, 4).front());
        s.groups = {0, 0, 0};
        s.seconds = 30.0f;
        return std::optional<GameInfo::Session>(s);
    };
    Start({}, {});
    ASSERT_EQ(meter->MaxValue(), 3);
    Seconds(3.0f);  // the view has settled on the floor
    ASSERT_TRUE(engine->AtRest()) << "a card waiting for its answer keeps nothing running";
    engine->Frame({}, 40.0f, /*afterSleep=*/true);
    AnswerRight();
    EXPECT_NEAR(deck->SessionSeconds(), 43.0f, 0.5f);
    EXPECT_TRUE(log.Contains("Today's practice: time is up after 1 cards"));
    EXPECT_NE(engine->Find("Game Over"), nullptr);
}

TEST_F(DeckGame, ValueUpdatesReachTheCurrentView) {
    Start({2}, {Op::add});
    Messenger<int32_t>::Broadcast("UpdateValue", -7);
    EXPECT_EQ(game_screen_test::Text(*View(), "Answer"), "-7");
}

}  // namespace
