// The record as the game feeds it: whole games played through the real scenes on the headless
// driver (clicks on the title screen and the pad), with the record listening to the deck
// controller's events; profiles and settings; and a store that cannot write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "card_model/GameInfo.hpp"
#include "event_bus/GameEvents.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "screens/GameScenes.hpp"

namespace {

using learning::GameKind;
using learning::LearningRecord;
using learning::MemoryStore;
using Op = FlashCard::OperatorType;

// A store whose writes fail as on a full disk, while `failing` is set.
class FullStore : public MemoryStore {
  public:
    bool failing = true;
    int writes = 0;
    std::string LastError() const override { return failing ? "database or disk is full" : ""; }
    std::optional<learning::GameId> BeginGame(learning::ProfileId p, GameKind k,
                                              learning::LocalMillis at) override {
        ++writes;
        return failing ? std::nullopt : MemoryStore::BeginGame(p, k, at);
    }
    std::optional<learning::CardId> RecordCard(const learning::CardRecord& c) override {
        ++writes;
        return failing ? std::nullopt : MemoryStore::RecordCard(c);
    }
    bool EndGame(learning::GameId g, learning::LocalMillis at) override {
        ++writes;
        return !failing && MemoryStore::EndGame(g, at);
    }
    bool SaveSettings(learning::ProfileId p, const learning::ProfileSettings& s) override {
        ++writes;
        return !failing && MemoryStore::SaveSettings(p, s);
    }
};

class RecordedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterGameScenes();
        GameInfo::Reset();
    }
    void TearDown() override { GameInfo::Reset(); }

    /// Installs a record on `store`, then opens the title screen.
    LearningRecord& Start(std::unique_ptr<learning::RecordStore> store) {
        LearningRecord& record = LearningRecord::Install(driver.Engine(), std::move(store));
        EXPECT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
        driver.Frames(2);
        return record;
    }

    void Click(const std::string& name) { ASSERT_TRUE(driver.Click(name)) << name; }

    FlashCardDeckBehavior* Deck() {
        host::SceneObject* o = driver.Engine().Find("Deck");
        return o ? o->GetComponent<FlashCardDeckBehavior>() : nullptr;
    }

    /// Plays from the title: picks the numbers and operators, presses Play, waits for the first card.
    void Setup(std::initializer_list<int> numbers, std::initializer_list<const char*> operators,
               const char* play = "Play") {
        for (int n : numbers) Click("Number " + std::to_string(n));
        for (const char* op : operators) Click(op);
        Click(play);
        ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
        shownAt = host::Clock::Time();
        driver.RunSeconds(1.0f);  // the fade-in, which catches every tap while it lasts
        countsFrom = FadeEnd();   // the first card, dealt under it, counts from its end
    }

    static double FadeEnd() {
        const Zintra::SceneUtilsVisuals* fade = Zintra::SceneUtilsVisuals::Instance();
        EXPECT_TRUE(fade && !Zintra::SceneUtilsVisuals::IsFading());
        return fade ? fade->FadeInCompleteTime() : -1.0;
    }

    /// Presses a hardware key; returns the game time of the frame the pad read it in.
    double Key(host::Key key) {
        driver.Queue(host::InputEvent::KeyDown(key));
        driver.Frame();
        const double at = host::Clock::Time();
        driver.Queue(host::InputEvent::KeyUp(key));
        driver.Frame();
        return at;
    }

    std::string ShownAnswer() {
        FlashCardGraphics* view = Deck()->CurrentFlashCardGraphic();
        host::SceneObject* label = view ? view->Object().Find("Answer") : nullptr;
        return label ? label->GetComponent<host::Label>()->text : "<no view>";
    }

    /// Types `value` on the pad and presses OK; returns the game time of the frame the answer was judged in.
    double Type(int value) {
        for (char d : std::to_string(std::abs(value))) Click(std::string("Key ") + d);
        if (value < 0) Click("Key Minus");
        driver.Queue(host::InputEvent::PointerDown(Center("Key Submit")));
        driver.Frame();
        const double judged =
            host::Clock::Time();  // the press lands in this frame's input, before its clock step
        driver.Queue(host::InputEvent::PointerUp(Center("Key Submit")));
        driver.Frame();
        return judged;
    }

    host::Vec2 Center(const std::string& name) {
        host::Widget* w = driver.Engine().FindService<host::UiService>()->FindWidget(name);
        return w ? w->ScreenCenter() : host::Vec2{};
    }

    /// Answers the current card right (after `wrong` wrong answers) and waits for the next card or the end.
    struct Answered {
        learning::Fact fact;
        double shown;
        double countsFrom;  // when its seconds start
        std::vector<double> judged;
    };
    Answered AnswerCard(int wrong = 0) {
        const auto card = Deck()->CurrentFlashCard();
        Answered a{{card->FirstNumber(), card->Operator(), card->SecondNumber()}, shownAt, countsFrom, {}};
        for (int i = 0; i < wrong; ++i) a.judged.push_back(Type(card->Answer() + 1 + i));
        a.judged.push_back(Type(card->Answer()));
        driver.RunUntil(
            [&] { return !Deck() || Deck()->WaitingForAnswer() || driver.Engine().Find("Game Over"); }, 600);
        shownAt = countsFrom = host::Clock::Time();
        return a;
    }

    platform::HeadlessDriver driver;
    double shownAt = 0;     // game time of the frame that dealt the current card
    double countsFrom = 0;  // and of the moment its seconds count from
};

