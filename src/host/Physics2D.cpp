// In this file, in order:
//   constants and conversions to Box2D       (anonymous namespace), scaled shapes, collision filters
//   Physics2DService::Entry, ::Impl          one Box2D body per object; fixtures, mass, copy-back
//   the service                              gravity, Join/Leave, Refresh, the fixed step
//   ray casts                                ClosestHit
//   Rigidbody2D                              forces, torque, velocities
//   Collider2D
//   the Physics2D facade                     Gravity, SetGravity, Raycast

#include "host/Physics2D.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/Log.hpp"

namespace host {
namespace {

// Mirrors scene objects into a Box2D world and brings the simulated motion back. Components join
// the service when they awake, and those on one object share one entry with one body. Fields and
// poses are not pushed as they change: Impl::Apply compares them with the body before each step,
// ray cast or force and updates what differs. After a step, CopyBack writes the poses of moving
// bodies to their objects and records them, so that the next Apply can tell a move made by code
// from one made by the simulation.
constexpr Vec2 kDefaultGravity{0.0f, -9.81f};
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Box2D rejects polygons thinner than its linear slop; these bounds keep every shape valid.
constexpr float kMinHalfSide = 0.01f;
constexpr float kMinRadius = 0.01f;
constexpr float kMaxHalfSide = 50000.0f;
// Colliders that are switched on share this one category and collide with all others. Layers play
// no part in contacts here; they are tested only during ray casts.
constexpr uint16 kCategory = 0x0001;
constexpr uint16 kCollideAll = 0xFFFF;
constexpr float kDefaultFriction = 0.4f;

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// Zero, negative, infinite and NaN masses all become 1, so the density worked out in ApplyMass is
// positive.
float SaneMass(float m) {
    return std::isfinite(m) && m > 0.0f ? m : 1.0f;
}
// Negative input becomes 0, while NaN and either infinity become the fallback: with a fallback of
// 0.4, -2 gives 0 and NaN gives 0.4.
float NonNegative(float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return v < 0.0f ? 0.0f : v;
}
// NaN fails the first comparison and comes out as lo; positive infinity comes out as hi. The
// result therefore lies within the bounds for every input.
float Clamped(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN lands here too
    return v > hi ? hi : v;
}

// Dynamic leaves the switch and shares the final return with any value outside the enum, so each
// path yields a valid body type.
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// A collider's shape after scaling, in body coordinates; a change means the fixture is rebuilt.
struct ScaledShape {
    ColliderShape2D::Kind kind = ColliderShape2D::Kind::Box;
    float hx = 0, hy = 0, radius = 0;
    Vec2 center;
    // The kind and the sizes are compared together. ScaledShapeOf leaves the sizes of the other
    // kind at 0, so they cannot cause a false difference.
    bool operator==(const ScaledShape&) const = default;
    // The clamped sizes keep this above zero: the smallest box has 4 * 0.01 * 0.01 = 0.0004.
    // ApplyMass relies on that when it divides by the sum.
    float Area() const {
        return kind == ColliderShape2D::Kind::Box ? 4.0f * hx * hy : b2_pi * radius * radius;
    }
};

// Box sizes use the absolute scale, while the offset keeps its sign, so a mirrored object mirrors
// where its collider sits. A 2 x 1 box under scale (3, -2) gets half sides 3 and 1, and an offset
// of (0, 1) becomes (0, -2). Rotation is left out because the body's angle supplies it.
ScaledShape ScaledShapeOf(const Collider2D& c) {
    const ColliderShape2D s = c.Shape();
    const Vec3 scale = c.Object().LossyScale();
    ScaledShape out;
    out.kind = s.kind;
    out.center = Finite(c.offset) ? Vec2{c.offset.x * scale.x, c.offset.y * scale.y} : Vec2{};
    // Two finite factors can still overflow when multiplied, and the scale itself may not be
    // finite, so the product is checked again.
    if (!Finite(out.center)) out.center = {};
    if (s.kind == ColliderShape2D::Kind::Box) {
        out.hx = Clamped(std::fabs(s.size.x * scale.x) * 0.5f, kMinHalfSide, kMaxHalfSide);
        out.hy = Clamped(std::fabs(s.size.y * scale.y) * 0.5f, kMinHalfSide, kMaxHalfSide);
    } else {
        // A Box2D circle cannot become an ellipse, so the larger axis decides: radius 0.5 under
        // scale (2, 3) becomes 1.5.
        const float k = std::max(std::fabs(scale.x), std::fabs(scale.y));
        out.radius = Clamped(std::fabs(s.radius) * k, kMinRadius, kMaxHalfSide);
    }
    return out;
}

// The fixture's own mask serves as the record of whether it is switched on, so no separate flag
// can drift from it.
bool FilterOn(const b2Fixture& f) {
    return f.GetFilterData().maskBits != 0;
}

// With both fields 0 a fixture touches nothing but stays in the world, so switching it does not
// rebuild it. Ray casts can still meet it, which is why ClosestHit checks the collider's state
// itself.
b2Filter MakeFilter(bool on) {
    b2Filter filter;
    filter.categoryBits = on ? kCategory : 0;
    filter.maskBits = on ? kCollideAll : 0;
    return filter;
}

}  // namespace

// One per object that has a Rigidbody2D or at least one collider. The components are borrowed and
// must leave before they die; the Box2D world owns the body and fixtures.
struct Physics2DService::Entry {
    struct Fixture {
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        ScaledShape shape;
    };
    SceneObject* object = nullptr;
    Rigidbody2D* rb = nullptr;
    std::vector<Fixture> fixtures;
    b2Body* body = nullptr;
    // The object's pose when it last met its body: a difference means code moved the object.
    Vec2 syncedPos;
    float syncedRot = 0.0f;
    float appliedMass = -1.0f;
    bool massDirty = true;
};

struct Physics2DService::Impl {
    b2World world{ToB2(kDefaultGravity)};
    std::vector<std::unique_ptr<Entry>> entries;

