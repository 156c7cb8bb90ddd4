/*
 * Turns the fields of widgets into draw commands, tests points against them and passes clicks on
 * to game callbacks. Drawing and hit testing take their geometry from the same three Screen
 * functions, so a widget is hit where it is drawn. State reaches the screen through an image's
 * `tint`: BeforeDraw writes it and Emit reads it, so BeforeDraw has to run first in a frame.
 */
#include "host/Widgets.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "host/Log.hpp"

namespace host {
namespace {
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v < 1.0f ? v : 1.0f;
}

/// Runs a game callback so that its failure is logged instead of unwinding through the host.
template <class F>
void Notify(const Component& c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(c.Object().Name() + " " + what + ": " + e.what());
    } catch (...) {
        Log::Error(c.Object().Name() + " " + what + ": unknown exception");
    }
}
}  // namespace

// ---- Widget ----

Vec2 Widget::LengthScale() const {
    const Vec3 s = Object().LossyScale();
    // With 48 units per metre and an object scale of -2, a world-space length of 1 becomes 96
    // canvas units.
    const float k = worldSpace ? View().unitsPerMetre : 1.0f;
    return {std::fabs(s.x) * k, std::fabs(s.y) * k};
}

Vec2 Widget::ScreenCenter() const {
    const Vec3 p = Object().Position();
    return worldSpace ? View().ToCanvas(p) : p.XY();
}

Vec2 Widget::ScreenSize() const {
    const Vec2 k = LengthScale();
    return {std::fabs(size.x) * k.x, std::fabs(size.y) * k.y};
}

float Widget::ScreenRotation() const {
    return Object().Rotation();
}

bool Widget::ContainsScreenPoint(Vec2 p) const {
    const Vec2 half = ScreenSize() / 2;
    // Written as a negated "greater than" so that a NaN size is rejected along with a zero one.
    if (!(half.x > 0.0f && half.y > 0.0f)) return false;
    // Into the widget's own axes: undo its rotation about the centre.
    const Vec2 d = p - ScreenCenter();
    // For an unscaled 160 x 48 widget turned 90 degrees, a point 70 above the centre has d = (0,
    // 70) and becomes local (70, 0), inside the half size (80, 24).
    const float a = -ScreenRotation() * kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    const Vec2 local{d.x * c - d.y * s, d.x * s + d.y * c};
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

// ---- Label ----

void Label::Emit(DrawList& out) const {
    if (text.empty()) return;
    DrawText t;
    t.center = ScreenCenter();
    t.box = ScreenSize();
    t.text = text;
    t.size = fontSize * LengthScale().y;
    t.color = color;
    t.align = align;
    t.rotation = ScreenRotation();
    t.bold = bold;
    out.commands.emplace_back(std::move(t));
}

// ---- Image ----

Color Image::DrawnColor() const {
    return Multiply(color, tint);
}

void Image::Emit(DrawList& out) const {
    const float k = LengthScale().y;
    DrawRect r;
    r.center = ScreenCenter();
    r.size = ScreenSize();
    r.rotation = ScreenRotation();
    r.color = DrawnColor();
    r.cornerRadius = cornerRadius * k;
    r.fill = Clamp01(fillAmount);
    r.fillOrigin = fillOrigin;
    r.outline = outlineColor;
    r.outlineWidth = outlineWidth * k;
    out.commands.emplace_back(r);
}

// ---- Selectable ----

Color Selectable::StateColor() const {
    if (!interactable) return disabledColor;
    if (pressed_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

void Selectable::BeforeDraw() {
    // Replaces the whole tint, alpha included, so a tint set elsewhere on this image does not
    // last.
    if (Image* g = TintTarget()) g->tint = StateColor();
}

void Button::Click() {
    if (onClick) Notify(*this, "onClick", [&] { onClick(); });
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    ShowGraphic();
    // Runs last, so the callback already sees the new state, and an exception from it leaves the
    // toggle switched.
    if (onValueChanged) Notify(*this, "onValueChanged", [&] { onValueChanged(on); });
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() const {
    // Only the tint's alpha changes, so an image with its own alpha of 0.5 is drawn at 0.5 or 0.
    if (Image* g = graphic.Get()) g->tint.a = isOn ? 1.0f : 0.0f;
}

void Toggle::BeforeDraw() {
    // The base goes first because it overwrites the full tint: if `graphic` and `background` are
    // one image, the on/off alpha must be written last.
    Selectable::BeforeDraw();
    ShowGraphic();  // `isOn` may have been set directly
}

}  // namespace host
