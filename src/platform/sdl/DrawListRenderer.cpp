// In this file, in order:
//   geometry helpers                         colours, clamping, offsets, half-plane clips, rounded rects
//   DrawListRenderer: Create, Render, FlushGeometry
//   triangles clipped to the canvas          ClipVertex, AddTriangle, AddConvex, AddRing
//   rectangles and polylines                 DrawRect, DrawPolyline
//   text                                     fonts, minus and times signs, the texture cache, DrawText,
//                                            MeasureText, EvictTexts

#include "platform/sdl/DrawListRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/Log.hpp"

namespace platform {

namespace {

using host::Vec2;

// Keeps float-to-fixed conversions inside SDL's rasterisers far from overflow.
constexpr float kCoordinateLimit = 1.0e5f;
// The soft edge of a shape: a one-pixel ramp from full colour to transparent, centred on the edge.
constexpr float kEdgeInside = 0.5f;
constexpr float kEdgeOutside = 0.5f;
// Font sizes beyond this would make textures larger than any renderer takes.
constexpr int kMaxFontPixels = 1024;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return Finite(v.x) && Finite(v.y);
}

Uint8 Channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color ToSdl(host::Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

SDL_Color Transparent(SDL_Color c) {
    return {c.r, c.g, c.b, 0};
}

Vec2 Clamp(Vec2 p) {
    return {std::clamp(p.x, -kCoordinateLimit, kCoordinateLimit),
            std::clamp(p.y, -kCoordinateLimit, kCoordinateLimit)};
}

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

/// Moves every vertex of a closed polygon `d` pixels outward (inward when negative) along its mitred
/// normal. Repeated vertices are allowed: they take the normal of the neighbouring real edges.
std::vector<Vec2> Offset(const std::vector<Vec2>& p, float d, float orientation) {
    const std::size_t n = p.size();
    std::vector<Vec2> out(p);
    if (n < 3) return out;
    auto outwardNormal = [&](Vec2 edge) {
        const float len = edge.Length();
        Vec2 nrm = orientation >= 0 ? Vec2{edge.y, -edge.x} : Vec2{-edge.y, edge.x};
        return nrm / len;
    };
    for (std::size_t i = 0; i < n; ++i) {
        // Nearest distinct neighbours on each side.
        std::size_t prev = i, next = i;
        for (std::size_t k = 1; k < n; ++k) {
            prev = (i + n - k) % n;
            if ((p[i] - p[prev]).Length() > 1e-4f) break;
        }
        for (std::size_t k = 1; k < n; ++k) {
            next = (i + k) % n;
            if ((p[next] - p[i]).Length() > 1e-4f) break;
        }
        const Vec2 e1 = p[i] - p[prev], e2 = p[next] - p[i];
        if (e1.Length() <= 1e-4f || e2.Length() <= 1e-4f) continue;
        const Vec2 n1 = outwardNormal(e1), n2 = outwardNormal(e2);
        Vec2 m = n1 + n2;
        const float ml = m.Length();
        if (ml < 1e-4f) continue;  // a spike folding back on itself
        m = m / ml;
        const float cosHalf = std::max(Dot(m, n1), 0.25f);  // miter limit of 4
        out[i] = p[i] + m * (d / cosHalf);
    }
    return out;
}

/// Clips a convex polygon to the half-plane where `axis` (0 x, 1 y) is <= limit (keepBelow) or >= it.
std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& poly, int axis, float limit, bool keepBelow) {
    auto value = [axis](Vec2 v) { return axis == 0 ? v.x : v.y; };
    auto inside = [&](Vec2 v) { return keepBelow ? value(v) <= limit : value(v) >= limit; };
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) {
            const float t = (limit - value(a)) / (value(b) - value(a));
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

/// A rounded rectangle around the origin, counter-clockwise, with `segments` + 1 vertices per corner
/// whatever the radius (so an outline's inner and outer edges match vertex for vertex).
std::vector<Vec2> RoundedRect(float hx, float hy, float radius, int segments) {
    std::vector<Vec2> out;
    out.reserve(static_cast<std::size_t>(4 * (segments + 1)));
    const Vec2 corners[4] = {{hx - radius, hy - radius},
                             {-hx + radius, hy - radius},
                             {-hx + radius, -hy + radius},
                             {hx - radius, -hy + radius}};
    constexpr float kQuarter = 1.5707964f;
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= segments; ++s) {
            const float a =
                kQuarter * (static_cast<float>(c) + static_cast<float>(s) / static_cast<float>(segments));
            out.push_back(corners[c] + Vec2{std::cos(a), std::sin(a)} * radius);
        }
    }
    return out;
}

