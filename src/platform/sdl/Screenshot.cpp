/*
 * Renders draw lists into an SDL surface in memory and hands the result out as a plain pixel
 * array. SoftwareCanvas owns the surface, the software renderer that draws into it and the
 * DrawListRenderer on top, while RgbaImage is an independent copy that outlives them. The free
 * functions chain these steps for a single shot, and a failed step shows up as an empty image or
 * false.
 */
#include "platform/sdl/Screenshot.hpp"

#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "host/Log.hpp"

namespace platform {

constexpr int kMaxSide = 16384;

// Four bytes a pixel, row by row: in an image 480 wide, (2, 1) starts at byte (1 * 480 + 2) * 4 =
// 1928. Only the coordinates are checked, so pixels has to hold width * height * 4 bytes.
Rgba RgbaImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Rgba RgbaImage::AtCanvas(host::Vec2 canvasPoint) const {
    const host::Vec2 p = Mapping().ToPixels(canvasPoint);
    // A plain cast would round -0.5 to 0 and read the edge column; floor gives -1, which At treats
    // as outside.
    return At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::Create(int width, int height, const FontFiles& fonts) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        host::Log::Error("Cannot take a screenshot of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels: each side must be 1 to " +
                         std::to_string(kMaxSide));
        return nullptr;
    }
    std::unique_ptr<SoftwareCanvas> c(new SoftwareCanvas());
    c->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (c->surface_) c->renderer_ = SDL_CreateSoftwareRenderer(c->surface_);
    // Covers both failures, since without a surface the renderer stays null. On each early return
    // the destructor releases whatever was already made.
    if (!c->renderer_) {
        host::Log::Error(std::string("Cannot create a software renderer: ") + SDL_GetError());
        return nullptr;
    }
    c->drawer_ = DrawListRenderer::Create(c->renderer_, fonts);
    if (!c->drawer_) return nullptr;
    return c;
}

SoftwareCanvas::~SoftwareCanvas() {
    // The order matters: the drawer needs its renderer alive, and the renderer draws into the
    // surface.
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

RgbaImage SoftwareCanvas::Render(const host::DrawList& list) {
    drawer_->Render(list);
    // SDL may queue draw calls, so they have to be carried out before the surface's memory is
    // read.
    SDL_RenderFlush(renderer_);
    RgbaImage image;
    image.width = surface_->w;
    image.height = surface_->h;
    image.canvasHeight = list.canvasHeight;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    SDL_LockSurface(surface_);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // Copied by rows because the surface's pitch may exceed width * 4, while the image has no
    // padding.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const uint8_t*>(surface_->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                    row);
    SDL_UnlockSurface(surface_);
    return image;
}

RgbaImage RenderToImage(const host::DrawList& list, int width, int height) {
    auto canvas = SoftwareCanvas::Create(width, height);
    if (!canvas) return {};
    return canvas->Render(list);
}

bool SavePng(const RgbaImage& image, const std::string& path) {
    // The surface below reads this memory directly, so a pixel array shorter than the stated size
    // would be read past its end.
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) * 4) {
        host::Log::Error("Cannot write " + path + ": the image is empty");
        return false;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    // An error here is not reported on its own; if the folder is still missing, the save fails and
    // logs it.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    if (!ok) host::Log::Error("Cannot write " + path + ": " + SDL_GetError());
    return ok;
}

bool RenderToPng(const host::DrawList& list, int width, int height, const std::string& path) {
    const RgbaImage image = RenderToImage(list, width, height);
    // An empty image has already been logged, so SavePng is skipped to avoid a second error line.
    return !image.Empty() && SavePng(image, path);
}

}  // namespace platform
