// The game's screens drawn through SDL's renderer: the title screen, a card of each operator, the fade
// at full cover, the summary panel and a flung card on its way off. The pixels that tell a screen
// apart are checked (the card's operator colour, the fade's colour over everything, ink where a label
// stands); each picture is also written under the build folder at 480 x 854 and 240 x 426 for a
// person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "card_model/FlashCard.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/FlashCardFeedback.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Log.hpp"
#include "host/Speech.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/SceneKit.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

#include "ScreenshotKit.hpp"

namespace {

using host::Vec2;
using platform::Rgba;
using platform::RgbaImage;
using scene_test::Voices;
using screenshot_test::Area;
using screenshot_test::Colours;
using screenshot_test::Count;
using screenshot_test::Pixel;

// The card colours of the three operators, as the card view defines them.
const Rgba kAddPixel = Pixel({0.85f, 0.0f, 0.0f, 1});
const Rgba kSubtractPixel = Pixel({0.431f, 0.431f, 1.0f, 1});
const Rgba kMultiplyPixel = Pixel({0.0f, 0.65f, 0.0f, 1});
const Rgba kDividePixel = Pixel({0.6f, 0.1f, 0.6f, 1});

class GameScreenshot : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        // A learning record (the title says who is playing, the summary shows its line of newly fluent
        // facts) and voices to read aloud with, as the game has on a desktop.
        learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        host::Speech::SetBackend(std::make_unique<Voices>());
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
        driver.Frames(3);
        ASSERT_TRUE(shots.Ready());
    }

    /// Renders the current frame at both sizes, saves both, returns the large one.
    RgbaImage Shot(const std::string& name) { return shots.Shot(driver.Draw(), name); }

    bool FadeIdle() {
        auto* fade = dynamic_cast<host::Image*>(FindWidget("Fade Image"));
        return fade && fade->color.a == 0.0f && !fade->raycastTarget;
    }

    /// Waits for the fade to finish and for a card to rest on the shelf awaiting an answer.
    void WaitForCard() {
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                FlashCardDeckBehavior* d = Deck();
                return FadeIdle() && d && d->WaitingForAnswer() && d->CurrentFlashCardGraphic();
            },
            2000));
        driver.RunSeconds(1.5f);  // let the dealt card settle
    }

    /// From the title screen: choose one number and one operator and play.
    void StartGame(int number, const std::string& op) {
        ASSERT_TRUE(FadeIdle());
        Click("Number " + std::to_string(number));
        Click(op);
        Click("Play");
        WaitForCard();
    }

    void Type(int answer) {
        if (answer < 0) driver.PressKey(host::Key::Minus);
        const std::string digits = std::to_string(std::abs(answer));
        for (char c : digits)
            driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Alpha0) + (c - '0')));
        driver.PressKey(host::Key::Return);
    }

    screenshot_test::TwoSizes shots{"game", 240, 426};
};