int CornerSegments(float radiusPixels) {
    if (radiusPixels <= 0.5f) return 1;
    return std::clamp(static_cast<int>(std::sqrt(radiusPixels) * 2.0f), 2, 24);
}

}  // namespace

std::unique_ptr<DrawListRenderer> DrawListRenderer::Create(SDL_Renderer* renderer, const FontFiles& fonts) {
    if (!renderer) {
        host::Log::Error("Cannot draw: no SDL renderer");
        return nullptr;
    }
    if (TTF_Init() != 0) {
        host::Log::Error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* regular = TTF_OpenFont(fonts.regular.c_str(), 32);
    TTF_Font* bold = regular ? TTF_OpenFont(fonts.bold.c_str(), 32) : nullptr;
    if (!bold) {
        const std::string reason = TTF_GetError();
        const std::string& failed = regular ? fonts.bold : fonts.regular;
        // A file that is there but cannot be read (damaged, no permission) is not a missing package:
        // say what SDL_ttf found wrong with it instead.
        std::error_code ec;
        if (std::filesystem::exists(failed, ec))
            host::Log::Error("Cannot read font " + failed + ": " + reason);
        else
            host::Log::Error("Missing font " + failed + " (install the fonts-dejavu-core package)");
        if (regular) TTF_CloseFont(regular);
        TTF_Quit();
        return nullptr;
    }
    std::unique_ptr<DrawListRenderer> drawer(new DrawListRenderer(renderer, regular, bold));
    // SDL's software rasteriser snaps vertices to whole pixels and mishandles the colour ramp of a
    // soft edge on small triangles (rounded corners come out cut off), so it gets hard edges.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        drawer->softEdges_ = false;
    return drawer;
}

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer, TTF_Font* regular, TTF_Font* bold)
    : renderer_(renderer), regular_(regular), bold_(bold), regularSize_(32), boldSize_(32) {}

DrawListRenderer::~DrawListRenderer() {
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    TTF_CloseFont(regular_);
    TTF_CloseFont(bold_);
    TTF_Quit();
}

void DrawListRenderer::Render(const host::DrawList& list) {
    ++frame_;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    mapping_ = CanvasMapping::For(w, h, list.canvasHeight);

    // The whole output, whatever viewport an earlier size left behind (a resize can reach the
    // renderer after the window has already taken its new size).
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bars = ToSdl(host::EdgeColor(list));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
    SDL_RenderClear(renderer_);
    if (mapping_.scale <= 0) return;

    // The canvas in whole pixels: the clip and the clear agree, so no seam shows at the bar edge.
    const int x0 = static_cast<int>(std::floor(mapping_.offsetX + 0.01f));
    const int y0 = static_cast<int>(std::floor(mapping_.offsetY + 0.01f));
    const int x1 = static_cast<int>(std::ceil(mapping_.offsetX + mapping_.CanvasPixelWidth() - 0.01f));
    const int y1 = static_cast<int>(std::ceil(mapping_.offsetY + mapping_.CanvasPixelHeight() - 0.01f));
    const SDL_Rect canvas{x0, y0, x1 - x0, y1 - y0};
    constexpr float kSafeMargin = 4.0f;
    safe_ = {static_cast<float>(x0) - kSafeMargin, static_cast<float>(y0) - kSafeMargin,
             static_cast<float>(x1 - x0) + 2 * kSafeMargin, static_cast<float>(y1 - y0) + 2 * kSafeMargin};
    const SDL_Color clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &canvas);
    SDL_RenderSetClipRect(renderer_, &canvas);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    for (const auto& command : list.commands) {
        if (const auto* r = std::get_if<host::DrawRect>(&command)) {
            DrawRect(*r);
        } else if (const auto* t = std::get_if<host::DrawText>(&command)) {
            FlushGeometry();
            DrawText(*t);
        } else if (const auto* p = std::get_if<host::DrawPolyline>(&command)) {
            DrawPolyline(*p);
        }
    }
    FlushGeometry();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 60 == 0) EvictTexts();
}

void DrawListRenderer::FlushGeometry() {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    vertices_.clear();
}

