// The scene demo played headless: W and E load behind the fade, one loader survives, Logic logs its
// line whenever its scene starts, Escape quits; the scenes and the covered screen are also drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SceneDemoScenes.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace {

using Zintra::SceneUtilsVisuals;
const std::string kLogicLine = "0 [Add] 12";

// Each test gets its own engine, already in the first scene with one frame played, so that the
// scene's start has happened and its log line is there to count.
class SceneDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        scene_demo::RegisterSceneDemo();
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scene_demo::kFirstScene));
        driver.Frame();
    }
    // The console switch is shared by the whole program and outlives the fixture, so it is put
    // back for whatever test runs next.
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    std::string Active() { return driver.Engine().ActiveScene()->Name(); }
    // Looks through all live scenes and not just the active one, because the loader that survives
    // a load need not belong to the scene now active.
    size_t Loaders() {
        std::vector<SceneUtilsVisuals*> all;
        for (host::Scene* s : driver.Engine().LiveScenes())
            for (host::SceneObject* root : s->Roots()) root->GetComponentsInChildren(all);
        return all.size();
    }
    // Counts whole-line matches at Info level; each comparison adds 0 or 1.
    size_t LogicLines() const {
        size_t n = 0;
        for (const auto& line : log.Lines())
            n += line.text == kLogicLine && line.level == host::LogLevel::Info;
        return n;
    }
    // Presses and releases a key, then plays the fade to its end.
    void PressAndSettle(host::Key key) {
        // The fade is already under way when PressKey returns; otherwise the wait below would end
        // at once. Its limit of 600 frames only keeps a stuck fade from hanging the test, as the
        // two halves of 0.5 s need far fewer. A failed assertion here leaves this helper, not the
        // calling test.
        driver.PressKey(key);
        ASSERT_TRUE(driver.RunUntil([] { return !SceneUtilsVisuals::IsFading(); }, 600));
        driver.Frame();
    }
    // Goes through Instance() each time, so it reads the surviving loader's image whichever scene
    // is active. There must be a loader.
    host::Image& FadeImage() { return *SceneUtilsVisuals::Instance()->fadeImage; }

    host::LogCapture log;  // before the driver, so the first scene's lines are caught
    platform::HeadlessDriver driver;
};

TEST_F(SceneDemo, FirstSceneStartsWithLogicsLineAndAnInvisibleLoader) {
    EXPECT_EQ(Active(), scene_demo::kFirstScene);
    EXPECT_EQ(LogicLines(), 1u);
    ASSERT_NE(SceneUtilsVisuals::Instance(), nullptr);
    EXPECT_EQ(Loaders(), 1u);
    EXPECT_EQ(FadeImage().color.a, 0.0f);
    // While invisible the image must not catch clicks, or it would block the whole scene beneath
    // it.
    EXPECT_FALSE(FadeImage().raycastTarget);
}

TEST_F(SceneDemo, WLoadsTheOtherSceneBehindTheFadeAndBack) {
    driver.PressKey(host::Key::W);
    ASSERT_TRUE(SceneUtilsVisuals::IsFading());
    // From the first moment of the fade the image takes the clicks, before it hides anything.
    EXPECT_TRUE(FadeImage().raycastTarget);
    // The old scene stays until the screen is (nearly) covered.
    ASSERT_TRUE(driver.RunUntil([&] { return FadeImage().color.a > 0.95f; }, 120));
    EXPECT_EQ(Active(), scene_demo::kFirstScene);
    ASSERT_TRUE(driver.RunUntil([] { return !SceneUtilsVisuals::IsFading(); }, 600));
    driver.Frame();

    EXPECT_EQ(Active(), scene_demo::kSecondScene);
    EXPECT_EQ(Loaders(), 1u);  // the second scene's copy removed itself
    EXPECT_EQ(FadeImage().color.a, 0.0f);
    EXPECT_FALSE(FadeImage().raycastTarget);
    EXPECT_EQ(LogicLines(), 1u);  // Logic lives in the first scene only
    // Matches are collected in the order they were logged, so the comparison with this list checks
    // the order and that each message came exactly once. The duration line is matched by its
    // beginning, as the figure after it can vary.
    const std::vector<std::string> timing = {"Start Fade Out", "Start Fade In", "Fade Out Duration: "};
    std::vector<std::string> seen;
    for (const auto& line : log.Texts())
        for (const auto& t : timing)
            if (line.find("][Zintra] " + t) != std::string::npos) seen.push_back(t);
    EXPECT_EQ(seen, timing);

    PressAndSettle(host::Key::W);
    EXPECT_EQ(Active(), scene_demo::kFirstScene);
    // Coming back builds the first scene again, so Logic starts a second time and adds its second
    // line.
    EXPECT_EQ(LogicLines(), 2u);
    EXPECT_EQ(Loaders(), 1u);
}

