// The Progress screen on the headless driver with the real scenes and a known record: each cell's
// colour, dot and spoken state, the counts, the tabs, a tapped fact's answers, the chart, no record at
// all, the way back through the fade; and the texts it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "card_model/GameInfo.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "progress/ProgressBehavior.hpp"
#include "progress/ProgressCaptions.hpp"
#include "progress/ProgressScene.hpp"
#include "rules/Families.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneNames.hpp"
#include "screens/GameScenes.hpp"

namespace {

using learning::Fact;
using Op = FlashCard::OperatorType;
namespace cap = progress::captions;

// Milliseconds in a day. A moment is built as a day number times this plus an offset, so the
// chosen day is exact whatever the hour added.
constexpr learning::LocalMillis kDay = 86'400'000;

// Sets up one headless driver per test. A test that needs a record calls Record first, then Card
// as often as it likes, then Open. Card goes through the pointers Record sets, so it can't come
// before it; Open alone shows the screen with no record installed.
class ProgressScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        // GameInfo's state is static and outlasts a test, so it is reset here and again in
        // TearDown. Without that, one test's practice cards could reach the next.
        GameInfo::Reset();
        RegisterGameScenes();
        // Read once, so all the cards of a test count back from the same day.
        today = learning::LocalDay(learning::LocalNow());
    }
    void TearDown() override {
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }

    /// Installs a record whose "Player 1" met these facts, then opens Progress.
    learning::MemoryStore& Record() {
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The tests use it later to add cards and to make reads fail.
        auto store = std::make_unique<learning::MemoryStore>();
        store_ = store.get();
        record_ = &learning::LearningRecord::Install(driver.Engine(), std::move(store));
        return *store_;
    }
    /// A card of `fact` `daysAgo`: the wrong values first, then the right answer at `seconds`.
    void Card(Fact fact, int daysAgo, std::vector<int> wrong, double seconds) {
        // Nine hours into the day that lies `daysAgo` before today. Cards of the same day share
        // this one time, so tests give different days where the order of meetings matters.
        const learning::LocalMillis at = (today - daysAgo) * kDay + 9 * 3'600'000;
        // Each card begins a game of its own, dated like the card.
        const auto game = *store_->BeginGame(record_->Current().id, learning::GameKind::Normal, at);
        // The FlashCard works out the right answer, so a caller gives the wrong values alone: 7 x
        // 8 with {57, 58} is stored as 57, 58, 56, with the last one marked right.
        FlashCard f;
        f.SetFirstNumber(fact.first);
        f.SetOperator(fact.op);
        f.SetSecondNumber(fact.second);
        learning::CardRecord card{game, fact, at, {}, seconds};
        // Wrong values are stamped at half the final time, so they come before the right answer:
        // 4.5 s for a card finished at 9.0 s.
        for (int w : wrong) card.submissions.push_back({w, false, seconds / 2});
        card.submissions.push_back({f.Answer(), true, seconds});
        // A failed ASSERT leaves just this helper, not the test that called it. The same holds in
        // Open and Click.
        ASSERT_TRUE(store_->RecordCard(card));
    }
    void Open() {
        // Loads the scene directly, without the fade that the tests of Back and Escape go through.
        // Calling Open a second time loads it again, which makes the screen read the record anew.
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kProgressScene));
        driver.Frames(2);
    }
    host::SceneObject* Find(const std::string& path) { return driver.Engine().Find(path); }
    std::string Text(const std::string& path) {
        // A missing object or one without a Label gives a text that names the path. A check for ""
        // therefore can't pass just because the object is absent, and a failure says what was
        // looked for.
        host::SceneObject* o = Find(path);
        host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
        return l ? l->text : "<none: " + path + ">";
    }
    host::Color Face(const std::string& cell) {
        // A cell that isn't found, or has no Image, gives a default colour instead of a null
        // dereference.
        host::SceneObject* o = Find(cell);
        return o && o->GetComponent<host::Image>() ? o->GetComponent<host::Image>()->color : host::Color{};
    }
    void Click(const std::string& name) {
        std::string why;
        ASSERT_TRUE(driver.Click(name, &why)) << name << ": " << why;
    }
    /// The details' answer lines as one text, as a screen reader goes through them.
    std::string Answers() {
        std::string all;
        for (const char* line : {"Answers 1", "Answers 2", "Answers 3"})
            if (const std::string t = Text(std::string("Details/") + line); !t.empty())
                all += (all.empty() ? "" : " ") + t;
        return all;
    }
    progress::ProgressBehavior& View() {
        // Neither lookup is checked, so the Progress scene must be open. Ask again after another
        // Open rather than keep the reference.
        return *Find("Progress")->GetComponent<progress::ProgressBehavior>();
    }

    platform::HeadlessDriver driver;
    // Both pointers are borrowed and stay null until Record runs.
    learning::MemoryStore* store_ = nullptr;
    learning::LearningRecord* record_ = nullptr;
    std::int64_t today = 0;
};

