#pragma once
// What the screenshot tests share: where a picture is written (under the build folder, for a person
// to look at), the pixel a colour is drawn as, and counts of pixels and colours in a rectangle of
// the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/DrawList.hpp"
#include "host/Math.hpp"
#include "platform/sdl/Screenshot.hpp"

namespace screenshot_test {

using platform::Rgba;
using platform::RgbaImage;

/// <build>/screenshots/<folder>/<name>.png.
inline std::string ShotPath(const std::string& folder, const std::string& name) {
    const char* dir = std::getenv("FC_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/screenshots/" + folder + "/" + name + ".png";
}

/// The opaque pixel the renderer draws `c` as.
inline Rgba Pixel(host::Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

/// Calls `f` with each pixel inside a canvas rectangle until it returns false.
template <typename F>
void ForEachPixel(const RgbaImage& img, host::Rect r, F&& f) {
    const auto m = img.Mapping();
    const host::Vec2 a = m.ToPixels({r.center.x - r.size.x / 2, r.center.y + r.size.y / 2});
    const host::Vec2 b = m.ToPixels({r.center.x + r.size.x / 2, r.center.y - r.size.y / 2});
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
            if (!f(img.At(x, y))) return;
}

/// Pixels of exactly this colour inside a canvas rectangle.
inline int Count(const RgbaImage& img, host::Rect r, Rgba color) {
    int n = 0;
    ForEachPixel(img, r, [&](Rgba p) {
        if (p == color) ++n;
        return true;
    });
    return n;
}

/// The rectangle's area in the image's pixels.
inline int Area(const RgbaImage& img, host::Rect r) {
    const float s = img.Mapping().scale;
    return static_cast<int>(r.size.x * s * r.size.y * s);
}

/// Distinct colours in a canvas rectangle, capped at 16: text on a plain face gives many
/// (anti-aliased ink), an empty face one or two.
inline int Colours(const RgbaImage& img, host::Rect r) {
    std::vector<Rgba> seen;
    ForEachPixel(img, r, [&](Rgba p) {
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        return seen.size() < 16;
    });
    return static_cast<int>(seen.size());
}

/// Pictures at the reference size (480 x 854) and at a small one, written under
/// screenshots/<folder>/ (the small one's name ends in "_<width>x<height>").
class TwoSizes {
  public:
    TwoSizes(std::string folder, int smallWidth, int smallHeight)
        : folder_(std::move(folder)),
          large_(platform::SoftwareCanvas::Create(480, 854)),
          small_(platform::SoftwareCanvas::Create(smallWidth, smallHeight)),
          smallSuffix_("_" + std::to_string(smallWidth) + "x" + std::to_string(smallHeight)) {}

    bool Ready() const { return large_ && small_; }
    platform::SoftwareCanvas& Large() { return *large_; }

    /// Renders `list` at both sizes, saves both as `name`, returns the large one.
    RgbaImage Shot(const host::DrawList& list, const std::string& name) {
        RgbaImage img = large_->Render(list);
        EXPECT_TRUE(platform::SavePng(img, ShotPath(folder_, name)));
        EXPECT_TRUE(platform::SavePng(small_->Render(list), ShotPath(folder_, name + smallSuffix_)));
        return img;
    }

  private:
    std::string folder_;
    std::unique_ptr<platform::SoftwareCanvas> large_, small_;
    std::string smallSuffix_;
};

}  // namespace screenshot_test