TEST_F(GameScreenshot, TitleScreenShowsItsLabelsAndTheChosenToggles) {
    const RgbaImage before = Shot("title_screen_empty");
    const host::Rect seven = FindWidget("Number 7")->ScreenRect();
    const host::Rect title = FindWidget("Title")->ScreenRect();
    const host::Rect play = FindWidget("Play")->ScreenRect();
    const Rgba faceOff = before.AtCanvas({seven.center.x - seven.size.x / 2 + 12, seven.center.y});

    const host::Rect negative = FindWidget("Allow Negative")->ScreenRect();
    const Vec2 negativeFace{negative.center.x - negative.size.x / 2 + 12, negative.center.y};
    Click("Number 7");
    Click("Multiply");
    Click("Allow Negative");
    driver.Frames(10);
    const RgbaImage img = Shot("title_screen");
    // The switched-on negative toggle shows a filled face too, and its caption stays readable on it.
    EXPECT_NE(img.AtCanvas(negativeFace), before.AtCanvas(negativeFace));
    EXPECT_GE(Colours(img, {negative.center, {negative.size.x * 0.6f, negative.size.y * 0.5f}}), 8);
    // A chosen toggle changes its face; the one beside it keeps the plain face.
    EXPECT_NE(img.AtCanvas({seven.center.x - seven.size.x / 2 + 12, seven.center.y}), faceOff);
    const host::Rect eight = FindWidget("Number 8")->ScreenRect();
    EXPECT_EQ(img.AtCanvas({eight.center.x - eight.size.x / 2 + 12, eight.center.y}), faceOff);
    // Ink where the title and the play button's caption stand.
    EXPECT_GE(Colours(img, title), 8);
    EXPECT_GE(Colours(img, {play.center, {play.size.x * 0.5f, play.size.y * 0.6f}}), 8);
    // The play button, enabled now, is drawn differently from its disabled look.
    EXPECT_NE(img.AtCanvas({play.center.x - play.size.x / 2 + 14, play.center.y}),
              before.AtCanvas({play.center.x - play.size.x / 2 + 14, play.center.y}));
    // The card count shows 13 cards.
    auto* count = dynamic_cast<host::Label*>(FindWidget("Number Of Cards"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "13");
    EXPECT_GE(Colours(img, count->ScreenRect()), 8);
}

// The players' panel slides over the title screen and dims it; a name being typed shows in its field
// with a caret; the title screen in another language.
TEST_F(GameScreenshot, ThePlayersPanelOverTheTitleScreen) {
    const RgbaImage title = Shot("title_screen_players");
    const host::Rect numbers = FindWidget("Number 1")->ScreenRect();
    Click("Player Chip");
    driver.RunSeconds(0.5f);
    const RgbaImage panel = Shot("players_panel");
    const host::Rect play = FindWidget("Play")->ScreenRect();
    EXPECT_NE(panel.AtCanvas(play.center), title.AtCanvas(play.center)) << "the title screen dimmed";
    const host::Rect row = FindWidget("Player Row 1")->ScreenRect();
    EXPECT_GE(Colours(panel, {row.center, {row.size.x * 0.5f, row.size.y * 0.6f}}), 8)
        << "the name on its row";
    EXPECT_NE(panel.AtCanvas(numbers.center), title.AtCanvas(numbers.center)) << "the card over the numbers";

    Click("Add Player");
    driver.Queue(host::InputEvent::Typed("Léa"));
    driver.Frames(2);
    const RgbaImage naming = Shot("players_name");
    const host::Rect field = FindWidget("Name Field")->ScreenRect();
    EXPECT_GE(Colours(naming, {{field.center.x - field.size.x / 4, field.center.y},
                               {field.size.x * 0.4f, field.size.y * 0.6f}}),
              8)
        << "the typed name in the field";
    driver.PressKey(host::Key::Return);
    driver.RunSeconds(0.5f);

    Click("Language Button");
    Click("Number 7");
    Click("Multiply");
    driver.Frames(3);
    Shot("title_screen_fr");
    auto* caption = dynamic_cast<host::Label*>(FindWidget("Play/Text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "Jouer");
    Click("Language Button");
    Click("Language Button");
    Click("Language Button");
    driver.Frames(2);
}

TEST_F(GameScreenshot, CardsShowTheirOperatorColourAndNumbers) {
    struct Case {
        const char* toggle;
        FlashCard::OperatorType op;
        Rgba color;
        const char* name;
    };
    const Case cases[] = {
        {"Add", FlashCard::OperatorType::add, kAddPixel, "card_add"},
        {"Subtract", FlashCard::OperatorType::subtract, kSubtractPixel, "card_subtract"},
        {"Multiply", FlashCard::OperatorType::multiply, kMultiplyPixel, "card_multiply"},
        {"Divide", FlashCard::OperatorType::divide, kDividePixel, "card_divide"},
    };
    const Rgba all[4] = {kAddPixel, kSubtractPixel, kMultiplyPixel, kDividePixel};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.op != FlashCard::OperatorType::add) {
            Click("Quit");
            ASSERT_TRUE(
                driver.RunUntil([&] { return FadeIdle() && FindWidget("Number 7") != nullptr; }, 2000));
        }
        StartGame(7, c.toggle);
        FlashCardDeckBehavior* deck = Deck();
        ASSERT_NE(deck, nullptr);
        ASSERT_EQ(deck->CurrentFlashCard()->Operator(), c.op);
        driver.PressKey(host::Key::Alpha4);  // a typed digit shows on the card
        const RgbaImage img = Shot(c.name);

        FlashCardGraphics* view = deck->CurrentFlashCardGraphic();
        auto* background = view->Object().Find("Background")->GetComponent<host::Image>();
        const host::Rect card = background->ScreenRect();
        // Most of the card is its operator's colour, and no other operator's colour shows anywhere.
        EXPECT_GT(Count(img, card, c.color), Area(img, card) / 2);
        for (const Rgba& other : all)
            if (!(other == c.color)) {
                EXPECT_EQ(Count(img, {{240, 427}, {480, 854}}, other), 0);
            }
        // The operands, the operator and the typed answer are drawn on the card in white.
        for (const char* label : {"First Number", "Second Number", "Operator", "Answer"}) {
            auto* l = view->Object().Find(label)->GetComponent<host::Label>();
            EXPECT_GT(Count(img, l->ScreenRect(), {255, 255, 255, 255}), 20) << label;
        }
        // Keep the picture from the debug toggle's smaller window too.
        if (c.op == FlashCard::OperatorType::multiply) Shot("game_screen");
    }
}

TEST_F(GameScreenshot, APressedKeyIsDrawnDarkerUntilReleased) {
    StartGame(4, "Add");
    const host::Rect five = FindWidget("Key 5")->ScreenRect();
    const host::Rect four = FindWidget("Key 4")->ScreenRect();
    const Vec2 inset{five.size.x / 2 - 10, 0};
    const RgbaImage idle = Shot("key_idle");
    ASSERT_EQ(idle.AtCanvas(five.center - inset), idle.AtCanvas(four.center - inset)) << "same face at rest";

    driver.Queue(host::InputEvent::PointerMove(five.center));
    driver.Queue(host::InputEvent::PointerDown(five.center));
    driver.Frame();
    const RgbaImage held = Shot("key_pressed");
    const Rgba pressed = held.AtCanvas(five.center - inset), rest = held.AtCanvas(four.center - inset);
    EXPECT_NE(pressed, rest);
    EXPECT_LT(pressed.r + pressed.g + pressed.b + 60, rest.r + rest.g + rest.b) << "clearly darker";

    driver.Queue(host::InputEvent::PointerUp(five.center));
    driver.Queue(host::InputEvent::PointerMove({240, 840}));
    driver.Frames(2);
    const RgbaImage after = Shot("key_released");
    EXPECT_EQ(after.AtCanvas(five.center - inset), after.AtCanvas(four.center - inset));
    EXPECT_EQ(dynamic_cast<host::Label*>(FindWidget("Pad Value"))->text, "5");
}

TEST_F(GameScreenshot, FadeCoversEverythingAtItsMidpoint) {
    Click("Number 3");
    Click("Add");
    Click("Play");
    auto* fade = dynamic_cast<host::Image*>(FindWidget("Fade Image"));
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return fade->color.a >= 1.0f; }, 600));
    const RgbaImage img = Shot("fade_midpoint");
    const Rgba cover = Pixel(fade->color);
    int uncovered = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!(img.At(x, y) == cover) && uncovered++ == 0)
                ADD_FAILURE() << "pixel " << x << "," << y
                              << " is not the fade colour: " << int(img.At(x, y).r) << " "
                              << int(img.At(x, y).g) << " " << int(img.At(x, y).b) << " "
                              << int(img.At(x, y).a);
    EXPECT_EQ(uncovered, 0);
}

