// The soak's text check in the game's own font: every text of a frame's drawing, measured as the
// desktop draws it, stays between the canvas's sides. Texts that are turned (card views in flight)
// or whose centre is off the canvas (a card flung away, the players' sheet sliding in) are let off.
#include <cmath>
#include <memory>
#include <sstream>
#include <variant>

#include "Soak.hpp"
#include "platform/sdl/Screenshot.hpp"

namespace soak {

std::function<std::string(const host::DrawList&)> FontTextCheck() {
    // One canvas for the process: loading the fonts for every look would cost more than the look.
    static std::unique_ptr<platform::SoftwareCanvas> canvas = [] {
        auto c = platform::SoftwareCanvas::Create(static_cast<int>(host::kCanvasWidth),
                                                  static_cast<int>(host::kCanvasHeight));
        if (c) c->Render(host::DrawList{});  // sets the mapping MeasureText reads
        return c;
    }();
    if (!canvas) return {};
    return [](const host::DrawList& list) -> std::string {
        platform::DrawListRenderer& renderer = canvas->Renderer();
        // Half a pixel either way is rounding.
        const float slack = 0.5f / renderer.Mapping().scale;
        for (const host::DrawCommand& command : list.commands) {
            const auto* t = std::get_if<host::DrawText>(&command);
            if (!t || t->text.empty() || !(t->color.a > 0) || t->rotation != 0) continue;
            if (t->center.x < 0 || t->center.x > host::kCanvasWidth || t->center.y < 0 ||
                t->center.y > list.canvasHeight)
                continue;
            const host::Vec2 ink = renderer.MeasureText(*t);
            const float box = std::fabs(t->box.x);
            float left = t->center.x - ink.x / 2;
            if (t->align == host::TextAlign::Left) left = t->center.x - box / 2;
            if (t->align == host::TextAlign::Right) left = t->center.x + box / 2 - ink.x;
            if (left < -slack || left + ink.x > host::kCanvasWidth + slack) {
                std::ostringstream why;
                why << "the text \"" << t->text << "\" is drawn " << ink.x << " wide from x " << left
                    << ", past the canvas's side";
                return why.str();
            }
        }
        return "";
    };
}

}  // namespace soak
