// The Progress screen drawn through SDL's renderer on a varied record: each state's colour where its
// cells are, the dot on a recently missed cell, ink in the counts, the details and the chart, and a
// picture of each operator's grid written under the build folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "progress/ProgressBehavior.hpp"
#include "progress/ProgressScene.hpp"
#include "progress/VariedRecord.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneNames.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using platform::Rgba;
using platform::RgbaImage;
using screenshot_test::Colours;
using screenshot_test::Pixel;

class ProgressScreenshot : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        auto store = std::make_unique<learning::MemoryStore>();
        const auto maya = progress_test::FillVariedRecord(*store, learning::LocalDay(learning::LocalNow()));
        learning::LearningRecord& record =
            learning::LearningRecord::Install(driver.Engine(), std::move(store));
        ASSERT_TRUE(record.Select(maya));
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kProgressScene));
        driver.Frames(3);
        ASSERT_TRUE(shots.Ready());
        view = driver.Engine().Find("Progress")->GetComponent<progress::ProgressBehavior>();
        ASSERT_NE(view, nullptr);
    }

    RgbaImage Shot(const std::string& name) { return shots.Shot(driver.Draw(), name); }
    /// A press, and the two frames that show what it changed.
    void Click(const std::string& name) {
        GameScenesTest::Click(name);
        driver.Frames(2);
    }

    screenshot_test::TwoSizes shots{"progress", 240, 427};
    progress::ProgressBehavior* view = nullptr;
};

TEST_F(ProgressScreenshot, EachCellShowsItsStateColourAndMissedCellsTheirDot) {
    Click("7 x 8");  // multiplication is shown: the last game was of a times table
    // The tap magnified the cells around it, each in its state's colour.
    const RgbaImage near = Shot("progress_magnified");
    for (const char* name : {"7 x 8", "6 x 6", "9 x 10"}) {
        const host::Rect r = FindWidget(std::string("Multiplication Grid/") + name)->ScreenRect();
        const learning::FactProgress* p = view->Report().Find(
            {name[0] - '0', FlashCard::OperatorType::multiply, std::stoi(std::string(name).substr(4))});
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(near.AtCanvas({r.center.x - 20, r.center.y - 10}), Pixel(view->ColorOf(p->state))) << name;
    }
    Click("Whole Grid");
    driver.Tap({240, 822});  // the pointer leaves the button, which no longer shows it hovered
    driver.Frames(2);
    const RgbaImage img = Shot("progress_multiply");
    int checked[4] = {};
    for (const learning::FactProgress& p : view->Report().facts) {
        if (p.fact.op != FlashCard::OperatorType::multiply) continue;
        const std::string name = std::to_string(p.fact.first) + " x " + std::to_string(p.fact.second);
        host::Widget* cell = FindWidget("Multiplication Grid/" + name);
        ASSERT_NE(cell, nullptr) << name;
        const host::Rect r = cell->ScreenRect();
        // The face's colour to the left of its centre, clear of the dot and the outline.
        EXPECT_EQ(img.AtCanvas({r.center.x - 8, r.center.y - 3}), Pixel(view->ColorOf(p.state)))
            << name << " " << learning::FactStateName(p.state);
        EXPECT_EQ(img.AtCanvas(r.center) == Pixel(host::Color{1, 1, 1, 1}), p.missedLately) << name;
        ++checked[static_cast<int>(p.state)];
    }
    for (int s = 0; s < 4; ++s) EXPECT_GT(checked[s], 0) << "the record holds every state: " << s;
    // Ink in the counts, the tapped fact's lines and the chart's summary.
    for (const char* path : {"Counts/Fluent/Count", "Counts/Unseen/Count", "Details/Heading",
                             "Details/Answers 1", "Chart/Chart Summary"})
        EXPECT_GE(Colours(img, FindWidget(path)->ScreenRect()), 6) << path;
    // Today's bar stands above the axis.
    const host::Rect today = FindWidget("Chart/Bar 30")->ScreenRect();
    EXPECT_EQ(img.AtCanvas({today.center.x, today.center.y - today.size.y / 2 + 3}),
              Pixel(host::Color::FromRGBA8(144, 179, 232)));
}

TEST_F(ProgressScreenshot, TheOtherOperatorsGrids) {
    Click("Addition");
    Click("3 + 4");
    Click("Whole Grid");
    Shot("progress_add");
    EXPECT_EQ(view->ShownOperator(), FlashCard::OperatorType::add);
    Click("Subtraction");
    const RgbaImage img = Shot("progress_subtract");
    // Subtraction was played without negative answers: 3 - 9 is unseen, 9 - 3 too (9 never played).
    for (const char* name : {"3 - 9", "9 - 3"}) {
        const host::Rect r = FindWidget(std::string("Subtraction Grid/") + name)->ScreenRect();
        EXPECT_EQ(img.AtCanvas({r.center.x - 8, r.center.y}), Pixel(view->unseenColor)) << name;
    }
    // Maya has divided nothing yet: an unplayed grid of divisors (rows) by quotients (columns).
    Click("Division");
    const RgbaImage division = Shot("progress_divide");
    const host::Rect cell = FindWidget("Division Grid/56 \u00F7 8")->ScreenRect();
    EXPECT_EQ(division.AtCanvas({cell.center.x - 8, cell.center.y}), Pixel(view->unseenColor));
    EXPECT_EQ(cell.center.y, FindWidget("Division Grid/Row 8")->ScreenRect().center.y);
    EXPECT_EQ(cell.center.x, FindWidget("Division Grid/Column 7")->ScreenRect().center.x);
}

