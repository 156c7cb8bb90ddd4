// Pixels of draw lists rendered by the software renderer: shapes, fill, rotation, outline, text,
// letterbox bars, scaling, and what bad input draws (nothing) and logs.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/Log.hpp"
#include "platform/sdl/Screenshot.hpp"

#include "ScreenshotKit.hpp"

namespace {

using host::Color;
using host::DrawList;
using host::DrawRect;
using host::DrawText;
using host::Vec2;
using platform::Rgba;
using platform::RgbaImage;

const Color kBackground = Color::FromRGBA8(240, 244, 250);
const Color kRed = Color::FromRGBA8(220, 40, 40);
const Color kBlue = Color::FromRGBA8(30, 60, 200);
const Rgba kBackgroundPixel{240, 244, 250, 255};
const Rgba kRedPixel{220, 40, 40, 255};
const Rgba kBluePixel{30, 60, 200, 255};

std::string ScreenshotPath(const std::string& name) {
    return screenshot_test::ShotPath("sdl_platform", name);
}

DrawList List(std::vector<host::DrawCommand> commands) {
    DrawList l;
    l.clearColor = kBackground;
    l.commands = std::move(commands);
    return l;
}

DrawRect Rect(Vec2 center, Vec2 size, Color color) {
    DrawRect r;
    r.center = center;
    r.size = size;
    r.color = color;
    return r;
}

/// Pixels in a canvas rectangle that differ from the background.
int Painted(const RgbaImage& img, Vec2 center, Vec2 size) {
    int n = 0;
    screenshot_test::ForEachPixel(img, {center, size}, [&](Rgba p) {
        if (!(p == kBackgroundPixel)) ++n;
        return true;
    });
    return n;
}

class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }
    RgbaImage Render(const DrawList& l, const std::string& name, int w = 480, int h = 854) {
        RgbaImage img = platform::RenderToImage(l, w, h);
        EXPECT_FALSE(img.Empty());
        EXPECT_TRUE(platform::SavePng(img, ScreenshotPath(name)));
        return img;
    }
    host::LogCapture log;
};

TEST_F(Screenshot, RectIsItsColourInsideAndBackgroundOutside) {
    const auto img = Render(List({Rect({240, 427}, {200, 100}, kRed)}), "rect");
    EXPECT_EQ(img.AtCanvas({240, 427}), kRedPixel);
    EXPECT_EQ(img.AtCanvas({145, 380}), kRedPixel);  // near the bottom-left corner, inside
    EXPECT_EQ(img.AtCanvas({240, 480}), kBackgroundPixel);
    EXPECT_EQ(img.AtCanvas({130, 427}), kBackgroundPixel);
    // Edges on pixel boundaries cover their last row and column in full (pixels 140..339, 377..476).
    EXPECT_EQ(img.At(339, 427), kRedPixel);
    EXPECT_EQ(img.At(340, 427), kBackgroundPixel);
    EXPECT_EQ(img.At(240, 476), kRedPixel);
    EXPECT_EQ(img.At(240, 477), kBackgroundPixel);
}

TEST_F(Screenshot, RoundedCornersLeaveTheCornerUnpainted) {
    DrawRect r = Rect({240, 427}, {200, 200}, kBlue);
    r.cornerRadius = 40;
    const auto img = Render(List({r}), "rounded");
    EXPECT_EQ(img.AtCanvas({240, 427}), kBluePixel);
    EXPECT_EQ(img.AtCanvas({142, 525}), kBackgroundPixel);  // top-left corner of the box
    EXPECT_EQ(img.AtCanvas({338, 329}), kBackgroundPixel);  // bottom-right
    EXPECT_EQ(img.AtCanvas({142, 427}), kBluePixel);        // the straight edge's middle
    EXPECT_EQ(img.AtCanvas({240, 525}), kBluePixel);
    // The corner is an arc, not a chamfer: just inside the arc, outside its chord, is painted.
    EXPECT_EQ(img.AtCanvas({154, 513}), kBluePixel);
}