TEST_F(ProgressScreen, EveryCellShowsItsStateAndTheCountsAddUp) {
    Record();
    // The cards are chosen to give each state. Three days right at 1.5 s make 2 + 3 fluent, and
    // the same at 4.0 s leaves 9 - 4 slow. 7 x 8 and 5 + 0, met once each, are still learning.
    Card({7, Op::multiply, 8}, 0, {57, 58}, 9.0);
    for (int d : {3, 2, 1}) Card({2, Op::add, 3}, d, {}, 1.5);
    for (int d : {3, 2, 1}) Card({9, Op::subtract, 4}, d, {}, 4.0);
    Card({5, Op::add, 0}, 0, {}, 1.0);
    // The settings are read, changed in one field and saved whole, so the player's other settings
    // keep their values.
    learning::ProfileSettings s = record_->Settings();
    s.last = learning::LastChoice{{7}, {Op::multiply}, false};
    ASSERT_TRUE(record_->SaveSettings(s));
    Open();

    const progress::ProgressBehavior& view = View();
    EXPECT_EQ(Text("Progress/Profile Name"), "Player 1");
    EXPECT_EQ(Text("Counts/Fluent/Count"), "1");
    EXPECT_EQ(Text("Counts/Slow/Count"), "1");
    EXPECT_EQ(Text("Counts/Learning/Count"), "2");
    // The four counts cover the grids of all four operators, not just the one shown: 1 + 1 + 2 +
    // 620 = 624, which is four times 12 rows of 13 cells.
    EXPECT_EQ(Text("Counts/Unseen/Count"), "620");

    // The last choice's operator is shown first; the other grids are hidden.
    ASSERT_NE(Find("Multiplication Grid"), nullptr);
    // Find gives null for a hidden grid, and the tests use that throughout to tell what is on
    // show.
    EXPECT_EQ(Find("Addition Grid"), nullptr);
    EXPECT_TRUE(Find("Tabs/Multiplication")->GetComponent<host::Toggle>()->isOn);
    EXPECT_FALSE(Find("Tabs/Addition")->GetComponent<host::Toggle>()->isOn);
    EXPECT_EQ(Face("7 x 8"), view.learningColor);
    ASSERT_NE(Find("7 x 8/Mark"), nullptr) << "the dot of a recent miss";
    EXPECT_EQ(Text("7 x 8/State"), "7 \xC3\x97 8: learning, missed lately");
    EXPECT_EQ(Face("7 x 9"), view.unseenColor);
    EXPECT_EQ(Find("7 x 9/Mark"), nullptr);
    EXPECT_EQ(Text("7 x 9/State"), "7 \xC3\x97 9: not played yet");

    Click("Addition");
    EXPECT_EQ(Find("Multiplication Grid"), nullptr);
    EXPECT_EQ(Face("2 + 3"), view.fluentColor);
    EXPECT_EQ(Text("2 + 3/State"), "2 + 3: fluent");
    EXPECT_EQ(Face("5 + 0"), view.learningColor) << "met once";
    EXPECT_EQ(Find("5 + 0/Mark"), nullptr) << "never missed";
    EXPECT_EQ(Text("5 + 0/State"), "5 + 0: learning");
    Click("Addition");  // pressing the tab shown keeps it shown
    EXPECT_TRUE(Find("Tabs/Addition")->GetComponent<host::Toggle>()->isOn);
    ASSERT_NE(Find("Addition Grid"), nullptr);

    Click("Subtraction");
    EXPECT_EQ(Face("9 - 4"), view.slowColor);
    EXPECT_EQ(Text("9 - 4/State"), "9 \xE2\x88\x92 4: slow");
}