TEST_F(RecordedGame, EveryCardOfAGameIsKeptWithItsSubmissionsAndTimes) {
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    EXPECT_EQ(record.Current().name, "Player 1");
    host::LogCapture log;
    Setup({3}, {"Subtract"});
    std::vector<Answered> played;
    for (int i = 0; i < 4; ++i) played.push_back(AnswerCard(i == 1 ? 2 : 0));
    ASSERT_TRUE(driver.Engine().Find("Game Over"));

    learning::RecordStore& store = record.Store();
    const auto games = store.Games(record.Current().id).value();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].kind, GameKind::Normal);
    ASSERT_TRUE(games[0].endedAt);
    const learning::LocalMillis start = learning::ToLocalMillis(platform::HeadlessDriver::kStartDate);
    EXPECT_NEAR(static_cast<double>(*games[0].endedAt - start), host::Clock::Time() * 1000.0, 20.0);

    const auto cards = store.Cards(games[0].id).value();
    ASSERT_EQ(cards.size(), 4u);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i].fact, played[i].fact);
        // Dated by the headless clock's fixed start plus game time; timed in game time from the deal
        // (the first card from the end of the fade-in it was dealt under).
        EXPECT_NEAR(static_cast<double>(cards[i].shownAt - start), played[i].shown * 1000.0, 20.0);
        ASSERT_EQ(cards[i].submissions.size(), played[i].judged.size());
        for (std::size_t k = 0; k < played[i].judged.size(); ++k) {
            EXPECT_GE(cards[i].submissions[k].seconds, 0.0);
            EXPECT_EQ(cards[i].submissions[k].right, k + 1 == played[i].judged.size());
            EXPECT_NEAR(cards[i].submissions[k].seconds, played[i].judged[k] - played[i].countsFrom,
                        1.5 / 60);
        }
        EXPECT_GE(cards[i].completedSeconds, cards[i].submissions.back().seconds);
    }
    EXPECT_EQ(cards[1].submissions[0].value, 3 - cards[1].fact.second + 1);

    // The choices of the game are the profile's "same as last time".
    ASSERT_TRUE(record.Settings().last);
    EXPECT_EQ(*record.Settings().last, (learning::LastChoice{{3}, {Op::subtract}, false}));
    EXPECT_EQ(store.Settings(record.Current().id).value(), record.Settings());

    // The record says nothing in a game that goes well: the log is the game's own lines.
    EXPECT_TRUE(log.Texts(host::LogLevel::Warning).empty());
    EXPECT_TRUE(log.Texts(host::LogLevel::Error).empty());
    EXPECT_EQ(log.CountStartingWith("Correct Answer: "), 4u);
    EXPECT_EQ(log.CountStartingWith("Game Over. Number of retries: 1"), 1u);
}

