// The summary panel: the time text in its three forms (and past a day), millisecond rounding, the
// card and wrong-answer totals, missing results, what its two buttons leave in GameInfo, and the
// words around the figures: the verdict, the time's unit and the cards that needed more tries.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "card_model/GameInfo.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "menus/GameOverBehavior.hpp"

namespace {

using Op = FlashCard::OperatorType;

// The length picks the form: seconds alone below a minute, minutes from 60 s, hours from 3600 s.
// Time is rounded to milliseconds first and then cut to tenths, so 5.25 gives 05.2 and 59.96 gives
// 59.9. The rounding matters for 59:59.9: the nearest float lies just below 3599.9, and cutting it
// directly would show .8.
TEST(GameOverTime, FormatsByTotalLength) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The last two rows fix the results for unusable input: a negative time and NaN both read as
    // zero.
    const Case cases[] = {
        {0.0f, "00.0"},
        {5.25f, "05.2"},
        {59.96f, "59.9"},
        {12.0996f, "12.1"},  // rounded to 12.100 s first
        {60.0f, "01:00.0"},
        {75.5f, "01:15.5"},
        {59 * 60 + 59.9f, "59:59.9"},
        {3600.0f, "01:00:00.0"},
        {3600 + 2 * 60 + 5.35f, "01:02:05.3"},
        {23 * 3600 + 59 * 60 + 59.0f, "23:59:59.0"},
        {24 * 3600.0f, "24:00:00.0"},  // a day or more shows the total hours
        {50 * 3600 + 60.0f, "50:01:00.0"},
        {-3.0f, "00.0"},
        {std::numeric_limits<float>::quiet_NaN(), "00.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(GameOverBehavior::FormatGameTime(GameOverBehavior::PrettyTime::FromSeconds(c.seconds)),
                  c.text);
    }
}

class GameOverTest : public ::testing::Test {
  protected:
    // GameInfo is static and outlives each test, so it is reset on both sides: before, against
    // leftovers from elsewhere, and after, so that nothing set here reaches the next test.
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
    }
    void TearDown() override {
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    // Builds the panel and runs one frame, after which the labels hold their texts. A test must
    // put its results and duration into GameInfo before calling this.
    GameOverBehavior& Show() {
        auto& o = engine.PersistentScene().CreateObject("Game Over");
        time = &o.CreateChild("Game Time").AddComponent<host::Label>();
        total = &o.CreateChild("Total Cards").AddComponent<host::Label>();
        retried = &o.CreateChild("Cards Retried").AddComponent<host::Label>();
        auto& panel = o.AddComponent<GameOverBehavior>();
        panel.SetLabels(*time, *total, *retried);
        engine.Frame({}, 1.0f / 60);
        return panel;
    }
    // A finished card for 2 and 3. Each guess of 0 is wrong and the closing 5 is right, so Card(2)
    // holds exactly two wrong answers and Card(0) none.
    static std::shared_ptr<FlashCard> Card(int wrong) {
        auto c = std::make_shared<FlashCard>();
        c->SetFirstNumber(2);
        c->SetSecondNumber(3);
        for (int i = 0; i < wrong; ++i) c->GuessAnswer(0);
        c->GuessAnswer(5);
        return c;
    }

    host::Engine engine;
    // These point at components in the engine's scene and stay null until Show or ShowWithWords
    // has run.
    host::Label *time = nullptr, *total = nullptr, *retried = nullptr;
};

// The misses are 2 + 0 + 1 = 3, while only two cards had any, so counting cards with mistakes
// would show 2.
TEST_F(GameOverTest, ShowsTimeCardsAndTheTotalOfWrongAnswers) {
    auto results = std::make_shared<FlashCardSaveStats>();
    results->Add(Card(2));
    results->Add(Card(0));
    results->Add(Card(1));
    GameInfo::gameResults = results;
    GameInfo::gameDuration = 75.5f;
    Show();
    EXPECT_EQ(time->text, "01:15.5");
    EXPECT_EQ(total->text, "3");
    EXPECT_EQ(retried->text, "3") << "wrong answers added up, not cards that had any";
    // This compares the pointers: the panel must leave the same results object in place, not swap
    // in another.
    EXPECT_EQ(GameInfo::gameResults, results);
}