TEST_F(ProgressScreen, ATappedCellShowsItsLastAnswersAndTimes) {
    Record();
    // Recorded oldest first, while the details list the latest meeting first: the card of today
    // must come out as Answers 1 and this one as Answers 3.
    Card({7, Op::multiply, 8}, 2, {}, 2.25);
    Card({7, Op::multiply, 8}, 1, {54}, 6.5);
    Card({7, Op::multiply, 8}, 0, {57, 58}, 9.0);
    Card({3, Op::subtract, 5}, 0, {2}, 3.0);
    Open();
    EXPECT_EQ(Text("Details/Heading"), cap::Word(cap::kPickACell));
    // The three cards of 7 x 8 are one fact met, and 3 - 5 is another, so multiplication and
    // subtraction tie at one each. The tie goes to subtraction.
    ASSERT_NE(Find("Subtraction Grid"), nullptr)
        << "no last choice: the first operator with the most facts met";
    Click("Multiplication");
    Click("7 x 8");
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 8 = 56 \xC2\xB7 Learning");
    EXPECT_EQ(Text("Details/Answers 1"), "Today: 57, 58, then 56 in 9.0 s");
    EXPECT_EQ(Text("Details/Answers 2"), "Yesterday: 54, then 56 in 6.5 s");
    // Older days are written as a date. Months count from 1 and the captions from 0, hence the
    // minus one. The time of 2.25 s is written as 2.2.
    const host::LocalDateTime twoDaysAgo = learning::FromLocalMillis((today - 2) * kDay);
    EXPECT_EQ(Text("Details/Answers 3"), std::to_string(twoDaysAgo.day) + " " +
                                             cap::Word(cap::kMonths[twoDaysAgo.month - 1]) + ": 56 in 2.2 s");
    // The pointer is kept over the next tap, so that the same Image can be checked again once its
    // outline should be gone.
    const host::Image* face = Find("7 x 8")->GetComponent<host::Image>();
    EXPECT_GT(face->outlineWidth, 0.0f) << "the tapped cell is outlined";

    // The tap on 7 x 8 has magnified rows 6 to 9 and columns 6 to 10, so 7 x 9 is still there to
    // be tapped.
    Click("7 x 9");
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 9 = 63 \xC2\xB7 Not played");
    EXPECT_EQ(Text("Details/Answers 1"), cap::Word(cap::kNotPlayed));
    EXPECT_EQ(Text("Details/Answers 2"), "");
    EXPECT_EQ(face->outlineWidth, 0.0f) << "the outline moved";

    Click("Subtraction");
    Click("3 - 5");
    // The literal is cut in two because a hex escape takes in all the hex digits that follow it:
    // \x92 directly before a 2 would be read as the single escape \x922. The same cut is needed
    // below wherever a digit follows such an escape.
    EXPECT_EQ(Text("Details/Heading"),
              "3 \xE2\x88\x92 5 = \xE2\x88\x92"
              "2 \xC2\xB7 Learning");
    EXPECT_EQ(Text("Details/Answers 1"),
              "Today: 2, then \xE2\x88\x92"
              "2 in 3.0 s");
}

// The whole grid is too fine for a finger: a tap anywhere on it shows the fact under the finger (not
// only at a cell's centre) and magnifies the 5 x 4 block around it, kept inside the grid, at a
// finger's size; a magnified cell is tapped as itself; Whole grid and the tabs put every cell back.
TEST_F(ProgressScreen, ATapMagnifiesTheCellsAroundItAndWholeGridPutsThemBack) {
    Record();
    Card({7, Op::multiply, 8}, 0, {57, 58}, 9.0);
    Open();
    Click("Multiplication");
    // Dereferences what it finds, so it may be asked only for a cell that is shown.
    const auto rect = [&](const std::string& cell) {
        return Find(cell)->GetComponent<host::Button>()->ScreenRect();
    };
    const auto shown = [&](const std::string& cell) {
        return Find("Multiplication Grid/" + cell) != nullptr;
    };
    // The cells' places before any tap, row by row with 13 to a row: the cell `first` x `second`
    // is at index (first - 1) * 13 + second.
    std::vector<host::Rect> whole;
    for (int first = 1; first <= 12; ++first)
        for (int second = 0; second <= 12; ++second)
            whole.push_back(rect(std::to_string(first) + " x " + std::to_string(second)));
    const auto everyCellBack = [&] {
        // The loops run in the order in which `whole` was filled, so `i` keeps step with the cell.
        // The ASSERT comes before rect, which would dereference null for a hidden cell.
        std::size_t i = 0;
        for (int first = 1; first <= 12; ++first)
            for (int second = 0; second <= 12; ++second, ++i) {
                const std::string cell = std::to_string(first) + " x " + std::to_string(second);
                ASSERT_TRUE(shown(cell)) << cell;
                const host::Rect r = rect(cell);
                EXPECT_EQ(r.center, whole[i].center) << cell;
                EXPECT_EQ(r.size, whole[i].size) << cell;
            }
    };

    // Index 86: six full rows of 13 lie before row 7, then column 8. The point tapped is 0.4 of
    // the cell's size from its centre on both axes; the edge would be at 0.5, so it is still
    // inside.
    const host::Rect r78 = whole[6 * 13 + 8];
    // A finger near a corner of 7 x 8, lifted and sent away in the same frame, as a browser does.
    const host::Vec2 nearCorner = r78.center + r78.size * 0.4f;
    // All three events are queued before a frame runs, so the tap has to be resolved from the
    // places the events carry. Using the pointer's place at the end of the frame would miss the
    // cell.
    driver.Queue(host::InputEvent::PointerDown(nearCorner));
    driver.Queue(host::InputEvent::PointerUp(nearCorner));
    driver.Queue(host::InputEvent::PointerMove({-480, -854}));
    driver.Frames(2);
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 8 = 56 \xC2\xB7 Learning");
    int magnified = 0;
    for (int first = 1; first <= 12; ++first)
        for (int second = 0; second <= 12; ++second) {
            const std::string cell = std::to_string(first) + " x " + std::to_string(second);
            // Four rows by five columns around 7 x 8: one row above and two below, two columns on
            // either side.
            const bool inBlock = first >= 6 && first <= 9 && second >= 6 && second <= 10;
            EXPECT_EQ(shown(cell), inBlock) << cell;
            // Cells outside the block are hidden and have no rect to measure. A block cell wrongly
            // hidden has already failed the check above, and is skipped so that the loop can go
            // on.
            if (!inBlock || !shown(cell)) continue;
            ++magnified;
            EXPECT_GE(rect(cell).size.x, scenes::kMinTouch) << cell;
            EXPECT_GE(rect(cell).size.y, scenes::kMinTouch) << cell;
        }
    EXPECT_EQ(magnified, 20);
    // The row and column headings follow the block: those inside it stay, and those just outside
    // it go.
    EXPECT_TRUE(Find("Multiplication Grid/Row 7") && Find("Multiplication Grid/Column 10"));
    EXPECT_FALSE(Find("Multiplication Grid/Row 5") || Find("Multiplication Grid/Column 11"));
    ASSERT_NE(Find("7 x 8/Mark"), nullptr) << "the dot of the miss, magnified with its cell";
    EXPECT_GT(Find("7 x 8")->GetComponent<host::Image>()->outlineWidth, 0.0f);

    Click("7 x 9");
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 9 = 63 \xC2\xB7 Not played");
    Click("Whole Grid");
    everyCellBack();
    // The button that brings the cells back is itself gone once the grid is whole.
    EXPECT_EQ(Find("Multiplication Grid/Whole Grid"), nullptr);
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 9 = 63 \xC2\xB7 Not played") << "the fact stays shown";

    // At the grid's corner the block stays inside it; a tab puts the cells back too.
    Click("12 x 12");
    // The block is pushed back inside the grid and keeps its size: rows 9 to 12 and columns 8 to
    // 12. 9 x 8 is its opposite corner, while 8 x 12 and 12 x 7 lie one step outside.
    EXPECT_TRUE(shown("12 x 12") && shown("9 x 8"));
    EXPECT_FALSE(shown("8 x 12") || shown("12 x 7"));
    Click("Addition");
    Click("Multiplication");
    everyCellBack();
}

