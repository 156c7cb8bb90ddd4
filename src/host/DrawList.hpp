#pragma once
// What a frame draws, as a flat list of commands that a platform rasterises (SDL renderer, browser
// canvas, or nothing at all in headless runs). Coordinates are in the portrait reference canvas:
// 480 x 854 units, origin at the bottom-left corner, y up. The host never includes a renderer.
#include <string>
#include <variant>
#include <vector>

#include "host/Math.hpp"

namespace host {

constexpr float kCanvasWidth = 480.0f;
constexpr float kCanvasHeight = 854.0f;
/// The tallest canvas a screen can ask for (a shape of 1 : 2.5).
constexpr float kMaxCanvasHeight = 1200.0f;

enum class TextAlign { Left, Center, Right };
/// Which edge an image's fill grows from.
enum class FillOrigin { Left, Bottom, Right, Top };

/// A filled rectangle, optionally rounded, rotated about its centre, showing `fill` of its extent.
struct DrawRect {
    Vec2 center;
    Vec2 size;
    float rotation = 0.0f;  ///< degrees, counter-clockwise
    Color color;
    float cornerRadius = 0.0f;
    float fill = 1.0f;  ///< 0..1; the visible part starts at `fillOrigin`
    FillOrigin fillOrigin = FillOrigin::Left;
    Color outline{0, 0, 0, 0};  ///< drawn when alpha > 0
    float outlineWidth = 0.0f;
};

/// A line of text (may contain '\n'), laid out inside `box` around `center`, rotated about `center`.
struct DrawText {
    Vec2 center;
    Vec2 box;
    std::string text;
    float size = 32.0f;  ///< glyph height in canvas units
    Color color{0, 0, 0, 1};
    TextAlign align = TextAlign::Center;
    float rotation = 0.0f;
    bool bold = false;
};

/// A polyline through points, `width` canvas units wide.
struct DrawPolyline {
    std::vector<Vec2> points;
    float width = 2.0f;
    Color color{1, 1, 1, 1};
};

using DrawCommand = std::variant<DrawRect, DrawText, DrawPolyline>;

struct DrawList {
    Color clearColor{0.93f, 0.95f, 0.98f, 1.0f};
    /// Height of the canvas the commands are laid out on (its width is always kCanvasWidth).
    float canvasHeight = kCanvasHeight;
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
};

/// False only when the command lies wholly outside a canvas of this size (origin bottom-left), so
/// leaving it out changes no pixel. Bounds are generous: a text counts as wide as it could be drawn,
/// an outline and a line's width are included, and a command with a value that is not finite counts
/// as seen (the renderers decide what it shows).
bool MayBeSeen(const DrawCommand& command, Vec2 canvas);

/// Whether two lists draw pictures no one can tell apart: the same commands with the same texts,
/// colours and kinds, and places, sizes and turns within a hair (1/32 canvas unit, 1/100 degree,
/// 1/1000 of a fill) of each other. A platform compares the next list with the one on screen this
/// way, so a body still settling by fractions of a pixel presents no frame; a drift that adds up
/// past the hair is drawn.
bool LooksTheSame(const DrawList& a, const DrawList& b);

/// The colour the screen around the canvas should take (bars beside a canvas that cannot fill the
/// screen), so the picture reads as one screen from edge to edge: the clear colour with every
/// upright, square-cornered, fully filled rectangle that covers the whole canvas (a backdrop, a dim
/// layer, a fade) blended over it in draw order. Opaque.
Color EdgeColor(const DrawList& list);

}  // namespace host