// After the reset in SetUp there is no results object and the duration is zero. The panel must
// cope with the null pointer and leave an empty record behind.
TEST_F(GameOverTest, WithoutResultsShowsZerosAndStoresEmptyResults) {
    Show();
    EXPECT_EQ(time->text, "00.0");
    EXPECT_EQ(total->text, "0");
    EXPECT_EQ(retried->text, "0");
    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_NE(GameInfo::gameResults, nullptr);
    EXPECT_EQ(GameInfo::gameResults->Count(), 0);
}

TEST_F(GameOverTest, PlayAgainKeepsTheSettingsMainMenuResetsThem) {
    GameInfo::numbers = {3, 4};
    GameInfo::operators = {Op::subtract};
    GameInfo::allowNegative = true;
    GameInfo::randomGame = true;
    GameInfo::gameResults = std::make_shared<FlashCardSaveStats>();
    GameOverBehavior& panel = Show();

    host::LogCapture log;
    panel.OnPlay();  // no fading loader in this scene: the load is refused with a warning
    EXPECT_EQ(GameInfo::gameResults, nullptr);
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(GameInfo::operators, std::vector<Op>{Op::subtract});
    EXPECT_TRUE(GameInfo::allowNegative);
    EXPECT_TRUE(GameInfo::randomGame);

    // The refused load left the panel in place, so the second button can be pressed on it with the
    // settings still set.
    panel.OnMainMenu();
    EXPECT_TRUE(GameInfo::numbers.empty());
    EXPECT_TRUE(GameInfo::operators.empty());
    EXPECT_FALSE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    // The capture spans both presses, and each button's refused load adds one warning.
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 2u);
}

// The words the panel chooses, with the scene's texts replaced by markers.
class GameOverWords : public GameOverTest {
  protected:
    // Like Show, but with the summary labels and marker texts also set before the frame that fills
    // them. A test may call it repeatedly: the pointers then move to the newest panel's labels, so
    // results must be read before the next call.
    GameOverBehavior& ShowWithWords(int lines = 3) {
        auto& o = engine.PersistentScene().CreateObject("Game Over");
        time = &o.CreateChild("Game Time").AddComponent<host::Label>();
        total = &o.CreateChild("Total Cards").AddComponent<host::Label>();
        retried = &o.CreateChild("Cards Retried").AddComponent<host::Label>();
        title = &o.CreateChild("Title").AddComponent<host::Label>();
        timeCaption = &o.CreateChild("Time").AddComponent<host::Label>();
        hardCaption = &o.CreateChild("Hard Cards Caption").AddComponent<host::Label>();
        std::vector<host::Ref<host::Label>> refs;
        // Without this a second call would append its lines after the old ones, and hard[0] would
        // still be a label of the previous panel.
        hard.clear();
        for (int i = 0; i < lines; ++i) {
            hard.push_back(&o.CreateChild("Hard Cards").AddComponent<host::Label>());
            refs.emplace_back(*hard.back());
        }
        auto& panel = o.AddComponent<GameOverBehavior>();
        panel.perfectText = "PERFECT";
        panel.fewMistakesText = "FEW";
        panel.manyMistakesText = "MANY";
        panel.secondsCaption = "S";
        panel.minutesCaption = "M";
        panel.hoursCaption = "H";
        panel.hardCardsText = "HARD";
        panel.noHardCardsText = "NONE";
        panel.moreCardsText = "+{count}";
        panel.SetLabels(*time, *total, *retried);
        panel.SetSummaryLabels(*title, *timeCaption, *hardCaption, refs);
        engine.Frame({}, 1.0f / 60);
        return panel;
    }
    /// A results record of `cards` cards n x 3 (n = 1, 2, ...), the first ones missed as listed.
    static std::shared_ptr<FlashCardSaveStats> Results(int cards, std::vector<int> misses) {
        // Cards past the end of the misses list get no wrong guess, so an empty list makes a
        // perfect game. Every product here is positive, which makes -1 wrong for each card.
        auto results = std::make_shared<FlashCardSaveStats>();
        for (int i = 0; i < cards; ++i) {
            auto c = std::make_shared<FlashCard>();
            c->SetFirstNumber(i + 1);
            c->SetSecondNumber(3);
            c->SetOperator(Op::multiply);
            for (int m = 0; m < (i < static_cast<int>(misses.size()) ? misses[i] : 0); ++m)
                c->GuessAnswer(-1);
            c->GuessAnswer(c->Answer());
            results->Add(c);
        }
        return results;
    }
    host::Label *title = nullptr, *timeCaption = nullptr, *hardCaption = nullptr;
    std::vector<host::Label*> hard;
};