    // Entries are held by unique_ptr so that their addresses survive growth of the vector: the
    // body's user data and the returned reference both point at them.
    Entry& GetOrCreate(SceneObject& o) {
        for (auto& e : entries)
            if (e->object == &o) return *e;
        auto e = std::make_unique<Entry>();
        e->object = &o;
        const Vec3 p = o.Position();
        const float rot = o.Rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        // With a pose that is not finite the body starts at the definition's default, the origin
        // with no rotation.
        if (Finite(p.XY()) && std::isfinite(rot)) {
            def.position = ToB2(p.XY());
            def.angle = rot * kDegToRad;
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(e.get());
        e->body = world.CreateBody(&def);
        e->syncedPos = p.XY();
        e->syncedRot = rot;
        entries.push_back(std::move(e));
        return *entries.back();
    }

    // Destroying the body destroys its fixtures too, and the erase frees the entry, so neither `e`
    // nor any fixture pointer in it may be used afterwards.
    void Remove(Entry& e) {
        world.DestroyBody(e.body);
        entries.erase(std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.get() == &e; }));
    }

    static void BuildFixture(Entry& e, Entry::Fixture& f, const ScaledShape& shape) {
        // A Box2D fixture copies its shape when created, so a new size or offset means replacing
        // the fixture.
        if (f.fixture) e.body->DestroyFixture(f.fixture);
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (shape.kind == ColliderShape2D::Kind::Box) {
            box.SetAsBox(shape.hx, shape.hy, ToB2(shape.center), 0.0f);
            def.shape = &box;
        } else {
            circle.m_p = ToB2(shape.center);
            circle.m_radius = shape.radius;
            def.shape = &circle;
        }
        def.density = 1.0f;  // the body's mass is set from all of its fixtures afterwards
        def.friction = NonNegative(f.collider->friction, kDefaultFriction);
        def.restitution = NonNegative(f.collider->restitution, 0.0f);
        def.isSensor = f.collider->isTrigger;
        def.filter = MakeFilter(f.collider->IsActiveAndEnabled());
        def.userData.pointer = reinterpret_cast<uintptr_t>(f.collider);
        f.fixture = e.body->CreateFixture(&def);
        f.shape = shape;
        // Creating or destroying a fixture makes Box2D recompute the mass from densities, which
        // overwrites the mass set earlier. The flag makes Apply set it again.
        e.massDirty = true;
    }

