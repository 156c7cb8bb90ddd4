/*
 * Fits the canvas into a pixel surface: For fixes one scale and the bar offsets, and the two point
 * conversions apply them in opposite directions.
 */
#include "platform/sdl/CanvasMapping.hpp"

#include <algorithm>

namespace platform {

namespace {
float HeldCanvasHeight(float h) {
    if (!(h >= host::kCanvasHeight)) return host::kCanvasHeight;  // NaN too
    return std::min(h, host::kMaxCanvasHeight);
}
}  // namespace

CanvasMapping CanvasMapping::For(int w, int h, float canvasHeight) {
    CanvasMapping m;
    m.pixelWidth = std::max(w, 0);
    m.pixelHeight = std::max(h, 0);
    m.canvasHeight = HeldCanvasHeight(canvasHeight);
    // The tighter axis sets the scale: 960 x 1920 with a height of 854 gives min(2, 2.25) = 2,
    // leaving 106-pixel bars above and below.
    m.scale = std::min(m.pixelWidth / host::kCanvasWidth, m.pixelHeight / m.canvasHeight);
    m.offsetX = (m.pixelWidth - host::kCanvasWidth * m.scale) / 2;
    m.offsetY = (m.pixelHeight - m.canvasHeight * m.scale) / 2;
    return m;
}

float CanvasMapping::FillingCanvasHeight(int w, int h) {
    if (w <= 0 || h <= 0) return host::kCanvasHeight;
    // A 1000 x 2000 surface gives 480 * 2000 / 1000 = 960 before the limits apply.
    return HeldCanvasHeight(host::kCanvasWidth * static_cast<float>(h) / static_cast<float>(w));
}

host::Vec2 CanvasMapping::ToPixels(host::Vec2 c) const {
    return {offsetX + c.x * scale, offsetY + (canvasHeight - c.y) * scale};
}

host::Vec2 CanvasMapping::ToCanvas(host::Vec2 p) const {
    // Without this, a scale of 0 would reach the divisions below.
    if (scale <= 0) return {host::kCanvasWidth / 2, canvasHeight / 2};
    return {(p.x - offsetX) / scale, canvasHeight - (p.y - offsetY) / scale};
}

float CanvasMapping::CanvasPixelWidth() const {
    return host::kCanvasWidth * scale;
}
float CanvasMapping::CanvasPixelHeight() const {
    return canvasHeight * scale;
}

}  // namespace platform
