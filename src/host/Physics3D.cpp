/*
 * Finds the nearest collider along a ray and keeps the gravity value. A collider lists itself with
 * the service when it is enabled and takes itself off when it is disabled or destroyed. The facade
 * passes a ray to the service, which checks and normalises it, asks each eligible collider for its
 * entry distance and keeps the smallest. Shapes read their object's transform during the query, so
 * no pose is stored here.
 */
#include "host/Physics3D.hpp"

#include <algorithm>
#include <cmath>

#include "host/Log.hpp"

namespace host {
namespace {

constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float Axis(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vec3 UnitAxis(int i, float sign) {
    return i == 0 ? Vec3{sign, 0, 0} : (i == 1 ? Vec3{0, sign, 0} : Vec3{0, 0, sign});
}

}  // namespace

// ---- colliders ----

void Collider3D::OnEnable() {
    // A set service_ doubles as the sign that this collider is already listed; a second entry
    // would have it tested twice per ray.
    if (service_) return;
    service_ = &Engine::Current().Service<Physics3DService>();
    service_->colliders_.push_back(this);
}

void Collider3D::OnDisable() {
    Leave();
}
Collider3D::~Collider3D() {
    Leave();
}

void Collider3D::Leave() {
    if (!service_) return;
    auto& list = service_->colliders_;
    // Removal keeps the order of the remaining colliders, which decides between equally close
    // hits.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    service_ = nullptr;
}

bool BoxCollider3D::IntersectRay(Vec3 origin, Vec3 dir, float& distance, Vec3& normal) const {
    // Slab test in the box's own frame.
    const SceneObject& o = Object();
    const Quat q = o.Orientation();
    const Quat inv = q.Inverse();
    const Vec3 s = o.LossyScale();
    const Vec3 half{std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                    std::fabs(size.z * s.z) * 0.5f};
    const Vec3 c = o.TransformPoint(center);
    // The ray is turned into the box's frame but not scaled, because the scale already went into
    // half. A rotation keeps lengths, so the distances found below are world distances.
    const Vec3 lo = inv.Rotate(origin - c);
    const Vec3 ld = inv.Rotate(dir);
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float oi = Axis(lo, i), di = Axis(ld, i), hi = Axis(half, i);
        if (di == 0.0f) {
            if (oi < -hi || oi > hi) return false;  // parallel to this slab and outside it
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box only while it is inside all three slabs, so the latest entry
        // and the earliest exit count. With half 1, origin -3 and direction +1 on one axis, t1 is
        // 2 and t2 is 4.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            // A ray moving towards plus enters through the minus face, whose outward normal is
            // negative.
            enterSign = di > 0.0f ? -1.0f : 1.0f;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means that the origin is inside the box or the box lies behind it.
    if (enterAxis < 0 || tEnter < 0.0f || !std::isfinite(tEnter)) return false;
    distance = tEnter;
    normal = q.Rotate(UnitAxis(enterAxis, enterSign));
    return true;
}

bool SphereCollider3D::IntersectRay(Vec3 origin, Vec3 dir, float& distance, Vec3& normal) const {
    const SceneObject& o = Object();
    const Vec3 s = o.LossyScale();
    const float r = std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    if (!std::isfinite(r)) return false;
    const Vec3 c = o.TransformPoint(center);
    const Vec3 m = origin - c;
    const float b = Vec3::Dot(m, dir);
    const float k = Vec3::Dot(m, m) - r * r;
    if (k > 0.0f && b > 0.0f) return false;  // outside and moving away
    // With a unit direction the quadratic has no leading factor. Aimed from 5 m away at the centre
    // of a sphere of radius 1, b is -5, k is 24 and disc is 1, so t is 4.
    const float disc = b * b - k;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f) return false;  // the origin is inside
    distance = t;
    const Vec3 out = origin + dir * t - c;
    const float len = out.Length();
    // A sphere of radius 0 can be hit at its very centre, where there is no outward direction to
    // normalise.
    normal = len > 0.0f ? out / len : -dir;
    return true;
}

// ---- service ----

Physics3DService::~Physics3DService() {
    // Colliders may outlive the service; with the pointer cleared, their Leave does not reach into
    // a destroyed list.
    for (auto* c : colliders_) c->service_ = nullptr;
}

RaycastHit3D Physics3DService::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                       bool hitTriggers) const {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f) return {};
    const float len = direction.Length();
    if (!(len > 0.0f) || !std::isfinite(len)) return {};
    const Vec3 dir = direction / len;
    const auto mask = static_cast<uint32_t>(layerMask);
    RaycastHit3D best;
    for (const Collider3D* c : colliders_) {
        if (!c->IsActiveAndEnabled() || (c->isTrigger && !hitTriggers)) continue;
        const int layer = c->Object().layer;
        if (layer < 0 || layer > 31 || ((mask >> layer) & 1u) == 0) continue;
        float t = 0.0f;
        Vec3 n;
        if (!c->IntersectRay(origin, dir, t, n) || t > maxDistance) continue;
        if (best.hit && t >= best.distance) continue;
        best.hit = true;
        best.distance = t;
        best.normal = n;
        best.point = origin + dir * t;
        best.object = Ref<SceneObject>(c->Object());
    }
    return best;
}

// ---- facade ----

Vec3 Physics3D::Gravity() {
    Engine* e = Engine::TryCurrent();
    Physics3DService* s = e ? e->FindService<Physics3DService>() : nullptr;
    return s ? s->gravity : kDefaultGravity;
}

void Physics3D::SetGravity(Vec3 gravity) {
    if (!Finite(gravity)) {
        Log::Warning("Physics3D.SetGravity: gravity must be finite; the old gravity stays");
        return;
    }
    Engine::Current().Service<Physics3DService>().gravity = gravity;
}

RaycastHit3D Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
    Engine* e = Engine::TryCurrent();
    const Physics3DService* s = e ? e->FindService<Physics3DService>() : nullptr;
    if (!s) return {};
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    return s->Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}

}  // namespace host
