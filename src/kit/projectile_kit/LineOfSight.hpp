#pragma once
// Demo of the line-of-sight test: draws a line from the spawn point to the target while nothing of
// another name stands between them, and drags the target to the pointer while the button is held.
#include <array>

#include "host/LineRenderer.hpp"
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"

class LineOfSight : public host::Component {
  public:
    /// Where the sight line starts.
    host::Ref<host::SceneObject> spawnPoint;
    /// What must be seen (recognised by its name); moved to the pointer.
    host::Ref<host::SceneObject> target;

    /// Runs the test and gives the line its 2 ends on success, no points otherwise (also when the
    /// spawn point or the target is missing).
    void DrawLOS();

    host::LineRenderer* Line() const { return lr.Get(); }
    host::Vec3 MouseWorldLocation() const { return mouseWorldLocation; }
    const std::array<host::Vec3, 2>& Points() const { return points; }
    host::Vec2 HitLoc() const { return hitLoc; }

    void Start() override;
    void Update() override;

  private:
    host::Ref<host::LineRenderer> lr;
    host::Vec3 mouseWorldLocation{0, 0, 0};
    std::array<host::Vec3, 2> points{};
    host::Vec2 hitLoc{0, 0};
};
