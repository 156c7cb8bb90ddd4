// The game's scene data: every object the tools and reviewers find by name is there with the right
// widget, every label is readable on the small 240 x 426 window and lies on the canvas, the pad is laid
// out like a phone's, and the physics setting holds the card mid-screen, flings right cards off the
// side spinning and lets dropped ones fall off the bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/FlashCardFeedback.hpp"
#include "game_screen/MainLayout.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "menus/TitleLayout.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/GameScenes.hpp"

namespace {

using host::SceneObject;

// The farthest a card's corner reaches from its centre, however it is turned (metres).
const float kCardReach = std::hypot(scenes::main_layout::kCardWidth, scenes::main_layout::kCardHeight) / 2;

// googletest builds a new fixture for each test, so the driver, its engine and the scenes start
// afresh every time. GameInfo, GameSound and the log switch are reached through static calls and
// outlive the fixture, so SetUp and TearDown have to put them back or one test's choices would
// leak into the next. A test that needs a known card fills GameInfo first, then calls Open, then
// looks objects up by name.
class GameScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
        // Runs before every test, not once for the suite, so registering the scenes again has to
        // be harmless.
        RegisterGameScenes();
    }
    void TearDown() override {
        GameInfo::Reset();
        // The sound switch test turns the sound off partway; putting it back here covers a run
        // that stops before its own reset.
        GameSound::SetSoundOn(true);
        host::Log::SetConsoleEnabled(true);
    }
    // A failed ASSERT returns from Open only, not from the test that called it, so the test's own
    // checks still run afterwards. GameInfo has to be set before this call if the test depends on
    // which card is dealt.
    void Open(const std::string& scene) {
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scene));
        driver.RunSeconds(1.0f);  // the card settles on the floor
    }
    // Gives null for an object that isn't there, which the size switch test relies on to show that
    // the switch is gone.
    SceneObject* Find(const std::string& path) { return driver.Engine().Find(path); }
    // Dereferences both lookups unchecked, so it may only be called while "Main" is open.
    FlashCardDeckBehavior& Deck() { return *Find("Deck")->GetComponent<FlashCardDeckBehavior>(); }
    // Calls f for each widget that shows, depth first, parents before their children. An object
    // with two widgets gets two calls.
    void ForEachWidget(const std::function<void(const SceneObject&, const host::Widget&)>& f) {
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
            // Returning here leaves out the whole subtree, so children of a switched-off parent
            // are skipped even if they are active themselves.
            if (!o.ActiveSelf()) return;
            for (const auto& c : o.Components())
                if (auto* w = dynamic_cast<const host::Widget*>(c.get())) f(o, *w);
            for (std::size_t i = 0; i < o.ChildCount(); ++i) walk(*o.Child(i));
        };
        // Goes through all live scenes, not just the one opened last.
        for (host::Scene* s : driver.Engine().LiveScenes())
            for (std::size_t i = 0; i < s->RootCount(); ++i) walk(*s->Root(i));
    }
    /// Every label readable at half size (at least ~20 canvas units) and every widget on the canvas.
    void CheckReadableAndOnCanvas() {
        // Asked of the engine rather than taken from kCanvasHeight, because the tall canvas test
        // runs this same check at other heights.
        const float canvasHeight = driver.Engine().CanvasSize().y;
        int labels = 0;
        ForEachWidget([&](const SceneObject& o, const host::Widget& w) {
            const host::Rect r = w.ScreenRect();
            if (auto* l = dynamic_cast<const host::Label*>(&w)) {
                ++labels;
                // The font size is in the label's own units, so it is scaled by how wide the label
                // comes out on the canvas. A 40 unit font on a label 100 wide that shows 60 wide
                // counts as 24 and passes; shown 45 wide it counts as 18 and fails.
                const float canvasFont = l->fontSize * r.size.x / l->size.x;
                EXPECT_GE(canvasFont, 20.0f) << o.Path();
            }
            // Looks at the object and its direct parent only, so a widget nested deeper under a
            // body is still held to the canvas. The font check stands above this return, so the
            // labels on a card are tested for size all the same.
            if (o.GetComponent<host::Rigidbody2D>() ||
                (o.Parent() && o.Parent()->GetComponent<host::Rigidbody2D>()))
                return;  // card views move with physics
            // ScreenRect gives a centre and a size, so each edge is the centre plus or minus half
            // the size. The half unit of slack absorbs rounding: a widget 61 wide centred at 30
            // has its left edge at -0.5 and still passes.
            EXPECT_GE(r.center.x - r.size.x / 2, -0.5f) << o.Path();
            EXPECT_LE(r.center.x + r.size.x / 2, host::kCanvasWidth + 0.5f) << o.Path();
            EXPECT_GE(r.center.y - r.size.y / 2, -0.5f) << o.Path();
            EXPECT_LE(r.center.y + r.size.y / 2, canvasHeight + 0.5f) << o.Path();
        });
        // Guards against an empty pass: if the walk found nothing, none of the checks above would
        // run and the test would succeed without testing anything.
        EXPECT_GT(labels, 5);
    }

    platform::HeadlessDriver driver;
};

