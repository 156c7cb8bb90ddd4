// Widgets and the UI service: pointer routing (topmost first, blocking images, press on release),
// buttons and toggles, what is drawn and in which order, world-space placement and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "host/Engine.hpp"
#include "host/LineRenderer.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"

namespace {

using host::Button;
using host::DrawList;
using host::DrawPolyline;
using host::DrawRect;
using host::DrawText;
using host::Image;
using host::InputEvent;
using host::Label;
using host::SceneObject;
using host::Toggle;
using host::Vec2;
using host::Vec3;

// Builds small widget trees on a host engine, feeds pointer events through whole frames and checks
// what comes out: callbacks that ran, draw commands, and answers from the UI service. The
// fixture's helpers place the widgets, Frame routes the events in list order, and BuildDrawList
// turns the current widget state into rects, texts and polylines. Press state lives in the engine
// from one Frame to the next, so a press may begin in one frame and end in a later one. Tests that
// run many pointer cases build a new engine for each, so that no press or widget carries over.
constexpr float kDt = 1.0f / 60;

class UiTest : public ::testing::Test {
  protected:
    // The console switch is static and not part of the fixture, so TearDown has to turn it on
    // again for the tests that run afterwards.
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    // The position is set after parenting and is a world position, so a child given its parent's
    // coordinates lies exactly on the parent instead of being offset by them.
    SceneObject& Obj(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
        SceneObject& o = parent ? parent->CreateChild(name) : engine.PersistentScene().CreateObject(name);
        o.SetPosition(pos);
        return o;
    }
    // The position is the centre: at {240, 400} the button covers x 190 to 290 and y 375 to 425.
    // The callback keeps a reference to clicks, so the counter must outlive every frame that can
    // fire the button. Buttons may share a counter.
    Button& MakeButton(const std::string& name, Vec3 pos, int& clicks, SceneObject* parent = nullptr) {
        auto& b = Obj(name, pos, parent).AddComponent<Button>();
        b.size = {100, 50};
        b.onClick = [&clicks] { ++clicks; };
        return b;
    }
    Image& MakeImage(const std::string& name, Vec3 pos, Vec2 size, bool catches,
                     SceneObject* parent = nullptr) {
        auto& i = Obj(name, pos, parent).AddComponent<Image>();
        i.size = size;
        i.raycastTarget = catches;
        return i;
    }
    void Events(host::InputEvents ev) { engine.Frame(ev, kDt); }
    // Down and up arrive in a single frame, so this also relies on the engine handling a frame's
    // events one after the other.
    void Click(Vec2 p) { Events({InputEvent::PointerDown(p), InputEvent::PointerUp(p)}); }
    // Builds the list without running a frame, so a field changed just before the call already
    // shows in the result.
    DrawList Draw() {
        DrawList d;
        engine.BuildDrawList(d);
        return d;
    }
    // Returns copies of the commands of one type in draw order. Indexes into the result therefore
    // count only that type, and each call rebuilds the whole list.
    template <class T>
    std::vector<T> Commands() {
        std::vector<T> out;
        // The loop binds to a data member of the temporary DrawList, which keeps the temporary
        // alive until the loop ends. Going through a function that returns a reference to the
        // commands would not extend its life this way before C++23.
        for (auto& c : Draw().commands)
            if (auto* t = std::get_if<T>(&c)) out.push_back(*t);
        return out;
    }

