// "Main", the game screen: progress bar and top buttons, the card on its shelf, the pad's display and
// a phone-style number pad on a panel the cards fall behind, the deck controller, and copies of the
// audio manager and the fading loader (each removes itself when the first scene's one is alive).
#include <string>

#include "game_screen/FillMeterBehavior.hpp"
#include "game_screen/FirstOpenPicture.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_screen/GameCaptions.hpp"
#include "game_screen/GameOverPanel.hpp"
#include "game_screen/MainLayout.hpp"
#include "game_screen/MainScene.hpp"
#include "game_screen/ReadAloudBehavior.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Engine.hpp"
#include "host/Physics2D.hpp"
#include "language/Texts.hpp"
#include "menus/NumberPadBehavior.hpp"
#include "menus/PlayerSettings.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

using namespace main_layout;

namespace {
using Edge = CanvasAnchor::Edge;

void AddBackdrop(host::Scene& scene) {
    host::SceneObject& o = scene.CreateObject("Backdrop");
    auto& image = o.AddComponent<host::Image>();
    o.SetLocalPosition({host::kCanvasWidth / 2, host::kCanvasHeight / 2, 0});
    image.size = {host::kCanvasWidth, host::kCanvasHeight};
    image.color = palette::kBackdrop;
    image.sortOrder = -100;
    Anchor(o, Edge::Fill);
}

host::Button& Key(host::SceneObject& pad, const std::string& name, host::Vec2 at, host::Vec2 size,
                  const std::string& text, host::Color fill, host::Color ink) {
    return AddButton(pad, name, at, size, text, fill, {kKeyFont, ink, true});
}

/// The debug size switch is for a window the player can resize; where there is none (a phone's
/// browser) it is put away when the screen starts.
class HideWithoutResizableWindow : public host::Component {
  public:
    void Awake() override {
        if (!host::Application::CanResizeWindow()) Object().SetActive(false);
    }
};
}  // namespace

