#pragma once
// Draws a host::DrawList on an SDL_Renderer: its canvas (480 units wide, as tall as the list says)
// scaled to the renderer's output, letterboxed and centred. Shapes go through SDL_RenderGeometry with a
// one-pixel soft edge; text is rasterised by SDL_ttf at the output's real pixel size (crisp on high-DPI
// screens) and kept as textures per (line, pixel size, weight), dropped after a while unused.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/DrawList.hpp"
#include "platform/sdl/CanvasMapping.hpp"

namespace platform {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontFiles {
    std::string regular = kDejaVuSans;
    std::string bold = kDejaVuSansBold;
};

class DrawListRenderer {
  public:
    /// Opens the fonts for `renderer` (which must outlive the result). On failure logs one error line
    /// naming the font file that could not be opened, as missing or, when the file is there, with
    /// SDL_ttf's reason, and returns nullptr.
    static std::unique_ptr<DrawListRenderer> Create(SDL_Renderer* renderer, const FontFiles& fonts = {});
    ~DrawListRenderer();
    DrawListRenderer(const DrawListRenderer&) = delete;
    DrawListRenderer& operator=(const DrawListRenderer&) = delete;

    /// Clears the whole output (bars in the list's edge colour, host::EdgeColor, so a backdrop or a
    /// dim layer reaches the window's edges; the canvas in the list's clear colour) and draws every
    /// command in order, clipped to the canvas. Does not present. Commands with non-finite numbers,
    /// no area or no text are skipped.
    void Render(const host::DrawList& list);

    /// The ink of a text command as Render draws it at the last Render's mapping, in canvas units: the
    /// widest of its lines and the height of all of them. Zero for a text Render would skip.
    host::Vec2 MeasureText(const host::DrawText& text);

    /// The mapping used by the last Render (the renderer's output size in real pixels).
    const CanvasMapping& Mapping() const { return mapping_; }

    /// Renders after which a text texture that was not drawn is released.
    int textCacheLifetime = 300;
    std::size_t CachedTextCount() const { return texts_.size(); }

  private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;  // nullptr when the text could not be rasterised
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };

    DrawListRenderer(SDL_Renderer* renderer, TTF_Font* regular, TTF_Font* bold);
    void DrawRect(const host::DrawRect& r);
    void DrawText(const host::DrawText& t);
    void DrawPolyline(const host::DrawPolyline& p);
    void FlushGeometry();
    /// A convex polygon in pixels, filled with a soft one-pixel edge unless `soft` is false.
    void AddConvex(const std::vector<host::Vec2>& pixels, SDL_Color color, bool soft = true);
    /// The band between two polygons with matching vertices (an outline), soft on both edges.
    void AddRing(const std::vector<host::Vec2>& outer, const std::vector<host::Vec2>& inner, SDL_Color color);
    void AddTriangle(host::Vec2 a, SDL_Color ca, host::Vec2 b, SDL_Color cb, host::Vec2 c, SDL_Color cc);
    TextTexture* Text(const std::string& line, int pixelSize, bool bold);
    TTF_Font* Font(int pixelSize, bool bold);
    void EvictTexts();

    SDL_Renderer* renderer_;
    TTF_Font* regular_;
    TTF_Font* bold_;
    int regularSize_ = 0;
    int boldSize_ = 0;
    CanvasMapping mapping_;
    SDL_FRect safe_{0, 0, 0, 0};
    bool softEdges_ = true;  // for rectangles; false on the software renderer  // pixels around the canvas
                             // that geometry is cut to
    std::vector<SDL_Vertex> vertices_;
    std::unordered_map<std::string, TextTexture> texts_;
    uint64_t frame_ = 0;
};

}  // namespace platform
