// Today's practice as a child sees it on a 390 x 844 phone: the first card of a family the record has
// never met, dealt with its picture, and the day's summary at the end of the session, in English and
// in French. The player has played three days before: a warm-up of addition cut short after its
// first families, then those facts again on two days, so some facts are fluent today and today's
// new facts open a family. The ink of each summary line is checked, and that the lines of the day
// keep inside the panel and clear of one another; each picture is written under the build folder
// (screenshots/today/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path/TodaySession.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using platform::RgbaImage;
using screenshot_test::Colours;

constexpr learning::LocalMillis kDay = 86'400'000;

class TodayShot : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        driver.AddDays(3);  // a Thursday: the three days before are of the same week
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        record->RenameProfile(record->Current().id, "Léa");
        learning::ProfileSettings s = record->Settings();
        s.sessionMinutes = 5;
        ASSERT_TRUE(record->SaveSettings(s));
        phone = platform::SoftwareCanvas::Create(390, 844);
        ASSERT_NE(phone, nullptr);
        // Three days ago the warm-up, stopped after +0, +1 and +2; then the same facts on two days.
        std::mt19937_64 random(3);
        const auto warmUp = path::PlanPlacement(0, record->Settings(), random);
        ASSERT_GE(warmUp.cards.size(), 6u);
        std::vector<learning::Fact> facts;
        for (std::size_t i = 0; i < 6; ++i) facts.push_back(warmUp.cards[i].fact);
        Play(learning::GameKind::Placement, 3, facts);
        Play(learning::GameKind::Today, 2, facts);
        Play(learning::GameKind::Today, 1, facts);
    }
    void Play(learning::GameKind kind, int daysAgo, const std::vector<learning::Fact>& facts) {
        const learning::LocalMillis at = learning::LocalNow() - daysAgo * kDay;
        const auto game = record->Store().BeginGame(record->Current().id, kind, at);
        ASSERT_TRUE(game);
        learning::LocalMillis t = at;
        for (const learning::Fact& f : facts) {
            ASSERT_TRUE(record->Store().RecordCard({*game, f, t, {{learning::AnswerOf(f), true, 1.3}}, 1.3}));
            t += 4000;
        }
        ASSERT_TRUE(record->Store().EndGame(*game, t));
    }

    RgbaImage Shoot(const std::string& name) {
        const RgbaImage img = phone->Render(driver.Draw());
        EXPECT_TRUE(platform::SavePng(img, screenshot_test::ShotPath("today", name)));
        return img;
    }
    host::Label* LabelAt(const std::string& path) {
        host::SceneObject* o = driver.Engine().Find(path);
        return o ? o->GetComponent<host::Label>() : nullptr;
    }

    /// Today's practice from the title in `l`, every card answered right; the first card that opens
    /// a family is shot as `pictureName` (when given) before its first key. Returns the summary.
    RgbaImage PlayTheDay(language::Language l, const std::string& pictureName,
                         const std::string& summaryName) {
        record->SetLanguage(language::Code(l));
        EXPECT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.Engine().SetCanvasHeight(480.0f * 844.0f / 390.0f);
        driver.RunSeconds(1.0f);
        Click("Today");
        bool shot = false;
        std::shared_ptr<FlashCard> last;
        const bool over = driver.RunUntil(
            [&] {
                if (driver.Engine().Find("Game Over")) return true;
                FlashCardDeckBehavior* d = Deck();
                if (!d || !d->WaitingForAnswer() || d->CurrentFlashCard() == last) return false;
                last = d->CurrentFlashCard();
                FactPicture* picture = CardPicture();
                if (!shot && !pictureName.empty() && picture && picture->Showing()) {
                    shot = true;
                    driver.RunSeconds(1.5f);  // the card has landed on its shelf
                    EXPECT_TRUE(picture->Showing()) << "no key pressed yet";
                    const RgbaImage img = Shoot(pictureName);
                    EXPECT_GE(
                        Colours(img,
                                picture->Object().Find("Fact")->GetComponent<host::Label>()->ScreenRect()),
                        8)
                        << "the fact is written";
                    EXPECT_GE(
                        Colours(
                            img,
                            picture->Object().Find("Strategy")->GetComponent<host::Label>()->ScreenRect()),
                        8)
                        << "the strategy line is written";
                }
                TypeAnswer(last->Answer());
                return false;
            },
            60000);
        EXPECT_TRUE(over);
        EXPECT_EQ(shot, !pictureName.empty()) << "a family opened today";
        driver.RunSeconds(1.5f);
        return Shoot(summaryName);
    }

    /// The summary's texts are written, inside the panel, and clear of one another.
    void CheckSummary(const RgbaImage& img) {
        const host::Rect panel = FindWidget("Game Over/Panel")->ScreenRect();
        std::vector<host::Label*> lines{LabelAt("Game Over/Title"), LabelAt("Game Over/Hard Cards Caption")};
        host::SceneObject* root = driver.Engine().Find("Game Over");
        ASSERT_NE(root, nullptr);
        for (host::SceneObject* child : root->Children())
            if (child->Name() == "Hard Cards") lines.push_back(child->GetComponent<host::Label>());
        lines.push_back(LabelAt("Game Over/Newly Fluent"));
        ASSERT_EQ(lines.size(), 6u);
        for (host::Label* l : lines) {
            ASSERT_NE(l, nullptr);
            SCOPED_TRACE(l->text);
            EXPECT_FALSE(l->text.empty());
            const host::Rect r = l->ScreenRect();
            EXPECT_GE(Colours(img, r), 8) << "written";
            EXPECT_GE(r.center.x - r.size.x / 2, panel.center.x - panel.size.x / 2);
            EXPECT_LE(r.center.x + r.size.x / 2, panel.center.x + panel.size.x / 2);
        }
        // The four lines of the day look alike: the first is not a heading over the others.
        EXPECT_EQ(lines[1]->bold, lines[2]->bold);
        EXPECT_EQ(screenshot_test::Pixel(lines[1]->color), screenshot_test::Pixel(lines[2]->color));
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const host::Rect a = lines[i - 1]->ScreenRect(), b = lines[i]->ScreenRect();
            EXPECT_GE(a.center.y - a.size.y / 2, b.center.y + b.size.y / 2 - 0.5f)
                << lines[i - 1]->text << " / " << lines[i]->text;
        }
    }

    std::string LastDayLine() {
        std::string last;
        for (host::SceneObject* child : driver.Engine().Find("Game Over")->Children())
            if (child->Name() == "Hard Cards") last = child->GetComponent<host::Label>()->text;
        return last;
    }

    learning::LearningRecord* record = nullptr;
    std::unique_ptr<platform::SoftwareCanvas> phone;
};

TEST_F(TodayShot, TheFirstOpenPictureAndTheDaysSummaryInEnglish) {
    const RgbaImage summary =
        PlayTheDay(language::Language::English, "picture_first_open_en_phone", "summary_today_en_phone");
    EXPECT_EQ(LabelAt("Game Over/Hard Cards Caption")->text.rfind("Facts learnt today: ", 0), 0u);
    EXPECT_EQ(LastDayLine(), "Days played this week: 4");
    CheckSummary(summary);
}

TEST_F(TodayShot, TheDaysSummaryInFrench) {
    CheckSummary(PlayTheDay(language::Language::French, "", "summary_today_fr_phone"));
}

}  // namespace