TEST_F(Screenshot, FillShowsOnlyTheFractionFromItsOrigin) {
    struct Case {
        host::FillOrigin origin;
        Vec2 filled, empty;  // points a quarter in from each side
    };
    const Case cases[] = {
        {host::FillOrigin::Left, {190, 427}, {290, 427}},
        {host::FillOrigin::Right, {290, 427}, {190, 427}},
        {host::FillOrigin::Bottom, {240, 377}, {240, 477}},
        {host::FillOrigin::Top, {240, 477}, {240, 377}},
    };
    for (const auto& c : cases) {
        DrawRect r = Rect({240, 427}, {200, 200}, kRed);
        r.cornerRadius = 30;
        r.fill = 0.5f;
        r.fillOrigin = c.origin;
        const auto img = Render(List({r}), "fill_" + std::to_string(static_cast<int>(c.origin)));
        SCOPED_TRACE(static_cast<int>(c.origin));
        EXPECT_EQ(img.AtCanvas(c.filled), kRedPixel);
        EXPECT_EQ(img.AtCanvas(c.empty), kBackgroundPixel);
    }
    // Nothing at all for an empty or NaN fill; everything for an over-full one.
    for (float fill : {0.0f, -1.0f, std::nanf("")}) {
        DrawRect r = Rect({240, 427}, {200, 200}, kRed);
        r.fill = fill;
        EXPECT_EQ(Painted(platform::RenderToImage(List({r}), 480, 854), {240, 427}, {220, 220}), 0) << fill;
    }
    DrawRect full = Rect({240, 427}, {200, 200}, kRed);
    full.fill = 3.0f;
    EXPECT_EQ(platform::RenderToImage(List({full}), 480, 854).AtCanvas({335, 427}), kRedPixel);
}

TEST_F(Screenshot, RotationTurnsTheRectAboutItsCentre) {
    DrawRect bar = Rect({240, 427}, {300, 40}, kBlue);
    bar.rotation = 90;
    DrawRect diagonal = Rect({240, 150}, {200, 20}, kRed);
    diagonal.rotation = 45;
    const auto img = Render(List({bar, diagonal}), "rotated");
    EXPECT_EQ(img.AtCanvas({240, 560}), kBluePixel);  // along the turned bar
    EXPECT_EQ(img.AtCanvas({360, 427}), kBackgroundPixel);
    EXPECT_EQ(img.AtCanvas({290, 200}), kRedPixel);  // up and to the right: counter-clockwise
    EXPECT_EQ(img.AtCanvas({290, 100}), kBackgroundPixel);
}