namespace {

struct ClipVertex {
    Vec2 p;
    float r, g, b, a;
};

ClipVertex Lerp(const ClipVertex& u, const ClipVertex& v, float t) {
    return {u.p + (v.p - u.p) * t, u.r + (v.r - u.r) * t, u.g + (v.g - u.g) * t, u.b + (v.b - u.b) * t,
            u.a + (v.a - u.a) * t};
}

/// Sutherland-Hodgman against one edge of the safe area, carrying the vertex colours along.
std::vector<ClipVertex> ClipAgainst(const std::vector<ClipVertex>& in, int axis, float limit,
                                    bool keepBelow) {
    auto value = [axis](const ClipVertex& v) { return axis == 0 ? v.p.x : v.p.y; };
    auto inside = [&](const ClipVertex& v) { return keepBelow ? value(v) <= limit : value(v) >= limit; };
    std::vector<ClipVertex> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % in.size()];
        const bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) out.push_back(Lerp(a, b, (limit - value(a)) / (value(b) - value(a))));
    }
    return out;
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

void DrawListRenderer::AddTriangle(Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc) {
    auto inSafe = [this](Vec2 v) {
        return v.x >= safe_.x && v.y >= safe_.y && v.x <= safe_.x + safe_.w && v.y <= safe_.y + safe_.h;
    };
    if (inSafe(a) && inSafe(b) && inSafe(c)) {
        vertices_.push_back({{a.x, a.y}, ca, {0, 0}});
        vertices_.push_back({{b.x, b.y}, cb, {0, 0}});
        vertices_.push_back({{c.x, c.y}, cc, {0, 0}});
        return;
    }
    // SDL's software rasteriser works in fixed point and wraps around for coordinates far outside
    // the output, so a huge shape would vanish or smear; cut it down to the area around the canvas.
    auto cv = [](Vec2 p, SDL_Color k) {
        return ClipVertex{p, static_cast<float>(k.r), static_cast<float>(k.g), static_cast<float>(k.b),
                          static_cast<float>(k.a)};
    };
    std::vector<ClipVertex> poly{cv(a, ca), cv(b, cb), cv(c, cc)};
    poly = ClipAgainst(poly, 0, safe_.x, false);
    if (!poly.empty()) poly = ClipAgainst(poly, 0, safe_.x + safe_.w, true);
    if (!poly.empty()) poly = ClipAgainst(poly, 1, safe_.y, false);
    if (!poly.empty()) poly = ClipAgainst(poly, 1, safe_.y + safe_.h, true);
    auto push = [this](const ClipVertex& v) {
        vertices_.push_back({{v.p.x, v.p.y}, {Byte(v.r), Byte(v.g), Byte(v.b), Byte(v.a)}, {0, 0}});
    };
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        push(poly[0]);
        push(poly[i]);
        push(poly[i + 1]);
    }
}

void DrawListRenderer::AddConvex(const std::vector<Vec2>& p, SDL_Color color, bool soft) {
    if (p.size() < 3 || color.a == 0) return;
    const float orientation = SignedArea(p);
    if (std::fabs(orientation) < 1e-6f) return;
    if (!soft) {
        for (std::size_t i = 1; i + 1 < p.size(); ++i) AddTriangle(p[0], color, p[i], color, p[i + 1], color);
        return;
    }
    const std::vector<Vec2> inner = Offset(p, -kEdgeInside, orientation);
    const std::vector<Vec2> outer = Offset(p, kEdgeOutside, orientation);
    const SDL_Color edge = Transparent(color);
    // A fan from the centre: fanning from a vertex makes slivers that the software rasteriser, which
    // snaps vertices to whole pixels, drops along rounded corners.
    Vec2 centre{0, 0};
    for (Vec2 v : inner) centre = centre + v;
    centre = centre / static_cast<float>(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i)
        AddTriangle(centre, color, inner[i], color, inner[(i + 1) % inner.size()], color);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = (i + 1) % p.size();
        AddTriangle(inner[i], color, inner[j], color, outer[j], edge);
        AddTriangle(inner[i], color, outer[j], edge, outer[i], edge);
    }
}

void DrawListRenderer::AddRing(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                               SDL_Color color) {
    if (outer.size() < 3 || outer.size() != inner.size() || color.a == 0) return;
    const float oo = SignedArea(outer);
    if (std::fabs(oo) < 1e-6f) return;
    const std::size_t n = outer.size();
    if (!softEdges_) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            AddTriangle(outer[i], color, outer[j], color, inner[j], color);
            AddTriangle(outer[i], color, inner[j], color, inner[i], color);
        }
        return;
    }
    const float io = std::fabs(SignedArea(inner)) < 1e-6f ? oo : SignedArea(inner);
    const std::vector<Vec2> rings[4] = {Offset(outer, kEdgeOutside, oo), Offset(outer, -kEdgeInside, oo),
                                        Offset(inner, kEdgeInside, io), Offset(inner, -kEdgeOutside, io)};
    const SDL_Color colors[4] = {Transparent(color), color, color, Transparent(color)};
    for (int band = 0; band < 3; ++band) {
        const auto& a = rings[band];
        const auto& b = rings[band + 1];
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            AddTriangle(a[i], colors[band], a[j], colors[band], b[j], colors[band + 1]);
            AddTriangle(a[i], colors[band], b[j], colors[band + 1], b[i], colors[band + 1]);
        }
    }
}

