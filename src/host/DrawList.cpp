/*
 * Answers three questions about draw commands without rendering them. MayBeSeen tries a cheap
 * point test, then a bounding box, to tell whether a command can touch the canvas. LooksTheSame
 * compares two lists command by command within small tolerances. EdgeColor blends the rectangles
 * that cover the canvas over the clear colour. Nothing here changes a list or keeps state between
 * calls.
 */
#include "host/DrawList.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace host {
namespace {

struct Bounds {
    float minX, minY, maxX, maxY;
};

/// Bounds of a box of these half extents turned about its centre.
Bounds Turned(Vec2 center, Vec2 half, float degrees) {
    // Sizes may be negative, so the extents are made positive first.
    float hx = std::fabs(half.x), hy = std::fabs(half.y);
    if (degrees != 0.0f) {
        const float a = degrees * kDegToRad;
        const float c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        // The upright box around the turned one: half extents (50, 10) at 90 degrees become (10,
        // 50).
        const float x = c * hx + s * hy, y = s * hx + c * hy;
        hx = x;
        hy = y;
    }
    return {center.x - hx, center.y - hy, center.x + hx, center.y + hy};
}

Bounds Of(const DrawRect& r) {
    // The full outline width is added on each side, so the box is large enough wherever the
    // outline lies across the edge.
    const float grow = std::fabs(r.outlineWidth);
    return Turned(r.center, {std::fabs(r.size.x) / 2 + grow, std::fabs(r.size.y) / 2 + grow}, r.rotation);
}

Bounds Of(const DrawText& t) {
    // The renderers lay a text out around its centre within its box, but a long line runs past the
    // box: count every glyph as a full em wide and every line as 1.5 em high.
    std::size_t lines = 1, longest = 0, run = 0;
    for (char ch : t.text) {
        if (ch == '\n') {
            ++lines;
            run = 0;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {  // one per UTF-8 character
            // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte
            // letter counts once.
            longest = std::max(longest, ++run);
        }
    }
    const float em = std::fabs(t.size);
    // The whole line length serves as the half width, twice what centred text needs, so a line
    // that starts at one side of the box and runs past the other still fits. Five characters of
    // size 32 give 160.
    const float halfW = std::max(std::fabs(t.box.x) / 2, static_cast<float>(longest) * em);
    const float halfH = std::max(std::fabs(t.box.y) / 2, static_cast<float>(lines) * em * 1.5f);
    return Turned(t.center, {halfW, halfH}, t.rotation);
}

Bounds Of(const DrawPolyline& l) {
    // An inverted box whose maximum of -1 lies left of the canvas, so MayBeSeen drops a line
    // without points.
    if (l.points.empty()) return {0, 0, -1, -1};
    Bounds b{l.points[0].x, l.points[0].y, l.points[0].x, l.points[0].y};
    for (const Vec2& p : l.points) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    const float half = std::fabs(l.width) / 2;
    return {b.minX - half, b.minY - half, b.maxX + half, b.maxY + half};
}

}  // namespace

bool MayBeSeen(const DrawCommand& command, Vec2 canvas) {
    // Most commands sit on the canvas: a centre (or first point) inside needs no bounds at all.
    const Vec2 anchor = std::visit(
        [](const auto& c) -> Vec2 {
            using T = std::decay_t<decltype(c)>;
            // The empty case returns a point off the canvas, so it falls through to the bounds
            // test.
            if constexpr (std::is_same_v<T, DrawPolyline>)
                return c.points.empty() ? Vec2{-1, -1} : c.points.front();
            else
                return c.center;
        },
        command);
    if (anchor.x >= 0.0f && anchor.y >= 0.0f && anchor.x <= canvas.x && anchor.y <= canvas.y) return true;
    const Bounds b = std::visit([](const auto& c) { return Of(c); }, command);
    // Written so that a NaN anywhere keeps the command.
    return !(b.maxX < 0.0f || b.maxY < 0.0f || b.minX > canvas.x || b.minY > canvas.y);
}

namespace {
constexpr float kHair = 1.0f / 32;        // canvas units
constexpr float kTurnHair = 0.01f;        // degrees
constexpr float kFillHair = 1.0f / 1000;  // of the whole

// Written so that NaN on either side never matches a number (as == would not).
bool Near(float a, float b, float hair) { return a == b || std::fabs(a - b) <= hair; }
// The a == b in the float form also matches equal infinities, whose difference would be NaN.
bool Near(Vec2 a, Vec2 b, float hair) { return Near(a.x, b.x, hair) && Near(a.y, b.y, hair); }

bool Alike(const DrawRect& a, const DrawRect& b) {
    return Near(a.center, b.center, kHair) && Near(a.size, b.size, kHair) && Near(a.rotation, b.rotation, kTurnHair) &&
           a.color == b.color && Near(a.cornerRadius, b.cornerRadius, kHair) && Near(a.fill, b.fill, kFillHair) &&
           a.fillOrigin == b.fillOrigin && a.outline == b.outline && Near(a.outlineWidth, b.outlineWidth, kHair);
}
bool Alike(const DrawText& a, const DrawText& b) {
    return Near(a.center, b.center, kHair) && Near(a.box, b.box, kHair) && a.text == b.text &&
           Near(a.size, b.size, kHair) && a.color == b.color && a.align == b.align &&
           Near(a.rotation, b.rotation, kTurnHair) && a.bold == b.bold;
}
bool Alike(const DrawPolyline& a, const DrawPolyline& b) {
    // The sizes must match before the loop indexes both lists.
    if (a.points.size() != b.points.size() || !Near(a.width, b.width, kHair) || !(a.color == b.color)) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (!Near(a.points[i], b.points[i], kHair)) return false;
    return true;
}
}  // namespace

bool LooksTheSame(const DrawList& a, const DrawList& b) {
    if (!(a.clearColor == b.clearColor) || a.canvasHeight != b.canvasHeight || a.commands.size() != b.commands.size())
        return false;
    for (std::size_t i = 0; i < a.commands.size(); ++i) {
        const bool alike = std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Null when the other list has a different kind of command at this place. The
                // equal sizes checked above keep the index valid.
                const T* y = std::get_if<T>(&b.commands[i]);
                return y && Alike(x, *y);
            },
            a.commands[i]);
        if (!alike) return false;
    }
    return true;
}

