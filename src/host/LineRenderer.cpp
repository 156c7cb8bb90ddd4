/*
 * Keeps a list of points and turns it into a single polyline command in canvas units, whichever
 * space the points are in.
 */
#include "host/LineRenderer.hpp"

namespace host {

void LineRenderer::SetPositionCount(int count) {
    points_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < PositionCount()) points_[static_cast<std::size_t>(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= PositionCount()) return {};
    return points_[static_cast<std::size_t>(i)];
}

void LineRenderer::Emit(DrawList& out) const {
    if (points_.size() < 2) return;
    DrawPolyline line;
    line.points.reserve(points_.size());
    if (useWorldSpace) {
        const CameraView view = View();
        for (const Vec3& p : points_) line.points.push_back(view.ToCanvas(p));
        // The width is scaled by the same view as the points: at 100 units per metre, 0.1 becomes
        // 10.
        line.width = width * view.unitsPerMetre;
    } else {
        const SceneObject& o = Object();
        // Each point takes the object's transform and loses its z; the width does not, so scaling
        // the object leaves the line as thick as before.
        for (const Vec3& p : points_) line.points.push_back(o.TransformPoint(p).XY());
        line.width = width;
    }
    line.color = color;
    out.commands.emplace_back(std::move(line));
}

}  // namespace host