// The ÷ grid reads as the × grid backwards: a row a divisor, a column a quotient, so 56 ÷ 8 sits at
// row 8, column 7; a tap on it anywhere (the magnifier's catcher) finds that fact.
TEST_F(ProgressScreen, TheDivisionGridHasARowADivisorAndAColumnAQuotient) {
    Record();
    Card({56, Op::divide, 8}, 0, {6}, 7.0);
    // On the multiplication grid 8 x 7 has the same row and column as 56 ÷ 8 has here. With no
    // miss on this card, any mix-up between the two facts would show in the dot.
    Card({8, Op::multiply, 7}, 1, {}, 1.0);
    learning::ProfileSettings s = record_->Settings();
    s.last = learning::LastChoice{{8}, {Op::divide}, false};
    ASSERT_TRUE(record_->SaveSettings(s));
    Open();

    const progress::ProgressBehavior& view = View();
    ASSERT_NE(Find("Division Grid"), nullptr) << "the last choice's operator first";
    EXPECT_TRUE(Find("Tabs/Division")->GetComponent<host::Toggle>()->isOn);
    EXPECT_EQ(Text("Tabs/Division/Text"), "\u00F7");
    EXPECT_EQ(Text("Counts/Learning/Count"), "2");
    const std::string cell = "56 \u00F7 8";
    EXPECT_EQ(Face(cell), view.learningColor);
    EXPECT_EQ(Text(cell + "/State"), cell + ": learning, missed lately");
    // A cell's dividend is its divisor times its quotient: 1 x 0 = 0 in the first cell and 12 x 12
    // = 144 in the last.
    EXPECT_EQ(Face("0 \u00F7 1"), view.unseenColor) << "row 1, column 0";
    EXPECT_EQ(Face("144 \u00F7 12"), view.unseenColor) << "row 12, column 12";
    // The cell must line up with its headings: its height is that of the divisor's row, its place
    // across that of the quotient's column.
    const host::Vec3 at = Find(cell)->LocalPosition();
    EXPECT_EQ(at.y, Find("Division Grid/Row 8")->LocalPosition().y);
    EXPECT_EQ(at.x, Find("Division Grid/Column 7")->LocalPosition().x);

    const host::Rect r = Find(cell)->GetComponent<host::Button>()->ScreenRect();
    // Sent as raw pointer events rather than through Click, so the tap lands on whatever lies
    // under the finger at that point.
    driver.Queue(host::InputEvent::PointerDown(r.center));
    driver.Queue(host::InputEvent::PointerUp(r.center));
    driver.Frames(2);
    EXPECT_EQ(Text("Details/Heading"), cell + " = 7 \u00B7 Learning");
    EXPECT_EQ(Text("Details/Answers 1"), "Today: 6, then 7 in 7.0 s");
    EXPECT_TRUE(Find("Division Grid/Row 8") && Find("Division Grid/Column 7")) << "magnified around it";

    Click("Multiplication");
    EXPECT_EQ(Face("8 x 7"), view.learningColor) << "met once, right: its own cell, not the quotient's";
    EXPECT_EQ(Find("8 x 7/Mark"), nullptr);
}

