// The summary panel: the time text in its three forms (and past a day), millisecond rounding, the
// card and wrong-answer totals, missing results, and what its two buttons leave in GameInfo.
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

TEST(GameOverTime, FormatsByTotalLength) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Times are rounded to whole milliseconds, then cut, not rounded, to tenths: 59.96 s is 59960
    // ms and shows 59.9, while 12.0996 s becomes 12100 ms and shows 12.1. Minutes appear from 60 s
    // and hours from 3600 s. Negative and NaN input shows as zero.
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
        EXPECT_EQ(GameOverBehavior::FormatGameTime(GameOverBehavior::PrettyTime::FromSeconds(c.seconds)), c.text);
    }
}

class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
    }
    // GameInfo and the console switch are static and outlast the test, so both are put back here.
    void TearDown() override {
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    // Builds the panel with its three labels and plays one frame, after which the texts can be
    // read. A test must fill GameInfo before calling this, as the panel takes its figures from
    // there.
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
    // Makes a card for 2 and 3, guesses 0 the given number of times, then answers 5. The operator
    // is left at its default, so 5 being right depends on that default being addition.
    static std::shared_ptr<FlashCard> Card(int wrong) {
        auto c = std::make_shared<FlashCard>();
        c->SetFirstNumber(2);
        c->SetSecondNumber(3);
        for (int i = 0; i < wrong; ++i) c->GuessAnswer(0);
        c->GuessAnswer(5);
        return c;
    }

    host::Engine engine;
    // Null until Show sets them; they point to components of objects in the engine's scene and do
    // not own them.
    host::Label *time = nullptr, *total = nullptr, *retried = nullptr;
};

TEST_F(GameOverTest, ShowsTimeCardsAndTheTotalOfWrongAnswers) {
    auto results = std::make_shared<FlashCardSaveStats>();
    // The wrong answers add up to 2 + 0 + 1 = 3, where counting the cards with a mistake would
    // give 2.
    results->Add(Card(2));
    results->Add(Card(0));
    results->Add(Card(1));
    GameInfo::gameResults = results;
    GameInfo::gameDuration = 75.5f;
    Show();
    EXPECT_EQ(time->text, "01:15.5");
    EXPECT_EQ(total->text, "3");
    EXPECT_EQ(retried->text, "3") << "wrong answers added up, not cards that had any";
    EXPECT_EQ(GameInfo::gameResults, results);
}

TEST_F(GameOverTest, WithoutResultsShowsZerosAndStoresEmptyResults) {
    Show();
    EXPECT_EQ(time->text, "00.0");
    EXPECT_EQ(total->text, "0");
    EXPECT_EQ(retried->text, "0");
    // The panel leaves an empty results object behind, so code reading GameInfo after it finds no
    // null pointer.
    ASSERT_NE(GameInfo::gameResults, nullptr);
    EXPECT_EQ(GameInfo::gameResults->Count(), 0);
}

TEST_F(GameOverTest, PlayAgainKeepsTheSettingsMainMenuResetsThem) {
    // Each setting is given a value that the main menu's reset must visibly change, so keeping and
    // clearing can be told apart.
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

    // The refused load leaves the panel in place, so the same one can take the second button,
    // starting from the settings that the first one kept.
    panel.OnMainMenu();
    EXPECT_TRUE(GameInfo::numbers.empty());
    EXPECT_TRUE(GameInfo::operators.empty());
    EXPECT_FALSE(GameInfo::allowNegative);
    EXPECT_FALSE(GameInfo::randomGame);
    // One warning for each button, as both ask for a scene load that is refused.
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 2u);
}

}  // namespace