// On a 390 x 844 phone's taller canvas the grid keeps to the top and the chart to the bottom, with
// the details between them, and nothing overlaps.
TEST_F(ProgressScreenshot, ATallPhoneSpreadsTheScreen) {
    const float tall = 480.0f * 844.0f / 390.0f;
    driver.Engine().SetCanvasHeight(tall);
    driver.Frames(2);
    Click("8 x 7");
    Click("Whole Grid");
    driver.Tap({240, tall - 30});
    driver.Frames(2);
    auto phone = platform::SoftwareCanvas::Create(390, 844);
    ASSERT_NE(phone, nullptr);
    const RgbaImage img = phone->Render(driver.Draw());
    EXPECT_TRUE(platform::SavePng(img, screenshot_test::ShotPath("progress", "progress_phone")));
    const host::Rect title = FindWidget("Progress/Title")->ScreenRect();
    const host::Rect lastRow = FindWidget("Multiplication Grid/12 x 12")->ScreenRect();
    const host::Rect details = FindWidget("Progress/Details")->ScreenRect();
    const host::Rect chartTitle = FindWidget("Chart/Chart Title")->ScreenRect();
    const host::Rect axis = FindWidget("Chart/Axis")->ScreenRect();
    EXPECT_GT(title.center.y, tall - 60) << "the title at the top";
    EXPECT_LT(axis.center.y, 60) << "the chart at the bottom";
    EXPECT_GT(lastRow.center.y - lastRow.size.y / 2, details.center.y + details.size.y / 2 + 20);
    EXPECT_GT(details.center.y - details.size.y / 2, chartTitle.center.y + chartTitle.size.y / 2 + 20);
    EXPECT_GT(lastRow.size.y, 26.0f) << "the cells grew for fingers (22 on the reference canvas)";
    EXPECT_EQ(view->ShownFact(), (learning::Fact{8, FlashCard::OperatorType::multiply, 7}))
        << "taps land on the moved cells";
    EXPECT_EQ(img.AtCanvas({4, 4}), Pixel(scenes::palette::kBackdrop)) << "the backdrop reaches the corners";
    EXPECT_EQ(img.AtCanvas({476, tall - 4}), Pixel(scenes::palette::kBackdrop));
}

// The path view on a phone, in English and in French: what Maya got right, her multiplication path
// with its stars, her fluent facts by day played in the bars, and the estimate, all written.
TEST_F(ProgressScreenshot, ThePathViewForParentsOnAPhone) {
    const float tall = 480.0f * 844.0f / 390.0f;
    auto phone = platform::SoftwareCanvas::Create(390, 844);
    ASSERT_NE(phone, nullptr);
    for (language::Language l : {language::Language::English, language::Language::French}) {
        const std::string code(language::Code(l));
        SCOPED_TRACE(code);
        learning::LearningRecord::Find()->SetLanguage(code);
        language::SetCurrentLanguage(l);
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kProgressScene));
        driver.Engine().SetCanvasHeight(tall);
        driver.Frames(2);
        Click("Path View");
        driver.Tap({240, tall / 2});  // the pointer leaves the toggle, which no longer shows it hovered
        driver.Frames(2);
        view = driver.Engine().Find("Progress")->GetComponent<progress::ProgressBehavior>();
        ASSERT_TRUE(view->PathShown());
        const RgbaImage img = phone->Render(driver.Draw());
        EXPECT_TRUE(platform::SavePng(
            img, screenshot_test::ShotPath("progress", "progress_parents_" + code + "_phone")));
        for (const char* path : {"Path Steps/Right First Time", "Path Steps/On Their Way", "Step 1/Name",
                                 "Fluent Chart/Title", "Fluent Chart/Estimate 1", "Fluent Chart/Estimate 2"})
            EXPECT_GE(Colours(img, FindWidget(path)->ScreenRect()), 6) << path;
        // Each step's stars drawn gold as far as it earned them; the last day's bar in the fluent colour.
        const auto& path = view->PathOf(FlashCard::OperatorType::multiply);
        ASSERT_GE(path.steps.size(), 7u);
        int earned = 0;
        for (std::size_t i = 0; i < 7; ++i)
            for (int k = 0; k < 3; ++k) {
                const std::string star = "Step " + std::to_string(i + 1) + "/Star " + std::to_string(k + 1);
                const bool gold =
                    screenshot_test::Count(img, FindWidget(star)->ScreenRect(), Pixel(view->starOn)) > 10;
                EXPECT_EQ(gold, k < path.steps[i].stars) << star;
                earned += gold;
            }
        EXPECT_GT(earned, 0) << "Maya has earned stars";
        const auto& fluent = path.fluent;
        ASSERT_FALSE(fluent.empty());
        const host::Rect last = FindWidget("Fluent Chart/Bar " + std::to_string(fluent.size()))->ScreenRect();
        EXPECT_EQ(img.AtCanvas({last.center.x, last.center.y - last.size.y / 2 + 2}),
                  Pixel(view->fluentColor));
        const host::Rect chart = FindWidget("Fluent Chart/Title")->ScreenRect();
        const host::Rect lastStep = FindWidget("Step 7/Face")->ScreenRect();
        EXPECT_GT(lastStep.center.y - lastStep.size.y / 2, chart.center.y + chart.size.y / 2)
            << "nothing overlaps";
    }
}

}  // namespace