// A missing object counts as false, so a wrong name shows up as a failed expectation with that
// name instead of a null dereference.
template <class W>
bool Has(SceneObject* o) {
    return o && o->GetComponent<W>() != nullptr;
}

TEST_F(GameScenes, ObjectsCarryTheirNamesAndWidgets) {
    Open("Title Screen");
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(Has<host::Toggle>(Find("Number " + std::to_string(n)))) << n;
    for (const char* t : {"Add", "Subtract", "Multiply", "Divide", "Allow Negative"})
        EXPECT_TRUE(Has<host::Toggle>(Find(t))) << t;
    for (const char* b : {"Play", "Quick Play"}) EXPECT_TRUE(Has<host::Button>(Find(b))) << b;
    EXPECT_TRUE(Has<host::Label>(Find("Number Of Cards")));
    EXPECT_TRUE(Has<host::Image>(Find("Fade/Fade Image")));
    CheckReadableAndOnCanvas();

    Open("Main");
    for (int d = 0; d <= 9; ++d) EXPECT_TRUE(Has<host::Button>(Find("Key " + std::to_string(d)))) << d;
    for (const char* b : {"Key Delete", "Key Minus", "Key Submit", "Key Clear", "Quit"})
        EXPECT_TRUE(Has<host::Button>(Find(b))) << b;
    EXPECT_TRUE(Has<host::Toggle>(Find("Resize Toggle")));
    EXPECT_TRUE(Has<host::Label>(Find("Pad Value")));
    EXPECT_TRUE(Has<host::Image>(Find("Progress Fill")));
    for (const char* l :
         {"Flash Card/First Number", "Flash Card/Second Number", "Flash Card/Operator", "Flash Card/Answer"})
        EXPECT_TRUE(Has<host::Label>(Find(l))) << l;
    EXPECT_TRUE(Has<host::Image>(Find("Flash Card/Background")));
    EXPECT_TRUE(Has<host::Image>(Find("Fade/Fade Image"))) << "the loader survived the load";

    // The panel is put over the open game from its template, so the closing check takes in the
    // panel and the game screen behind it together.
    driver.Engine().Instantiate(scenes::GameOverPanelTemplate());
    driver.Frame();
    for (const char* l : {"Game Over/Game Time", "Game Over/Total Cards", "Game Over/Cards Retried"})
        EXPECT_TRUE(Has<host::Label>(Find(l))) << l;
    for (const char* b : {"Game Over/Play Again", "Game Over/Main Menu"})
        EXPECT_TRUE(Has<host::Button>(Find(b))) << b;
    CheckReadableAndOnCanvas();
}