TEST_F(GameScreenshot, SummaryShowsTheThreeFiguresAndTwoButtons) {
    StartGame(1, "Multiply");  // 13 cards: 1 x 0 to 1 x 12
    bool wrongOnce = false;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            if (driver.Engine().Find("Game Over")) return true;
            FlashCardDeckBehavior* d = Deck();
            if (d && d->WaitingForAnswer() && d->CurrentFlashCard()) {
                const int answer = d->CurrentFlashCard()->Answer();
                if (!wrongOnce) {
                    wrongOnce = true;
                    Type(answer + 1);
                }
                Type(answer);
            }
            return false;
        },
        20000));
    driver.RunSeconds(1.0f);
    const RgbaImage img = Shot("summary");

    for (const char* figure : {"Game Time", "Total Cards", "Cards Retried"}) {
        auto* l = dynamic_cast<host::Label*>(FindWidget(figure));
        ASSERT_NE(l, nullptr) << figure;
        EXPECT_FALSE(l->text.empty()) << figure;
        EXPECT_GE(Colours(img, l->ScreenRect()), 8) << figure;
    }
    auto* fluent = dynamic_cast<host::Label*>(FindWidget("Newly Fluent"));
    ASSERT_NE(fluent, nullptr);
    EXPECT_EQ(fluent->text, "Newly fluent facts: 0") << "one game makes no fact fluent";
    EXPECT_GE(Colours(img, fluent->ScreenRect()), 8);
    EXPECT_EQ(dynamic_cast<host::Label*>(FindWidget("Total Cards"))->text, "13");
    EXPECT_EQ(dynamic_cast<host::Label*>(FindWidget("Cards Retried"))->text, "1");
    for (const char* button : {"Play Again", "Main Menu"}) {
        const host::Rect r = FindWidget(button)->ScreenRect();
        EXPECT_GE(Colours(img, {r.center, {r.size.x * 0.6f, r.size.y * 0.6f}}), 8) << button;
    }
    // The panel is drawn over the pad: the submit key's green is dimmed where the panel is not.
    const host::Rect panel = FindWidget("Panel")->ScreenRect();
    EXPECT_GT(Count(img, {panel.center + Vec2{0, panel.size.y / 2 - 30}, {panel.size.x - 80, 20}},
                    {255, 255, 255, 255}),
              Area(img, {{0, 0}, {panel.size.x - 80, 20}}) / 2);
    // No pad key peeks out beside the panel: the outer ends of the keys under it are plain panel white.
    const struct {
        const char* key;
        float side;
    } outer[] = {{"Key Clear", 1}, {"Key 9", 1}, {"Key 6", 1}, {"Key 7", -1}, {"Key 4", -1}};
    for (const auto& o : outer) {
        const host::Rect k = FindWidget(o.key)->ScreenRect();
        const host::Rect end{{k.center.x + o.side * (k.size.x / 2 - 5), k.center.y}, {8, k.size.y * 0.6f}};
        EXPECT_EQ(Colours(img, end), 1) << o.key << " shows beside the panel";
        EXPECT_EQ(img.AtCanvas(end.center), (Rgba{255, 255, 255, 255})) << o.key << " shows beside the panel";
    }
}

