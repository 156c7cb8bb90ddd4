#pragma once
// A small 3D physics layer: the gravity vector and raycasts against box and sphere colliders. Nothing
// moves by itself in 3D; the colliders follow their objects' transforms at the moment of each query.
#include <cstddef>
#include <limits>
#include <vector>

#include "host/Engine.hpp"
#include "host/Math.hpp"
#include "host/Physics2D.hpp"  // kDefaultRaycastLayers
#include "host/Ref.hpp"
#include "host/Scene.hpp"

namespace host {

class Physics3DService;

/// Whether one query hits trigger colliders: as Physics3D::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// Base of the 3D colliders. Only enabled colliders on active objects take part in queries.
class Collider3D : public Component {
  public:
    /// Centre of the shape in the object's local frame (scaled and turned with the object).
    Vec3 center{0, 0, 0};
    bool isTrigger = false;

    /// Distance along the unit direction `dir` from `origin` to where the ray enters the shape, and the
    /// outward normal there. False when the ray misses, the shape lies behind, or the origin is inside
    /// the shape (a ray leaving a collider does not hit it).
    virtual bool IntersectRay(Vec3 origin, Vec3 dir, float& distance, Vec3& normal) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider3D() override;

  private:
    friend class Physics3DService;
    void Leave();
    Physics3DService* service_ = nullptr;
};

/// A box of `size` (x, y, z) scaled by the object's lossy scale, oriented with the object.
class BoxCollider3D : public Collider3D {
  public:
    Vec3 size{1, 1, 1};
    bool IntersectRay(Vec3 origin, Vec3 dir, float& distance, Vec3& normal) const override;
};

/// A sphere of `radius`, scaled by the largest of the object's lossy scale components.
class SphereCollider3D : public Collider3D {
  public:
    float radius = 0.5f;
    bool IntersectRay(Vec3 origin, Vec3 dir, float& distance, Vec3& normal) const override;
};

struct RaycastHit3D {
    bool hit = false;
    Vec3 point;
    /// Outward surface normal at the hit point.
    Vec3 normal;
    float distance = 0.0f;
    /// The object carrying the collider that was hit.
    Ref<SceneObject> object;
    explicit operator bool() const { return hit; }
};

/// The engine's 3D state (one per Engine, created on demand): gravity and the live colliders.
class Physics3DService : public EngineService {
  public:
    ~Physics3DService() override;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    RaycastHit3D Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                         bool hitTriggers) const;
    std::size_t ColliderCount() const { return colliders_.size(); }

  private:
    friend class Collider3D;
    std::vector<Collider3D*> colliders_;  // enabled colliders on active objects, in enabling order
};

/// Static access to the current engine's 3D physics.
class Physics3D {
  public:
    /// (0, -9.81, 0) until changed; also the value when no engine is running.
    static Vec3 Gravity();
    /// A gravity with a component that is not finite is refused with a warning; the old one stays.
    static void SetGravity(Vec3 gravity);
    /// The closest collider along the ray within `maxDistance` whose object's layer is in `layerMask`.
    /// The direction need not be unit length; a zero, infinite or NaN direction, a non-finite origin and
    /// a `maxDistance` that is NaN or negative give no hit. A ray starting inside a collider does not hit
    /// it. Equally close colliders: the one enabled first wins.
    static RaycastHit3D Raycast(Vec3 origin, Vec3 direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                int layerMask = kDefaultRaycastLayers,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether raycasts hit trigger colliders by default (process-wide).
    static inline bool queriesHitTriggers = true;
};

}  // namespace host
