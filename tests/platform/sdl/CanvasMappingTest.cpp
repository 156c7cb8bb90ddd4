// The letterbox between window pixels and the 480 x 854 canvas, in both directions.
#include <gtest/gtest.h>

#include "platform/sdl/CanvasMapping.hpp"

namespace {

using platform::CanvasMapping;

struct MappingCase {
    int width, height;
    float scale, offsetX, offsetY;
};

const MappingCase kCases[] = {
    {480, 854, 1.0f, 0.0f, 0.0f},     // the reference size
    {960, 1708, 2.0f, 0.0f, 0.0f},    // a high-DPI output
    {1000, 854, 1.0f, 260.0f, 0.0f},  // wider: bars left and right
    {480, 1000, 1.0f, 0.0f, 73.0f},   // taller: bars top and bottom
    {240, 427, 0.5f, 0.0f, 0.0f},
};

TEST(CanvasMapping, ScalesToFitAndCentres) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto m = CanvasMapping::For(c.width, c.height);
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_FLOAT_EQ(m.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(m.offsetY, c.offsetY);
        // The canvas's top-left and bottom-right corners land on the bars' inner edges.
        const host::Vec2 topLeft = m.ToPixels({0, 854});
        const host::Vec2 bottomRight = m.ToPixels({480, 0});
        EXPECT_FLOAT_EQ(topLeft.x, c.offsetX);
        EXPECT_FLOAT_EQ(topLeft.y, c.offsetY);
        EXPECT_FLOAT_EQ(bottomRight.x, static_cast<float>(c.width) - c.offsetX);
        EXPECT_FLOAT_EQ(bottomRight.y, static_cast<float>(c.height) - c.offsetY);
        // Input maps back to the same canvas point.
        const host::Vec2 p{123.5f, 700.25f};
        const host::Vec2 back = m.ToCanvas(m.ToPixels(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST(CanvasMapping, ATallSurfaceGetsATallerCanvasOfTheSameWidth) {
    struct Case {
        int width, height;
        float canvasHeight;  // FillingCanvasHeight
    };
    const Case cases[] = {
        {480, 854, 854},                          // the reference shape
        {1000, 854, 854},                         // wider: the reference height, bars beside
        {390, 844, 1038.77f},                     // a tall phone
        {480, 1000, 1000},    {480, 2000, 1200},  // taller than 1 : 2.5: held there, bars above and below
        {0, 100, 854},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const float h = CanvasMapping::FillingCanvasHeight(c.width, c.height);
        EXPECT_NEAR(h, c.canvasHeight, 0.01f);
        const auto m = CanvasMapping::For(c.width, c.height, h);
        if (c.width <= 0) continue;
        EXPECT_FLOAT_EQ(m.scale, static_cast<float>(c.width) / 480.0f < static_cast<float>(c.height) / h
                                     ? static_cast<float>(c.width) / 480.0f
                                     : static_cast<float>(c.height) / h);
        // Up to the held height the canvas fills the surface's height: its top at the top edge.
        if (h < host::kMaxCanvasHeight) {
            EXPECT_NEAR(m.ToPixels({0, h}).y, 0.0f, 0.01f);
        }
        const host::Vec2 p{100, h - 20};
        const host::Vec2 back = m.ToCanvas(m.ToPixels(p));
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // Heights outside 854 ... 1200 are held within them.
    EXPECT_FLOAT_EQ(CanvasMapping::For(480, 854, 100).canvasHeight, 854);
    EXPECT_FLOAT_EQ(CanvasMapping::For(480, 854, 5000).canvasHeight, 1200);
}

TEST(CanvasMapping, ASurfaceWithNoAreaMapsToTheCentre) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 100}, std::pair{100, 0}}) {
        const auto m = CanvasMapping::For(w, h);
        EXPECT_EQ(m.scale, 0.0f);
        const host::Vec2 c = m.ToCanvas({10, 10});
        EXPECT_EQ(c.x, 240.0f);
        EXPECT_EQ(c.y, 427.0f);
    }
}

}  // namespace