// The first card of a game is dealt while the screen still fades in. It counts from when the child
// can see it, the end of the fade, unless a key typed through the fade (keys are not blocked by it)
// shows they already have; the next card counts from its deal as ever.
TEST_F(RecordedGame, TheFirstCardCountsFromTheEndOfTheFadeOrTheFirstKeyTypedUnderIt) {
    struct Case {
        const char* name;
        int keysUnderFade;  // of the answer's digit and Return, how many are pressed during the fade
    };
    const Case cases[] = {
        {"answered after the fade", 0},
        {"digit typed under the fade, Return after it", 1},
        {"digit and Return under the fade", 2},
    };
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    Click("Number 1");
    Click("Subtract");  // 1 - 0 and 1 - 1: one-digit answers
    Click("Play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) Click("Play Again");
        ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
        ASSERT_TRUE(Zintra::SceneUtilsVisuals::IsFading()) << "the first card is dealt under the fade-in";
        driver.Frames(3);
        const int answer = Deck()->CurrentFlashCard()->Answer();
        const host::Key digit = static_cast<host::Key>(static_cast<int>(host::Key::Keypad0) + answer);

        std::optional<double> firstKey;
        double judged = 0;
        if (c.keysUnderFade >= 1) {
            firstKey = Key(digit);
            EXPECT_EQ(ShownAnswer(), std::to_string(answer)) << "the typed digit reaches the card";
        }
        if (c.keysUnderFade >= 2) judged = Key(host::Key::Return);
        ASSERT_TRUE(Zintra::SceneUtilsVisuals::IsFading()) << "the keys above were typed during the fade";
        ASSERT_TRUE(driver.RunUntil([] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
        const double fadeEnd = FadeEnd();
        driver.RunSeconds(0.5f);  // the child reads the card
        if (c.keysUnderFade < 1) Key(digit);
        if (c.keysUnderFade < 2) judged = Key(host::Key::Return);

        ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
        shownAt = countsFrom = host::Clock::Time();
        const Answered second = AnswerCard();
        ASSERT_TRUE(driver.Engine().Find("Game Over"));

        const auto cards =
            record.Store().Cards(record.Store().Games(record.Current().id).value().back().id).value();
        ASSERT_EQ(cards.size(), 2u);
        ASSERT_EQ(cards[0].submissions.size(), 1u);
        const double from = firstKey ? *firstKey : fadeEnd;
        EXPECT_NEAR(cards[0].submissions[0].seconds, judged - from, 1.5 / 60);
        EXPECT_GE(cards[0].submissions[0].seconds, 0.0);
        EXPECT_GE(cards[0].completedSeconds, cards[0].submissions[0].seconds);
        ASSERT_EQ(cards[1].submissions.size(), 1u);
        EXPECT_NEAR(cards[1].submissions[0].seconds, second.judged[0] - second.shown, 1.5 / 60);
    }
}

TEST_F(RecordedGame, QuickPlayIsRecordedAsSuchAndLeavesTheLastChoiceAlone) {
    auto store = std::make_unique<MemoryStore>();
    const learning::ProfileId p = *store->AddProfile("Player 1");
    learning::ProfileSettings s;
    s.last = learning::LastChoice{{5, 6}, {Op::add}, true};
    store->SaveSettings(p, s);
    LearningRecord& record = Start(std::move(store));
    Setup({}, {}, "Quick Play");
    AnswerCard();
    const auto games = record.Store().Games(p).value();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].kind, GameKind::QuickPlay);
    EXPECT_EQ(record.Store().Cards(games[0].id).value().size(), 1u);
    EXPECT_EQ(record.Settings().last, s.last);
}