// A wrong answer: the dropped card keeps what was typed under a cross, the card shown again says
// "Try again!" above itself and flashes red around its edge, and from the second miss on it gives
// the answer. Taken mid-flash, as a child sees it.
TEST_F(GameScreenshot, AWrongAnswerIsMarkedAndTheCardAsksAgain) {
    StartGame(7, "Multiply");
    FlashCardDeckBehavior* deck = Deck();
    ASSERT_NE(deck, nullptr);
    const int answer = deck->CurrentFlashCard()->Answer();
    Type(answer + 1);
    driver.RunSeconds(0.25f);
    const RgbaImage first = Shot("card_wrong");
    FlashCardFeedback* feedback = deck->CurrentFlashCardFeedback();
    ASSERT_NE(feedback, nullptr);
    auto* caption = feedback->Object().Find("Caption")->GetComponent<host::Label>();
    EXPECT_EQ(caption->text, "Try again!");
    EXPECT_GE(Colours(first, caption->ScreenRect()), 8) << "the caption is drawn";
    // Red shows beside the (green) card while it flashes, and is gone once the flash is over.
    const host::Rect face = feedback->Object().Find("Background")->GetComponent<host::Image>()->ScreenRect();
    auto redBeside = [&](const RgbaImage& img) {
        int red = 0;
        for (float side : {-1.0f, 1.0f}) {
            const Rgba p = img.AtCanvas({face.center.x + side * (face.size.x / 2 + 5), face.center.y});
            if (p.r > p.g + 60 && p.r > p.b + 60) ++red;
        }
        return red;
    };
    EXPECT_EQ(redBeside(first), 2) << "a red flash on both sides of the card";

    Type(answer + 2);
    driver.RunSeconds(1.0f);
    const RgbaImage later = Shot("card_hint");
    EXPECT_EQ(redBeside(later), 0) << "the flash has faded";
    FlashCardFeedback* hinted = deck->CurrentFlashCardFeedback();
    ASSERT_NE(hinted, nullptr);
    ASSERT_NE(hinted, feedback);
    auto* hint = hinted->Object().Find("Caption")->GetComponent<host::Label>();
    EXPECT_EQ(hint->text, "The answer is " + std::to_string(answer));
    EXPECT_GE(Colours(later, hint->ScreenRect()), 8) << "the hint is drawn";
}

// The docs' pictures of a game in progress: a right answer being typed on the card.
TEST_F(GameScreenshot, TypingAnAnswerShowsOnTheCardAndThePad) {
    StartGame(6, "Add");
    FlashCardDeckBehavior* deck = Deck();
    ASSERT_NE(deck, nullptr);
    const int answer = deck->CurrentFlashCard()->Answer();
    const std::string digits = std::to_string(answer);
    for (char c : digits)
        driver.PressKey(static_cast<host::Key>(static_cast<int>(host::Key::Alpha0) + (c - '0')));
    driver.Frames(2);
    Shot("card_typing");
    EXPECT_EQ(dynamic_cast<host::Label*>(FindWidget("Pad Value"))->text, digits);
    EXPECT_EQ(deck->CurrentFlashCardGraphic()->Object().Find("Answer")->GetComponent<host::Label>()->text,
              digits);
}

