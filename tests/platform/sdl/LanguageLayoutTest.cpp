// Every screen holds every language: on the title screen (with its players' panel), a card and the
// summary, in English, French, German and Spanish, each text is measured in the game's own font at
// the size it is drawn (480 x 854, 240 x 426 and a tall phone) and must fit its box, lie on the
// canvas and stay clear of every other text. The words that are longest in some language are put on
// show: a long player's name (on the chip and over the player's settings), both captions of the read-aloud
// switch, every hint, a card with its answer given, a summary past the hour with more tricky cards than fit.
// Each screen is also written under the build folder (screenshots/languages/<code>/) for a person to look at.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardSaveStats.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path_screen/PathBehavior.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "rules/Families.hpp"
#include "screens/DrawListKit.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using host::DrawRect;
using host::DrawText;
using host::Vec2;
using language::Language;
using scene_test::Hidden;
using scene_test::Voices;

std::string ShotPath(Language l, const std::string& name) {
    return screenshot_test::ShotPath("languages/" + std::string(language::Code(l)), name);
}

struct Ink {
    std::string text;
    host::Rect rect;  // where its glyphs lie, canvas units
};

class LanguageLayout : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        FlashCardDeck::SeedRandom(7);
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        for (const char* extra : {"Ana", "Léo 🦊", "Zoë", "Mika", "Sam"}) record->AddProfile(extra);
        // The longest name that fits no box whole: cut on the chip, whole for a screen reader.
        record->RenameProfile(record->Current().id, "Maximilian-Alexander WWWWWWWWWWWWWWW");
        learning::ProfileSettings s = record->Settings();
        s.last = learning::LastChoice{{3, 4}, {FlashCard::OperatorType::add}, false};
        record->SaveSettings(s);
        for (auto [w, h] : {std::pair{480, 854}, std::pair{240, 426}}) {
            outputs.push_back(platform::SoftwareCanvas::Create(w, h));
            ASSERT_NE(outputs.back(), nullptr);
        }
        tall = platform::SoftwareCanvas::Create(390, 844);  // a phone whose canvas is 1039 units tall
        ASSERT_NE(tall, nullptr);
    }
    void OpenTitle(Language l) {
        record->SetLanguage(language::Code(l));
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
    }

    /// Checks every text on show now, on each output, and saves the pictures as `name`.
    void Check(Language l, const std::string& name) {
        SCOPED_TRACE(std::string(language::Code(l)) + " " + name);
        for (float height : {host::kCanvasHeight, 1039.0f}) {
            driver.Engine().SetCanvasHeight(height);
            driver.Frames(2);
            const host::DrawList list = driver.Draw();
            if (height == host::kCanvasHeight) {
                for (auto& out : outputs) {
                    const platform::RgbaImage img = out->Render(list);
                    const std::string size = std::to_string(img.width) + "x" + std::to_string(img.height);
                    EXPECT_TRUE(platform::SavePng(img, ShotPath(l, name + "_" + size)));
                    CheckTexts(list, out->Renderer(), size);
                }
            } else {
                const platform::RgbaImage img = tall->Render(list);
                EXPECT_TRUE(platform::SavePng(img, ShotPath(l, name + "_phone")));
                CheckTexts(list, tall->Renderer(), "phone");
            }
        }
        driver.Engine().SetCanvasHeight(host::kCanvasHeight);
        driver.Frames(2);
    }

    void CheckTexts(const host::DrawList& list, platform::DrawListRenderer& renderer,
                    const std::string& output) {
        SCOPED_TRACE(output);
        std::vector<Ink> inks;
        for (std::size_t i = 0; i < list.commands.size(); ++i) {
            const auto* t = std::get_if<DrawText>(&list.commands[i]);
            if (!t || t->text.empty() || !(t->color.a > 0) || t->rotation != 0) continue;
            const bool onCanvas = t->center.x >= 0 && t->center.x <= host::kCanvasWidth && t->center.y >= 0 &&
                                  t->center.y <= list.canvasHeight;
            if (!onCanvas || Hidden(list, i, t->center)) continue;
            const Vec2 ink = renderer.MeasureText(*t);
            const Vec2 box{std::fabs(t->box.x), std::fabs(t->box.y)};
            // Half a pixel either way is rounding, not clipping.
            const float slack = 0.5f / renderer.Mapping().scale;
            EXPECT_LE(ink.x, box.x + slack) << "\"" << t->text << "\" is wider than its box";
            EXPECT_LE(ink.y, box.y + t->size * 0.35f + slack)
                << "\"" << t->text << "\" is taller than its box";
            float left = t->center.x - ink.x / 2;
            if (t->align == host::TextAlign::Left) left = t->center.x - box.x / 2;
            if (t->align == host::TextAlign::Right) left = t->center.x + box.x / 2 - ink.x;
            const host::Rect r{{left + ink.x / 2, t->center.y}, {ink.x, ink.y}};
            EXPECT_GE(r.center.x - r.size.x / 2, -slack) << "\"" << t->text << "\" leaves the canvas";
            EXPECT_LE(r.center.x + r.size.x / 2, host::kCanvasWidth + slack)
                << "\"" << t->text << "\" leaves the canvas";
            inks.push_back({t->text, r});
        }
        EXPECT_GE(inks.size(), 3u);
        for (std::size_t a = 0; a < inks.size(); ++a)
            for (std::size_t b = a + 1; b < inks.size(); ++b) {
                const host::Rect &p = inks[a].rect, &q = inks[b].rect;
                // Glyph boxes include the font's leading: they may touch by a little.
                const float dx = (p.size.x + q.size.x) / 2 - std::fabs(p.center.x - q.center.x);
                const float dy = (p.size.y + q.size.y) / 2 - std::fabs(p.center.y - q.center.y);
                EXPECT_FALSE(dx > 1 && dy > 0.2f * std::min(p.size.y, q.size.y))
                    << "\"" << inks[a].text << "\" and \"" << inks[b].text << "\" overlap";
            }
    }

    learning::LearningRecord* record = nullptr;
    std::vector<std::unique_ptr<platform::SoftwareCanvas>> outputs;
    std::unique_ptr<platform::SoftwareCanvas> tall;
};