TEST_F(Screenshot, OutlineFramesTheFill) {
    DrawRect r = Rect({240, 427}, {200, 120}, kBackground);
    r.color = Color::FromRGBA8(255, 255, 255);
    r.cornerRadius = 20;
    r.outline = kBlue;
    r.outlineWidth = 8;
    const auto img = Render(List({r}), "outline");
    EXPECT_EQ(img.AtCanvas({240, 427}), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(img.AtCanvas({144, 427}), kBluePixel);  // 4 units in from the left edge
    EXPECT_EQ(img.AtCanvas({240, 483}), kBluePixel);
}

TEST_F(Screenshot, PolylineIsPaintedAlongItsPoints) {
    host::DrawPolyline line;
    line.points = {{50, 100}, {240, 300}, {430, 100}};
    line.width = 10;
    line.color = kRed;
    const auto img = Render(List({line}), "polyline");
    EXPECT_EQ(img.AtCanvas({145, 200}), kRedPixel);
    EXPECT_EQ(img.AtCanvas({240, 300}), kRedPixel);  // the joint
    EXPECT_EQ(img.AtCanvas({240, 200}), kBackgroundPixel);
}

TEST_F(Screenshot, TextIsDrawnInsideItsBoxAndAligned) {
    DrawText title;
    title.center = {240, 700};
    title.box = {400, 80};
    title.text = "Flash Cards";
    title.size = 48;
    title.bold = true;
    title.color = kBlue;
    DrawText left;
    left.center = {240, 400};
    left.box = {400, 100};
    left.text = "1 + 2\n= 3";
    left.size = 32;
    left.align = host::TextAlign::Left;
    const auto img = Render(List({title, left}), "text");
    EXPECT_GT(Painted(img, {240, 700}, {400, 80}), 500);
    // Left-aligned lines start at the box's left edge: the right half of the box stays empty.
    EXPECT_GT(Painted(img, {140, 400}, {200, 100}), 200);
    EXPECT_EQ(Painted(img, {390, 400}, {100, 100}), 0);
    EXPECT_EQ(Painted(img, {240, 550}, {480, 100}), 0);  // nothing between the two
}

/// The pixel box (left, top, right, bottom, inclusive) of whatever differs from the background inside
/// a canvas rectangle; right < left when nothing is painted.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
Ink InkIn(const RgbaImage& img, Vec2 center, Vec2 size) {
    const auto m = img.Mapping();
    const Vec2 a = m.ToPixels({center.x - size.x / 2, center.y + size.y / 2});
    const Vec2 b = m.ToPixels({center.x + size.x / 2, center.y - size.y / 2});
    Ink ink;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x)
            if (!(img.At(x, y) == kBackgroundPixel)) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(Screenshot, MinusReadsAsWideAndBoldAsPlus) {
    // A lone "-" (a card's operator, a sign) is as wide as "+" and its stroke as thick as "+"'s bar;
    // a hyphen inside a word keeps its own short shape.
    auto glyph = [](const char* text, Vec2 at, bool bold) {
        DrawText t;
        t.center = at;
        t.box = {200, 120};
        t.text = text;
        t.size = 90;
        t.bold = bold;
        t.color = kBlue;
        return t;
    };
    const Vec2 box{200, 120};
    for (bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        const auto img = Render(List({glyph("+", {120, 600}, bold), glyph("-", {360, 600}, bold),
                                      glyph("a-a", {120, 300}, bold), glyph("a", {360, 300}, bold)}),
                                bold ? "minus_bold" : "minus_regular");
        const Ink plus = InkIn(img, {120, 600}, box);
        const Ink minus = InkIn(img, {360, 600}, box);
        ASSERT_GT(plus.Width(), 20);
        ASSERT_GT(minus.Width(), 0);
        EXPECT_GE(minus.Width(), 0.85f * plus.Width())
            << "minus " << minus.Width() << " plus " << plus.Width();
        EXPECT_LE(minus.Width(), 1.15f * plus.Width());
        // The plus's bar, in a thin strip a fifth of the way in from its left end.
        const int stripX = plus.left + plus.Width() / 5;
        int bar = 0;
        for (int y = plus.top; y <= plus.bottom; ++y)
            if (!(img.At(stripX, y) == kBackgroundPixel)) ++bar;
        EXPECT_GE(minus.Height(), bar - 1) << "as thick as the plus's bar";
        EXPECT_LE(minus.Height(), bar + 2);
        // "a-a" is two letters and a short hyphen: narrower than two letters and a minus sign.
        const int word = InkIn(img, {120, 300}, box).Width();
        const int letter = InkIn(img, {360, 300}, box).Width();
        EXPECT_LT(word, 2 * letter + 0.85f * plus.Width()) << "the hyphen in a word stays a hyphen";
    }
}

// An "x" that stands for multiplication is drawn as the multiplication sign; an "x" in a word is a
// letter still. The texts themselves stay as they are.
TEST_F(Screenshot, TheMultiplicationXIsDrawnAsTheSign) {
    auto drawn = [](const std::string& text) {
        DrawText t;
        t.center = {240, 427};
        t.box = {400, 120};
        t.text = text;
        t.size = 80;
        t.color = kBlue;
        return platform::RenderToImage(List({t}), 480, 854).pixels;
    };
    EXPECT_EQ(drawn("7 x 8"), drawn("7 \xC3\x97 8"));
    EXPECT_EQ(drawn("x"), drawn("\xC3\x97"));
    EXPECT_EQ(drawn("3x"), drawn("3\xC3\x97"));
    EXPECT_NE(drawn("six"), drawn("si\xC3\x97")) << "a letter in a word";
    EXPECT_NE(drawn("x"), drawn("X"));
}

TEST_F(Screenshot, TextRotatesWithItsBox) {
    DrawText t;
    t.center = {240, 427};
    t.box = {400, 60};
    t.text = "ROTATED";
    t.size = 40;
    t.rotation = 90;
    t.color = kRed;
    const auto img = Render(List({t}), "text_rotated");
    EXPECT_GT(Painted(img, {240, 427}, {50, 200}), 300);  // a vertical run of glyphs
    EXPECT_EQ(Painted(img, {120, 427}, {80, 40}), 0);     // where the unturned text would start
}

TEST_F(Screenshot, ScalesAndLetterboxesToTheOutput) {
    const DrawList l = List({Rect({240, 427}, {100, 100}, kRed), Rect({10, 844}, {20, 20}, kBlue)});
    const auto big = Render(l, "scaled_960x1708", 960, 1708);
    EXPECT_EQ(big.At(480, 854), kRedPixel);
    EXPECT_EQ(big.At(5, 5), kBluePixel);            // the canvas's top-left corner at the image's
    EXPECT_EQ(big.At(370, 854), kBackgroundPixel);  // 5 units left of the red square

    // The bars take the list's edge colour: with nothing covering the whole canvas, its clear colour.
    const auto wide = Render(l, "letterbox_1000x854", 1000, 854);
    EXPECT_EQ(wide.At(5, 427), kBackgroundPixel);
    EXPECT_EQ(wide.At(995, 427), kBackgroundPixel);
    EXPECT_EQ(wide.At(500, 427), kRedPixel);
    EXPECT_EQ(wide.At(265, 5), kBluePixel);

    const auto tall = Render(l, "letterbox_480x1000", 480, 1000);
    EXPECT_EQ(tall.At(240, 5), kBackgroundPixel);
    EXPECT_EQ(tall.At(240, 995), kBackgroundPixel);
    EXPECT_EQ(tall.At(240, 500), kRedPixel);
    EXPECT_EQ(tall.At(5, 78), kBluePixel);

    // Shapes that run off the canvas stop at the bars.
    const auto clipped = platform::RenderToImage(List({Rect({0, 427}, {200, 100}, kRed)}), 1000, 854);
    EXPECT_EQ(clipped.At(250, 427), kBackgroundPixel);
    EXPECT_EQ(clipped.At(270, 427), kRedPixel);

    // A layer over the whole canvas (a backdrop, a dim layer) reaches the window's edges: the bars
    // show what the canvas's own edge shows.
    const auto dimmed =
        Render(List({Rect({240, 427}, {480, 854}, kBlue), Rect({240, 427}, {100, 100}, kRed)}),
               "letterbox_covered", 1000, 854);
    EXPECT_EQ(dimmed.At(5, 427), kBluePixel);
    EXPECT_EQ(dimmed.At(265, 427), kBluePixel);
}

TEST_F(Screenshot, ATallerCanvasFillsATallerSurface) {
    // A canvas as tall as the surface's shape asks: no bars, and the top of the canvas at the top.
    DrawList l = List({Rect({240, 1000 - 10}, {20, 20}, kBlue), Rect({240, 10}, {20, 20}, kRed)});
    l.canvasHeight = platform::CanvasMapping::FillingCanvasHeight(480, 1000);
    ASSERT_FLOAT_EQ(l.canvasHeight, 1000);
    const auto img = Render(l, "canvas_480x1000", 480, 1000);
    EXPECT_EQ(img.At(240, 5), kBluePixel);
    EXPECT_EQ(img.At(240, 995), kRedPixel);
    EXPECT_EQ(img.AtCanvas({240, 990}), kBluePixel);
}

TEST_F(Screenshot, BadCommandsDrawNothing) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    DrawText nanText;
    nanText.text = "x";
    nanText.center = {nan, 10};
    DrawText hugeText;
    hugeText.text = "x";
    hugeText.center = {240, 427};
    hugeText.size = inf;
    DrawText empty;
    empty.text = "";
    host::DrawPolyline lonePoint;
    lonePoint.points = {{240, 427}};
    host::DrawPolyline nanWidth;
    nanWidth.points = {{0, 0}, {480, 854}};
    nanWidth.width = nan;
    const auto img = platform::RenderToImage(
        List({Rect({nan, 427}, {100, 100}, kRed), Rect({240, 427}, {inf, 100}, kRed),
              Rect({240, 427}, {0, 100}, kRed), nanText, hugeText, empty, lonePoint, nanWidth}),
        480, 854);
    EXPECT_EQ(Painted(img, {240, 427}, {480, 854}), 0);
    // Enormous but finite shapes are drawn, clamped, without overflow in the rasteriser.
    for (float rotation : {0.0f, 30.0f}) {
        DrawRect r = Rect({240, 427}, {1e30f, 1e30f}, kRed);
        r.rotation = rotation;
        const auto huge = platform::RenderToImage(List({r}), 480, 854);
        EXPECT_EQ(huge.AtCanvas({240, 427}), kRedPixel) << rotation;
        EXPECT_EQ(huge.AtCanvas({5, 5}), kRedPixel) << rotation;
    }
}