// The Practise button deals the missed fact first, the round is kept as practice, and playing it
// again deals what is needed after it; the summary counts the facts each game made fluent.
TEST_F(RecordedGame, APracticeRoundIsKeptAsPracticeAndPlayedAgainOnWhatIsStillNeeded) {
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    Setup({3}, {"Subtract"});  // 3 - 0 ... 3 - 3
    const learning::Fact missed = AnswerCard(2).fact;
    for (int i = 0; i < 3; ++i) AnswerCard();
    ASSERT_TRUE(driver.Engine().Find("Game Over"));
    EXPECT_EQ(record.NewlyFluent(), std::optional<int>{0});
    Click("Main Menu");
    ASSERT_TRUE(
        driver.RunUntil([&] { return driver.Engine().Find("Title Screen/Practise") != nullptr; }, 600));
    driver.RunSeconds(1.0f);
    Click("Practise");
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
    driver.RunSeconds(1.0f);
    const auto card = Deck()->CurrentFlashCard();
    EXPECT_EQ((learning::Fact{card->FirstNumber(), card->Operator(), card->SecondNumber()}), missed);
    for (int i = 0; i < 4; ++i) AnswerCard();
    ASSERT_TRUE(driver.Engine().Find("Game Over"));

    const auto games = record.Store().Games(record.Current().id).value();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[1].kind, GameKind::Practice);
    EXPECT_EQ(record.Store().Cards(games[1].id).value().size(), 4u);
    EXPECT_EQ(record.Settings().last, (learning::LastChoice{{3}, {Op::subtract}, false}))
        << "a practice round is not the last choice";
    // Ready for Play Again: the facts as they stand now, the missed one (its miss two meetings back)
    // still first.
    ASSERT_EQ(GameInfo::practiceCards.size(), 4u);
    EXPECT_EQ(GameInfo::practiceCards[0]->SecondNumber(), missed.second);

    // Played the next day: a fact is fluent only once its last three meetings span two days.
    const host::LocalDateTime now = host::Clock::Now();
    host::Clock::SetDateTimeSource(
        [now] { return learning::FromLocalMillis(learning::ToLocalMillis(now) + 86'400'000); });
    Click("Play Again");
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
    driver.RunSeconds(1.0f);
    for (int i = 0; i < 4; ++i) AnswerCard();
    EXPECT_EQ(record.Store().Games(record.Current().id).value().back().kind, GameKind::Practice);
    EXPECT_EQ(record.NewlyFluent(), std::optional<int>{3}) << "three quick meetings; the missed one not yet";
    EXPECT_EQ(driver.Engine().Find("Game Over/Newly Fluent")->GetComponent<host::Label>()->text,
              "Newly fluent facts: 3");
}

// Fluent facts wait for their review day on the host's local date: a fact becomes fluent on its
// second day (moving up to the second box), so nothing is due until two days after.
TEST_F(RecordedGame, PractiseFollowsTheLocalDate) {
    const host::LocalDateTime now = host::Clock::Now();
    const auto onDay = [now](int days) {
        host::Clock::SetDateTimeSource([now, days] {
            return learning::FromLocalMillis(learning::ToLocalMillis(now) + days * 86'400'000LL);
        });
    };
    onDay(-1);
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    Click("Practise");
    driver.Frames(2);
    EXPECT_EQ(driver.Engine().Find("Practice Message/Text")->GetComponent<host::Label>()->text,
              "Play a game first: then Practise\ndeals the cards you need.");
    Setup({1}, {"Subtract"});  // 1 - 0 and 1 - 1
    for (int game = 0; game < 3; ++game) {
        if (game == 1) onDay(0);
        if (game > 0) {
            Click("Play Again");
            ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
            driver.RunSeconds(1.0f);  // the fade-in
        }
        AnswerCard();
        AnswerCard();
    }
    Click("Main Menu");
    ASSERT_TRUE(
        driver.RunUntil([&] { return driver.Engine().Find("Title Screen/Practise") != nullptr; }, 600));
    driver.RunSeconds(1.0f);
    Click("Practise");
    driver.Frames(2);
    EXPECT_EQ(driver.Engine().Find("Practice Message/Text")->GetComponent<host::Label>()->text,
              "Nothing to practise today:\nevery card you played is fluent!");
    EXPECT_FALSE(Deck());

    // The next day, at the same hour: still nothing; the day after, both.
    onDay(1);
    Click("Practise");
    driver.Frames(2);
    EXPECT_EQ(driver.Engine().Find("Practice Message/Text")->GetComponent<host::Label>()->text,
              "Nothing to practise today:\nevery card you played is fluent!");
    onDay(2);
    Click("Practise");
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
    EXPECT_EQ(Deck()->deck.Count() + 1, 2) << "both facts due for review";
    EXPECT_EQ(record.Practice().cards.front().group, learning::PracticeGroup::Due);
}