    // Spreads the mass over all fixtures in proportion to area, triggers included. A 2 x 1 box
    // alone has area 2, so mass 3 gives density 1.5. Every fixture must exist and hold its current
    // shape by now, which is why Apply calls this after its fixture loop.
    static void ApplyMass(Entry& e, float mass) {
        float area = 0.0f;
        for (const auto& f : e.fixtures) area += f.shape.Area();
        if (area > 0.0f) {
            const float density = mass / area;
            for (auto& f : e.fixtures) f.fixture->SetDensity(density);
            // SetDensity does not change the body's mass by itself; this call works out mass,
            // centre and inertia from the new densities.
            e.body->ResetMassData();
        } else {
            // No collider yet: the inertia of a unit square, so torques still turn the body.
            b2MassData md;
            md.mass = mass;
            md.center.SetZero();
            // A square of side 1 has inertia m * (1 + 1) / 12, which is m / 6: mass 3 gives 0.5.
            md.I = mass / 6.0f;
            e.body->SetMassData(&md);
        }
        e.appliedMass = mass;
        e.massDirty = false;
    }

    // Brings one body up to date with its components' fields and its object's pose.
    static void Apply(Entry& e) {
        // The order matters: type first, then fixtures, then the mass that depends on both, then
        // the pose and the enabled state. Each difference that could affect motion sets `wake`,
        // since a sleeping body would not react to it; an unchanged body is left to sleep.
        SceneObject& o = *e.object;
        b2Body& body = *e.body;
        // Disabling the Rigidbody2D takes the whole body out of the simulation, colliders
        // included. Disabling one collider only turns off that fixture's filter.
        const bool simulated = o.ActiveInHierarchy() && (!e.rb || e.rb->Enabled());
        const b2BodyType type = e.rb ? ToB2(e.rb->bodyType) : b2_staticBody;
        bool wake = false;
        if (body.GetType() != type) {
            body.SetType(type);
            // Changing the type makes Box2D recompute the mass from the fixtures, so the requested
            // mass has to be applied again.
            e.massDirty = true;
            wake = true;
        }
        if (e.rb) {
            const float gs = std::isfinite(e.rb->gravityScale) ? e.rb->gravityScale : 1.0f;
            const float ld = NonNegative(e.rb->linearDamping, 0.0f);
            const float ad = NonNegative(e.rb->angularDamping, 0.0f);
            if (body.GetGravityScale() != gs || body.GetLinearDamping() != ld ||
                body.GetAngularDamping() != ad) {
                body.SetGravityScale(gs);
                body.SetLinearDamping(ld);
                body.SetAngularDamping(ad);
                wake = true;
            }
        }
        for (auto& f : e.fixtures) {
            const ScaledShape shape = ScaledShapeOf(*f.collider);
            if (!f.fixture || !(shape == f.shape)) {
                BuildFixture(e, f, shape);
                wake = true;
            }
            b2Fixture& fx = *f.fixture;
            const float friction = NonNegative(f.collider->friction, kDefaultFriction);
            const float restitution = NonNegative(f.collider->restitution, 0.0f);
            if (fx.GetFriction() != friction) fx.SetFriction(friction);
            if (fx.GetRestitution() != restitution) fx.SetRestitution(restitution);
            if (fx.IsSensor() != f.collider->isTrigger) {
                fx.SetSensor(f.collider->isTrigger);
                wake = true;
            }
            const bool on = f.collider->IsActiveAndEnabled();
            if (FilterOn(fx) != on) {
                fx.SetFilterData(MakeFilter(on));
                wake = true;  // a resting body must notice that its support is gone
            }
        }
        if (type == b2_dynamicBody) {
            const float mass = SaneMass(e.rb ? e.rb->mass : 1.0f);
            if (e.massDirty || mass != e.appliedMass) {
                ApplyMass(e, mass);
                wake = true;
            }
        }
        const Vec2 pos = o.Position().XY();
        const float rot = o.Rotation();
        // Compares with the pose last exchanged, not with the body's own, so the simulation's
        // motion is never mistaken for a move by code. A pose that is not finite is recorded but
        // leaves the body where it was.
        if (pos != e.syncedPos || rot != e.syncedRot) {
            if (Finite(pos) && std::isfinite(rot)) body.SetTransform(ToB2(pos), rot * kDegToRad);
            e.syncedPos = pos;
            e.syncedRot = rot;
            wake = true;
        }
        if (body.IsEnabled() != simulated) {
            body.SetEnabled(simulated);
            wake = true;
        }
        if (wake && simulated && type != b2_staticBody) body.SetAwake(true);
    }

    void ApplyAll() {
        for (auto& e : entries) Apply(*e);
    }

