// The picture of a missed fact as a child sees it on a 390 x 844 phone, for each operation, in
// English and in French: a fact of each kind is missed in a real game and drawn over the card shown
// again. The pixels that tell the picture apart are checked (the dots or the jumps in the card's
// colour inside the picture, the ink of the fact and of the strategy line); each picture is written
// under the build folder (screenshots/pictures/) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Speech.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using platform::Rgba;
using platform::RgbaImage;
using screenshot_test::Colours;

class FactPictureShot : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        phone = platform::SoftwareCanvas::Create(390, 844);
        ASSERT_NE(phone, nullptr);
    }

    /// Misses the first card of a game of `number` with `toggle`, then draws `first op second` on the
    /// card shown again (the fact chosen, so the pictures are the same every run), on a phone.
    RgbaImage MissAndShoot(language::Language l, int number, const std::string& toggle, int32_t first,
                           int32_t op, int32_t second, const std::string& name) {
        record->SetLanguage(language::Code(l));
        EXPECT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.Engine().SetCanvasHeight(kPhoneCanvas);
        driver.RunSeconds(1.0f);
        Click("Number " + std::to_string(number));
        Click(toggle);
        Click("Play");
        EXPECT_TRUE(driver.RunUntil(
            [&] {
                FlashCardDeckBehavior* d = Deck();
                return d && d->WaitingForAnswer() && d->CurrentFlashCardGraphic();
            },
            2000));
        driver.RunSeconds(1.0f);
        const int wrong = Deck()->CurrentFlashCard()->Answer() + 1;
        for (char c : std::to_string(std::abs(wrong)))
            driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Alpha0) + (c - '0')));
        driver.PressKey(host::Key::Return);
        picture = Deck()->CurrentFlashCardGraphic()->Object().GetComponentInChildren<FactPicture>();
        EXPECT_NE(picture, nullptr);
        if (!picture) return {};
        picture->ShowFact(first, op, second);
        driver.RunSeconds(2.0f);  // the card shown again has landed, the dropped one has fallen away
        EXPECT_TRUE(picture->Showing());
        const RgbaImage img = phone->Render(driver.Draw());
        EXPECT_TRUE(platform::SavePng(img, screenshot_test::ShotPath("pictures", name)));
        return img;
    }

    host::Rect Part(const std::string& name) {
        return picture->Object().Find(name)->GetComponent<host::Label>()->ScreenRect();
    }
    /// Pixels near `colour` (within a little, for the edges of round dots) in the picture's middle.
    int Near(const RgbaImage& img, Rgba colour) {
        const host::Rect face = picture->ScreenRect();
        int n = 0;
        screenshot_test::ForEachPixel(
            img, {face.center + host::Vec2{0, 4}, {face.size.x - 40, 120}}, [&](Rgba p) {
                if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < 24) ++n;
                return true;
            });
        return n;
    }

    static constexpr float kPhoneCanvas = 480.0f * 844.0f / 390.0f;
    learning::LearningRecord* record = nullptr;
    std::unique_ptr<platform::SoftwareCanvas> phone;
    FactPicture* picture = nullptr;
};

TEST_F(FactPictureShot, EachOperationsPictureOnAPhone) {
    // The card colours of the three operators, as the card view defines them.
    const Rgba cardColours[3] = {screenshot_test::Pixel({0.85f, 0.0f, 0.0f, 1}),
                                 screenshot_test::Pixel({0.431f, 0.431f, 1.0f, 1}),
                                 screenshot_test::Pixel({0.0f, 0.65f, 0.0f, 1})};
    const struct {
        int number;
        const char* toggle;
        int32_t first, op, second;
        const char* name;
    } cases[] = {
        {7, "Add", 7, 0, 8, "picture_add"},
        {12, "Subtract", 12, 1, 5, "picture_subtract"},
        {7, "Multiply", 7, 2, 6, "picture_multiply"},
        // ÷ is drawn over a × card, the nearest the title offers.
        {8, "Multiply", 56, 3, 8, "picture_divide"},
    };
    for (language::Language l : {language::Language::English, language::Language::French}) {
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + "_" + std::string(language::Code(l)) + "_phone";
            SCOPED_TRACE(name);
            const RgbaImage img = MissAndShoot(l, c.number, c.toggle, c.first, c.op, c.second, name);
            ASSERT_GT(img.width, 0);
            const Rgba dots = screenshot_test::Pixel(picture->DotColor());
            if (c.op < 3) {
                EXPECT_EQ(dots, cardColours[c.op]) << "the picture takes the card's colour";
            }
            EXPECT_GT(Near(img, dots), 300) << "the dots or the jumps are drawn";
            EXPECT_GE(Colours(img, Part("Fact")), 8) << "the fact is written";
            EXPECT_GE(Colours(img, Part("Strategy")), 8) << "the strategy line is written";
            if (c.op == 0) {
                EXPECT_GT(Near(img, screenshot_test::Pixel(picture->secondColor)), 100) << "the 8 dots";
            }
        }
    }
}

}  // namespace