TEST_F(RecordedGame, QuittingMidGameKeepsTheCompletedCardsAndNotTheOneInProgress) {
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    Setup({4}, {"Add"});
    AnswerCard();
    AnswerCard();
    Type(Deck()->CurrentFlashCard()->Answer() + 5);  // a wrong answer on the third card
    Click("Quit");
    ASSERT_TRUE(driver.RunUntil([&] { return !Deck(); }, 600));
    const auto games = record.Store().Games(record.Current().id).value();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_FALSE(games[0].endedAt) << "a game left before its end";
    EXPECT_EQ(record.Store().Cards(games[0].id).value().size(), 2u);
    EXPECT_EQ(record.CurrentGame(), std::optional<learning::GameId>{games[0].id})
        << "until the next game starts";

    // Playing again starts a new game; nothing of the abandoned card leaks into it.
    driver.Frames(60);
    Setup({}, {}, "Quick Play");
    AnswerCard();
    const auto after = record.Store().Games(record.Current().id).value();
    ASSERT_EQ(after.size(), 2u);
    const auto cards = record.Store().Cards(after[1].id).value();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].submissions.size(), 1u);
}

TEST_F(RecordedGame, AStoreThatCannotWriteGivesOneWarningAndTheGamePlaysOn) {
    auto full = std::make_unique<FullStore>();
    FullStore* store = full.get();
    store->failing = false;
    store->AddProfile("Player 1");
    store->failing = true;
    host::LogCapture log;
    LearningRecord& record = Start(std::move(full));
    Setup({1}, {"Subtract"});
    AnswerCard(1);
    AnswerCard();
    ASSERT_TRUE(driver.Engine().Find("Game Over"));
    EXPECT_EQ(store->writes, 4) << "the settings, the game, and the game again at each of its two cards";
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              (std::vector<std::string>{
                  "The learning record could not keep the settings (database or disk is full); "
                  "the game goes on without recording."}));
    EXPECT_FALSE(record.Recording());
    EXPECT_EQ(log.CountStartingWith("Game Over. Number of retries: 1"), 1u);

    // Once the store writes again, so does the record, still without a word.
    store->failing = false;
    Click("Play Again");
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
    AnswerCard();
    EXPECT_TRUE(record.Recording());
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
}

TEST_F(RecordedGame, ARecordWhoseProfilesCannotBeReadIsPlayedUnrecordedAndGetsNothingAdded) {
    auto memory = std::make_unique<MemoryStore>();
    MemoryStore* store = memory.get();
    const learning::ProfileId mia = *store->AddProfile("Mia");
    ASSERT_TRUE(store->SetCurrentProfile(mia));
    store->FailReads(MemoryStore::FailedReads::All, "database disk image is malformed");
    host::LogCapture log;
    LearningRecord& record = Start(std::move(memory));
    EXPECT_EQ(record.Current().id, 0) << "no profile of a record that cannot be read";
    EXPECT_EQ(record.Current().name, "Player 1");
    EXPECT_FALSE(record.AddProfile("Ben")) << "a name cannot be checked against profiles not read";
    EXPECT_TRUE(record.Profiles().empty());
    EXPECT_EQ(
        log.Texts(host::LogLevel::Warning),
        (std::vector<std::string>{"The learning record could not read the profiles (database disk image is "
                                  "malformed); the game goes on without recording."}));
    store->FailReads(MemoryStore::FailedReads::None);
    EXPECT_EQ(store->Profiles(), (std::optional<std::vector<learning::Profile>>{{{mia, "Mia"}}}))
        << "no \"Player 1\" made beside the profile that could not be read";
}

TEST_F(RecordedGame, APracticeRoundPlayedAgainIsNotDealtFromAFailedRead) {
    LearningRecord& record = Start(std::make_unique<MemoryStore>());
    Setup({1}, {"Subtract"});  // 1 - 0 and 1 - 1
    AnswerCard(1);
    AnswerCard();
    Click("Main Menu");
    ASSERT_TRUE(
        driver.RunUntil([&] { return driver.Engine().Find("Title Screen/Practise") != nullptr; }, 600));
    driver.RunSeconds(1.0f);
    Click("Practise");
    ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
    driver.RunSeconds(1.0f);
    // The round's end reads what to practise next: that read fails.
    static_cast<MemoryStore&>(record.Store()).FailReads(MemoryStore::FailedReads::History);
    while (Deck() && !driver.Engine().Find("Game Over")) AnswerCard();
    ASSERT_TRUE(driver.Engine().Find("Game Over"));
    EXPECT_TRUE(GameInfo::practiceCards.empty()) << "Play Again would deal the old round as if it were read";
}

