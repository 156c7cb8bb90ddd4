#include "host/DrawList.hpp"

#include <cmath>
#include <variant>

namespace host {
namespace {
float Clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v < 1.0f ? v : 1.0f;
}

bool CoversCanvas(const DrawRect& r, float canvasHeight) {
    constexpr float kSlack = 0.5f;  // canvas units
    const float turns = r.rotation / 90.0f;
    if (!(std::fabs(turns - std::round(turns)) < 1e-4f) || !(r.fill >= 1.0f) || r.cornerRadius > kSlack)
        return false;
    // A quarter turn swaps the extents.
    const bool swapped = static_cast<long>(std::lround(turns)) % 2 != 0;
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
        c.r += (Clamp01(r->color.r) - c.r) * a;
        c.g += (Clamp01(r->color.g) - c.g) * a;
        c.b += (Clamp01(r->color.b) - c.b) * a;
    }
    return c;
}

}  // namespace host