// On a canvas as tall as a 390 x 844 phone's shape asks, each screen spreads over it: nothing is cut
// off, the backdrop reaches every edge, the top group sits at the top and the bottom group at the
// bottom.
TEST_F(GameScreenshot, ATallPhoneIsFilledOnEveryScreen) {
    const float tall = 480.0f * 844.0f / 390.0f;
    driver.Engine().SetCanvasHeight(tall);
    driver.Frames(2);
    auto phone = platform::SoftwareCanvas::Create(390, 844);
    ASSERT_NE(phone, nullptr);
    auto shoot = [&](const std::string& name) {
        const host::DrawList list = driver.Draw();
        EXPECT_FLOAT_EQ(list.canvasHeight, driver.Engine().CanvasSize().y);
        RgbaImage img = phone->Render(list);
        EXPECT_TRUE(platform::SavePng(img, screenshot_test::ShotPath("game", name)));
        return img;
    };
    auto edgesAre = [](const RgbaImage& img, Rgba colour) {
        for (int x : {1, img.width / 2, img.width - 2})
            for (int y : {1, img.height - 2})
                if (!(img.At(x, y) == colour)) return false;
        return true;
    };
    const Rgba backdrop = Pixel(scenes::palette::kBackdrop);
    const RgbaImage title = shoot("title_screen_phone");
    EXPECT_TRUE(edgesAre(title, backdrop));
    EXPECT_GT(FindWidget("Title")->ScreenRect().center.y, tall - 60);
    EXPECT_LT(FindWidget("Language Button")->ScreenRect().center.y, 80)
        << "the foot of the screen at the bottom";
    EXPECT_LT(FindWidget("Quick Play")->ScreenRect().center.y, 180) << "the ways to play near the bottom";
    EXPECT_GT(FindWidget("Title Screen/Progress")->ScreenRect().center.y, tall - 120)
        << "Progress by the player, at the top";

    StartGame(8, "Add");
    const RgbaImage card = shoot("card_phone");
    EXPECT_TRUE(edgesAre(card, backdrop));
    EXPECT_GT(FindWidget("Quit")->ScreenRect().center.y, tall - 80) << "the top bar at the top";
    EXPECT_LT(FindWidget("Key Submit")->ScreenRect().center.y, 80) << "the pad at the bottom";
    const host::Rect face = Deck()
                                ->CurrentFlashCardGraphic()
                                ->Object()
                                .Find("Background")
                                ->GetComponent<host::Image>()
                                ->ScreenRect();
    EXPECT_NEAR(face.center.y, 573 + (tall - 854) / 2, 8) << "the card in the middle";
}

}  // namespace

// A right answer flings the card: it is drawn while any of it is on the canvas, and once it has left,
// nothing of it reaches the draw list, so frame after frame is the same picture (no frame need be
// presented) while the card still flies until it is removed.
TEST_F(GameScreenshot, FlungCardIsDrawnWhileOnTheCanvasAndLeftOutOnceOff) {
    StartGame(7, "Add");
    FlashCardDeckBehavior* deck = Deck();
    ASSERT_NE(deck, nullptr);
    host::Ref<host::SceneObject> flung = deck->CurrentFlashCardGraphic()->Object();
    Type(deck->CurrentFlashCard()->Answer());
    driver.RunSeconds(0.15f);
    ASSERT_TRUE(flung);
    const RgbaImage flying = Shot("card_flung");
    EXPECT_GT(Count(flying, {{240, 427}, {480, 854}}, kAddPixel), 2000)
        << "the flung card is seen on its way out";

    driver.RunSeconds(1.2f);  // off the side; the next card comes 2 s after the answer
    ASSERT_TRUE(flung);
    const host::DrawList first = driver.Draw();
    EXPECT_EQ(Count(shots.Large().Render(first), {{240, 427}, {480, 854}}, kAddPixel), 0);
    const host::Vec3 before = flung->Position();
    for (int i = 0; i < 20; ++i) {
        driver.Frame();
        ASSERT_TRUE(platform::SameDrawList(driver.Draw(), first)) << "frame " << i;
    }
    ASSERT_TRUE(flung) << "it lives on off the canvas";
    EXPECT_NE(flung->Position(), before) << "and still moves";
}
