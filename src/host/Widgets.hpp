#pragma once
// The host's user-interface widgets: text labels, images, buttons and toggles, laid out on the
// 480 x 854 portrait canvas (origin bottom-left, y up) or placed in the world and seen through the
// camera. The UiService (UiService.hpp) draws them and routes pointer presses to them.
#include <functional>
#include <string>

#include "host/UiService.hpp"

namespace host {

class Label;
class Image;
class Toggle;

/// Base of every widget: a rectangle centred on its object.
///
/// Screen space (`worldSpace` false): the object's world position is the centre in canvas units and
/// `size` is in canvas units. World space: the position is in metres, mapped by the camera, and every
/// length of the widget (size, font size, corner radius, outline width) is in metres. Either way the
/// widget turns with its object's rotation about the view axis and scales with its lossy scale
/// (absolute values: a mirrored object is not drawn mirrored).
class Widget : public UiElement {
  public:
    Vec2 size{160, 48};
    bool worldSpace = false;

    /// Centre and scaled size in canvas units, rotation ignored (hit tests do honour rotation).
    Rect ScreenRect() const { return {ScreenCenter(), ScreenSize()}; }
    Vec2 ScreenCenter() const;
    Vec2 ScreenSize() const;
    /// Counter-clockwise degrees on screen.
    float ScreenRotation() const;
    /// Whether this canvas point lies inside the widget's rotated rectangle. A widget with no area
    /// contains nothing.
    bool ContainsScreenPoint(Vec2 p) const;

    Widget* AsWidget() override { return this; }
    /// The widget as its kind, or nullptr (for code that looks at every widget each frame).
    virtual Label* AsLabel() { return nullptr; }
    virtual Image* AsImage() { return nullptr; }
    virtual Toggle* AsToggle() { return nullptr; }

  protected:
    /// Canvas units per unit of this widget's lengths (camera and object scale applied; the vertical
    /// scale is used for lengths that have no direction, such as a font size).
    Vec2 LengthScale() const;
};

class Label : public Widget {
  public:
    /// May contain '\n'. An empty text draws nothing.
    std::string text;
    float fontSize = 32.0f;
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;

    void SetText(std::string t) { text = std::move(t); }
    const std::string& Text() const { return text; }
    Label* AsLabel() override { return this; }

  protected:
    void Emit(DrawList& out) const override;
};

class Image : public Widget {
  public:
    Color color{1, 1, 1, 1};
    /// Visible fraction, from `fillOrigin`; drawn clamped into 0..1 (NaN draws as empty).
    float fillAmount = 1.0f;
    FillOrigin fillOrigin = FillOrigin::Left;
    /// When true the image catches the pointer: nothing beneath it gets a press, whatever its alpha.
    bool raycastTarget = false;
    float cornerRadius = 0.0f;
    /// Drawn when its alpha is above 0.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.0f;
    /// Multiplies `color` when drawn; owned by a Button or Toggle that uses this image for its state
    /// (so `color` keeps what the game set).
    Color tint{1, 1, 1, 1};

    /// The colour as drawn: `color` times `tint`.
    Color DrawnColor() const;
    Image* AsImage() override { return this; }

  protected:
    void Emit(DrawList& out) const override;
    bool CatchesPointerAt(Vec2 p) const override { return raycastTarget && ContainsScreenPoint(p); }
};

/// Common part of buttons and toggles: they catch the pointer over their rectangle (even when not
/// interactable, so a disabled button still shields what lies beneath) and tint a graphic for the
/// normal, hovered, pressed and disabled states.
class Selectable : public Widget {
  public:
    bool interactable = true;
    /// What a screen reader calls it ("Submit" for a key captioned "OK"); empty: its caption.
    std::string accessibleName;
    /// It lies over smaller selectables and acts for the one under the finger (a magnifier over a
    /// grid of cells): presses still come to it, but a screen reader is shown what it covers instead.
    bool standsForCovered = false;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9f, 0.9f, 0.9f, 1};
    Color pressedColor{0.7f, 0.7f, 0.7f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    /// The canvas point where the last press that reached it was released: during its click, where
    /// that press ended (the pointer may have moved on in the same frame, as a lifted finger does).
    Vec2 PressPosition() const { return pressPosition_; }
    /// The tint for the current state: disabled, then pressed, then hovered, else normal.
    Color StateColor() const;
    Selectable* AsSelectable() override { return this; }

  protected:
    friend class UiService;
    bool CatchesPointerAt(Vec2 p) const override { return ContainsScreenPoint(p); }
    void Emit(DrawList&) const override {}
    void BeforeDraw() override;
    /// The image that shows the state tint, if any.
    virtual Image* TintTarget() const = 0;
    /// A press released over the same selectable that got it, while interactable.
    virtual void Click() = 0;

  private:
    bool hovered_ = false;
    bool pressed_ = false;
    Vec2 pressPosition_{0, 0};
};

/// A press fires `onClick` when the pointer is released over the button that got the pointer down.
class Button : public Selectable {
  public:
    std::function<void()> onClick;
    Ref<Image> targetGraphic;

  protected:
    Image* TintTarget() const override { return targetGraphic.Get(); }
    void Click() override;
};

/// An on/off switch that a click flips.
class Toggle : public Selectable {
  public:
    /// The state; a scene may set it before the first frame (no notification then).
    bool isOn = false;
    std::function<void(bool)> onValueChanged;
    /// Shown only while on (a check mark or knob).
    Ref<Image> graphic;
    /// Takes the state tint.
    Ref<Image> background;

    bool IsOn() const { return isOn; }
    /// Changes the state and, when it changed, calls `onValueChanged` with the new one.
    void SetIsOn(bool on);
    /// Changes the state without calling `onValueChanged`.
    void SetIsOnWithoutNotify(bool on);
    Toggle* AsToggle() override { return this; }

  protected:
    Image* TintTarget() const override { return background.Get(); }
    void BeforeDraw() override;
    void Click() override { SetIsOn(!isOn); }

  private:
    void ShowGraphic() const;
};

}  // namespace host