// Names and numbers are fitted by estimate (language/TextFit.hpp): the estimate must never be
// narrower than the font draws, for every text of every language and for names of every kind.
TEST(TextFitEstimate, NeverNarrowerThanTheFont) {
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    std::vector<std::string> texts = {
        "WWWWWWWWWW",        "iiiiiiiiii", "Maximilian-Alexander",          "Zoë", "Ñandú", "ÉLODIE",
        "O'Brien \"Bobby\"", "01:02:05.5", "12 x 12 = 144   11 x 12 = 132", "…▾◀▶"};
    const language::TextCatalog& catalog = language::TextCatalog::Embedded();
    for (Language l : language::kAllLanguages)
        for (const std::string& key : catalog.Keys(l)) texts.push_back(*catalog.Find(l, key));
    for (bool bold : {false, true}) {
        TTF_Font* font = TTF_OpenFont(bold ? platform::kDejaVuSansBold : platform::kDejaVuSans, 100);
        ASSERT_NE(font, nullptr);
        for (const std::string& t : texts) {
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, t.c_str(), &w, &h), 0) << t;
            EXPECT_GE(language::EstimatedWidth(t, 100, bold), static_cast<float>(w))
                << t << (bold ? " bold" : "");
        }
        TTF_CloseFont(font);
    }
}

TEST_F(LanguageLayout, TheTitleScreenAndThePlayersPanel) {
    for (Language l : language::kAllLanguages) {
        host::Speech::SetBackend(std::make_unique<Voices>(false));
        OpenTitle(l);
        EXPECT_EQ(language::CurrentLanguage(), l);
        Check(l, "title_no_voice");  // "Pick a number and an operator", the no-voice caption
        host::Speech::SetBackend(std::make_unique<Voices>(true));
        Click("Number 12");
        driver.RunSeconds(1.2f);
        Check(l, "title_pick_operator");
        Click("Number 12");
        Click("Add");
        driver.Frames(2);
        Check(l, "title_pick_number");
        Click("Same As Last Time");
        Click("Allow Negative");
        driver.Frames(2);
        Check(l, "title");
        Click("Practise");  // no game played yet: it says so over the count
        driver.Frames(2);
        Check(l, "title_practice_message");
        driver.RunSeconds(5.0f);
        auto& store = static_cast<learning::MemoryStore&>(record->Store());
        store.FailReads(learning::MemoryStore::FailedReads::History);
        Click("Practise");  // a record that cannot be read says so too
        driver.Frames(2);
        Check(l, "title_practice_unreadable");
        store.FailReads(learning::MemoryStore::FailedReads::None);
        driver.RunSeconds(5.0f);

        Click("Player Chip");
        driver.RunSeconds(0.5f);
        Check(l, "players");
        Click("Player Settings");
        driver.Frames(2);
        Check(l, "player_settings");
        Click("Settings Done");
        Click("Rename Player");
        driver.Queue(host::InputEvent::TextSet("Ana"));
        driver.Frames(1);
        Click("Name OK");  // another player's name
        driver.Frames(2);
        Check(l, "players_name_taken");
        Click("Name Cancel");
        Click("Delete Player");
        driver.Frames(2);
        Check(l, "players_delete");
        Click("Delete No");
        Click("Players Done");
        driver.RunSeconds(0.5f);
    }
}

