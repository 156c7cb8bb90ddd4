#pragma once
// Draws the predicted path of the next shot as a line, traced from this object's position along its
// right axis; the spawners switch it on and set its speed and length.
#include <vector>

#include "host/LineRenderer.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"

class ProjectileTracer : public host::Component {
  public:
    /// Seconds of trajectory to trace.
    float maxTime = 5.0f;
    /// Launch speed to trace with.
    float muzzleVelocity = 0.0f;
    /// Whether the line is shown.
    bool traceEnabled = false;

    /// Gives the line the traced points while tracing is on, no points otherwise. Without a line on
    /// this object it only keeps the points.
    void DrawTracer();

    const std::vector<host::Vec3>& TmpProjectilePoints() const { return tmpProjectilePoints; }
    host::LineRenderer* Line() const { return lr.Get(); }

    void Start() override;
    void Update() override;

  private:
    host::Ref<host::LineRenderer> lr;
    std::vector<host::Vec3> tmpProjectilePoints;
};