// The disk is full when a game starts and has room again in the middle of it: from the next card
// on, the game is in the record with its cards.
TEST_F(RecordedGame, AGameBegunOnAFullDiskKeepsItsCardsOnceTheStoreWritesAgain) {
    auto full = std::make_unique<FullStore>();
    FullStore* store = full.get();
    store->failing = false;
    const learning::ProfileId p = *store->AddProfile("Player 1");
    store->failing = true;
    host::LogCapture log;
    LearningRecord& record = Start(std::move(full));
    Setup({1, 2}, {"Add"});
    store->failing = false;  // the first card was shown on the full disk: it is lost
    std::vector<learning::Fact> played;
    while (!driver.Engine().Find("Game Over") && played.size() < 50) played.push_back(AnswerCard().fact);
    ASSERT_TRUE(driver.Engine().Find("Game Over"));
    ASSERT_GE(played.size(), 3u);
    const auto games = store->Games(p).value();
    ASSERT_EQ(games.size(), 1u);
    const auto cards = store->Cards(games[0].id).value();
    ASSERT_EQ(cards.size(), played.size() - 1);
    for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i].fact, played[i + 1]);
    EXPECT_TRUE(games[0].endedAt);
    EXPECT_TRUE(record.Recording());
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
}

TEST(LearningRecordService, StopsListeningWhenItsEngineGoes) {
    {
        platform::HeadlessDriver driver;
        LearningRecord::Install(driver.Engine(), nullptr);
        EXPECT_NE(LearningRecord::Find(), nullptr);
    }
    EXPECT_THROW(Messenger<>::Broadcast(GameEvents::CardCompleted), MessengerInternal::BroadcastException);
    EXPECT_THROW(Messenger<std::int32_t>::Broadcast(GameEvents::GameStarted, 0),
                 MessengerInternal::BroadcastException);
}

class Profiles : public ::testing::Test {
  protected:
    LearningRecord record;
};

TEST_F(Profiles, AFreshRecordStartsWithPlayerOneAndTheChoiceIsKept) {
    auto store = std::make_unique<MemoryStore>();
    MemoryStore* s = store.get();
    record.Open(std::move(store));
    EXPECT_EQ(record.Current().name, "Player 1");
    const auto zoe = record.AddProfile("  Zo\xC3\xAB \"Z\"\tO'Neil \xF0\x9F\xA6\x8A ");
    ASSERT_TRUE(zoe);
    EXPECT_EQ(record.Current().name, "Player 1") << "adding does not switch";
    ASSERT_TRUE(record.Select(*zoe));
    EXPECT_EQ(record.Current().name, "Zo\xC3\xAB \"Z\" O'Neil \xF0\x9F\xA6\x8A");
    EXPECT_FALSE(record.Select(12345));
    EXPECT_EQ(s->CurrentProfile(), zoe) << "kept for the next run";

    // The next run (the same store opened again) finds Zoë playing, with her settings.
    ASSERT_TRUE(record.SetSoundOn(false));
    ASSERT_TRUE(record.SetLanguage("fr"));
    ASSERT_TRUE(record.SetReadAloud(true));
    LearningRecord next;
    next.Open(std::make_unique<MemoryStore>(*s));
    EXPECT_EQ(next.Current().id, *zoe);
    EXPECT_EQ(next.Settings(), (learning::ProfileSettings{false, true, "fr", std::nullopt}));
}

TEST_F(Profiles, NamesAreCheckedAndRefusedWithAReason) {
    record.Open(nullptr);
    struct Row {
        std::string typed;
        learning::NameProblem problem;
    };
    const std::vector<Row> table = {
        {"", learning::NameProblem::Empty},
        {" \t\n ", learning::NameProblem::Empty},
        {"Player 1", learning::NameProblem::Taken},
        {std::string(41, 'a'), learning::NameProblem::TooLong},
        {"bad \xFF byte", learning::NameProblem::NotText},
        {"Sam", learning::NameProblem::None},
    };
    for (const Row& row : table) {
        learning::NameProblem problem{};
        const auto id = record.AddProfile(row.typed, &problem);
        EXPECT_EQ(problem, row.problem) << row.typed;
        EXPECT_EQ(id.has_value(), row.problem == learning::NameProblem::None) << row.typed;
    }
    const auto profiles = record.Profiles();
    ASSERT_EQ(profiles.size(), 2u);
    learning::NameProblem problem{};
    EXPECT_FALSE(record.RenameProfile(profiles[1].id, "Player 1", &problem));
    EXPECT_EQ(problem, learning::NameProblem::Taken);
    EXPECT_TRUE(record.RenameProfile(profiles[0].id, "Player 1 ", &problem)) << "its own name is not taken";
    EXPECT_TRUE(record.RenameProfile(profiles[0].id, "Alex", &problem));
    EXPECT_EQ(record.Current().name, "Alex");
}