// The Progress screen of a player who has met a few facts, with a tapped fact's answers over days,
// and its path view.
TEST_F(LanguageLayout, TheProgressScreen) {
    const learning::ProfileId player = record->Current().id;
    const std::int64_t today = learning::LocalDay(learning::LocalNow());
    for (int daysAgo : {9, 2, 1, 0}) {
        const learning::LocalMillis at = (today - daysAgo) * 86'400'000 + 9 * 3'600'000;
        const auto game = record->Store().BeginGame(player, learning::GameKind::Normal, at);
        ASSERT_TRUE(game);
        learning::CardRecord card{*game, {12, FlashCard::OperatorType::multiply, 12}, at, {}, 7.5};
        card.submissions = {{142, false, 3.0}, {143, false, 5.0}, {144, true, 7.5}};
        ASSERT_TRUE(record->Store().RecordCard(card));
    }
    for (Language l : language::kAllLanguages) {
        record->SetLanguage(language::Code(l));
        OpenTitle(l);
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Progress"));
        driver.Frames(3);
        Check(l, "progress");
        Click("Multiplication");
        Click("12 x 12");
        driver.Frames(2);
        Check(l, "progress_fact");
        // The path view for a parent: what the child did, the steps, the fluent facts and the estimate.
        Click("Path View");
        driver.Frames(2);
        Check(l, "progress_path");
        // Every form the estimate takes fits its line whole, with the longest family name and counts.
        const host::Label& line =
            *driver.Engine().Find("Fluent Chart/Estimate 1")->GetComponent<host::Label>();
        std::string longest;
        for (std::int32_t op = 0; op < 4; ++op)
            for (const rules::Family& f : rules::FamiliesOf(op)) {
                const std::string name = path_screen::FamilyName(f.id);
                if (language::EstimatedWidth(name, line.fontSize, line.bold) >
                    language::EstimatedWidth(longest, line.fontSize, line.bold))
                    longest = name;
            }
        for (const std::string& text :
             {language::PluralText(l, "progress.estimate.next", 144, {{"family", longest}}),
              language::PluralText(l, "progress.estimate.days", 188),
              language::Text(l, "progress.estimate.no_pace"), language::Text(l, "progress.estimate.no_gain"),
              language::Text(l, "progress.estimate.done")})
            EXPECT_EQ(language::Ellipsized(text, line.size.x, line.fontSize, line.bold), text);
        // A record that cannot be read: the reason in the grid's stead.
        auto& store = static_cast<learning::MemoryStore&>(record->Store());
        store.FailReads(learning::MemoryStore::FailedReads::History);
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Progress"));
        driver.Frames(3);
        Check(l, "progress_unreadable");
        store.FailReads(learning::MemoryStore::FailedReads::None);
    }
}

TEST_F(LanguageLayout, ACardAndTheSummary) {
    for (Language l : language::kAllLanguages) {
        OpenTitle(l);
        GameInfo::numbers = {12};
        GameInfo::operators = {FlashCard::OperatorType::multiply};
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Main"));
        ASSERT_TRUE(driver.RunUntil([&] { return Deck() && Deck()->WaitingForAnswer(); }, 600));
        driver.RunSeconds(1.0f);
        Check(l, "card");
        // Two misses: "try again", then the answer as a hint.
        for (int miss = 0; miss < 2; ++miss) {
            Messenger<int32_t>::Broadcast("UpdateValue", 999);
            Messenger<int32_t>::Broadcast("SubmitValue", 999, MessengerMode::DONT_REQUIRE_LISTENER);
            driver.RunSeconds(1.5f);
        }
        Check(l, "card_hint");

        // The widest summary: more than an hour, many wrong answers, more tricky cards than lines.
        auto results = std::make_shared<FlashCardSaveStats>();
        for (int i = 0; i < 13; ++i) {
            auto card = std::make_shared<FlashCard>();
            card->SetFirstNumber(12);
            card->SetSecondNumber(i);
            card->SetOperator(FlashCard::OperatorType::multiply);
            card->GuessAnswer(-1);
            results->Add(card);
        }
        GameInfo::gameResults = results;
        GameInfo::gameDuration = 3725.5f;
        driver.Engine().Instantiate(scenes::GameOverPanelTemplate());
        driver.Frames(2);
        Check(l, "summary");
        driver.Engine().Destroy(*driver.Engine().Find("Game Over"));
        driver.Frames(1);
        GameInfo::gameDuration = 75.5f;
        GameInfo::gameResults = std::make_shared<FlashCardSaveStats>();
        driver.Engine().Instantiate(scenes::GameOverPanelTemplate());
        driver.Frames(2);
        Check(l, "summary_perfect");
    }
}

}  // namespace