    // Bodies that are disabled, asleep or static are passed over, so their objects are not written
    // to.
    void CopyBack() {
        for (auto& e : entries) {
            b2Body& body = *e->body;
            if (!body.IsEnabled() || !body.IsAwake() || body.GetType() == b2_staticBody) continue;
            SceneObject& o = *e->object;
            const b2Vec2 p = body.GetPosition();
            // The simulation knows only x and y, so the object's z is carried over unchanged.
            o.SetPosition({p.x, p.y, o.Position().z});
            o.SetRotation(body.GetAngle() * kRadToDeg);
            // Reads the pose back from the object instead of using the body's values. Conversion
            // to degrees rounds, and the next Apply compares against exactly what the object
            // reports; a tiny difference would look like a move by code and reset the transform.
            e->syncedPos = o.Position().XY();
            e->syncedRot = o.Rotation();
        }
    }
};

// ---- service ----

Physics2DService::Physics2DService() : impl_(std::make_unique<Impl>()) {}

// Runs before impl_ is destroyed, while the entries can still be walked. A component with a null
// service_ skips its own Leave later.
Physics2DService::~Physics2DService() {
    // Components that outlive the world (objects kept outside any engine) must not call back.
    for (auto& e : impl_->entries) {
        if (e->rb) e->rb->service_ = nullptr;
        for (auto& f : e->fixtures) f.collider->service_ = nullptr;
    }
}

// Asks for every frame while a body that can move is awake, or while an object's pose differs from
// the one last exchanged; otherwise the service can rest until something changes.
double Physics2DService::NextDue() const {
    for (const auto& e : impl_->entries) {
        const b2Body& body = *e->body;
        if (body.IsEnabled() && body.IsAwake() && body.GetType() != b2_staticBody)
            return Component::kEveryFrame;
        const SceneObject& o = *e->object;
        if (o.Position().XY() != e->syncedPos || o.Rotation() != e->syncedRot) return Component::kEveryFrame;
    }
    return Component::kOnChange;
}

Vec2 Physics2DService::Gravity() const {
    return FromB2(impl_->world.GetGravity());
}

void Physics2DService::SetGravity(Vec2 gravity) {
    impl_->world.SetGravity(ToB2(gravity));
    // Sleeping bodies would otherwise ignore the new gravity until something touches them.
    for (auto& e : impl_->entries)
        if (e->body->IsEnabled() && e->body->GetType() != b2_staticBody) e->body->SetAwake(true);
}

std::size_t Physics2DService::BodyCount() const {
    return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

Physics2DService::Entry* Physics2DService::EntryOf(const SceneObject& object) const {
    for (auto& e : impl_->entries)
        if (e->object == &object) return e.get();
    return nullptr;
}

// The first Rigidbody2D on an object wins. A second one keeps a null service_, so its forces do
// nothing, its velocities read as zero and Simulated is false.
void Physics2DService::Join(Rigidbody2D& rb) {
    Entry& e = impl_->GetOrCreate(rb.Object());
    if (e.rb && e.rb != &rb) {
        Log::Warning("Rigidbody2D on '" + rb.Object().Name() + "' is ignored: the object already has one");
        return;
    }
    e.rb = &rb;
    e.massDirty = true;
    rb.service_ = this;
    Impl::Apply(e);
}

void Physics2DService::Join(Collider2D& c) {
    Entry& e = impl_->GetOrCreate(c.Object());
    // Any number of colliders may join the same object. The null fixture tells the Apply below to
    // build one.
    e.fixtures.push_back({&c, nullptr, {}});
    c.service_ = this;
    Impl::Apply(e);
}

void Physics2DService::Leave(Rigidbody2D& rb) {
    // Cleared first, so that a second Leave, from the destructor after OnDestroy, does nothing.
    rb.service_ = nullptr;
    Entry* e = EntryOf(rb.Object());
    if (!e || e->rb != &rb) return;
    e->rb = nullptr;
    if (e->fixtures.empty())
        impl_->Remove(*e);
    else
        e->massDirty = true;  // the colliders stay as a static body from the next refresh on
}

// The fixture is destroyed before its record is erased, as the record holds the pointer to it. The
// remaining colliders then share the full mass again, hence the dirty flag.
void Physics2DService::Leave(Collider2D& c) {
    c.service_ = nullptr;
    Entry* e = EntryOf(c.Object());
    if (!e) return;
    auto it = std::find_if(e->fixtures.begin(), e->fixtures.end(), [&](auto& f) { return f.collider == &c; });
    if (it == e->fixtures.end()) return;
    if (it->fixture) e->body->DestroyFixture(it->fixture);
    e->fixtures.erase(it);
    if (e->fixtures.empty() && !e->rb)
        impl_->Remove(*e);
    else
        e->massDirty = true;
}

void Physics2DService::Refresh(const SceneObject& object) {
    if (Entry* e = EntryOf(object)) Impl::Apply(*e);
}

void Physics2DService::OnFixedStep(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    impl_->ApplyAll();
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->CopyBack();
}

namespace {
// Box2D reports fixtures in no particular order. Returning -1 ignores a fixture and continues the
// cast, while returning its fraction shortens the ray to that point.
class ClosestHit : public b2RayCastCallback {
  public:
    ClosestHit(int mask, bool triggers) : mask_(static_cast<uint32_t>(mask)), triggers_(triggers) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& p, const b2Vec2& n, float f) override {
        auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (!c || !c->IsActiveAndEnabled()) return -1.0f;
        if (fixture->IsSensor() && !triggers_) return -1.0f;
        const int layer = c->Object().layer;
        // The range test comes before the shift, which would be undefined for a layer outside 0 to
        // 31. Mask 5 has bits 0 and 2 set, so it admits layers 0 and 2.
        if (layer < 0 || layer > 31 || ((mask_ >> layer) & 1u) == 0) return -1.0f;
        if (!collider || f < fraction) {
            collider = c;
            point = p;
            normal = n;
            fraction = f;
        }
        return f;  // clip the ray: only closer fixtures are reported from now on
    }
    Collider2D* collider = nullptr;
    b2Vec2 point, normal;
    float fraction = 1.0f;

  private:
    uint32_t mask_;
    bool triggers_;
};
}  // namespace