TEST_F(Profiles, DeletingTheCurrentProfileSelectsAnotherAndTheLastLeavesAFreshPlayerOne) {
    record.Open(nullptr);
    const learning::ProfileId first = record.Current().id;
    const auto second = record.AddProfile("Second");
    ASSERT_TRUE(second && record.Select(*second));
    ASSERT_TRUE(record.SetSoundOn(false));
    ASSERT_TRUE(record.DeleteProfile(*second));
    EXPECT_EQ(record.Current().id, first);
    EXPECT_TRUE(record.Settings().soundOn) << "the other profile's own settings";
    EXPECT_FALSE(record.DeleteProfile(*second));
    ASSERT_TRUE(record.DeleteProfile(first));
    ASSERT_EQ(record.Profiles().size(), 1u);
    EXPECT_EQ(record.Current().name, "Player 1");
    EXPECT_NE(record.Current().id, first);
}

// The record reads the choice from GameStarted and leaves GameInfo alone: a normal game's choice
// becomes the last choice, and a practice round's end only reads what would follow it.
TEST_F(Profiles, TheRecordTakesTheChoiceFromGameStartedAndWritesNoGameInfo) {
    record.Open(nullptr);
    const auto op = [](Op o) { return static_cast<std::int32_t>(o); };
    GameInfo::Reset();
    GameInfo::numbers = {5};
    GameInfo::operators = {Op::add};
    GameInfo::randomGame = true;
    const auto practiceCard = std::make_shared<FlashCard>();
    GameInfo::practiceCards = {practiceCard};
    const auto gameInfoAsItWas = [&] {
        EXPECT_EQ(GameInfo::numbers, std::vector<int32_t>{5});
        EXPECT_EQ(GameInfo::operators, std::vector<Op>{Op::add});
        EXPECT_FALSE(GameInfo::allowNegative);
        EXPECT_TRUE(GameInfo::randomGame);
        EXPECT_EQ(GameInfo::practiceCards, FlashCardList{practiceCard});
    };
    const auto play = [&](GameKind kind, const GameEvents::Choice& choice) {
        GameEvents::GameStarted.Broadcast(static_cast<std::int32_t>(kind), choice);
        GameEvents::CardShown.Broadcast(9, op(Op::multiply), 3);
        GameEvents::CardAnswered.Broadcast(26, false);
        GameEvents::CardAnswered.Broadcast(27, true);
        GameEvents::CardCompleted.Broadcast();
        GameEvents::GameEnded.Broadcast();
    };

    play(GameKind::Normal, GameEvents::Choice{{9, 2}, {op(Op::multiply)}, true, false, {}});
    EXPECT_EQ(record.Settings().last, (learning::LastChoice{{9, 2}, {Op::multiply}, true}));
    EXPECT_FALSE(record.NextPractice()) << "no practice round was played";
    gameInfoAsItWas();

    play(GameKind::Practice, GameEvents::Choice{{5}, {op(Op::add)}, true, false, {{9, op(Op::multiply), 3}}});
    EXPECT_EQ(record.Settings().last, (learning::LastChoice{{9, 2}, {Op::multiply}, true}))
        << "a practice round is not the last choice";
    ASSERT_TRUE(record.NextPractice());
    EXPECT_EQ(record.NextPractice()->outcome, learning::PracticeOutcome::Ready);
    ASSERT_FALSE(record.NextPractice()->cards.empty());
    EXPECT_EQ(record.NextPractice()->cards[0].fact, (learning::Fact{9, Op::multiply, 3}))
        << "the missed fact first";
    gameInfoAsItWas();
    GameInfo::Reset();
}

}  // namespace