namespace {
float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v < 1.0f ? v : 1.0f;
}

bool CoversCanvas(const DrawRect& r, float canvasHeight) {
    constexpr float kSlack = 0.5f;  // canvas units
    const float turns = r.rotation / 90.0f;
    // Accepts turns within about 0.009 degrees of a multiple of 90. A NaN rotation or fill fails
    // these negated tests too, so lround below gets only finite values.
    if (!(std::fabs(turns - std::round(turns)) < 1e-4f) || !(r.fill >= 1.0f) || r.cornerRadius > kSlack)
        return false;
    // A quarter turn swaps the extents.
    const bool swapped = static_cast<long>(std::lround(turns)) % 2 != 0;
    // A rectangle of 854 x 480 turned by 90 degrees is measured as 480 x 854 and covers the
    // default canvas.
    const float w = std::fabs(swapped ? r.size.y : r.size.x), h = std::fabs(swapped ? r.size.x : r.size.y);
    return r.center.x - w / 2 <= kSlack && r.center.x + w / 2 >= kCanvasWidth - kSlack &&
           r.center.y - h / 2 <= kSlack && r.center.y + h / 2 >= canvasHeight - kSlack;
}
}  // namespace

Color EdgeColor(const DrawList& list) {
    Color c{Clamp01(list.clearColor.r), Clamp01(list.clearColor.g), Clamp01(list.clearColor.b), 1.0f};
    for (const DrawCommand& command : list.commands) {
        const auto* r = std::get_if<DrawRect>(&command);
        if (!r || !CoversCanvas(*r, list.canvasHeight)) continue;
        const float a = Clamp01(r->color.a);
        // Moves each channel towards the rectangle's by its alpha: black at alpha 0.5 over a red
        // of 0.93 leaves 0.465. The order of the commands matters, as an opaque cover replaces all
        // that came before it.
        c.r += (Clamp01(r->color.r) - c.r) * a;
        c.g += (Clamp01(r->color.g) - c.g) * a;
        c.b += (Clamp01(r->color.b) - c.b) * a;
    }
    return c;
}

}  // namespace host
