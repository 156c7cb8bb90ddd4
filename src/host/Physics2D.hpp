#pragma once
// 2D rigid-body physics for scene objects: bodies that take forces and impulses, box and circle
// colliders, the gravity vector and raycasts. The simulation runs on Box2D inside Physics2D.cpp; the
// types here are all that component code sees. World units are metres; angles are degrees.
//
// How objects and bodies meet:
// - One body per scene object. A Rigidbody2D makes it dynamic, kinematic or static; colliders on the
//   same object are its fixtures. Colliders on an object without a Rigidbody2D make a static body.
//   (A collider on a child of a Rigidbody2D's object makes its own static body.)
// - The body is created when the first of these components awakes, at the object's world pose, and
//   destroyed when the last of them is destroyed.
// - Every fixed step the public fields are applied, objects moved by code since the last step carry
//   their bodies with them (a teleport that keeps the velocity), the world steps, and the pose of each
//   moving body is copied back to its object (world x, y and the rotation about z; z is kept).
// - A body is simulated while its object is active and its Rigidbody2D (if any) is enabled. A disabled
//   collider stays part of its body (mass unchanged) but collides with nothing and is not hit by rays.
#include <cstddef>
#include <limits>
#include <memory>

#include "host/Engine.hpp"
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"

namespace host {

/// Every layer except the one whose objects raycasts skip.
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Physics2DService;

class Rigidbody2D : public Component {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    /// Kilograms, whatever the colliders' sizes. A mass that is not a positive finite number counts as 1.
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;

    /// Force: newtons, acting through the next fixed step. Impulse: N·s, changes the velocity at once.
    /// Only dynamic bodies respond; without a body (not awoken yet) the call has no effect. This call
    /// and the three below ignore a value that is not finite, with a warning naming the object.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Force: N·m for the next fixed step. Impulse: an angular impulse (kg·m²/s), at once.
    /// Positive values turn counter-clockwise.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    /// Metres per second; (0, 0) without a body.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise positive; 0 without a body.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// True while the body exists and takes part in the simulation.
    bool Simulated() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody2D() override;

  private:
    friend class Physics2DService;
    void Leave();
    Physics2DService* service_ = nullptr;
};

/// What a collider contributes to its body, in the object's local frame, before scaling.
struct ColliderShape2D {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 size{1, 1};      // box: full width and height
    float radius = 0.5f;  // circle
};

/// Base of the 2D colliders: the settings every shape shares.
class Collider2D : public Component {
  public:
    /// Centre of the shape in the object's local frame (scaled with the object).
    Vec2 offset{0, 0};
    float friction = 0.4f;
    float restitution = 0.0f;
    /// A trigger (sensor) never pushes other bodies; raycasts hit it while Physics2D::queriesHitTriggers.
    bool isTrigger = false;

    /// The Rigidbody2D on the same object, or nullptr when the collider makes a static body.
    Rigidbody2D* AttachedRigidbody() const;

    virtual ColliderShape2D Shape() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider2D() override;

  private:
    friend class Physics2DService;
    void Leave();
    Physics2DService* service_ = nullptr;
};

/// A rectangle of `size` metres, scaled by the object's lossy scale. Sides shorter than 0.02 m (or not
/// a number) count as 0.02 m, the smallest box the simulation handles.
class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};
    ColliderShape2D Shape() const override { return {ColliderShape2D::Kind::Box, size, 0.0f}; }
};

/// A disc of `radius` metres, scaled by the larger of the object's x and y scales (0.01 m at least).
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    ColliderShape2D Shape() const override { return {ColliderShape2D::Kind::Circle, {}, radius}; }
};

struct RaycastHit2D {
    bool hit = false;
    Vec2 point;
    /// Surface normal at the hit point, pointing out of the collider.
    Vec2 normal;
    /// Metres from the ray's origin to the point.
    float distance = 0.0f;
    /// The object carrying the collider that was hit.
    Ref<SceneObject> object;
    explicit operator bool() const { return hit; }
};

/// The engine's 2D world (one per Engine, created on demand). Component code uses the Physics2D facade.
class Physics2DService : public EngineService {
  public:
    Physics2DService();
    ~Physics2DService() override;

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask, bool hitTriggers);
    /// Bodies in the world (for tests and tools).
    std::size_t BodyCount() const;

    void OnFixedStep(float dt) override;
    /// Every frame while a body is awake or an object with a body was moved by code since the last
    /// step; otherwise the world waits for a change.
    double NextDue() const override;

    /// One object's body and fixtures; opaque outside the physics code.
    struct Entry;

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Impl;
    Entry* EntryOf(const SceneObject& object) const;
    void Join(Rigidbody2D& rb);
    void Join(Collider2D& c);
    void Leave(Rigidbody2D& rb);
    void Leave(Collider2D& c);
    /// Applies fields, pose changes and enabled states of one object's body now.
    void Refresh(const SceneObject& object);
    std::unique_ptr<Impl> impl_;
};

/// Static access to the current engine's 2D world.
class Physics2D {
  public:
    /// (0, -9.81) until changed; also the value when no engine is running.
    static Vec2 Gravity();
    /// A gravity with a component that is not finite is refused with a warning; the old one stays.
    static void SetGravity(Vec2 gravity);
    /// The closest collider along the ray within `distance` metres whose object's layer is in
    /// `layerMask`. The direction need not be unit length; a zero, infinite or NaN direction, a NaN
    /// origin and a distance that is NaN or not positive give no hit. A ray that starts inside a
    /// collider does not hit that collider (it can hit others further on), so a ray cast from an
    /// object's own position is not blocked by the object itself. Disabled colliders, inactive objects
    /// and objects on layers outside 0..31 are never hit.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = kDefaultRaycastLayers);
    /// Whether raycasts hit trigger colliders (process-wide).
    static inline bool queriesHitTriggers = true;
};

}  // namespace host