TEST_F(GameScenes, PadIsLaidOutLikeAPhone) {
    Open("Main");
    auto at = [&](const std::string& name) { return Find(name)->GetComponent<host::Button>()->ScreenRect(); };
    // Listed from the top row to the bottom one; the loop below compares each key with its
    // neighbours in this table, so the order here is the layout being tested.
    const char* rows[4][3] = {{"Key 7", "Key 8", "Key 9"},
                              {"Key 4", "Key 5", "Key 6"},
                              {"Key 1", "Key 2", "Key 3"},
                              {"Key Minus", "Key 0", "Key Delete"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(rows[r][c]);
            const host::Rect k = at(rows[r][c]);
            // Comparing with the left neighbour alone is enough: if each key starts to the right
            // of where the previous one ends, no two keys in the row overlap.
            if (c > 0) {
                const host::Rect left = at(rows[r][c - 1]);
                EXPECT_NEAR(k.center.y, left.center.y, 0.5f);
                EXPECT_GT(k.center.x - k.size.x / 2, left.center.x + left.size.x / 2) << "no overlap";
            }
            // Canvas y grows upwards, so a lower row has the smaller y. With the key above centred
            // at 300 and 60 high, its bottom edge is 270, and this key's top edge must stay under
            // that.
            if (r > 0) {
                const host::Rect above = at(rows[r - 1][c]);
                EXPECT_NEAR(k.center.x, above.center.x, 0.5f);
                EXPECT_LT(k.center.y + k.size.y / 2, above.center.y - above.size.y / 2) << "no overlap";
            }
        }
    const host::Rect submit = at("Key Submit");
    EXPECT_LT(submit.center.y + submit.size.y / 2, at("Key 0").center.y - at("Key 0").size.y / 2);
    EXPECT_GT(submit.size.x, 2.5f * at("Key 0").size.x) << "a wide submit key";
    const host::Rect progress = Find("Progress Fill")->GetComponent<host::Image>()->ScreenRect();
    EXPECT_GT(progress.center.y, 0.9f * host::kCanvasHeight) << "across the top";
    // Read before any card is answered, so the width expected here is that of the whole bar and
    // not of the progress made.
    EXPECT_GT(progress.size.x, 0.8f * host::kCanvasWidth);
}

TEST_F(GameScenes, CardRestsMidScreenFlungCardsSpinOffTheSideDroppedOnesFallOffTheBottom) {
    // Has to come before Open, since the game deals its cards from these choices.
    GameInfo::numbers = {6};
    GameInfo::operators = {FlashCard::OperatorType::add};
    Open("Main");
    SceneObject* card = Find("Flash Card");
    ASSERT_NE(card, nullptr);
    const host::Rect face = Find("Flash Card/Background")->GetComponent<host::Image>()->ScreenRect();
    EXPECT_GT(face.center.y, 0.4f * host::kCanvasHeight);
    EXPECT_LT(face.center.y, 0.8f * host::kCanvasHeight);
    EXPECT_NEAR(face.center.x, host::kCanvasWidth / 2, 1.0f);
    // Open has already run a second for the card to settle, so this is its resting height;
    // Position is in world units, unlike the canvas units of ScreenRect above.
    const float restY = card->Position().y;
    driver.RunSeconds(1.0f);
    EXPECT_NEAR(card->Position().y, restY, 0.01f) << "it stays put while it waits";

    // A wrong answer: the old view drops through the floor and off the bottom.
    host::Ref<SceneObject> dropped = *card;
    // One more than the answer is wrong whichever card was dealt, so the test needn't know the
    // sum.
    Messenger<int32_t>::Broadcast("SubmitValue", Deck().CurrentFlashCard()->Answer() + 1,
                                  MessengerMode::DONT_REQUIRE_LISTENER);
    driver.RunSeconds(2.5f);
    // The view must still exist after the fall, or its position could not be read below.
    ASSERT_TRUE(dropped);
    // Screen y 0 is the bottom edge; it is converted to world units to be compared with the card's
    // position.
    const float bottom = host::Camera::ScreenToWorldPoint({0, 0, 0}).y;
    // kCardReach is half the card's diagonal, so the sum is the highest any corner can be, however
    // the card has turned while falling.
    EXPECT_LT(dropped->Position().y + kCardReach, bottom) << "wholly below the screen's bottom edge";

    // Right answers: off the sides, alternately, each spinning the other way.
    float side = 0, spin = 0;
    // The first pass only records its side and spin; the second compares its own with them.
    for (int i = 0; i < 2; ++i) {
        // Taken before the answer goes out, because the deck then moves on to another view and the
        // test has to follow the flung one. It is a plain pointer, so the view must outlive the
        // 1.3 seconds of checks below.
        SceneObject* view = &Deck().CurrentFlashCardGraphic()->Object();
        const float startRotation = view->Rotation();
        Messenger<int32_t>::Broadcast("SubmitValue", Deck().CurrentFlashCard()->Answer(),
                                      MessengerMode::DONT_REQUIRE_LISTENER);
        driver.RunSeconds(0.3f);
        // Brings the difference into -180 to 180 so that its sign tells the direction: from 10 to
        // 350 degrees is 340, which becomes -20. That holds only while the card has made less than
        // half a turn, hence the reading after just 0.3 seconds.
        const float turned = std::remainder(view->Rotation() - startRotation, 360.0f);
        EXPECT_GT(std::abs(turned), 10.0f) << "card " << i << " spins";
        driver.RunSeconds(1.0f);
        // The world x of the right edge equals half the width because the view is centred on x =
        // 0.
        const float halfWidth = host::Camera::ScreenToWorldPoint({host::kCanvasWidth, 0, 0}).x;
        EXPECT_GT(std::abs(view->Position().x), halfWidth + kCardReach) << "card " << i << " is off the side";
        if (i == 1) {
            // A product below zero means the two signs differ: 5 and -5 give -25, while two cards
            // on the same side give a positive number.
            EXPECT_LT(view->Position().x * side, 0) << "the other side";
            EXPECT_LT(turned * spin, 0) << "the other way round";
        }
        side = view->Position().x;
        spin = turned;
        // Leaves the deck time to bring the next card before the loop reads the current one again.
        driver.RunSeconds(1.0f);
    }
}

// After a first wrong answer the card shown again says "try again"; only after the second does it
// give the answer, and it goes on giving it until the card is answered; the dropped cards keep the
// answer typed on them under a cross, and the card still counts as retried.
TEST_F(GameScenes, TheHintAppearsAfterTheSecondWrongAnswerAndNotBefore) {
    GameInfo::numbers = {7};
    GameInfo::operators = {FlashCard::OperatorType::multiply};
    Open("Main");
    auto text = [](const SceneObject& card, const char* child) {
        return card.Find(child)->GetComponent<host::Label>()->text;
    };
    // The card itself stays the same through all the misses while its view is replaced each time,
    // so its counts can be read at the end.
    const auto card = Deck().CurrentFlashCard();
    const int answer = card->Answer();
    FlashCardFeedback* first = Deck().CurrentFlashCardFeedback();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->Retrying());
    EXPECT_EQ(text(first->Object(), "Caption"), "") << "a card dealt for the first time says nothing";

    struct Miss {
        int typed;
        bool hint;
        const char* caption;
    };
    const std::string hint = "The answer is " + std::to_string(answer);
    // Three different wrong numbers, so each dropped card can be told by what was typed on it. For
    // an answer of 21 they are 22, 23 and 24, and the last two expect "The answer is 21". The
    // caption column is read only in rows without a hint.
    const Miss misses[] = {{answer + 1, false, "Try again!"}, {answer + 2, true, ""}, {answer + 3, true, ""}};
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.typed);
        FlashCardFeedback* dropped = Deck().CurrentFlashCardFeedback();
        // Sent before the submission, as a player types before submitting, because the dropped
        // card is expected to keep this number.
        Messenger<int32_t>::Broadcast("UpdateValue", m.typed);
        Messenger<int32_t>::Broadcast("SubmitValue", m.typed, MessengerMode::DONT_REQUIRE_LISTENER);
        // No frame runs between the submission and this line, so the deck has to swap the views
        // within the broadcast itself.
        FlashCardFeedback* again = Deck().CurrentFlashCardFeedback();
        ASSERT_NE(again, dropped);
        EXPECT_TRUE(dropped->MarkedWrong());
        EXPECT_TRUE(dropped->Object().Find("Wrong Mark")->ActiveSelf()) << "the cross shows";
        EXPECT_EQ(text(dropped->Object(), "Answer"), std::to_string(m.typed)) << "the typed answer stays";
        EXPECT_TRUE(again->Retrying());
        EXPECT_EQ(again->Hint().has_value(), m.hint);
        EXPECT_EQ(text(again->Object(), "Caption"), m.hint ? hint : std::string(m.caption));
        EXPECT_TRUE(again->Animating()) << "it shakes and flashes";
        driver.RunSeconds(1.0f);
        EXPECT_FALSE(again->Animating());
        // The shake must leave no offset behind, or the card's face would sit beside its body from
        // then on.
        EXPECT_NEAR(again->Object().Find("Background")->LocalPosition().x, 0.0f, 1e-4f) << "back at rest";
        EXPECT_EQ(text(again->Object(), "Answer"), "") << "the card shown again starts with no answer";
    }
    Messenger<int32_t>::Broadcast("SubmitValue", answer, MessengerMode::DONT_REQUIRE_LISTENER);
    driver.Frame();
    EXPECT_EQ(card->TimesAnsweredIncorrect(), 3) << "the card still counts as retried";
    EXPECT_EQ(card->TimesAnsweredCorrect(), 1);
}

