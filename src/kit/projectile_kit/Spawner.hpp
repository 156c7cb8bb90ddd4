#pragma once
// Demo launcher aimed by hand: while the primary button is held it turns towards the pointer and
// takes a muzzle speed from the pointer's distance, previewing the shot; releasing fires.
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "projectile_kit/ProjectileTracer.hpp"

class Spawner : public host::Component {
  public:
    /// Launch speed of the next shot.
    float muzzleVelocity = 10.0f;
    /// Seconds of trajectory the tracer shows.
    float traceDuration = 5.0f;
    /// The tracer that previews the shot; without one nothing is previewed.
    host::Ref<ProjectileTracer> pt;
    /// What is fired (a template carrying a Rigidbody2D); empty fires nothing.
    host::Template projectilePrefab;
    /// Muzzle speed per world unit of distance to the pointer.
    float velocityScaleFactor = 2.0f;

    /// The pointer's world position in the last frame the button was held.
    host::Vec3 MouseWorldLocation() const { return mouseWorldLocation; }

    void Update() override;

  private:
    host::Vec3 mouseWorldLocation{0, 0, 0};
};
