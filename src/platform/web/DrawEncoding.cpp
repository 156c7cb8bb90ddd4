/*
 * Flattens a draw list into one float array and one byte string: a header, then one record per
 * command in list order. Rect and text records carry no length, so the pushes must keep the order
 * and counts given in the header's constants.
 */
#include "platform/web/DrawEncoding.hpp"

#include <variant>

namespace platform::web {
namespace {
void PushColor(std::vector<float>& v, const host::Color& c) {
    v.insert(v.end(), {c.r, c.g, c.b, c.a});
}
}  // namespace

void EncodeDrawList(const host::DrawList& list, EncodedDrawList& out) {
    std::vector<float>& v = out.numbers;
    v.clear();
    out.texts.clear();
    PushColor(v, list.clearColor);
    v.push_back(list.canvasHeight);
    // Completes the header: 4 + 1 + 4 = 9 floats, kHeaderFloats.
    PushColor(v, host::EdgeColor(list));
    // Rises only with a text command, in step with the NULs in out.texts; an empty text still adds
    // its NUL, so later indices hold.
    int textIndex = 0;
    for (const host::DrawCommand& command : list.commands) {
        if (const auto* r = std::get_if<host::DrawRect>(&command)) {
            v.insert(v.end(), {static_cast<float>(DrawOp::Rect), r->center.x, r->center.y, r->size.x,
                               r->size.y, r->rotation});
            PushColor(v, r->color);
            v.insert(v.end(), {r->cornerRadius, r->fill, static_cast<float>(r->fillOrigin)});
            PushColor(v, r->outline);
            v.push_back(r->outlineWidth);
        } else if (const auto* t = std::get_if<host::DrawText>(&command)) {
            v.insert(v.end(), {static_cast<float>(DrawOp::Text), t->center.x, t->center.y, t->box.x, t->box.y,
                               t->size});
            PushColor(v, t->color);
            v.insert(v.end(), {static_cast<float>(t->align), t->rotation, t->bold ? 1.0f : 0.0f,
                               static_cast<float>(textIndex++)});
            out.texts.append(t->text.c_str());  // up to the first NUL
            out.texts.push_back('\0');
        } else if (const auto* p = std::get_if<host::DrawPolyline>(&command)) {
            v.insert(v.end(), {static_cast<float>(DrawOp::Polyline), p->width});
            PushColor(v, p->color);
            // The count lets a reader find the next record: 3 points make 7 + 2 * 3 = 13 floats.
            v.push_back(static_cast<float>(p->points.size()));
            for (const host::Vec2& pt : p->points) v.insert(v.end(), {pt.x, pt.y});
        }
    }
}

}  // namespace platform::web