// A taller canvas (a tall phone, a tall window) is filled: every screen's widgets stay on it, the
// backdrops, dim layer and fade cover all of it, and the top, middle and bottom groups move with the
// top edge, by half the extra height and not at all.
TEST_F(GameScenes, TallCanvasesSpreadEachScreen) {
    GameInfo::numbers = {3};
    GameInfo::operators = {FlashCard::OperatorType::add};
    for (float height : {1039.0f, host::kMaxCanvasHeight}) {
        SCOPED_TRACE(height);
        // With 200 extra units the top group is expected 200 higher, the middle group 100 higher
        // and the bottom group where it was.
        const float extra = height - host::kCanvasHeight;
        // Set before the scenes are opened, so this covers screens that start out tall; the next
        // test covers a change while one is showing.
        driver.Engine().SetCanvasHeight(height);
        auto rect = [&](const std::string& path) {
            return Find(path)->GetComponent<host::Widget>()->ScreenRect();
        };
        // Checks the vertical extent only: centred at half the height and as tall as the canvas.
        auto covers = [&](const std::string& path) {
            const host::Rect r = rect(path);
            EXPECT_NEAR(r.center.y, height / 2, 0.5f) << path;
            EXPECT_NEAR(r.size.y, height, 0.5f) << path;
        };

        Open("Title Screen");
        CheckReadableAndOnCanvas();
        covers("Backdrop Image");
        covers("Fade/Fade Image");
        EXPECT_NEAR(rect("Title Screen/Number 1").center.y, scenes::title_layout::kNumberRowY[0] + extra,
                    0.5f);
        EXPECT_NEAR(rect("Add").center.y, scenes::title_layout::kOperatorY + extra / 2, 0.5f);
        EXPECT_NEAR(rect("Play").center.y, scenes::title_layout::kPlayCenter.y, 0.5f);
        EXPECT_NEAR(rect("Title Screen/Progress").center.y,
                    scenes::title_layout::kProgressSlotCenter.y + extra, 0.5f);
        EXPECT_NEAR(rect("Title Screen/Practise").center.y, scenes::title_layout::kPractiseSlotCenter.y,
                    0.5f);

        Open("Main");
        CheckReadableAndOnCanvas();
        covers("Backdrop");
        EXPECT_NEAR(rect("Quit").center.y, 792 + extra, 0.5f);
        EXPECT_NEAR(rect("Key Submit").center.y, 54, 0.5f);
        EXPECT_NEAR(rect("Shelf Line").center.y, 420 + extra / 2, 0.5f);
        const host::Rect face = rect("Flash Card/Background");
        // The card's lower edge is compared, not its centre. The tolerance is wider than the 0.5
        // used for the fixed widgets because the card's place comes from the physics.
        EXPECT_NEAR(face.center.y - face.size.y / 2, 424 + extra / 2, 2.0f) << "the card rests on the shelf";

        driver.Engine().Instantiate(scenes::GameOverPanelTemplate());
        driver.Frame();
        CheckReadableAndOnCanvas();
        covers("Game Over/Dim");
        EXPECT_NEAR(rect("Game Over/Panel").center.y, scenes::main_layout::kPanelCenter.y + extra / 2, 0.5f);
    }
}

