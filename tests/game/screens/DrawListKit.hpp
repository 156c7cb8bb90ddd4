#pragma once
// Where a draw list covers the canvas, for the tests that read what is on show from the list itself:
// whether a rectangle's visible part covers a point, and whether something drawn later hides it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <variant>

#include "host/DrawList.hpp"

namespace scene_test {

/// Whether the rectangle's visible part covers the point: its rotation, rounded corners and fill taken
/// into account.
inline bool Covers(const host::DrawRect& r, host::Vec2 p) {
    const float a = -r.rotation * 3.14159265f / 180.0f;
    const host::Vec2 d = p - r.center;
    const host::Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    const float hx = std::fabs(r.size.x) / 2, hy = std::fabs(r.size.y) / 2;
    if (std::fabs(local.x) > hx || std::fabs(local.y) > hy) return false;
    const float radius = std::clamp(r.cornerRadius, 0.0f, std::min(hx, hy));
    const float cx = std::fabs(local.x) - (hx - radius), cy = std::fabs(local.y) - (hy - radius);
    if (cx > 0 && cy > 0 && cx * cx + cy * cy > radius * radius) return false;
    const float fill = std::clamp(r.fill, 0.0f, 1.0f);
    switch (r.fillOrigin) {
        case host::FillOrigin::Left:
            return local.x <= -hx + 2 * hx * fill;
        case host::FillOrigin::Right:
            return local.x >= hx - 2 * hx * fill;
        case host::FillOrigin::Bottom:
            return local.y <= -hy + 2 * hy * fill;
        case host::FillOrigin::Top:
            return local.y >= hy - 2 * hy * fill;
    }
    return true;
}

/// Whether something drawn after command `i` covers the point with half its opacity or more (a dim
/// layer, a panel, the fade).
inline bool Hidden(const host::DrawList& list, std::size_t i, host::Vec2 p) {
    for (std::size_t j = i + 1; j < list.commands.size(); ++j)
        if (const auto* r = std::get_if<host::DrawRect>(&list.commands[j]);
            r && r->color.a >= 0.5f && Covers(*r, p))
            return true;
    return false;
}

}  // namespace scene_test
