#pragma once
// Builders for the widgets the game's scenes are made of, so each scene reads as a list of what is
// where. Screen-space lengths are canvas units (origin bottom-left, y up), laid out on the 480 x 854
// reference canvas; a taller canvas spreads each screen's top, middle and bottom groups over it
// (CanvasAnchor). World-space lengths are metres.
#include <functional>
#include <string>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

namespace scenes {

/// The game's colours, shared by every screen.
namespace palette {
// The screen's background, also the page's and the splash screen's (#edf2fa).
inline constexpr host::Color kBackdrop{0.93f, 0.95f, 0.98f, 1.0f};
inline constexpr host::Color kInk{0.16f, 0.20f, 0.33f, 1.0f};
inline constexpr host::Color kSoftInk{0.33f, 0.37f, 0.48f, 1.0f};
inline constexpr host::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr host::Color kKeyOutline{0.78f, 0.84f, 0.92f, 1.0f};
// Button and option colours, each dark enough for white text at 4.5 : 1.
inline constexpr host::Color kChosen{0.15f, 0.40f, 0.85f, 1.0f};
inline constexpr host::Color kGo{0.08f, 0.50f, 0.26f, 1.0f};
inline constexpr host::Color kQuick{0.76f, 0.33f, 0.0f, 1.0f};
inline constexpr host::Color kCalm{0.26f, 0.36f, 0.72f, 1.0f};
inline constexpr host::Color kPractise{0.42f, 0.22f, 0.66f, 1.0f};
inline constexpr host::Color kToday{0.70f, 0.16f, 0.36f, 1.0f};
// Text of good news on white: the Progress screen's fluent green, darkened to read at 4.5 : 1.
inline constexpr host::Color kFluent{0.0f, 0.45f, 0.33f, 1.0f};
inline constexpr host::Color kTrack{0.82f, 0.87f, 0.94f, 1.0f};
inline constexpr host::Color kProgress{1.00f, 0.72f, 0.20f, 1.0f};
inline constexpr host::Color kFade{0.10f, 0.13f, 0.24f, 1.0f};
// A button that cannot be pressed: a pale grey face with grey, still readable, text.
inline constexpr host::Color kDisabledFace{0.86f, 0.88f, 0.91f, 1.0f};
inline constexpr host::Color kDisabledInk{0.36f, 0.39f, 0.46f, 1.0f};
// "Try again": the flash behind a card, the cross on a dropped one, the caption above.
inline constexpr host::Color kWrong{0.75f, 0.10f, 0.10f, 1.0f};
inline constexpr host::Color kHint{0.15f, 0.40f, 0.85f, 1.0f};
}  // namespace palette

/// The least a finger needs each way, in canvas units: 44 CSS px on the narrowest phone the game is
/// laid out for (360 x 740 CSS px, where a canvas unit is 0.75 px), with a little to spare. Buttons
/// and toggles made here catch presses over at least this, however small their face is drawn.
inline constexpr float kMinTouch = 60.0f;
/// `size`, grown to kMinTouch where it is smaller.
inline host::Vec2 TouchSize(host::Vec2 size) {
    return {size.x < kMinTouch ? kMinTouch : size.x, size.y < kMinTouch ? kMinTouch : size.y};
}

struct TextStyle {
    float fontSize = 32.0f;
    host::Color color = palette::kInk;
    bool bold = false;
    host::TextAlign align = host::TextAlign::Center;
};

/// The screen's backdrop: "Backdrop" holding "Backdrop Image", filling the canvas behind everything.
void AddScreenBackdrop(host::Scene& scene);
/// A child object at `center` carrying one image.
host::Image& AddImage(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      host::Color color, float cornerRadius = 0.0f);
/// A child object at `center` carrying one label.
host::Label& AddLabel(host::SceneObject& parent, const std::string& name, host::Vec2 center, host::Vec2 size,
                      const std::string& text, const TextStyle& style);
/// A rounded button: an image tinted by the button's state, the button (catching presses over
/// TouchSize(size)), and a "Text" child label.
host::Button& AddButton(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color fill, const TextStyle& style);
/// A rounded toggle: a white face, a coloured "Checked" face shown while on, and a "Text" label that
/// turns white while on; it catches presses over TouchSize(size).
host::Toggle& AddToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                        host::Vec2 size, const std::string& text, host::Color onColor, float fontSize);