void BuildMain(host::Scene& scene) {
    AddAudioManager(scene);
    AddBackdrop(scene);

    // Progress bar across the top.
    host::SceneObject& progress = scene.CreateObject("Progress");
    Anchor(AddImage(progress, "Progress Track", kProgressCenter, kProgressSize, palette::kTrack,
                    kProgressSize.y / 2)
               .Object(),
           Edge::Top);
    host::Image& fill = AddImage(progress, "Progress Fill", kProgressCenter, kProgressSize,
                                 palette::kProgress, kProgressSize.y / 2);
    fill.fillOrigin = host::FillOrigin::Left;
    fill.fillAmount = 0.0f;
    Anchor(fill.Object(), Edge::Top);
    auto& meter = progress.AddComponent<FillMeterBehavior>();
    meter.SetFillBar(fill);

    // The shelf the card rests on: a static floor collider with a thin line drawn under the card.
    host::SceneObject& floor = scene.CreateObject("Floor");
    floor.SetLocalPosition({0.0f, ToWorldY(kFloorTopCanvasY) - 0.5f, 0.0f});
    floor.AddComponent<host::BoxCollider2D>().size = {kCardWidth * 1.5f, 1.0f};
    host::SceneObject& shelf = scene.CreateObject("Shelf");
    Anchor(
        AddImage(shelf, "Shelf Line", kShelfCenter, kShelfSize, palette::kTrack, kShelfSize.y / 2).Object(),
        Edge::Middle);

    // The pad, on its panel.
    host::SceneObject& pad = scene.CreateObject("Number Pad");
    auto& padBehavior = pad.AddComponent<NumberPadBehavior>();
    host::Ref<NumberPadBehavior> p = padBehavior;
    AddImage(pad, "Pad Panel", {host::kCanvasWidth / 2, kPadPanelTop / 2}, {host::kCanvasWidth, kPadPanelTop},
             palette::kBackdrop);
    AddImage(pad, "Pad Display", kDisplayCenter, kDisplaySize, palette::kWhite, 16).outlineColor =
        palette::kKeyOutline;
    host::Label& value = AddLabel(pad, "Pad Value", {kDisplayCenter.x - 8, kDisplayCenter.y},
                                  {kDisplaySize.x - 32, kDisplaySize.y}, "0",
                                  {40, palette::kInk, true, host::TextAlign::Right});
    padBehavior.SetNumberPadText(value);
    // Each on-screen key taps as it is pressed; OK is answered by the right or wrong sound instead.
    host::Button& clear = Key(pad, "Key Clear", kClearCenter, kClearSize, language::Text(captions::kClear),
                              palette::kQuick, palette::kWhite);
    clear.accessibleName = language::Text(captions::kClearKeyName);
    clear.onClick = [p] {
        GameSound::KeyTap();
        if (p) p->OnClear();
    };

    const int digits[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int d = digits[row][col];
            Key(pad, "Key " + std::to_string(d), {kKeyColumnX[col], kKeyRowY[row]}, kKeySize,
                std::to_string(d), palette::kWhite, palette::kInk)
                .onClick = [p, d] {
                GameSound::KeyTap();
                if (p) p->NumpadNumKeyPress(d);
            };
        }
    host::Button& sign = Key(pad, "Key Minus", {kKeyColumnX[0], kKeyRowY[3]}, kKeySize,
                             language::Text(captions::kSign), palette::kTrack, palette::kInk);
    sign.accessibleName = language::Text(captions::kSignKeyName);
    sign.onClick = [p] {
        GameSound::KeyTap();
        if (p) p->NumpadMinusKeyPress();
    };
    Key(pad, "Key 0", {kKeyColumnX[1], kKeyRowY[3]}, kKeySize, "0", palette::kWhite, palette::kInk).onClick =
        [p] {
            GameSound::KeyTap();
            if (p) p->NumpadNumKeyPress(0);
        };
    host::Button& del = Key(pad, "Key Delete", {kKeyColumnX[2], kKeyRowY[3]}, kKeySize,
                            language::Text(captions::kDelete), palette::kTrack, palette::kInk);
    del.accessibleName = language::Text(captions::kDeleteKeyName);
    del.onClick = [p] {
        GameSound::KeyTap();
        if (p) p->NumpadDelKeyPress();
    };
    host::Button& submit = Key(pad, "Key Submit", kSubmitCenter, kSubmitSize,
                               language::Text(captions::kSubmit), palette::kGo, palette::kWhite);
    submit.accessibleName = language::Text(captions::kSubmitKeyName);
    submit.onClick = [p] {
        if (p) p->NumpadSubmitKeyPress();
    };
    SetSortOrder(pad, kPadSortOrder);
    AnchorChildren(pad, Edge::Bottom);

    // Top bar: back to the menu, the sound switch, and the debug switch between two window sizes.
    host::SceneObject& bar = scene.CreateObject("Top Bar");
    AddButton(bar, "Quit", kQuitCenter, kQuitSize, language::Text(captions::kQuit), palette::kCalm,
              {kTopBarFont, palette::kWhite, true})
        .onClick = [p] {
        if (p) p->QuitKeyPress();
    };
    AddSoundToggle(bar, "Sound Toggle", kSoundCenter, kSoundSize, kTopBarFont, &PlayerSettings::SetSoundOn);
    host::Toggle& resize = AddToggle(bar, "Resize Toggle", kResizeCenter, kResizeSize,
                                     language::Text(captions::kSmall), palette::kChosen, kTopBarFont);
    host::Ref<host::Toggle> resizeRef = resize;
    resize.onValueChanged = [p, resizeRef](bool) {
        if (p) p->DebugResizeToggle(resizeRef.Get());
    };
    resize.Object().AddComponent<HideWithoutResizableWindow>();
    AnchorChildren(bar, Edge::Top);

    // The deck controller.
    host::SceneObject& deck = scene.CreateObject("Deck");
    auto& controller = deck.AddComponent<FlashCardDeckBehavior>();
    controller.fcGraphicPrefab = FlashCardViewTemplate();
    controller.gameOverPrefab = GameOverPanelTemplate();
    controller.SetFillMeter(meter);
    deck.AddComponent<FirstOpenPicture>().SetDeck(controller);
    auto& readAloud = deck.AddComponent<ReadAloudBehavior>();
    readAloud.SetDeck(controller);
    // The voice gives the answer from the miss on which the card starts showing it.
    readAloud.hintAfterWrongAnswers = FlashCardDeckBehavior::kMissesBeforeHint;

    AddFadeLoader(scene);
}

}  // namespace scenes