void DrawListRenderer::DrawRect(const host::DrawRect& r) {
    if (!Finite(r.center) || !Finite(r.size) || !Finite(r.rotation)) return;
    const float hx = std::fabs(r.size.x) / 2, hy = std::fabs(r.size.y) / 2;
    if (hx <= 0 || hy <= 0) return;
    const float radius = Finite(r.cornerRadius) ? std::clamp(r.cornerRadius, 0.0f, std::min(hx, hy)) : 0.0f;
    const int segments = CornerSegments(radius * mapping_.scale);
    const float c = std::cos(r.rotation * host::kDegToRad), s = std::sin(r.rotation * host::kDegToRad);
    auto toPixels = [&](std::vector<Vec2> local) {
        for (auto& v : local)
            v = Clamp(mapping_.ToPixels(r.center + Vec2{v.x * c - v.y * s, v.x * s + v.y * c}));
        return local;
    };
    const std::vector<Vec2> shape = RoundedRect(hx, hy, radius, segments);

    const float fill = r.fill > 0 ? std::min(r.fill, 1.0f) : 0.0f;  // NaN draws empty
    if (fill > 0) {
        std::vector<Vec2> visible = shape;
        if (fill < 1) {
            switch (r.fillOrigin) {
                case host::FillOrigin::Left:
                    visible = ClipHalfPlane(shape, 0, -hx + 2 * hx * fill, true);
                    break;
                case host::FillOrigin::Right:
                    visible = ClipHalfPlane(shape, 0, hx - 2 * hx * fill, false);
                    break;
                case host::FillOrigin::Bottom:
                    visible = ClipHalfPlane(shape, 1, -hy + 2 * hy * fill, true);
                    break;
                case host::FillOrigin::Top:
                    visible = ClipHalfPlane(shape, 1, hy - 2 * hy * fill, false);
                    break;
            }
        }
        // Square, upright shapes get hard edges: a ramp there buys nothing, and SDL's software
        // rasteriser snaps vertices to whole pixels, which turns the ramp into a half-covered row
        // along the right and bottom edges (a full-screen fade would never cover them).
        const float turns = r.rotation / 90.0f;
        const bool upright = std::fabs(turns - std::round(turns)) < 1e-4f;
        AddConvex(toPixels(std::move(visible)), ToSdl(r.color),
                  softEdges_ && !(upright && radius * mapping_.scale < 0.5f));
    }

    if (r.outline.a > 0 && Finite(r.outlineWidth) && r.outlineWidth > 0) {
        const float w = std::min(r.outlineWidth, std::min(hx, hy));
        const std::vector<Vec2> inner = RoundedRect(hx - w, hy - w, std::max(radius - w, 0.0f), segments);
        AddRing(toPixels(shape), toPixels(inner), ToSdl(r.outline));
    }
}

void DrawListRenderer::DrawPolyline(const host::DrawPolyline& line) {
    if (!Finite(line.width) || line.width <= 0 || line.points.size() < 2) return;
    const SDL_Color color = ToSdl(line.color);
    const float half = line.width * mapping_.scale / 2;
    std::vector<Vec2> pts;
    pts.reserve(line.points.size());
    for (Vec2 p : line.points)
        if (Finite(p)) pts.push_back(Clamp(mapping_.ToPixels(p)));
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 d = pts[i + 1] - pts[i];
        const float len = d.Length();
        if (len < 1e-4f) continue;
        const Vec2 n = Vec2{-d.y, d.x} * (half / len);
        AddConvex({pts[i] + n, pts[i + 1] + n, pts[i + 1] - n, pts[i] - n}, color);
    }
    // Round joints keep bends from showing notches.
    const int segments = std::clamp(static_cast<int>(half * 2), 6, 24);
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        std::vector<Vec2> disc;
        for (int k = 0; k < segments; ++k) {
            const float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(segments);
            disc.push_back(pts[i] + Vec2{std::cos(a), std::sin(a)} * half);
        }
        AddConvex(disc, color);
    }
}

TTF_Font* DrawListRenderer::Font(int pixelSize, bool bold) {
    TTF_Font* font = bold ? bold_ : regular_;
    int& current = bold ? boldSize_ : regularSize_;
    if (current != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) current = pixelSize;
    return font;
}