/// Keeps a screen-space object in its group on a canvas taller than the reference: the top group
/// moves up with the top edge, the middle group by half the extra height, the bottom group stays.
/// A full-canvas layer (a backdrop, a dim layer, the fade) is centred and stretched over the whole
/// canvas: its object's images take the canvas's size. The object's place as built is its place on
/// the reference canvas.
class CanvasAnchor : public host::Component {
  public:
    enum class Edge { Bottom, Middle, Top, Fill };
    Edge edge = Edge::Middle;
    void Awake() override;
    void OnDestroy() override;

  private:
    void Apply();
    void OnCanvasResized(host::Vec2) { Apply(); }
    float referenceY_ = 0;
    float appliedHeight_ = -1;
};

/// Anchors `object` (see CanvasAnchor) and returns it.
host::SceneObject& Anchor(host::SceneObject& object, CanvasAnchor::Edge edge);
/// Anchors every child of `parent` that exists now.
void AnchorChildren(host::SceneObject& parent, CanvasAnchor::Edge edge);

/// Keeps a button's caption readable on its face, grey while the button cannot be pressed. The
/// colour is taken in every frame that runs and again as the picture is made, so it follows the
/// button without a frame of its own when the loop rests.
class ButtonCaptionColor : public host::UiElement {
  public:
    host::Ref<host::Button> button;
    host::Ref<host::Label> caption;
    host::Color enabledColor = palette::kWhite;
    host::Color disabledColor = palette::kDisabledInk;
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    double UpdateDue() const override { return kOnChange; }

  protected:
    void Emit(host::DrawList&) const override {}
    void BeforeDraw() override { Apply(); }

  private:
    void Apply();
};

/// The "Text" label of a button or toggle made by AddButton or AddToggle.
host::Label& CaptionOf(host::Selectable& selectable);
/// Shows the text of `key` (data/lang) on `label` in the game's language from now on; returns it.
host::Label& Localized(host::Label& label, const char* key);
/// Runs `apply` when the object awakes and again in the frame after every change of the game's
/// language, for texts a component keeps (a hint it shows later, a screen reader's name).
void FollowLanguage(host::SceneObject& object, std::function<void()> apply);
/// Draws everything under `object` (itself included) at `order`.
void SetSortOrder(host::SceneObject& object, int order);

/// Shrinks the font of the label on its object while the label's text (a number, a player's name) is
/// wider than its box, never below `minimumSize`; the size the scene gave it is the largest. It fits
/// just before every picture, so a text set in the frame it is first drawn is already fitted.
class ShrinkToFit : public host::UiElement {
  public:
    float minimumSize = 20.0f;

  protected:
    void Emit(host::DrawList&) const override {}
    void BeforeDraw() override;

  private:
    host::Ref<host::Label> label_;
    float designSize_ = 0;
    std::string fitted_;
    bool fittedOnce_ = false;
};
/// Adds ShrinkToFit to the label's object; returns the label.
host::Label& ShrinkingToFit(host::Label& label, float minimumSize = 20.0f);

/// A toggle that shows the player's sound switch (GameSound), with "on" and "off" captions, and hands
/// each change to `setSoundOn` (the screen's way of storing the player's choice).
host::Toggle& AddSoundToggle(host::SceneObject& parent, const std::string& name, host::Vec2 center,
                             host::Vec2 size, float fontSize, std::function<void(bool)> setSoundOn);

/// Adds the game's audio manager ("Audio Manager", kept across loads, its items made from "Audio
/// Item") with the game's sounds defined. A copy in a later scene removes itself.
void AddAudioManager(host::Scene& scene);

/// Keeps a toggle's caption readable on both of its faces (taken as ButtonCaptionColor takes it).
class ToggleCaptionColor : public host::UiElement {
  public:
    host::Ref<host::Toggle> toggle;
    host::Ref<host::Label> caption;
    host::Color onColor = palette::kWhite;
    host::Color offColor = palette::kInk;
    void Start() override { Apply(); }
    void Update() override { Apply(); }
    double UpdateDue() const override { return kOnChange; }

  protected:
    void Emit(host::DrawList&) const override {}
    void BeforeDraw() override { Apply(); }

  private:
    void Apply();
};

}  // namespace scenes
