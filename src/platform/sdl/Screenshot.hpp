#pragma once
// Screenshots without a display: a draw list rendered by SDL's software renderer into memory, read
// back as RGBA pixels for tests, or written as a PNG for people to look at.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/DrawList.hpp"
#include "platform/sdl/CanvasMapping.hpp"
#include "platform/sdl/DrawListRenderer.hpp"

namespace platform {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

/// Pixels in rows from the top, four bytes each (R, G, B, A).
struct RgbaImage {
    int width = 0;
    int height = 0;
    /// Height of the canvas that was drawn (the draw list's).
    float canvasHeight = host::kCanvasHeight;
    std::vector<uint8_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
    /// The pixel at column x, row y from the top-left; transparent black outside the image.
    Rgba At(int x, int y) const;
    /// The pixel under a canvas point (origin bottom-left, y up) in this image's letterbox.
    Rgba AtCanvas(host::Vec2 canvasPoint) const;
    CanvasMapping Mapping() const { return CanvasMapping::For(width, height, canvasHeight); }
};

/// A software-rendered surface of a fixed size, reusable for many screenshots.
class SoftwareCanvas {
  public:
    /// Nullptr and one error line when the size is not 1..16384 a side, the surface cannot be made
    /// or a font is missing.
    static std::unique_ptr<SoftwareCanvas> Create(int width, int height, const FontFiles& fonts = {});
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    /// Draws the list and returns the resulting pixels.
    RgbaImage Render(const host::DrawList& list);
    DrawListRenderer& Renderer() { return *drawer_; }

  private:
    SoftwareCanvas() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> drawer_;
};

/// Renders the list at width x height pixels. An empty image (and one error line) on failure.
RgbaImage RenderToImage(const host::DrawList& list, int width, int height);
/// Writes the image as a PNG, creating the file's folder when needed. False and one error line
/// naming the file on failure.
bool SavePng(const RgbaImage& image, const std::string& path);
/// RenderToImage then SavePng.
bool RenderToPng(const host::DrawList& list, int width, int height, const std::string& path);

}  // namespace platform