    // Declaration order matters: the capture is built before the engine and destroyed after it,
    // and ui can only be bound once the engine exists.
    host::LogCapture log;
    host::Engine engine;
    host::UiService& ui = engine.Service<host::UiService>();
};

// A full-screen image that catches the pointer shields the button beneath it (the fade's job);
// anything that takes the image out of the way lets the press through.
TEST_F(UiTest, PointerCatchingImageBlocksButtonsBeneathIt) {
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
        int clicks;
    };
    // Moved to {1000, 1000}, the image covers x 760 to 1240 and no longer reaches the press at
    // {240, 400}. The last case shows that blocking depends on raycastTarget and area, not on
    // alpha, so a fully faded image must be switched off in one of the other ways to let presses
    // through.
    const std::vector<Case> cases = {
        {"image in place", [](Image&) {}, 0},
        {"image moved away",
         [](Image& i) {
             i.Object().SetPosition({1000, 1000, 0});
         },
         1},
        {"raycastTarget cleared", [](Image& i) { i.raycastTarget = false; }, 1},
        {"image object hidden", [](Image& i) { i.Object().SetActive(false); }, 1},
        {"image component disabled", [](Image& i) { i.SetEnabled(false); }, 1},
        {"image drawn beneath the button", [](Image& i) { i.sortOrder = -1; }, 1},
        {"transparent image still blocks", [](Image& i) { i.color.a = 0; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;  // fresh engine per case
        auto& s = e.PersistentScene();
        int clicks = 0;
        auto& b = s.CreateObject("Button").AddComponent<Button>();
        b.Object().SetPosition({240, 400, 0});
        b.size = {100, 50};
        b.onClick = [&] { ++clicks; };
        auto& fade = s.CreateObject("Fade").AddComponent<Image>();
        // Centred at {240, 427} with size 480 x 854, the image spans x 0 to 480 and y 0 to 854. It
        // is created after the button, so with equal sort orders it lies above it.
        fade.Object().SetPosition({240, 427, 0});
        fade.size = {480, 854};
        fade.raycastTarget = true;
        c.change(fade);
        e.Frame({InputEvent::PointerDown({240, 400}), InputEvent::PointerUp({240, 400})}, kDt);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// Lower covers x 190 to 290 and Upper x 210 to 310, so x 250 is in both and x 200 in Lower alone.
// Raising sortOrder changes who is hit on the very next press, because hits follow the same order
// as drawing.
TEST_F(UiTest, TopmostButtonTakesThePressAndNothingBeneathGetsIt) {
    int lower = 0, upper = 0;
    auto& a = MakeButton("Lower", {240, 400, 0}, lower);
    MakeButton("Upper", {260, 400, 0}, upper);  // created later: drawn above
    Click({250, 400});                          // inside both
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    Click({200, 400});  // only the lower one
    EXPECT_EQ(lower, 1);
    a.sortOrder = 1;  // now drawn above
    Click({250, 400});
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(ui.HitTest({250, 400}), &a);
    EXPECT_EQ(ui.HitTest({10, 10}), nullptr);
}

// The button under the pointer at the down event owns the press, and it fires only if the up event
// is over that same button. What lies under the pointer in between does not matter, which is why
// dragging off and back still counts.
TEST_F(UiTest, PressFiresOnReleaseOverTheButtonThatGotThePointerDown) {
    const Vec2 onA{100, 100}, onB{300, 100}, outside{100, 700};
    struct Case {
        const char* name;
        // Each inner list is one Frame call. The empty second frame of "down only" shows that a
        // held press does not fire just because time passes.
        std::vector<host::InputEvents> frames;
        int a, b;
    };
    using E = InputEvent;
    const std::vector<Case> cases = {
        {"down and up on A, one frame", {{E::PointerDown(onA), E::PointerUp(onA)}}, 1, 0},
        {"down and up on A, two frames", {{E::PointerDown(onA)}, {E::PointerUp(onA)}}, 1, 0},
        {"down only", {{E::PointerDown(onA)}, {}}, 0, 0},
        {"down on A, up on B", {{E::PointerDown(onA)}, {E::PointerUp(onB)}}, 0, 0},
        {"down on A, up outside", {{E::PointerDown(onA), E::PointerUp(outside)}}, 0, 0},
        {"down outside, up on A", {{E::PointerDown(outside)}, {E::PointerUp(onA)}}, 0, 0},
        {"dragged off and back",
         {{E::PointerDown(onA)}, {E::PointerMove(outside)}, {E::PointerUp(onA)}},
         1,
         0},
        {"two taps",
         {{E::PointerDown(onA), E::PointerUp(onA), E::PointerDown(onB), E::PointerUp(onB)}},
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::Engine e;
        int a = 0, b = 0;
        // The tuples are copied, but count is a pointer, so the callbacks still reach a and b. It
        // is captured by value because the binding ends with each pass of the loop, while the
        // callback is called later.
        for (auto [name, pos, count] : {std::tuple{"A", onA, &a}, std::tuple{"B", onB, &b}}) {
            auto& btn = e.PersistentScene().CreateObject(name).AddComponent<Button>();
            btn.Object().SetPosition(Vec3(pos));
            btn.size = {100, 50};
            btn.onClick = [count] { ++*count; };
        }
        for (const auto& f : c.frames) e.Frame(f, kDt);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

// A click knows where its press ended, even when the pointer moved on in the same frame (a lifted
// finger is sent away at once), so one button over a grid can act for the cell under the finger.
TEST_F(UiTest, AClickKnowsWhereItsPressEnded) {
    std::vector<Vec2> at;
    auto& b = Obj("Grid", {240, 400, 0}).AddComponent<Button>();
    b.size = {400, 300};
    b.onClick = [&] { at.push_back(b.PressPosition()); };
    const Vec2 away{-480, -854};
    // Both points are within the grid, which covers x 40 to 440 and y 250 to 550. The position
    // must be that of the up event, {110, 310}, neither the down point nor the move that follows.
    Events({InputEvent::PointerDown({100, 300}), InputEvent::PointerUp({110, 310}),
            InputEvent::PointerMove(away)});
    Events({InputEvent::PointerDown({300, 500})});
    Events({InputEvent::PointerUp({320, 480}), InputEvent::PointerMove(away)});
    Events({InputEvent::PointerDown({300, 500}), InputEvent::PointerUp(away)});  // released off it: no click
    EXPECT_EQ(at, (std::vector<Vec2>{{110, 310}, {320, 480}}));
    // The press released off the button leaves the stored position alone, so it still holds the
    // last release that made a click.
    EXPECT_EQ(b.PressPosition(), (Vec2{320, 480}));
}

TEST_F(UiTest, NonInteractableButtonShieldsWhatIsBeneathAndLooksDisabled) {
    int beneath = 0, disabled = 0;
    MakeButton("Beneath", {240, 400, 0}, beneath);
    auto& b = MakeButton("Disabled", {240, 400, 0}, disabled);
    b.interactable = false;
    // The face does not catch the pointer, so the presses below land on the button itself.
    auto& face = MakeImage("Face", {240, 400, 0}, {100, 50}, false, &b.Object());
    face.color = {1, 0, 0, 1};
    b.targetGraphic = face;
    Click({240, 400});
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(disabled, 0);
    // Two buttons and one image give a single rect, as a button draws nothing of its own. The tint
    // is multiplied in while drawing: red {1, 0, 0, 1} becomes {disabledColor.r, 0, 0,
    // disabledColor.a}, and the image's own colour field stays as it was.
    auto rects = Commands<DrawRect>();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].color, (host::Color{b.disabledColor.r, 0, 0, b.disabledColor.a}));
    EXPECT_EQ(face.color, (host::Color{1, 0, 0, 1})) << "the game's colour is kept";

    // Enabled again: a held press shows the pressed tint, and the release fires.
    b.interactable = true;
    Events({InputEvent::PointerDown({240, 400})});
    rects = Commands<DrawRect>();
    EXPECT_EQ(rects[0].color.r, b.pressedColor.r);
    EXPECT_TRUE(b.IsPressed());
    Events({InputEvent::PointerUp({240, 400})});
    EXPECT_EQ(disabled, 1);
    EXPECT_FALSE(b.IsPressed());
}

TEST_F(UiTest, ImageOnAButtonPassesThePressToIt) {
    int clicks = 0;
    auto& b = MakeButton("Key", {240, 400, 0}, clicks);
    // With no area of its own the button cannot be hit directly. The press hits the image on the
    // child object and is handed up to the button on the parent.
    b.size = {0, 0};  // the button relies on its face for its area
    MakeImage("Face", {240, 400, 0}, {100, 50}, true, &b.Object());
    Click({240, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ToggleFlipsOnClickNotifiesOnChangeAndShowsItsGraphicOnlyWhenOn) {
    auto& t = Obj("Toggle", {240, 400, 0}).AddComponent<Toggle>();
    t.size = {60, 60};
    auto& mark = MakeImage("Check", {240, 400, 0}, {40, 40}, false, &t.Object());
    t.graphic = mark;
    std::vector<bool> calls;
    t.onValueChanged = [&](bool on) { calls.push_back(on); };

    // The mark is the only image here, so it is rect 0. It is still emitted while the toggle is
    // off, with alpha 0; if it were left out, at(0) would throw.
    auto markAlpha = [&] { return Commands<DrawRect>().at(0).color.a; };
    EXPECT_EQ(markAlpha(), 0.0f);
    Click({240, 400});
    EXPECT_TRUE(t.IsOn());
    EXPECT_EQ(markAlpha(), 1.0f);
    Click({240, 400});
    EXPECT_FALSE(t.isOn);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    // The toggle is already off, so nothing is reported. SetIsOnWithoutNotify then changes the
    // state silently, leaving two calls, and the following SetIsOn(false) is a real change and
    // adds the third.
    t.SetIsOn(false);  // no change: no call
    t.SetIsOnWithoutNotify(true);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(t.IsOn());
    t.SetIsOn(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false, false}));
    t.interactable = false;
    Click({240, 400});
    EXPECT_FALSE(t.IsOn());
}

TEST_F(UiTest, InactiveObjectsAndDisabledWidgetsAreNeitherDrawnNorHit) {
    int clicks = 0;
    auto& panel = Obj("Panel", {0, 0, 0});
    auto& b = MakeButton("Play", {240, 400, 0}, clicks, &panel);
    auto& face = MakeImage("Face", {240, 400, 0}, {100, 50}, false, &b.Object());
    auto drawn = [&] { return ui.WidgetsInDrawOrder().size(); };
    EXPECT_EQ(drawn(), 2u);

    panel.SetActive(false);
    Click({240, 400});
    EXPECT_EQ(drawn(), 0u);
    EXPECT_TRUE(Draw().commands.empty());
    EXPECT_EQ(ui.FindWidget("Play"), nullptr);

    panel.SetActive(true);
    // Disabling the component leaves its object active, so the child face is still drawn. The face
    // does not catch the pointer, and the click finds nothing to press.
    b.SetEnabled(false);
    Click({240, 400});
    EXPECT_EQ(drawn(), 1u);  // the face only
    EXPECT_EQ(clicks, 0);

    b.SetEnabled(true);
    Click({240, 400});
    EXPECT_EQ(clicks, 1);

    // Destroyed widgets leave the service.
    const auto before = ui.RegisteredCount();
    // The count is read after a further frame, not straight after Destroy. Only the face goes; the
    // button on its parent stays registered.
    engine.Destroy(face.Object());
    engine.Frame({}, kDt);
    EXPECT_EQ(ui.RegisteredCount(), before - 1);
    EXPECT_EQ(drawn(), 1u);
}

// The press belongs to the widget that got the down event, not to the place on screen. A new
// button at the same spot must not inherit it, and the shared counter shows that neither of the
// two fired.
TEST_F(UiTest, DestroyingAPressedButtonBeforeReleaseIsHarmless) {
    int clicks = 0;
    auto& b = MakeButton("Key", {240, 400, 0}, clicks);
    Events({InputEvent::PointerDown({240, 400})});
    engine.Destroy(b.Object());
    engine.Frame({}, kDt);
    MakeButton("Other", {240, 400, 0}, clicks);
    Events({InputEvent::PointerUp({240, 400})});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, WorldSpaceWidgetsMoveTurnAndScaleWithTheirObjectThroughTheCamera) {
    engine.cameraCenter = {0.5f, 0};
    engine.unitsPerMetre = 40;
    auto& card = Obj("Card", {1, 2, 0});
    auto& bg = card.AddComponent<Image>();
    bg.worldSpace = true;
    bg.size = {2, 1};
    bg.cornerRadius = 0.25f;
    auto& label = card.CreateChild("Answer").AddComponent<Label>();
    label.worldSpace = true;
    label.SetText("42");
    label.fontSize = 0.5f;
    // Set before the card is turned and scaled, so the child has to follow its parent's later
    // changes.
    label.Object().SetLocalPosition({1, 0, 0});

    card.SetRotation(90);
    card.SetLocalScale({2, 2, 1});
    const auto rects = Commands<DrawRect>();
    const auto texts = Commands<DrawText>();
    ASSERT_EQ(rects.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    // World points become screen points by (position - cameraCenter) * unitsPerMetre + {240, 427}:
    // here (1 - 0.5) * 40 + 240 = 260 and 2 * 40 + 427 = 507. Sizes, corner radius and font size
    // take the object's scale as well, so the card is 160 x 80 with a radius of 20.
    EXPECT_FLOAT_EQ(rects[0].center.x, 0.5f * 40 + 240);
    EXPECT_FLOAT_EQ(rects[0].center.y, 2 * 40 + 427);
    EXPECT_FLOAT_EQ(rects[0].size.x, 2 * 2 * 40);
    EXPECT_FLOAT_EQ(rects[0].size.y, 1 * 2 * 40);
    EXPECT_NEAR(rects[0].rotation, 90, 1e-4);
    EXPECT_FLOAT_EQ(rects[0].cornerRadius, 0.25f * 2 * 40);
    // The child sits 1 m to the card's right, scaled by 2 and turned by 90 degrees: 2 m up.
    EXPECT_NEAR(texts[0].center.x, 0.5f * 40 + 240, 1e-3);
    EXPECT_NEAR(texts[0].center.y, 4 * 40 + 427, 1e-3);
    EXPECT_NEAR(texts[0].rotation, 90, 1e-4);
    EXPECT_FLOAT_EQ(texts[0].size, 0.5f * 2 * 40);

    // The hit area turns too: the 160 x 80 card stands upright now.
    const Vec2 c = bg.ScreenCenter();
    // Turned upright, the card reaches 80 up and 40 sideways from its centre, so 75 up is inside
    // and 75 to the right is outside.
    EXPECT_TRUE(bg.ContainsScreenPoint(c + Vec2{0, 75}));
    EXPECT_FALSE(bg.ContainsScreenPoint(c + Vec2{75, 0}));

    card.SetPosition({-1, 0, 0});
    EXPECT_NEAR(Commands<DrawRect>()[0].center.x, -1.5f * 40 + 240, 1e-3);
}

TEST_F(UiTest, DrawOrderIsSortOrderThenHierarchy) {
    host::Engine::RegisterScene("UiOrder", [](host::Scene& s) {
        // Each label shows its object's name, so the order of the drawn texts can be read as an
        // order of objects.
        auto label = [](SceneObject& o, int sort) {
            auto& l = o.AddComponent<Label>();
            l.SetText(o.Name());
            l.sortOrder = sort;
        };
        auto& a = s.CreateObject("A");
        label(a, 0);
        label(s.CreateObject("C"), 5);
        label(a.CreateChild("A1"), 0);  // created after C, still drawn right after its parent
        label(s.CreateObject("D"), 0);
        label(a, 0);  // a second label on A follows the first
    });
    ASSERT_TRUE(engine.LoadSceneNow("UiOrder"));
    auto& p = engine.PersistentScene().CreateObject("P");
    p.AddComponent<Label>().SetText("P");
    auto& q = engine.PersistentScene().CreateObject("Q");
    auto& ql = q.AddComponent<Label>();
    ql.SetText("Q");
    ql.sortOrder = -1;

    std::vector<std::string> order;
    for (const auto& t : Commands<DrawText>()) order.push_back(t.text);
    // Q comes first with -1 and C last with 5. Among the zeros, an object's own labels come before
    // its children, children before the next sibling, and the loaded scene before the persistent
    // one.
    EXPECT_EQ(order, (std::vector<std::string>{"Q", "A", "A", "A1", "D", "P", "C"}));
    std::vector<std::string> widgets;
    for (auto* w : ui.WidgetsInDrawOrder()) widgets.push_back(w->Object().Name());
    EXPECT_EQ(widgets, (std::vector<std::string>{"Q", "A", "A", "A1", "D", "P", "C"}));
}

TEST_F(UiTest, ImageFillAndColourReachTheDrawRect) {
    struct Case {
        float fill;
        float drawn;
    };
    auto& img = MakeImage("Bar", {240, 20, 0}, {400, 20}, false);
    img.fillOrigin = host::FillOrigin::Left;
    img.color = {0, 1, 0, 0.5f};
    img.outlineColor = {0, 0, 0, 1};
    img.outlineWidth = 2;
    // The fill is held to 0 to 1 on its way to the rect. NaN needs care of its own, since its
    // comparisons are false and a plain clamp would pass it on. The rect keeps its full size, with
    // the fill carried separately.
    for (const Case c :
         {Case{0.25f, 0.25f}, Case{0, 0}, Case{1, 1}, Case{1.5f, 1}, Case{-1, 0}, Case{NAN, 0}}) {
        SCOPED_TRACE(c.fill);
        img.fillAmount = c.fill;
        const auto r = Commands<DrawRect>().at(0);
        EXPECT_FLOAT_EQ(r.fill, c.drawn);
        EXPECT_EQ(r.fillOrigin, host::FillOrigin::Left);
        EXPECT_EQ(r.color, img.color);
        EXPECT_EQ(r.outline, img.outlineColor);
        EXPECT_FLOAT_EQ(r.outlineWidth, 2);
        EXPECT_EQ(r.center, (Vec2{240, 20}));
        EXPECT_EQ(r.size, (Vec2{400, 20}));
    }
}

TEST_F(UiTest, LineRendererPointsGoThroughTheCameraOrTheObject) {
    engine.cameraCenter = {1, 0};
    auto& world = Obj("Trace", {5, 5, 0}).AddComponent<host::LineRenderer>();
    world.SetPositions({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    world.width = 0.1f;
    world.color = {1, 0, 0, 1};
    auto& local = Obj("Local", {100, 100, 0}).AddComponent<host::LineRenderer>();
    // Such points are screen units relative to the object: {10, 0} turned by 90 degrees is {0,
    // 10}, added to {100, 100} gives {100, 110}. Camera and scale per metre play no part, so the
    // width stays 3.
    local.useWorldSpace = false;
    local.Object().SetRotation(90);
    local.SetPositions({{0, 0, 0}, {10, 0, 0}});
    local.width = 3;
    Obj("Single", {0, 0, 0}).AddComponent<host::LineRenderer>().SetPositions({{0, 0, 0}});

    const auto lines = Commands<DrawPolyline>();
    ASSERT_EQ(lines.size(), 2u) << "a single point draws nothing";
    ASSERT_EQ(lines[0].points.size(), 3u);
    // World points ignore the object's own position of {5, 5}. At 48 units per metre, x 0 seen
    // from a camera at 1 is 240 - 48 = 192, and the width 0.1 becomes 4.8.
    EXPECT_EQ(lines[0].points[0], (Vec2{240 - 48, 427}));
    EXPECT_EQ(lines[0].points[1], (Vec2{240, 427 + 48}));
    EXPECT_EQ(lines[0].points[2], (Vec2{240 + 48, 427}));
    EXPECT_FLOAT_EQ(lines[0].width, 0.1f * 48);
    EXPECT_EQ(lines[0].color, world.color);
    EXPECT_NEAR(lines[1].points[1].x, 100, 1e-4);
    EXPECT_NEAR(lines[1].points[1].y, 110, 1e-4);
    EXPECT_FLOAT_EQ(lines[1].width, 3);

    EXPECT_EQ(world.PositionCount(), 3);
    EXPECT_EQ(world.GetPosition(1), (Vec3{1, 1, 0}));
    // Index 3 is one past the end. Reading outside the list gives a zero vector, and a negative
    // count below empties the list.
    EXPECT_EQ(world.GetPosition(3), Vec3{});
    EXPECT_EQ(world.GetPosition(-1), Vec3{});
    world.SetPosition(7, {9, 9, 9});  // out of range: no change
    world.SetPositionCount(-2);
    EXPECT_EQ(world.PositionCount(), 0);
}

TEST_F(UiTest, FindWidgetGivesTheButtonThatAPressAtItsCentreReaches) {
    int clicks = 0;
    auto& pad = Obj("Pad", {0, 0, 0});
    auto& key = pad.CreateChild("Key 7");
    key.SetPosition({120, 300, 0});
    auto& face = key.AddComponent<Image>();
    face.size = {80, 80};
    face.raycastTarget = true;
    auto& b = key.AddComponent<Button>();
    b.size = {80, 80};
    b.onClick = [&] { ++clicks; };

    host::Widget* w = ui.FindWidget("Pad/Key 7");
    // The object carries an image as well, added first, yet the button is the one returned. This
    // is an ASSERT because w is dereferenced next.
    ASSERT_EQ(w, &b);
    Click(w->ScreenCenter());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.FindWidget("Pad/Nothing"), nullptr);
    EXPECT_EQ(ui.FindWidget("Pad"), nullptr) << "an object without widgets";
}

TEST_F(UiTest, ClickCallbackFailureIsLoggedAndLaterEventsStillArrive) {
    int clicks = 0;
    auto& bad = MakeButton("Bad", {100, 100, 0}, clicks);
    // This replaces the counting callback, so clicks counts the good button alone. Both clicks are
    // sent in one frame, which shows that the exception does not cut off the rest of that frame's
    // events.
    bad.onClick = [] { throw std::runtime_error("boom"); };
    MakeButton("Good", {300, 100, 0}, clicks);
    Events({InputEvent::PointerDown({100, 100}), InputEvent::PointerUp({100, 100}),
            InputEvent::PointerDown({300, 100}), InputEvent::PointerUp({300, 100})});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.Contains("Bad onClick: boom"));
}

}  // namespace