// A window made taller while a screen shows moves its groups in the same frame, and back again.
TEST_F(GameScenes, AScreenThatShowsFollowsTheCanvasWhenItChanges) {
    Open("Title Screen");
    auto centerY = [&](const std::string& path) {
        return Find(path)->GetComponent<host::Widget>()->ScreenRect().center.y;
    };
    const float extra = host::kMaxCanvasHeight - host::kCanvasHeight;
    driver.Engine().SetCanvasHeight(host::kMaxCanvasHeight);
    driver.Frame();
    EXPECT_NEAR(centerY("Title Screen/Number 1"), scenes::title_layout::kNumberRowY[0] + extra, 0.5f);
    EXPECT_NEAR(centerY("Add"), scenes::title_layout::kOperatorY + extra / 2, 0.5f);
    EXPECT_NEAR(centerY("Backdrop Image"), host::kMaxCanvasHeight / 2, 0.5f);
    // Going back must give the first positions again, which would fail if each change added its
    // shift to the one before.
    driver.Engine().SetCanvasHeight(host::kCanvasHeight);
    driver.Frame();
    EXPECT_NEAR(centerY("Title Screen/Number 1"), scenes::title_layout::kNumberRowY[0], 0.5f);
    EXPECT_NEAR(centerY("Backdrop Image"), host::kCanvasHeight / 2, 0.5f);
}