RaycastHit2D Physics2DService::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                       bool hitTriggers) {
    // An infinite distance passes this test on purpose of the limit further down; NaN, zero and
    // negative distances give an empty hit.
    if (!Finite(origin) || !Finite(direction) || !(distance > 0.0f)) return {};
    const float len = direction.Length();
    // The length can be 0 or infinite even for a finite, non-zero direction, because squaring very
    // small or very large components underflows or overflows.
    if (!(len > 0.0f) || !std::isfinite(len)) return {};
    const Vec2 dir = direction / len;
    impl_->ApplyAll();  // objects moved by code since the last step are where the code put them
    // Box2D needs a finite segment, and a very long one costs precision at the hit point: cast only as
    // far as the farthest collider can be.
    float reach = -1.0f;
    for (auto& e : impl_->entries) {
        if (!e->body->IsEnabled()) continue;
        for (auto& f : e->fixtures) {
            b2AABB box;
            f.fixture->GetShape()->ComputeAABB(&box, e->body->GetTransform(), 0);
            const float dx =
                std::max(std::fabs(box.lowerBound.x - origin.x), std::fabs(box.upperBound.x - origin.x));
            const float dy =
                std::max(std::fabs(box.lowerBound.y - origin.y), std::fabs(box.upperBound.y - origin.y));
            // The distance to the farthest corner of the box. From the origin, a box spanning x 3
            // to 5 and y -1 to 1 gives dx 5, dy 1 and a reach of about 5.1, so even an endless ray
            // is cast for about 6.1 only.
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
        }
    }
    // Still -1 when no enabled body has a collider, so there is nothing to hit.
    if (reach < 0.0f) return {};
    const float length = std::min(distance, reach + 1.0f);
    const b2Vec2 p1 = ToB2(origin);
    const b2Vec2 p2 = ToB2(origin + dir * length);
    // Far from the origin a short ray can round to a single point, and Box2D asserts that a ray
    // has a length.
    if ((p2 - p1).LengthSquared() <= 0.0f) return {};
    ClosestHit cb(layerMask, hitTriggers);
    impl_->world.RayCast(&cb, p1, p2);
    if (!cb.collider) return {};
    RaycastHit2D hit;
    hit.hit = true;
    hit.point = FromB2(cb.point);
    hit.normal = FromB2(cb.normal);
    // The fraction refers to the shortened segment, not to the requested distance: 0.5 on a
    // segment of length 6 is a distance of 3.
    hit.distance = cb.fraction * (p2 - p1).Length();
    hit.object = Ref<SceneObject>(cb.collider->Object());
    return hit;
}

// ---- Rigidbody2D ----

void Rigidbody2D::Awake() {
    Engine::Current().Service<Physics2DService>().Join(*this);
}
void Rigidbody2D::OnEnable() {
    if (service_) service_->Refresh(Object());
}
void Rigidbody2D::OnDisable() {
    if (service_) service_->Refresh(Object());
}
void Rigidbody2D::OnDestroy() {
    Leave();
}
Rigidbody2D::~Rigidbody2D() {
    Leave();
}
void Rigidbody2D::Leave() {
    if (service_) service_->Leave(*this);
}

