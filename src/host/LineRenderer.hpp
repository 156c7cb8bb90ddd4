#pragma once
// A polyline through a list of points, drawn by the UI service in draw order with the widgets (used
// to trace trajectories).
#include <vector>

#include "host/UiService.hpp"

namespace host {

/// With `useWorldSpace` the points are world positions in metres seen through the camera (the
/// object's transform is ignored) and `width` is in metres. Without it the points are in the object's
/// local space, whose world positions are canvas units (like a screen-space widget), and `width` is
/// in canvas units. Fewer than two points draw nothing.
class LineRenderer : public UiElement {
  public:
    float width = 0.1f;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;

    void SetPositions(std::vector<Vec3> points) { points_ = std::move(points); }
    /// Resizes the list; new points are at the origin. Negative counts give an empty list.
    void SetPositionCount(int count);
    /// Out-of-range indices change nothing.
    void SetPosition(int i, Vec3 p);
    int PositionCount() const { return static_cast<int>(points_.size()); }
    /// The point at `i`; (0, 0, 0) for an index out of range.
    Vec3 GetPosition(int i) const;
    const std::vector<Vec3>& Positions() const { return points_; }

  protected:
    void Emit(DrawList& out) const override;

  private:
    std::vector<Vec3> points_;
};

}  // namespace host
