/*
 * Keeps the tree of scene objects, their transforms, their active state and the components and
 * tasks they carry. A scene owns its roots, and an object owns its children and components; parent
 * and scene pointers only look back up. World transforms are computed on demand and marked stale
 * down the tree when a local value changes. Active state is cached against one global version
 * number, so code that changes links or flags must raise it before asking again. Activation
 * changes are passed to the engine after the tree itself is up to date.
 */
#include "host/Scene.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "host/Engine.hpp"
#include "host/Log.hpp"

namespace host {

namespace {
// One counter serves all scenes: a change anywhere makes each object work out its active state
// afresh at the next question.
std::uint64_t g_hierarchyVersion = 1;
void HierarchyChanged() {
    ++g_hierarchyVersion;
}
}  // namespace

std::uint64_t HierarchyVersion() {
    return g_hierarchyVersion;
}

// ---- Component ----

Component::~Component() {
    tasks_.clear();
    if (engine_) engine_->Unregister(this);
}

// Reached only when a component does not override Update or its override calls this one; the flag
// records that.
void Component::Update() {
    noUpdate_ = true;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    HierarchyChanged();
    // The new flag is kept even when no hook may run yet. enabledCalled_ pairs the hooks, so
    // OnDisable runs here only after an OnEnable.
    if (!object_ || !object_->ActiveInHierarchy() || destroyed_ || !awoken_) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook, so that a SetEnabled(false) made inside OnEnable still finds it and
        // runs OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

void Component::StartTask(Task task) {
    if (!task.Valid() || destroyed_) return;
    if (engine_ && !taskOwner_) engine_->TrackTasks(this);
    tasks_.push_back(std::move(task));
    // Resuming may start further tasks on this component, and the iterator is used afterwards, so
    // tasks_ must be a container whose iterators survive push_back.
    auto it = std::prev(tasks_.end());
    // A task can start another from its own body. Restoring the earlier value instead of false
    // keeps the outer task marked as running when the inner call returns.
    const bool wasRunning = runningTask_;
    runningTask_ = true;
    try {
        it->Resume();
    } catch (const std::exception& e) {
        Log::Error(std::string("Task failed: ") + e.what());
    } catch (...) {
        Log::Error("Task failed with an unknown exception");
    }
    runningTask_ = wasRunning;
    // A stop asked for by a running task is carried out here, once the outermost StartTask has
    // control again; clearing earlier would destroy a frame still in use.
    if (stopTasks_ && !runningTask_) {
        stopTasks_ = false;
        tasks_.clear();
        return;
    }
    // A task that finished in its first run is dropped at once, unless a stop is pending, which
    // will clear the whole list anyway.
    if (it->Done() && !stopTasks_) tasks_.erase(it);
}

void Component::StopAllTasks() {
    if (runningTask_) {
        stopTasks_ = true;  // a task is on the stack: its frame must outlive this call
        return;
    }
    tasks_.clear();
}

std::size_t Component::RunningTasks() const {
    std::size_t n = 0;
    for (const auto& t : tasks_)
        if (!t.Done()) ++n;
    return n;
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() {
    HierarchyChanged();
    // Children first, then components, so nothing below outlives what it hangs from.
    children_.clear();
    components_.clear();
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *child;
    child->parent_ = this;
    child->scene_ = scene_;
    children_.push_back(std::move(child));
    HierarchyChanged();
    return ref;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    // The walk begins at newParent itself, so making an object its own parent is refused too. A
    // cycle would make the recursive walks endless.
    for (auto* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant");
            return;
        }
    // Read before the links change; afterwards the same calls would answer in terms of the new
    // parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Orientation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();

    // Holds ownership between the two lists. Erasing the slot without moving the pointer out first
    // would destroy this object.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (scene_) {
        self = scene_->Detach(this);
    }
    if (!self) return;
    Scene* targetScene = newParent ? newParent->scene_ : scene_;
    // Cleared or replaced before Adopt is called, so Adopt sees no old parent and leaves the
    // invalidation to the call below.
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else if (targetScene) {
        targetScene->Adopt(std::move(self));
    }
    SetSceneRecursive(targetScene);
    HierarchyChanged();
    InvalidateWorld(true);
    if (keepWorldPlacement) {
        SetPosition(worldPos);
        SetOrientation(worldRot);
        const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
        // Divides out the parent's scale: a world scale of 2 under a parent scaled by 4 gives a
        // local 0.5, and 4 * 0.5 is 2 again. An axis the parent scales by 0 cannot be recovered
        // and takes the world value as it is.
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        InvalidateWorld();
    }
    // Comes last, so that the engine meets the object with its final parent, scene and placement.
    if (auto* e = Engine::TryCurrent()) {
        const bool nowActive = ActiveInHierarchy();
        if (wasActive && !nowActive) e->DeactivateTree(*this);
        if (!wasActive && nowActive) e->ActivateTree(*this);
    }
}

bool SceneObject::ActiveInHierarchy() const {
    // Asked for every component every frame: remembered until the hierarchy changes, so a deep tree
    // costs one walk per change instead of one per question.
    if (activeVersion_ != g_hierarchyVersion) {
        activeInHierarchy_ = active_ && (!parent_ || parent_->ActiveInHierarchy());
        activeVersion_ = g_hierarchyVersion;
    }
    return activeInHierarchy_;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    active_ = active;
    // Must stand between the two questions, or the second would return the cached answer of the
    // first. Below an inactive parent both are false and the engine is not called.
    HierarchyChanged();
    const bool nowActive = ActiveInHierarchy();
    if (auto* e = Engine::TryCurrent()) {
        if (wasActive && !nowActive) e->DeactivateTree(*this);
        if (!wasActive && nowActive) e->ActivateTree(*this);
    }
}

const SceneObject::World& SceneObject::WorldTransform() const {
    if (!worldStale_) return world_;
    // The local linear part is rotation times scale, built column by column with the rotation the
    // rest of the host uses, so an unrotated, unscaled parent passes positions through exactly.
    const Vec3 cx = localRotation_.Rotate({localScale_.x, 0, 0});
    const Vec3 cy = localRotation_.Rotate({0, localScale_.y, 0});
    const Vec3 cz = localRotation_.Rotate({0, 0, localScale_.z});
    // Stored row by row, so each rotated axis fills a column: cx lands at indices 0, 3 and 6.
    const float local[9] = {cx.x, cy.x, cz.x, cx.y, cy.y, cz.y, cx.z, cy.z, cz.z};
    World w;
    if (parent_) {
        const World& p = parent_->WorldTransform();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                w.linear[r * 3 + c] = p.linear[r * 3] * local[c] + p.linear[r * 3 + 1] * local[3 + c] +
                                      p.linear[r * 3 + 2] * local[6 + c];
        const Vec3& l = localPosition_;
        w.origin = {p.linear[0] * l.x + p.linear[1] * l.y + p.linear[2] * l.z + p.origin.x,
                    p.linear[3] * l.x + p.linear[4] * l.y + p.linear[5] * l.z + p.origin.y,
                    p.linear[6] * l.x + p.linear[7] * l.y + p.linear[8] * l.z + p.origin.z};
        w.orientation = p.orientation * localRotation_;
        // A product per axis that ignores rotation. Under an unevenly scaled parent a turned child
        // is skewed, which the linear part holds but this value cannot express.
        w.lossyScale = Vec3::Scale(p.lossyScale, localScale_);
        w.zDegrees = w.orientation.ZDegrees();
    } else {
        std::copy(std::begin(local), std::end(local), w.linear);
        w.origin = localPosition_;
        w.orientation = localRotation_;
        w.lossyScale = localScale_;
        w.zDegrees = localRotation_.ZDegrees();
    }
    world_ = w;
    worldStale_ = false;
    return world_;
}

void SceneObject::InvalidateWorld(bool always) {
    // A child's world values are computed from its parent's, which are refreshed first, so a stale
    // object has only stale descendants and the walk can stop here.
    if (worldStale_ && !always) return;
    worldStale_ = true;
    for (auto& c : children_) c->InvalidateWorld();
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const World& w = WorldTransform();
    const float* m = w.linear;
    return {m[0] * local.x + m[1] * local.y + m[2] * local.z + w.origin.x,
            m[3] * local.x + m[4] * local.y + m[5] * local.z + w.origin.y,
            m[6] * local.x + m[7] * local.y + m[8] * local.z + w.origin.z};
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    // Undoes the levels from the root downwards. With a parent at x = 10 scaled by 2, world x = 14
    // becomes (14 - 10) / 2 = 2 in the parent's frame.
    const Vec3 q = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 r = localRotation_.Inverse().Rotate(q - localPosition_);
    // A scale of 0 has no inverse; that axis stays undivided instead of becoming infinite or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
}  // namespace

bool SceneObject::AcceptTransform(bool finite, const char* what) const {
    if (!finite) Log::Error("SceneObject '" + name_ + "': " + what + " is not finite; the old value stays");
    return finite;
}

void SceneObject::SetLocalPosition(Vec3 p) {
    if (!AcceptTransform(Finite(p), "local position")) return;
    localPosition_ = p;
    InvalidateWorld();
}
void SceneObject::SetLocalRotation(float zDegrees) {
    if (!AcceptTransform(std::isfinite(zDegrees), "local rotation")) return;
    localRotation_ = Quat::AxisAngle({0, 0, 1}, zDegrees);
    InvalidateWorld();
}
void SceneObject::SetLocalOrientation(Quat q) {
    if (!AcceptTransform(Finite(q), "local orientation")) return;
    localRotation_ = q;
    InvalidateWorld();
}
void SceneObject::SetLocalScale(Vec3 s) {
    if (!AcceptTransform(Finite(s), "local scale")) return;
    localScale_ = s;
    InvalidateWorld();
}
void SceneObject::SetRotation(float zDegrees) {
    if (AcceptTransform(std::isfinite(zDegrees), "rotation"))
        SetOrientation(Quat::AxisAngle({0, 0, 1}, zDegrees));
}

Vec3 SceneObject::Position() const {
    return WorldTransform().origin;
}
void SceneObject::SetPosition(Vec3 world) {
    if (!AcceptTransform(Finite(world), "position")) return;
    const Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Checked again because dividing by a tiny parent scale can overflow: 1e30 over 1e-20 exceeds
    // the range of a float.
    if (!AcceptTransform(Finite(local), "position")) return;
    localPosition_ = local;
    InvalidateWorld();
}
Quat SceneObject::Orientation() const {
    return WorldTransform().orientation;
}
float SceneObject::Rotation() const {
    return WorldTransform().zDegrees;
}
void SceneObject::SetOrientation(Quat world) {
    if (!AcceptTransform(Finite(world), "orientation")) return;
    // World orientation is parent times local, so the parent's inverse goes on the left;
    // quaternion products do not commute.
    localRotation_ = parent_ ? parent_->Orientation().Inverse() * world : world;
    InvalidateWorld();
}
Vec3 SceneObject::LossyScale() const {
    return WorldTransform().lossyScale;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set and the component stored before the engine hears of it, so code reached
    // from these calls can already use its object.
    raw->object_ = this;
    components_.push_back(std::move(c));
    HierarchyChanged();
    if (auto* e = Engine::TryCurrent()) {
        e->Register(raw);
        e->OnComponentAttached(raw);
    }
}

namespace {
bool MatchesPath(const SceneObject& o, std::string_view path) {
    // "A/B/C" matches an object C whose parent is B whose parent is A.
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return o.Name() == path;
    if (o.Name() != path.substr(slash + 1)) return false;
    // Matching runs from the last name upwards and stops when the path is used up, so "B/C" also
    // matches below A.
    return o.Parent() && MatchesPath(*o.Parent(), path.substr(0, slash));
}
// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The starting object itself is not tested.
SceneObject* FindIn(const SceneObject& o, std::string_view path) {
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* c = o.Child(i);
        if (MatchesPath(*c, path)) return c;
        if (auto* f = FindIn(*c, path)) return f;
    }
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) const {
    return FindIn(*this, nameOrPath);
}

// ---- Scene ----

Scene::~Scene() {
    roots_.clear();
    HierarchyChanged();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    o->scene_ = this;
    roots_.push_back(std::move(o));
    HierarchyChanged();
    return ref;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    for (const auto& r : roots_) {
        if (MatchesPath(*r, nameOrPath)) return r.get();
        if (auto* f = FindIn(*r, nameOrPath)) return f;
    }
    return nullptr;
}

// Hands ownership to the caller, who must keep the result or the object is destroyed. Null means
// that the object is not a root of this scene.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    HierarchyChanged();
    return out;
}

void Scene::Adopt(std::unique_ptr<SceneObject> root) {
    const bool hadParent = root->parent_ != nullptr;
    root->parent_ = nullptr;
    root->SetSceneRecursive(this);
    // Without its parent the object's local values count as world values, so a result computed
    // below the old parent no longer holds.
    if (hadParent) root->InvalidateWorld(true);
    roots_.push_back(std::move(root));
    HierarchyChanged();
}

}  // namespace host