namespace {
void RefuseNonFinite(const Rigidbody2D& rb, const char* what) {
    Log::Warning("Rigidbody2D on '" + rb.Object().Name() + "'." + what +
                 ": the value is not finite; ignored");
}
// The body to act on: nullptr when there is none or it is not simulated.
b2Body* LiveBody(Physics2DService::Entry* e) {
    return e && e->body->IsEnabled() ? e->body : nullptr;
}
}  // namespace

// The refresh comes first so that the force meets the current type, mass and pose. An impulse of 6
// on mass 3 changes the velocity by 2 at once; a force of 6 acts during the next step, and over
// 0.02 s adds 0.04.
void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Finite(force)) return RefuseNonFinite(*this, "AddForce");
    if (!service_) return;
    service_->Refresh(Object());
    b2Body* body = LiveBody(service_->EntryOf(Object()));
    if (!body) return;
    if (mode == ForceMode2D::Impulse)
        body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body->ApplyForceToCenter(ToB2(force), true);
}

// The torque goes to Box2D unconverted, unlike the angular velocities, which are in degrees here.
// With inertia 0.5 an impulse of 1 adds 2 radians, about 114.6 degrees, per second.
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) return RefuseNonFinite(*this, "AddTorque");
    if (!service_) return;
    service_->Refresh(Object());
    b2Body* body = LiveBody(service_->EntryOf(Object()));
    if (!body) return;
    if (mode == ForceMode2D::Impulse)
        body->ApplyAngularImpulse(torque, true);
    else
        body->ApplyTorque(torque, true);
}

// Reads the body as it stands, without a refresh, and answers for a disabled body too. It is zero
// when the component has not joined.
Vec2 Rigidbody2D::Velocity() const {
    Physics2DService::Entry* e = service_ ? service_->EntryOf(Object()) : nullptr;
    return e ? FromB2(e->body->GetLinearVelocity()) : Vec2{};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!Finite(velocity)) return RefuseNonFinite(*this, "SetVelocity");
    if (!service_) return;
    service_->Refresh(Object());
    if (b2Body* body = LiveBody(service_->EntryOf(Object()))) body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::AngularVelocity() const {
    Physics2DService::Entry* e = service_ ? service_->EntryOf(Object()) : nullptr;
    return e ? e->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return RefuseNonFinite(*this, "SetAngularVelocity");
    if (!service_) return;
    service_->Refresh(Object());
    if (b2Body* body = LiveBody(service_->EntryOf(Object())))
        body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Reports the state from the last refresh or step, as nothing is brought up to date here.
bool Rigidbody2D::Simulated() const {
    return service_ && LiveBody(service_->EntryOf(Object())) != nullptr;
}

// ---- Collider2D ----

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    return Object().GetComponent<Rigidbody2D>();
}
void Collider2D::Awake() {
    Engine::Current().Service<Physics2DService>().Join(*this);
}
void Collider2D::OnEnable() {
    if (service_) service_->Refresh(Object());
}
void Collider2D::OnDisable() {
    if (service_) service_->Refresh(Object());
}
void Collider2D::OnDestroy() {
    Leave();
}
Collider2D::~Collider2D() {
    Leave();
}
void Collider2D::Leave() {
    if (service_) service_->Leave(*this);
}

// ---- facade ----

Vec2 Physics2D::Gravity() {
    // Asking does not require an engine or a service; without either, the answer is the gravity a
    // new world starts with.
    Engine* e = Engine::TryCurrent();
    Physics2DService* s = e ? e->FindService<Physics2DService>() : nullptr;
    return s ? s->Gravity() : kDefaultGravity;
}

void Physics2D::SetGravity(Vec2 gravity) {
    // The service passes gravity straight to the world, so values that are not finite have to be
    // stopped here.
    if (!Finite(gravity)) {
        Log::Warning("Physics2D.SetGravity: gravity must be finite; the old gravity stays");
        return;
    }
    Engine::Current().Service<Physics2DService>().SetGravity(gravity);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Engine* e = Engine::TryCurrent();
    Physics2DService* s = e ? e->FindService<Physics2DService>() : nullptr;
    return s ? s->Raycast(origin, direction, distance, layerMask, queriesHitTriggers) : RaycastHit2D{};
}

}  // namespace host