TEST_F(SceneDemo, EReloadsTheActiveSceneAfresh) {
    // The reference turns false once its object is destroyed. That tells a rebuilt scene from one
    // left standing, which the scene's name alone could not, as it is the same before and after.
    host::Ref<host::SceneObject> oldTitle = driver.Engine().ActiveScene()->Find("Title");
    ASSERT_TRUE(oldTitle);
    PressAndSettle(host::Key::E);
    EXPECT_EQ(Active(), scene_demo::kFirstScene);
    EXPECT_FALSE(oldTitle);  // the scene was built again
    EXPECT_NE(driver.Engine().ActiveScene()->Find("Title"), nullptr);
    EXPECT_EQ(LogicLines(), 2u);
    EXPECT_EQ(Loaders(), 1u);
}

TEST_F(SceneDemo, EscapeQuitsWithoutLoading) {
    EXPECT_FALSE(driver.Engine().QuitRequested());
    driver.PressKey(host::Key::Escape);
    EXPECT_TRUE(driver.Engine().QuitRequested());
    EXPECT_FALSE(SceneUtilsVisuals::IsFading());
    EXPECT_EQ(Active(), scene_demo::kFirstScene);
}

// Rounds to the nearest byte and does not cut off: the fade colour's red, 0.12, gives 30.6 and so
// 31. Alpha is fixed at 255, since the finished picture is opaque.
platform::Rgba Pixel(host::Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

// Whether anything but `backdrop` is drawn in the canvas box from `lo` to `hi`.
bool DrawnOver(const platform::RgbaImage& img, host::Vec2 lo, host::Vec2 hi, platform::Rgba backdrop) {
    // Any difference from the backdrop counts, however slight, so the soft edge of a letter is
    // enough.
    for (float y = lo.y; y <= hi.y; y += 1)
        for (float x = lo.x; x <= hi.x; x += 1)
            if (img.AtCanvas({x, y}) != backdrop) return true;
    return false;
}

// Falls back to the current folder when FC_BINARY_DIR is not set.
std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("FC_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/screenshots/scene-demo/" + name + ".png";
}

TEST_F(SceneDemo, ScreenshotsShowEachSceneAndTheCoveredScreen) {
    auto canvas = platform::SoftwareCanvas::Create(480, 854);
    ASSERT_NE(canvas, nullptr);
    // The corner lies clear of the labels, so it shows plain backdrop or plain fade. The legend
    // box below reaches 40 up and down from the legend's centre at 420.
    const host::Vec2 corner{20, 20};
    const host::Vec2 legendLo{100, 380}, legendHi{380, 460};

    const platform::RgbaImage first = canvas->Render(driver.Draw());
    ASSERT_TRUE(platform::SavePng(first, ShotPath("first")));
    EXPECT_EQ(first.AtCanvas(corner), Pixel(scene_demo::kFirstBackdrop));
    EXPECT_TRUE(DrawnOver(first, legendLo, legendHi, Pixel(scene_demo::kFirstBackdrop)));  // the legend

    driver.PressKey(host::Key::W);
    // Waits for full cover, not the 0.95 used above: with any less, the old scene would tint the
    // fade colour and the exact comparisons below would fail.
    ASSERT_TRUE(driver.RunUntil([&] { return FadeImage().color.a == 1.0f; }, 120));
    const platform::RgbaImage covered = canvas->Render(driver.Draw());
    ASSERT_TRUE(platform::SavePng(covered, ShotPath("covered")));
    EXPECT_EQ(covered.AtCanvas(corner), Pixel(scene_demo::kFadeColor));
    EXPECT_FALSE(DrawnOver(covered, legendLo, legendHi, Pixel(scene_demo::kFadeColor)));  // all hidden

    ASSERT_TRUE(driver.RunUntil([] { return !SceneUtilsVisuals::IsFading(); }, 600));
    driver.Frame();
    const platform::RgbaImage second = canvas->Render(driver.Draw());
    ASSERT_TRUE(platform::SavePng(second, ShotPath("second")));
    EXPECT_EQ(second.AtCanvas(corner), Pixel(scene_demo::kSecondBackdrop));
}

}  // namespace