TEST_F(GameOverWords, TheVerdictFollowsTheWrongAnswers) {
    struct Case {
        int cards;
        std::vector<int> misses;
        const char* verdict;
    };
    // The limit is a quarter of the card count, and the quarter itself still passes: 5 of 20 and 2
    // of 8 are few, 6 of 20 and 1 of 2 are many. Wrong answers are summed over the cards, so three
    // cards missed twice count as six.
    const Case cases[] = {
        {20, {}, "PERFECT"},     {20, {1, 1, 1, 1, 1}, "FEW"},  // a quarter of the cards
        {20, {2, 2, 2}, "MANY"},                                // six wrong answers on three cards
        {8, {2}, "FEW"},         {2, {1}, "MANY"},  // one wrong answer in two cards is more than a few
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        GameInfo::gameResults = Results(c.cards, c.misses);
        ShowWithWords();
        EXPECT_EQ(title->text, c.verdict);
    }
}

// The caption must go by the rounded time, as the text does. 59.9995 s rounds to 60.000 s and is
// shown as 01:00.0, so its unit is minutes although the raw value is below 60.
TEST_F(GameOverWords, TheTimeCaptionNamesTheUnitOfTheTimeShown) {
    for (auto [seconds, caption] :
         {std::pair{35.3f, "S"}, std::pair{59.9995f, "M"}, std::pair{61.0f, "M"}, std::pair{3600.0f, "H"}}) {
        SCOPED_TRACE(seconds);
        GameInfo::gameDuration = seconds;
        ShowWithWords();
        EXPECT_EQ(timeCaption->text, caption) << time->text;
    }
}

// Only cards with a wrong answer are listed. With misses 0, 2, 0, 1 these are the second and
// fourth, and a card missed twice appears once.
TEST_F(GameOverWords, ListsTheCardsThatNeededMoreTriesWithTheirAnswers) {
    GameInfo::gameResults = Results(5, {0, 2, 0, 1});
    ShowWithWords();
    EXPECT_EQ(hardCaption->text, "HARD");
    EXPECT_EQ(hard[0]->text, "2 x 3 = 6   4 x 3 = 12") << "in the order they were done, two a line";
    EXPECT_EQ(hard[1]->text, "");

    // Three lines of two give six places. Nine hard cards do not fit, so five are shown and the
    // sixth place counts the other 9 - 5 = 4.
    GameInfo::gameResults = Results(9, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    ShowWithWords();
    EXPECT_EQ(hard[2]->text, "5 x 3 = 15   +4") << "the last place says how many more there are";

    // The boundary: with exactly six the last place holds a card, since a counter there would hide
    // one needlessly.
    GameInfo::gameResults = Results(6, {1, 1, 1, 1, 1, 1});
    ShowWithWords();
    EXPECT_EQ(hard[2]->text, "5 x 3 = 15   6 x 3 = 18") << "six fit in three lines";

    GameInfo::gameResults = Results(3, {});
    ShowWithWords();
    EXPECT_EQ(hardCaption->text, "NONE");
    EXPECT_EQ(hard[0]->text, "");
}

}  // namespace
