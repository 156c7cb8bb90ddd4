#pragma once
// The letterbox between a window (or any pixel surface) and the canvas: 480 units wide and 854 (the
// portrait reference) or more tall. The canvas is scaled uniformly to fit, centred, with bars on the
// two sides that have room left. Drawing maps canvas units to output pixels; input maps window
// pixels back to canvas units.
#include "host/DrawList.hpp"
#include "host/Math.hpp"

namespace platform {

struct CanvasMapping {
    /// Size of the surface in pixels (y down, origin top-left).
    int pixelWidth = 0;
    int pixelHeight = 0;
    /// Height of the canvas in canvas units (its width is host::kCanvasWidth).
    float canvasHeight = host::kCanvasHeight;
    /// Pixels per canvas unit.
    float scale = 0.0f;
    /// Pixel position of the canvas's top-left corner (the width of the left bar, the height of the top bar).
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    /// The mapping of a canvas `canvasHeight` units tall (854 when left out; held within 854 ...
    /// host::kMaxCanvasHeight) onto a surface of this size. A surface with no area gives a scale of 0,
    /// which maps every pixel to the canvas centre.
    static CanvasMapping For(int pixelWidth, int pixelHeight, float canvasHeight = host::kCanvasHeight);
    /// The canvas height that fills a surface of this shape at the canvas's width: 854 for the
    /// reference shape and anything wider, taller for taller surfaces up to host::kMaxCanvasHeight.
    /// 854 for a surface with no area.
    static float FillingCanvasHeight(int pixelWidth, int pixelHeight);

    /// A canvas point (y up) to surface pixels (y down).
    host::Vec2 ToPixels(host::Vec2 canvas) const;
    /// Surface pixels (y down) to a canvas point (y up). Points in the bars lie outside the canvas.
    host::Vec2 ToCanvas(host::Vec2 pixels) const;
    /// Canvas area in pixels: width and height of the scaled canvas.
    float CanvasPixelWidth() const;
    float CanvasPixelHeight() const;
};

}  // namespace platform
