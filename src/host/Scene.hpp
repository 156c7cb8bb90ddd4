#pragma once
// Scenes, scene objects and components: the host's object model.
//
// A Scene owns its root SceneObjects; a SceneObject owns its children and its components. Objects
// have a name, a parent, an active flag and a transform (local position, rotation, scale), from which
// world position and axes follow. Components get the life-cycle calls Awake, OnEnable, Start, Update,
// OnDisable and OnDestroy from the Engine (see Engine.hpp for the frame order).
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Task.hpp"

namespace host {

class Engine;
class Scene;
class SceneObject;

/// Layer whose objects raycasts skip.
constexpr int kIgnoreRaycastLayer = 2;

/// A number that changes whenever something may alter which objects and components are shown, or in
/// what order: an active flag, a component's enabled flag, a parent, an object or component added or
/// removed, a scene made or dropped. Caches of the hierarchy (the widget draw order, active state)
/// compare it instead of walking the tree each frame.
std::uint64_t HierarchyVersion();

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Called every frame. A component that does not override it is called once and then no more
    /// (so a screen of widgets pays nothing for it); an override must not call this base version.
    virtual void Update();
    /// When this component's Update next has something to do that nothing else brings about: the
    /// game time of its next timed change, kEveryFrame while it moves on by itself (an animation),
    /// kOnChange when it only follows input or other state. The loop may sleep while no component,
    /// task or service is due, and runs a frame again on input, a posted result or the earliest time
    /// given here; every Update runs in that frame as in any other. An Update that follows state
    /// which changes by itself (a clock, another thread) without saying so must keep kEveryFrame.
    virtual double UpdateDue() const { return kEveryFrame; }
    static constexpr double kEveryFrame = -std::numeric_limits<double>::infinity();
    static constexpr double kOnChange = std::numeric_limits<double>::infinity();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    SceneObject& Object() const { return *object_; }
    /// True when the component is enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool enabled);

    /// Starts a task owned by this component and runs it at once up to its first wait.
    void StartTask(Task task);
    /// Destroys every task of this component.
    void StopAllTasks();
    std::size_t RunningTasks() const;

  private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyed_ = false;
    bool queued_ = false;       // waiting for Awake at the end of a build
    bool runningTask_ = false;  // inside a task resume: StopAllTasks is deferred
    bool stopTasks_ = false;
    bool noUpdate_ = false;  // its Update is the empty base one: the engine stops calling it
    // In the engine's lists of components to start, to update, with tasks.
    bool inStarting_ = false;
    bool inUpdating_ = false;
    bool taskOwner_ = false;
    uint64_t order_ = 0;
    Engine* engine_ = nullptr;  // the engine it is registered with; cleared when that engine goes
    std::list<Task> tasks_;
};

class SceneObject : public Trackable {
  public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Names from the root down, joined by '/'.
    std::string Path() const;

    SceneObject* Parent() const { return parent_; }
    std::vector<SceneObject*> Children() const;
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t i) const { return children_[i].get(); }
    Scene* GetScene() const { return scene_; }

    /// Creates a child object (its components' Awake follows the usual rules, see Engine).
    SceneObject& CreateChild(std::string name);
    /// Moves this object under `newParent` (nullptr: to the scene's root), keeping its world placement.
    void SetParent(SceneObject* newParent, bool keepWorldPlacement = true);

    // Active state: show or hide the object and everything beneath it.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int layer = 0;
    /// Set by Engine::Destroy; the object is removed at the end of the frame.
    bool PendingDestroy() const { return pendingDestroy_; }

    // Transform. Rotation is about the view (z) axis in degrees unless set as a full orientation.
    // Every setter refuses a value that is not finite (or that would give a non-finite local value):
    // it logs one error naming the object and the transform keeps its old value.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return localRotation_.ZDegrees(); }
    void SetLocalRotation(float zDegrees);
    Quat LocalOrientation() const { return localRotation_; }
    void SetLocalOrientation(Quat q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Orientation() const;
    void SetOrientation(Quat world);
    /// World rotation about the view axis, degrees.
    float Rotation() const;
    void SetRotation(float zDegrees);
    /// Product of the local scales from the root down (orientation ignored).
    Vec3 LossyScale() const;
    Vec3 Right() const { return Orientation().Rotate({1, 0, 0}); }
    Vec3 Up() const { return Orientation().Rotate({0, 1, 0}); }
    Vec3 Forward() const { return Orientation().Rotate({0, 0, 1}); }
    /// Local point of this object to world space.
    Vec3 TransformPoint(Vec3 local) const;
    /// World point to this object's local space.
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Components.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    /// The first component of type T on this object or a descendant, depth-first in creation order
    /// (inactive objects included).
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (const auto& child : children_) child->GetComponentsInChildren<T>(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// The first descendant (depth-first, not this object) whose name or '/'-path relative to this
    /// object matches; nullptr when none.
    SceneObject* Find(std::string_view nameOrPath) const;

  private:
    friend class Engine;
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool pendingDestroy_ = false;
    /// False (after logging) when a transform value is not finite.
    bool AcceptTransform(bool finite, const char* what) const;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};

    // World transform, computed from the root down only when a local transform on the way changed:
    // a static frame reads it instead of walking the parent chain for every widget. Invariant: a
    // clean object has clean ancestors, so a dirty object's subtree is dirty too.
    struct World {
        float linear[9];  ///< row-major 3 x 3: rotation times scale of every object from the root
        Vec3 origin;
        Quat orientation;
        Vec3 lossyScale;
        float zDegrees;  ///< orientation about the view axis
    };
    const World& WorldTransform() const;
    /// Marks this object's world transform and its subtree's as stale; `always` walks the subtree even
    /// when this object is already stale (after a change of parent the invariant may not hold).
    void InvalidateWorld(bool always = false);
    mutable World world_{};
    mutable bool worldStale_ = true;
    mutable std::uint64_t activeVersion_ = 0;  ///< HierarchyVersion() when activeInHierarchy_ was found
    mutable bool activeInHierarchy_ = true;
};

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    /// Creates a root object of this scene.
    SceneObject& CreateObject(std::string name);
    std::size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(std::size_t i) const { return roots_[i].get(); }
    std::vector<SceneObject*> Roots() const;
    /// The first object, depth-first, whose name (or '/'-path from a root) matches.
    SceneObject* Find(std::string_view nameOrPath) const;

  private:
    friend class SceneObject;
    friend class Engine;
    std::unique_ptr<SceneObject> Detach(SceneObject* root);
    void Adopt(std::unique_ptr<SceneObject> root);

    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

/// A template builds a fresh object tree in a scene and returns its root.
using Template = std::function<SceneObject&(Scene&)>;
/// A scene builder fills a new, empty scene.
using SceneBuilder = std::function<void(Scene&)>;

}  // namespace host