TEST_F(ProgressScreen, TheChartShowsCardsPerDayAndTheShareRightFirstTime) {
    Record();
    // The chart covers 30 days, so a card 29 days ago falls on Bar 1 and one of today on Bar 30.
    Card({2, Op::add, 2}, 29, {}, 1.0);
    Card({2, Op::add, 3}, 29, {1}, 1.0);
    // Twelve cards today, the first three with a miss: 0 is wrong for 3 + 0, 3 + 1 and 3 + 2
    // alike. That leaves nine right first time.
    for (int i = 0; i < 12; ++i)
        Card({3, Op::add, i}, 0, i < 3 ? std::vector<int>{0} : std::vector<int>{}, 1.0);
    Card({3, Op::add, 4}, 30, {}, 1.0);  // before the chart
    Open();
    // 2 + 12 = 14 cards, and 1 + 9 = 10 of them right first time: 10 / 14 is 71.4%, written as
    // 71%. The card 30 days ago counts in neither figure.
    EXPECT_EQ(Text("Chart/Chart Summary"), "14 cards on 2 days, 71% right first time");
    EXPECT_EQ(Text("Chart/Max Cards"), "15") << "a round top above the busiest day";
    auto bar = [&](int n) { return Find("Chart/Bar " + std::to_string(n))->GetComponent<host::Image>(); };
    EXPECT_FLOAT_EQ(bar(1)->fillAmount, 2.0f / 15.0f);
    EXPECT_FLOAT_EQ(bar(2)->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(bar(30)->fillAmount, 12.0f / 15.0f);
    ASSERT_NE(Find("Chart/Dot 1"), nullptr);
    EXPECT_EQ(Find("Chart/Dot 2"), nullptr) << "no share on a day without cards";
    ASSERT_NE(Find("Chart/Dot 30"), nullptr);
    const host::LineRenderer* line = Find("Chart/Share Line")->GetComponent<host::LineRenderer>();
    // The line has a point just for the days with cards, so it runs straight from the first day to
    // today instead of dropping to zero on the 28 days between.
    ASSERT_EQ(line->PositionCount(), 2);
    // Half right first time on the first day, three quarters today, on the bars' scale.
    const host::Rect first = bar(1)->ScreenRect(), last = bar(30)->ScreenRect();
    EXPECT_NEAR(line->GetPosition(0).y, first.center.y, 0.01f);
    // A share is a height within the bar's full rect, measured from its bottom edge, which is the
    // centre less half the height. Half right therefore falls on the centre, and 9 of 12 three
    // quarters of the way up.
    EXPECT_NEAR(line->GetPosition(1).y, last.center.y - last.size.y / 2 + 0.75f * last.size.y, 0.01f);
    EXPECT_NEAR(line->GetPosition(1).x, last.center.x, 0.01f);
}

TEST_F(ProgressScreen, WithoutARecordEveryFactIsUnplayed) {
    Open();  // no record installed
    EXPECT_EQ(Text("Progress/Profile Name"), cap::Word(cap::kNoRecord));
    EXPECT_EQ(Text("Counts/Unseen/Count"), "624");
    EXPECT_EQ(Text("Counts/Fluent/Count"), "0");
    EXPECT_EQ(Text("Chart/Chart Summary"), cap::Word(cap::kChartEmpty));
    // With no cards the scale still has a top above zero, so the bars' fill has something to
    // divide by.
    EXPECT_EQ(Text("Chart/Max Cards"), "5");
    ASSERT_NE(Find("Addition Grid"), nullptr) << "addition first when nothing was played";
    Click("1 + 0");
    EXPECT_EQ(Text("Details/Answers 1"), cap::Word(cap::kNotPlayed));
}

TEST_F(ProgressScreen, ARecordThatCannotBeReadSaysSoInsteadOfShowingAnEmptyGrid) {
    Record();
    Card({7, Op::multiply, 8}, 1, {54}, 6.5);
    // Read whole when the screen opens, then failing when a tapped fact's answers are read.
    Open();
    ASSERT_NE(Find("Multiplication Grid"), nullptr);
    // The states of the cells were read by Open and stay good, so the heading still says Learning.
    // The answers are read on the tap, and that read is the one that fails.
    store_->FailReads(learning::MemoryStore::FailedReads::History);
    Click("7 x 8");
    EXPECT_EQ(Text("Details/Heading"), "7 \xC3\x97 8 = 56 \xC2\xB7 Learning");
    EXPECT_EQ(Answers(), cap::Word(cap::kUnreadable)) << "not \"Not played yet.\"";

    // Failing as the screen opens: no grid, no counts, no chart figures, and the reason.
    Open();
    EXPECT_TRUE(View().Unreadable());
    EXPECT_EQ(Text("Details/Heading"), "") << "no fact to pick";
    EXPECT_EQ(Answers(), cap::Word(cap::kUnreadable));
    // The name doesn't come from the meetings, so it is still shown when their history can't be
    // read.
    EXPECT_EQ(Text("Progress/Profile Name"), "Player 1");
    for (const char* grid : {"Addition Grid", "Subtraction Grid", "Multiplication Grid"})
        EXPECT_EQ(Find(grid), nullptr) << grid << " shown as if nothing were played";
    Click("Addition");
    EXPECT_EQ(Find("Addition Grid"), nullptr) << "a tab shows no grid either";
    EXPECT_EQ(Text("Counts/Unseen/Count"), "");
    EXPECT_EQ(Text("Chart/Chart Summary"), "");
    Click("Path View");
    // The reason may be broken over the two estimate lines. They are joined again here, with a
    // space only if the second one is used.
    const std::string second = Text("Fluent Chart/Estimate 2");
    EXPECT_EQ(Text("Fluent Chart/Estimate 1") + (second.empty() ? "" : " " + second),
              cap::Word(cap::kUnreadable))
        << "no path, no figures, and the reason";
    EXPECT_EQ(Find("Step 1"), nullptr);
    EXPECT_EQ(Text("Path Steps/Right First Time"), "");
}

TEST_F(ProgressScreen, PractiseDealsNoRoundFromARecordThatCannotBeRead) {
    Record();
    for (int d : {3, 2, 1}) Card({7, Op::multiply, 8}, d, {54}, 6.5);
    // There is a round to deal before the reads are made to fail. What follows is therefore due to
    // the failed read and not to a lack of facts to practise.
    ASSERT_EQ(record_->Practice().outcome, learning::PracticeOutcome::Ready);
    store_->FailReads(learning::MemoryStore::FailedReads::History);
    ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
    driver.Frames(2);
    Click("Practise");
    driver.Frames(2);
    std::string message = Text("Practice Message/Text");
    std::replace(message.begin(), message.end(), '\n', ' ');  // broken into lines to fit
    EXPECT_EQ(message, cap::Word(cap::kUnreadable));
    // A round would start with a fade to its scene and with cards in GameInfo; neither may have
    // happened.
    EXPECT_FALSE(Zintra::SceneUtilsVisuals::IsFading()) << "no round is dealt";
    EXPECT_TRUE(GameInfo::practiceCards.empty());
}

TEST_F(ProgressScreen, BackAndEscapeReturnToTheTitleScreenThroughTheFade) {
    Record();
    ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
    driver.Frames(2);
    for (const char* how : {"Back", "Escape"}) {
        SCOPED_TRACE(how);
        // Progress is entered by the fading loader here, and the fade must be over before a key or
        // click is tried. RunUntil gives up after 600 frames, so a fade that hangs fails the test.
        Zintra::SceneUtilsVisuals::LoadScene(scenes::kProgressScene);
        ASSERT_TRUE(driver.RunUntil([&] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
        ASSERT_NE(Find("Progress/Back"), nullptr);
        if (std::string(how) == "Back")
            Click("Back");
        else
            driver.PressKey(host::Key::Escape);
        // A few frames let the request start the fade, but are too few to finish it, so IsFading
        // can be seen as true.
        driver.Frames(3);
        EXPECT_TRUE(Zintra::SceneUtilsVisuals::IsFading()) << "through the fade";
        ASSERT_TRUE(driver.RunUntil([&] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
        EXPECT_NE(Find("Title Screen/Play"), nullptr);
        EXPECT_FALSE(driver.Engine().QuitRequested()) << "Escape on Progress goes back; it does not quit";
    }
}

TEST_F(ProgressScreen, EscapeAgainWhileLeavingIsNoSecondRequest) {
    // A child presses Escape twice, or Back and then Escape: the screen is already on its way back,
    // so the fading loader is not asked again (it would refuse with a warning).
    Record();
    ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
    driver.Frames(2);
    for (const char* first : {"Back", "Escape"}) {
        SCOPED_TRACE(first);
        Zintra::SceneUtilsVisuals::LoadScene(scenes::kProgressScene);
        ASSERT_TRUE(driver.RunUntil([&] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
        // The capture starts after the way in, so it holds just what is logged while leaving.
        host::LogCapture log;
        if (std::string(first) == "Back")
            Click("Back");
        else
            driver.PressKey(host::Key::Escape);
        // The second Escape has to come while the first request is still fading; after the fade it
        // would be pressed on the title screen instead.
        driver.Frames(4);
        driver.PressKey(host::Key::Escape);
        ASSERT_TRUE(driver.RunUntil([&] { return !Zintra::SceneUtilsVisuals::IsFading(); }, 600));
        // Compared with an empty list rather than by its size, so a failure prints the warnings
        // themselves.
        EXPECT_EQ(log.Texts(host::LogLevel::Warning), std::vector<std::string>{});
        EXPECT_NE(Find("Title Screen/Play"), nullptr);
    }
}

// A child's first game, 11 of its 13 cards right at once: beside "0 Fluent, 13 Learning" the path
// view says what went right, with the path of the operation played, the day's bar and no pace yet.
TEST_F(ProgressScreen, ThePathViewSaysWhatAFirstGameDid) {
    Record();
    // 20 is wrong for both facts missed, 7 x 4 = 28 and 7 x 8 = 56. Each fact is met once, so none
    // can be fluent yet, and the 11 right first time are the same 11 that are on their way.
    for (int second = 0; second <= 12; ++second)
        Card({7, Op::multiply, second}, 0,
             second == 4 || second == 8 ? std::vector<int>{20} : std::vector<int>{}, 2.0);
    Open();
    EXPECT_EQ(Text("Counts/Fluent/Count"), "0");
    EXPECT_EQ(Text("Counts/Learning/Count"), "13");
    EXPECT_EQ(Find("Path Steps"), nullptr) << "the grid first";

    Click("Path View");
    EXPECT_TRUE(View().PathShown());
    for (const char* gridOnly : {"Multiplication Grid", "Progress/Details", "Progress/Chart", "Legend Note"})
        EXPECT_EQ(Find(gridOnly), nullptr) << gridOnly;
    EXPECT_EQ(Text("Path Steps/Right First Time"), "11 facts right the first time they were met");
    EXPECT_EQ(Text("Path Steps/On Their Way"), "11 facts on their way to fluent");
    // The family's size is asked of the rules, so the texts below follow the family if its facts
    // change.
    const auto zeroOne = rules::FactsOf(rules::FamilyId::MulZeroOne, rules::kMaxFactor).size();
    EXPECT_EQ(Text("Step 1/Name"),
              "\xC3\x97"
              "0 and \xC3\x97"
              "1");
    // The count is of fluent facts. Having met 7 x 0 and 7 x 1 earns the first star but leaves
    // this at zero.
    EXPECT_EQ(Text("Step 1/Count"), "0/" + std::to_string(zeroOne));
    EXPECT_EQ(Text("Step 1/Says"),
              "\xC3\x97"
              "0 and \xC3\x97"
              "1: 1 of 3 stars")
        << "7 x 0 and 7 x 1 were met";
    const auto star = [&](const std::string& path) { return Find(path)->GetComponent<host::Label>()->color; };
    EXPECT_EQ(star("Step 1/Star 1"), View().starOn);
    EXPECT_EQ(star("Step 1/Star 2"), View().starOff);
    EXPECT_EQ(Text("Fluent Chart/Estimate 1"),
              "Next step: \xC3\x97"
              "0 and \xC3\x97"
              "1, " +
                  std::to_string(zeroOne) + " facts to go");
    EXPECT_EQ(Text("Fluent Chart/Estimate 2"), cap::Word(cap::kEstimateNoPace));
    ASSERT_NE(Find("Fluent Chart/Bar 1"), nullptr) << "today's bar";
    // The chart has a bar for each day played, not for each day of the calendar, so one day of
    // play gives one bar.
    EXPECT_EQ(Find("Fluent Chart/Bar 2"), nullptr);
    EXPECT_EQ(Text("Fluent Chart/Now"), "0");
    EXPECT_EQ(Text("Fluent Chart/To"), "Today");
    EXPECT_EQ(Text("Fluent Chart/Says"), "Fluent facts at the end of each day played: 0");

    Click("Path View");
    EXPECT_FALSE(View().PathShown());
    EXPECT_NE(Find("Multiplication Grid"), nullptr);
    EXPECT_NE(Find("Progress/Details"), nullptr);
    EXPECT_EQ(Find("Path Steps"), nullptr);
}

// Three facts answered in 3.5 s on three days, by a player whose fluency time is 4 s: fluent at the
// end of the third day (never at 3 s), 1.5 a day over the two days since the first, so the 37 other
// facts of x0 and x1 take 25 more days at that pace; the bars follow the days played.
TEST_F(ProgressScreen, ThePathViewChartsFluentFactsByDayPlayedAndEstimatesTheDaysToTheNextFamily) {
    Record();
    learning::ProfileSettings s = record_->Settings();
    // Raises the limit above the 3.5 s of the cards below. This shows that the path view uses the
    // player's own fluency time and not the default.
    s.fluencyMillis = 4000;
    ASSERT_TRUE(record_->SaveSettings(s));
    for (const Fact f : {Fact{1, Op::multiply, 1}, Fact{1, Op::multiply, 0}, Fact{0, Op::multiply, 1}})
        for (int d : {5, 3, 0}) Card(f, d, {}, 3.5);
    Open();
    Click("Path View");
    Click("Multiplication");
    const auto zeroOne =
        static_cast<int>(rules::FactsOf(rules::FamilyId::MulZeroOne, rules::kMaxFactor).size());
    EXPECT_EQ(Text("Step 1/Count"), "3/" + std::to_string(zeroOne));
    EXPECT_EQ(Text("Fluent Chart/Estimate 1"),
              "Next step: \xC3\x97"
              "0 and \xC3\x97"
              "1, " +
                  std::to_string(zeroOne - 3) + " facts to go");
    // Whole-number rounding up of the facts left divided by 1.5, that is 2n / 3: for n = 37 it is
    // (74 + 2) / 3 = 25, where 37 / 1.5 is 24.7.
    const int days = (2 * (zeroOne - 3) + 2) / 3;  // at 1.5 a day, rounded up
    EXPECT_EQ(Text("Fluent Chart/Estimate 2"),
              "At this pace, about " + std::to_string(days) + " more days of play");
    EXPECT_EQ(Text("Fluent Chart/Says"), "Fluent facts at the end of each day played: 0, 0, 3");
    EXPECT_EQ(Text("Fluent Chart/Now"), "3");
    auto bar = [&](int n) {
        return Find("Fluent Chart/Bar " + std::to_string(n))->GetComponent<host::Image>();
    };
    // The chart's top is read from its label, so the bars are checked against the scale shown and
    // not against a rounding rule repeated here.
    const float facts = std::stof(Text("Fluent Chart/Top"));
    EXPECT_FLOAT_EQ(bar(3)->fillAmount, 3.0f / facts);
    EXPECT_FLOAT_EQ(bar(1)->fillAmount, 0.0f);
    EXPECT_EQ(Find("Fluent Chart/Bar 4"), nullptr) << "a bar a day played";
    EXPECT_LT(bar(1)->ScreenRect().center.x, bar(2)->ScreenRect().center.x);
    const host::LocalDateTime first = learning::FromLocalMillis((today - 5) * kDay);
    EXPECT_EQ(Text("Fluent Chart/From"),
              std::to_string(first.day) + " " + cap::Word(cap::kMonths[first.month - 1]));

    // No addition was played, yet its chart has the same three days, since the days played are
    // those of all operators. With days to compare but nothing gained, the message is that of no
    // gain, not that of no pace.
    Click("Addition");
    EXPECT_EQ(Text("Fluent Chart/Says"), "Fluent facts at the end of each day played: 0, 0, 0")
        << "the operator chosen";
    EXPECT_EQ(Text("Fluent Chart/Estimate 2"), cap::Word(cap::kEstimateNoGain))
        << "days played, none more fluent";
}

TEST(ProgressTexts, FactsDaysSecondsAndAnswers) {
    EXPECT_EQ(progress::FactText({7, Op::multiply, 8}), "7 \xC3\x97 8 = 56");
    EXPECT_EQ(progress::FactText({3, Op::subtract, 5}),
              "3 \xE2\x88\x92 5 = \xE2\x88\x92"
              "2");
    EXPECT_EQ(progress::FactText({12, Op::add, 0}), "12 + 0 = 12");
    EXPECT_EQ(progress::FactText({56, Op::divide, 8}), "56 \u00F7 8 = 7");

    const std::int64_t today = 19'723;  // 2024-01-01
    // The day changes exactly at a multiple of kDay: one millisecond after it is today, one before
    // it is yesterday.
    EXPECT_EQ(progress::DayText(today * kDay + 1, today), "Today");
    EXPECT_EQ(progress::DayText(today * kDay - 1, today), "Yesterday") << "23:59:59.999 the day before";
    // Other days are written as dates, worked out across the ends of months and years: four days
    // before 1 January is 28 December, and 40 days after it is 10 February.
    EXPECT_EQ(progress::DayText((today - 4) * kDay, today), "28 Dec");
    EXPECT_EQ(progress::DayText((today + 40) * kDay, today), "10 Feb")
        << "a date after today (clock set back)";

    // One decimal is kept below 100 s and none from there on. The rounding decides which: 99.94
    // gives 99.9, but 99.96 would round to 100.0 and so is written as 100. A negative time is
    // written as 0.0.
    for (auto [seconds, text] : {std::pair{0.0, "0.0"},
                                 {2.25, "2.2"},
                                 {2.26, "2.3"},
                                 {99.94, "99.9"},
                                 {99.96, "100"},
                                 {754.4, "754"},
                                 {-1.0, "0.0"}})
        EXPECT_EQ(progress::SecondsText(seconds), text) << seconds;

    // The text goes through the submissions in order: wrong values separated by commas, then
    // "then" and the right answer with the meeting's time.
    learning::AnsweredMeeting m{{1, today * kDay, false, 2, 7.5},
                                {{-1, false, 2}, {12, false, 4}, {11, true, 7.5}}};
    EXPECT_EQ(progress::MeetingText(m, today),
              "Today: \xE2\x88\x92"
              "1, 12, then 11 in 7.5 s");
    // With the two wrong values gone, "then" goes too. The meeting still counts two misses, so the
    // text is seen to follow the submissions and not that count.
    m.submissions.erase(m.submissions.begin(), m.submissions.begin() + 2);
    EXPECT_EQ(progress::MeetingText(m, today + 1), "Yesterday: 11 in 7.5 s");
}

}  // namespace
