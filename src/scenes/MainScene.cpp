// "Main", the game screen: progress bar and top buttons, the card on its shelf, the pad's display and
// a phone-style number pad, the deck controller, and a copy of the fading loader (which removes itself
// when the first scene's loader is alive).
#include <string>

#include "game_screen/FillMeterBehavior.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/ReadAloudBehavior.hpp"
#include "host/Physics2D.hpp"
#include "menus/NumberPadBehavior.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/MainLayout.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

using namespace main_layout;

namespace {
// The image sits on the root object itself, so the position is the canvas centre and not an offset
// within a parent.
void AddBackdrop(host::Scene& scene) {
    host::SceneObject& o = scene.CreateObject("Backdrop");
    auto& image = o.AddComponent<host::Image>();
    o.SetLocalPosition({host::kCanvasWidth / 2, host::kCanvasHeight / 2, 0});
    image.size = {host::kCanvasWidth, host::kCanvasHeight};
    image.color = palette::kBackdrop;
    // A strongly negative order keeps the backdrop behind the widgets, whatever order they are
    // created in.
    image.sortOrder = -100;
}

// Fixes the pad's font size and bold face and leaves the rest to AddButton, which also outlines
// keys with a white fill. The button comes back without a handler, so each call assigns onClick to
// the result.
host::Button& Key(host::SceneObject& pad, const std::string& name, host::Vec2 at, host::Vec2 size,
                  const std::string& text, host::Color fill, host::Color ink) {
    return AddButton(pad, name, at, size, text, fill, {kKeyFont, ink, true});
}
}  // namespace

// Some steps depend on earlier ones: the pad behaviour must exist before the key handlers that
// capture it, the meter before the deck controller that receives it, and the controller before
// ReadAloudBehavior.
void BuildMain(host::Scene& scene) {
    AddBackdrop(scene);

    // Progress bar across the top.
    host::SceneObject& progress = scene.CreateObject("Progress");
    AddImage(progress, "Progress Track", kProgressCenter, kProgressSize, palette::kTrack,
             kProgressSize.y / 2);
    // Same centre, size and corner radius as the track, so a full bar covers it exactly.
    host::Image& fill = AddImage(progress, "Progress Fill", kProgressCenter, kProgressSize,
                                 palette::kProgress, kProgressSize.y / 2);
    fill.fillOrigin = host::FillOrigin::Left;
    fill.fillAmount = 0.0f;
    auto& meter = progress.AddComponent<FillMeterBehavior>();
    meter.SetFillBar(fill);

    // The shelf the card rests on: a static floor collider with a thin line drawn under the card.
    host::SceneObject& floor = scene.CreateObject("Floor");
    // The collider is 1 metre high, so its centre goes half a metre below the wanted top:
    // ToWorldY(424) is (424 - 427) / 48 = -0.0625, which puts the centre at -0.5625 and the top
    // face at -0.0625.
    floor.SetLocalPosition({0.0f, ToWorldY(kFloorTopCanvasY) - 0.5f, 0.0f});
    floor.AddComponent<host::BoxCollider2D>().size = {kCardWidth * 1.5f, 1.0f};
    host::SceneObject& shelf = scene.CreateObject("Shelf");
    AddImage(shelf, "Shelf Line", kShelfCenter, kShelfSize, palette::kTrack, kShelfSize.y / 2);

    // The pad.
    host::SceneObject& pad = scene.CreateObject("Number Pad");
    auto& padBehavior = pad.AddComponent<NumberPadBehavior>();
    // Each handler copies this ref and tests it before calling, so a press does nothing once the
    // ref is empty.
    host::Ref<NumberPadBehavior> p = padBehavior;
    AddImage(pad, "Pad Display", kDisplayCenter, kDisplaySize, palette::kWhite, 16).outlineColor =
        palette::kKeyOutline;
    // The box is 32 units narrower than the display and shifted 8 to the left. Its right edge is
    // at 190 + 158 = 348, 24 units inside the display's edge at 372, while the left margin is 8.
    host::Label& value = AddLabel(pad, "Pad Value", {kDisplayCenter.x - 8, kDisplayCenter.y},
                                  {kDisplaySize.x - 32, kDisplaySize.y}, "0",
                                  {40, palette::kInk, true, host::TextAlign::Right});
    padBehavior.SetNumberPadText(value);
    Key(pad, "Key Clear", kClearCenter, kClearSize, "C", palette::kQuick, palette::kWhite).onClick = [p] {
        if (p) p->OnClear();
    };

    const int digits[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int d = digits[row][col];
            // The handler copies d because the loop's variable is gone when a key is pressed. Row
            // 0 is the highest: row 1, column 2 gives key 6 at (388, 254).
            Key(pad, "Key " + std::to_string(d), {kKeyColumnX[col], kKeyRowY[row]}, kKeySize,
                std::to_string(d), palette::kWhite, palette::kInk)
                .onClick = [p, d] {
                if (p) p->NumpadNumKeyPress(d);
            };
        }
    Key(pad, "Key Minus", {kKeyColumnX[0], kKeyRowY[3]}, kKeySize, "+/-", palette::kTrack, palette::kInk)
        .onClick = [p] {
        if (p) p->NumpadMinusKeyPress();
    };
    Key(pad, "Key 0", {kKeyColumnX[1], kKeyRowY[3]}, kKeySize, "0", palette::kWhite, palette::kInk).onClick =
        [p] {
            if (p) p->NumpadNumKeyPress(0);
        };
    Key(pad, "Key Delete", {kKeyColumnX[2], kKeyRowY[3]}, kKeySize, "Del", palette::kTrack, palette::kInk)
        .onClick = [p] {
        if (p) p->NumpadDelKeyPress();
    };
    Key(pad, "Key Submit", kSubmitCenter, kSubmitSize, "OK", palette::kGo, palette::kWhite).onClick = [p] {
        if (p) p->NumpadSubmitKeyPress();
    };

    // Top bar: back to the menu, and the debug switch between the two display sizes.
    host::SceneObject& bar = scene.CreateObject("Top Bar");
    AddButton(bar, "Quit", kQuitCenter, kQuitSize, "Quit", palette::kCalm, {26, palette::kWhite, true})
        .onClick = [p] {
        if (p) p->QuitKeyPress();
    };
    host::Toggle& resize =
        AddToggle(bar, "Resize Toggle", kResizeCenter, kResizeSize, "Small", palette::kChosen, 24);
    host::Ref<host::Toggle> resizeRef = resize;
    // The new state is ignored here; the pad behaviour receives the toggle itself and can read the
    // state from it.
    resize.onValueChanged = [p, resizeRef](bool) {
        if (p) p->DebugResizeToggle(resizeRef.Get());
    };

    // The deck controller.
    host::SceneObject& deck = scene.CreateObject("Deck");
    auto& controller = deck.AddComponent<FlashCardDeckBehavior>();
    controller.fcGraphicPrefab = FlashCardViewTemplate();
    controller.gameOverPrefab = GameOverPanelTemplate();
    controller.SetFillMeter(meter);
    deck.AddComponent<ReadAloudBehavior>().SetDeck(controller);

    AddFadeLoader(scene);
}

}  // namespace scenes
