#pragma once
// Demo launcher with a fixed muzzle speed: while the primary button is held it turns to the firing
// angle that passes through the pointer and previews the shot; releasing fires when that angle exists.
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "projectile_kit/ProjectileTracer.hpp"
#include "utilities/ReadOnlyAttribute.hpp"

class CalcSpawner : public host::Component {
  public:
    /// The tracer that previews the shot; without one nothing is previewed.
    host::Ref<ProjectileTracer> pt;
    /// What is fired (a template carrying a Rigidbody2D); empty fires nothing.
    host::Template projectilePrefab;
    /// Launch speed.
    float muzzleVelocity = 10.0f;
    /// Seconds of trajectory the tracer shows.
    float traceDuration = 5.0f;
    /// Take the high arc instead of the low one.
    bool lobbed = false;
    /// Last computed firing angle in degrees (0 when the pointer was out of reach).
    float calculatedSolution = 0.0f;

    /// The pointer's world position in the last frame the button was held.
    host::Vec3 MouseWorldLocation() const { return mouseWorldLocation; }

    void Update() override;

  private:
    host::Vec3 mouseWorldLocation{0, 0, 0};
};

// The inspector groups the launch settings and the computed angle under headers of their own.
template <>
struct FieldAttributes<&CalcSpawner::muzzleVelocity> {
    static constexpr std::string_view header = "Projectile Parameters";
};
template <>
struct FieldAttributes<&CalcSpawner::calculatedSolution> {
    static constexpr std::string_view header = "Final Solution";
};