TEST_F(Screenshot, PngOnDiskHasTheImageSize) {
    const std::string path = ScreenshotPath("png_roundtrip");
    std::filesystem::remove(path);
    ASSERT_TRUE(platform::RenderToPng(List({Rect({240, 427}, {100, 100}, kRed)}), 240, 427, path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 240);
    EXPECT_EQ(s->h, 427);
    SDL_FreeSurface(s);
}

TEST_F(Screenshot, FailuresGiveOneErrorLineAndNoImage) {
    EXPECT_TRUE(platform::RenderToImage(List({}), 0, 854).Empty());
    EXPECT_TRUE(platform::RenderToImage(List({}), 480, 100000).Empty());
    EXPECT_EQ(log.Texts(host::LogLevel::Error).size(), 2u);
    log.Clear();

    EXPECT_FALSE(platform::SavePng(RgbaImage{}, ScreenshotPath("never")));
    EXPECT_FALSE(platform::SavePng(platform::RenderToImage(List({}), 4, 4), "/proc/no/such/dir/x.png"));
    EXPECT_EQ(log.Texts(host::LogLevel::Error).size(), 2u);
    log.Clear();

    platform::FontFiles missing;
    missing.bold = "/nonexistent/NoSuchFont-Bold.ttf";
    EXPECT_EQ(platform::SoftwareCanvas::Create(480, 854, missing), nullptr);
    const auto errors = log.Texts(host::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/NoSuchFont-Bold.ttf"), std::string::npos) << errors[0];
}

TEST_F(Screenshot, TextTexturesAreReusedAndDroppedWhenUnused) {
    auto canvas = platform::SoftwareCanvas::Create(480, 854);
    ASSERT_NE(canvas, nullptr);
    auto& drawer = canvas->Renderer();
    drawer.textCacheLifetime = 10;
    DrawText a;
    a.text = "12";
    a.center = {240, 427};
    DrawText b = a;
    b.text = "34";
    DrawText aRed = a;
    aRed.color = kRed;  // same string and size in another colour: the same texture
    canvas->Render(List({a, b, aRed}));
    EXPECT_EQ(drawer.CachedTextCount(), 2u);
    for (int i = 0; i < 120; ++i) canvas->Render(List({a}));
    EXPECT_EQ(drawer.CachedTextCount(), 1u);
    // The colour is applied when drawn, so a cached texture shows its new colour.
    const auto img = canvas->Render(List({aRed}));
    bool sawRed = false;
    for (int y = 400; y < 454 && !sawRed; ++y)
        for (int x = 200; x < 280 && !sawRed; ++x) sawRed = img.At(x, y) == kRedPixel;
    EXPECT_TRUE(sawRed);
}

}  // namespace