namespace {
/// The glyphs to rasterise for a line: a hyphen that stands for subtraction or a sign ("-", "+/-",
/// "-12") is drawn as the typographic minus, which has the width and stroke of "+"; a hyphen between
/// two letters ("half-way") stays a hyphen. An "x" that stands for multiplication ("x", "7 x 8",
/// "3x") is drawn as the multiplication sign; one touching a letter ("six", "Max") stays a
/// letter. Only the picture changes, never the text itself.
std::string Glyphs(const std::string& line) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::string out;
    out.reserve(line.size() + 4);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool letterBefore = i > 0 && letter(line[i - 1]);
        const bool letterAfter = i + 1 < line.size() && letter(line[i + 1]);
        if (line[i] == '-' && !(letterBefore && letterAfter))
            out += "\xE2\x88\x92";  // U+2212 MINUS SIGN
        else if (line[i] == 'x' && !letterBefore && !letterAfter)
            out += "\xC3\x97";  // U+00D7 MULTIPLICATION SIGN
        else
            out += line[i];
    }
    return out;
}
}  // namespace

DrawListRenderer::TextTexture* DrawListRenderer::Text(const std::string& line, int pixelSize, bool bold) {
    std::string key = line;
    key += '\0';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTexture t;
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(Font(pixelSize, bold), Glyphs(line).c_str(), {255, 255, 255, 255});
        if (surface) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            t.width = surface->w;
            t.height = surface->h;
            SDL_FreeSurface(surface);
        }
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        } else {
            host::Log::Warning("Cannot draw the text \"" + line + "\": " + SDL_GetError());
        }
        it = texts_.emplace(std::move(key), t).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void DrawListRenderer::DrawText(const host::DrawText& t) {
    if (t.text.empty() || !Finite(t.center) || !Finite(t.box) || !Finite(t.size) || !Finite(t.rotation))
        return;
    const int pixelSize = std::min(static_cast<int>(std::lround(t.size * mapping_.scale)), kMaxFontPixels);
    if (pixelSize < 1) return;
    const SDL_Color color = ToSdl(t.color);
    if (color.a == 0) return;

    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = t.text.find('\n', start);
        lines.push_back(std::string_view(t.text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    TTF_Font* font = Font(pixelSize, t.bold);
    const float skip = static_cast<float>(TTF_FontLineSkip(font));
    const float height = static_cast<float>(TTF_FontHeight(font));
    const Vec2 center = mapping_.ToPixels(t.center);
    const float halfBox = std::fabs(t.box.x) * mapping_.scale / 2;
    float top = center.y - ((static_cast<float>(lines.size()) - 1) * skip + height) / 2;
    for (std::string_view line : lines) {
        if (!line.empty()) {
            TextTexture* tex = Text(std::string(line), pixelSize, t.bold);
            if (tex->texture) {
                const float w = static_cast<float>(tex->width);
                float left = center.x - w / 2;
                if (t.align == host::TextAlign::Left) left = center.x - halfBox;
                if (t.align == host::TextAlign::Right) left = center.x + halfBox - w;
                const SDL_FRect dst{std::round(left), std::round(top), w, static_cast<float>(tex->height)};
                SDL_SetTextureColorMod(tex->texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(tex->texture, color.a);
                if (t.rotation == 0) {
                    SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
                } else {
                    const SDL_FPoint pivot{center.x - dst.x, center.y - dst.y};
                    SDL_RenderCopyExF(renderer_, tex->texture, nullptr, &dst, -t.rotation, &pivot,
                                      SDL_FLIP_NONE);
                }
            }
        }
        top += skip;
    }
}

host::Vec2 DrawListRenderer::MeasureText(const host::DrawText& t) {
    const int pixelSize = std::min(static_cast<int>(std::lround(t.size * mapping_.scale)), kMaxFontPixels);
    if (t.text.empty() || pixelSize < 1 || !(mapping_.scale > 0)) return {0, 0};
    TTF_Font* font = Font(pixelSize, t.bold);
    int widest = 0, lines = 1;
    for (std::size_t start = 0;; ++lines) {
        const std::size_t end = t.text.find('\n', start);
        const std::string line = t.text.substr(start, end == std::string::npos ? end : end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, Glyphs(line).c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const float height =
        static_cast<float>(lines * TTF_FontLineSkip(font) + TTF_FontHeight(font) - TTF_FontLineSkip(font));
    return {static_cast<float>(widest) / mapping_.scale, height / mapping_.scale};
}

void DrawListRenderer::EvictTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(std::max(textCacheLifetime, 1))) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
