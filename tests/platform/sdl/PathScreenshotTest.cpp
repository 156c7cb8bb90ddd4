// The path screen as a child sees it on a 390 x 844 phone, in English and in French: the steps of
// multiplication with earned stars in gold, a family just become fluent celebrated over them, and
// the certificate of an operation all fluent. The gold of the earned stars and the ink of the names
// are checked; each picture is written under the build folder (screenshots/path/).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path_screen/PathBehavior.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "rules/Families.hpp"
#include "scenes/SceneNames.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using learning::Fact;
using platform::Rgba;
using platform::RgbaImage;
using rules::FamilyId;
using Op = FlashCard::OperatorType;

// Milliseconds in a day, which turns a day number into a time.
constexpr learning::LocalMillis kDay = 86'400'000;

class PathShot : public scene_test::GameScenesTest {
  protected:
    // The raw pointer to the store is taken before the move, since `store` is empty afterwards;
    // `Family` writes through it while the record holds the store.
    void SetUp() override {
        GameScenesTest::SetUp();
        auto store = std::make_unique<learning::MemoryStore>();
        store_ = store.get();
        record_ = &learning::LearningRecord::Install(driver.Engine(), std::move(store));
        record_->RenameProfile(record_->Current().id, "Léa");
        // The day is read once, so all the records of a test count back from the same day even if
        // midnight passes while it runs.
        today = learning::LocalDay(learning::LocalNow());
        phone = platform::SoftwareCanvas::Create(390, 844);
        ASSERT_NE(phone, nullptr);
    }
    // Records one right answer for each of the family's first `howMany` facts on each day listed,
    // every answer in a game of its own. A day is given as days before today: with today = 20000,
    // a 1 gives 19999 * 86'400'000 + 9 h = 1'727'946'000'000, nine in the morning of yesterday.
    void Family(Op op, FamilyId id, std::initializer_list<int> daysAgo, int howMany = 1000) {
        for (auto [first, second] : rules::FactsOf(id, rules::kMaxFactor)) {
            if (howMany-- <= 0) break;
            FlashCard f;
            f.SetFirstNumber(first);
            f.SetOperator(op);
            f.SetSecondNumber(second);
            for (int d : daysAgo) {
                const learning::LocalMillis at = (today - d) * kDay + 9 * 3'600'000;
                const auto game = *store_->BeginGame(record_->Current().id, learning::GameKind::Normal, at);
                // A failed assertion here leaves only this helper; the test that called it goes
                // on.
                ASSERT_TRUE(
                    store_->RecordCard({game, {first, op, second}, at, {{f.Answer(), true, 1.4}}, 1.4}));
            }
        }
    }
    // Loads the scene afresh in language `l`, so `seconds` runs from a new screen and picks the
    // moment shown. The language is set in both the record and the texts before the load. An empty
    // `tab` keeps the tab the screen opens on.
    RgbaImage Shoot(language::Language l, const std::string& tab, float seconds, const std::string& name) {
        record_->SetLanguage(language::Code(l));
        language::SetCurrentLanguage(l);
        EXPECT_TRUE(driver.Engine().LoadSceneNow(scenes::kPathScene));
        // Gives the 480-wide canvas the phone's proportions: 480 * 844 / 390 is about 1038.8
        // units, so one unit is 0.8125 pixel both ways.
        driver.Engine().SetCanvasHeight(480.0f * 844.0f / 390.0f);
        if (!tab.empty()) {
            EXPECT_TRUE(driver.Click("Path/Tabs/" + tab));
        }
        driver.RunSeconds(seconds);
        const RgbaImage img = phone->Render(driver.Draw());
        EXPECT_TRUE(platform::SavePng(img, screenshot_test::ShotPath("path", name)));
        return img;
    }
    // The path must name a widget of the loaded scene, as neither lookup is checked for null.
    host::Rect Rect(const std::string& path) {
        return driver.Engine().Find(path)->GetComponent<host::Widget>()->ScreenRect();
    }

    learning::MemoryStore* store_ = nullptr;
    learning::LearningRecord* record_ = nullptr;
    std::int64_t today = 0;
    std::unique_ptr<platform::SoftwareCanvas> phone;
};

TEST_F(PathShot, TheStepsTheCelebrationAndTheCertificateOnAPhone) {
    Family(Op::multiply, FamilyId::MulZeroOne, {3, 2, 1});
    Family(Op::multiply, FamilyId::MulTwo, {2, 1, 0});
    // Only the first twelve facts are recorded, and below only three on a single day, so the steps
    // differ in how far they have come.
    Family(Op::multiply, FamilyId::MulTen, {2, 1, 0}, 12);
    Family(Op::multiply, FamilyId::MulFive, {0}, 3);
    Family(Op::add, FamilyId::AddZero, {0});
    for (language::Language l : {language::Language::English, language::Language::French}) {
        const std::string code(language::Code(l));
        SCOPED_TRACE(code);
        // Half a second in, the celebration still covers the steps; the later shot waits four
        // seconds to see them.
        const RgbaImage celebrating = Shoot(l, "Multiplication", 0.5f, "path_celebration_" + code + "_phone");
        // Smoothed lettering yields many shades where a bare panel has few, so counting colours
        // serves both languages without knowing the words.
        EXPECT_GE(screenshot_test::Colours(celebrating, Rect("Path/Celebration/Text")), 8)
            << "the celebration is written";
        const RgbaImage steps = Shoot(l, "Multiplication", 4.0f, "path_" + code + "_phone");
        // Read from the scene that `Shoot` has just loaded, so the check follows the screen's own
        // colour.
        const Rgba gold = screenshot_test::Pixel(
            driver.Engine().Find("Path")->GetComponent<path_screen::PathBehavior>()->starOn);
        // The first step's stars are earned (gold), the fifth's (not met yet) are not.
        EXPECT_GT(screenshot_test::Count(steps, Rect("Path/Steps/Step 1/Star 1"), gold), 20);
        EXPECT_EQ(screenshot_test::Count(steps, Rect("Path/Steps/Step 5/Star 1"), gold), 0);
        EXPECT_GE(screenshot_test::Colours(steps, Rect("Path/Steps/Step 1/Name")), 8) << "the family's name";
        EXPECT_GE(screenshot_test::Colours(steps, Rect("Path/Days")), 8) << "the days of this week";
    }
    // Added only after the multiplication pictures are taken. No family is cut short by `howMany`
    // here, since the certificate needs the whole operation fluent.
    for (const rules::Family& f : rules::FamiliesOf(1)) Family(Op::subtract, f.id, {3, 2, 1});
    for (language::Language l : {language::Language::English, language::Language::French}) {
        const std::string code(language::Code(l));
        const RgbaImage img = Shoot(l, "Subtraction", 4.0f, "path_certificate_" + code + "_phone");
        EXPECT_GE(screenshot_test::Colours(img, Rect("Path/Certificate/Text")), 8) << "the certificate";
    }
}

}  // namespace