// The debug size switch belongs where it resizes a window; where the platform has none it is put
// away. The sound switch is on both screens and sets the player's setting, which both follow.
TEST_F(GameScenes, TheSizeSwitchOnlyWithAResizableWindowAndTheSoundSwitchEverywhere) {
    Open("Main");
    EXPECT_NE(Find("Resize Toggle"), nullptr);
    driver.Engine().SetWindowResizable(false);
    // Opened again because the switch is looked for in a scene loaded after the setting changed.
    Open("Main");
    EXPECT_EQ(Find("Resize Toggle"), nullptr);
    // Shows that the scene did load, so the null above means the switch was left out and not that
    // nothing was there.
    EXPECT_NE(Find("Quit"), nullptr);

    // Each pass needs the sound on at its start; the one before ends by turning it on again.
    for (const char* screen : {"Title Screen", "Main"}) {
        SCOPED_TRACE(screen);
        Open(screen);
        // Fetched once and read again after later frames, so the toggle and its caption must be
        // updated in place and not rebuilt.
        auto* toggle = Find("Sound Toggle")->GetComponent<host::Toggle>();
        auto* caption = Find("Sound Toggle/Text")->GetComponent<host::Label>();
        EXPECT_TRUE(toggle->isOn);
        EXPECT_EQ(caption->text, "Sound on");
        ASSERT_TRUE(driver.Click("Sound Toggle"));
        driver.Frame();
        EXPECT_FALSE(GameSound::SoundOn());
        EXPECT_EQ(caption->text, "Sound off");
        GameSound::SetSoundOn(true);  // set elsewhere (a profile): the toggle follows
        driver.Frame();
        EXPECT_TRUE(toggle->isOn);
        EXPECT_EQ(caption->text, "Sound on");
    }
}

// The game screen in the player's language: captions and a screen reader's names of the keys follow
// it, English reads as it always has, and every object keeps its English name for the tools.
TEST_F(GameScenes, TheGameScreenSpeaksThePlayersLanguage) {
    struct Case {
        language::Language language;
        const char* quit;
        const char* submitName;
        const char* clearName;
        const char* deleteCaption;
    };
    const Case cases[] = {{language::Language::English, "Quit", "Submit", "Clear", "Del"},
                          {language::Language::French, "Quitter", "Valider", "Effacer", "Suppr"},
                          {language::Language::German, "Beenden", "Bestätigen", "Löschen", "Entf"},
                          {language::Language::Spanish, "Salir", "Aceptar", "Borrar todo", "Borrar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(language::Code(c.language)));
        // Set before Open, so the captions are checked on a scene loaded in that language.
        language::SetCurrentLanguage(c.language);
        Open("Main");
        EXPECT_EQ(Find("Quit/Text")->GetComponent<host::Label>()->text, c.quit);
        EXPECT_EQ(Find("Key Submit")->GetComponent<host::Button>()->accessibleName, c.submitName);
        // The caption is the same in all four languages; only the name given to a screen reader
        // changes.
        EXPECT_EQ(Find("Key Submit/Text")->GetComponent<host::Label>()->text, "OK");
        EXPECT_EQ(Find("Key Clear")->GetComponent<host::Button>()->accessibleName, c.clearName);
        EXPECT_EQ(Find("Key Delete/Text")->GetComponent<host::Label>()->text, c.deleteCaption);
        EXPECT_TRUE(Find("Key 7")->GetComponent<host::Button>()->accessibleName.empty())
            << "digits read as digits";
    }
    // TearDown here doesn't reset the language, so the test does it itself; otherwise later tests
    // that compare English captions would find Spanish ones.
    language::SetCurrentLanguage(language::Language::English);
}

}  // namespace
