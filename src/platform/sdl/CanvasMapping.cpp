#include "platform/sdl/CanvasMapping.hpp"

#include <algorithm>

#include "host/DrawList.hpp"

namespace platform {

CanvasMapping CanvasMapping::For(int w, int h) {
    CanvasMapping m;
    m.pixelWidth = std::max(w, 0);
    m.pixelHeight = std::max(h, 0);
    m.scale = std::min(m.pixelWidth / host::kCanvasWidth, m.pixelHeight / host::kCanvasHeight);
    m.offsetX = (m.pixelWidth - host::kCanvasWidth * m.scale) / 2;
    m.offsetY = (m.pixelHeight - host::kCanvasHeight * m.scale) / 2;
    return m;
}

host::Vec2 CanvasMapping::ToPixels(host::Vec2 c) const {
    return {offsetX + c.x * scale, offsetY + (host::kCanvasHeight - c.y) * scale};
}

host::Vec2 CanvasMapping::ToCanvas(host::Vec2 p) const {
    if (scale <= 0) return {host::kCanvasWidth / 2, host::kCanvasHeight / 2};
    return {(p.x - offsetX) / scale, host::kCanvasHeight - (p.y - offsetY) / scale};
}

float CanvasMapping::CanvasPixelWidth() const { return host::kCanvasWidth * scale; }
float CanvasMapping::CanvasPixelHeight() const { return host::kCanvasHeight * scale; }

}  // namespace platform
