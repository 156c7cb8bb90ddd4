#pragma once
// The letterbox between a window (or any pixel surface) and the 480 x 854 reference canvas: the canvas
// is scaled uniformly to fit, centred, with bars on the two sides that have room left. Drawing maps
// canvas units to output pixels; input maps window pixels back to canvas units.
#include "host/Math.hpp"

namespace platform {

struct CanvasMapping {
    /// Size of the surface in pixels (y down, origin top-left).
    int pixelWidth = 0;
    int pixelHeight = 0;
    /// Pixels per canvas unit.
    float scale = 0.0f;
    /// Pixel position of the canvas's top-left corner (the width of the left bar, the height of the top bar).
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    /// The mapping for a surface of this size. A surface with no area gives a scale of 0, which maps
    /// every pixel to the canvas centre.
    static CanvasMapping For(int pixelWidth, int pixelHeight);

    /// A canvas point (y up) to surface pixels (y down).
    host::Vec2 ToPixels(host::Vec2 canvas) const;
    /// Surface pixels (y down) to a canvas point (y up). Points in the bars lie outside 0..480 x 0..854.
    host::Vec2 ToCanvas(host::Vec2 pixels) const;
    /// Canvas area in pixels: width and height of the scaled canvas.
    float CanvasPixelWidth() const;
    float CanvasPixelHeight() const;
};

}  // namespace platform
