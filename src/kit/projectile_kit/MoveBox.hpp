#pragma once
// Demo obstacle: moves `box` back and forth along x at 1 unit per second, between its start x and
// that x mirrored about 0 (meant to start at a negative x).
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"

class MoveBox : public host::Component {
  public:
    /// The object that moves; without one nothing happens.
    host::Ref<host::SceneObject> box;

    host::Vec3 StartPosition() const { return startPosition; }
    host::Vec3 EndPosition() const { return endPosition; }
    float Mult() const { return mult; }

    void Start() override;
    void Update() override;

  private:
    host::Vec3 startPosition{0, 0, 0};
    host::Vec3 endPosition{0, 0, 0};
    host::Vec3 tmpPosition{0, 0, 0};
    float mult = 1.0f;
};
