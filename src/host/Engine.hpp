#pragma once
// The engine host's frame loop and its services. The host owns no `while` loop: each platform calls
// Engine::Frame(events, dt) once per frame (desktop loop, headless driver, browser animation frame).
//
// One frame, in this order:
//  1. the events become this frame's input; services handle them (widget presses run here), then
//     work posted to the loop runs (LoopPost.hpp);
//  2. the clock advances (time, deltaTime clamped to 0.1 s). After a sleep at rest, time has advanced
//     by the whole time slept before step 1, so the input that woke the loop is seen at the moment it
//     came; that frame's deltaTime is then 0 and adds nothing to the fixed steps;
//  3. each whole fixed step (0.02 s) accumulated: services step (physics), then tasks waiting for
//     the fixed step resume;
//  4. Start of every component that has not started, in creation order;
//  5. Update of every enabled component on an active object, in creation order;
//  6. tasks whose wait is over resume (each task at most once per frame);
//  7. end of frame: due destroys, then a requested scene load and the scene-loaded notification.
// Rendering (BuildDrawList) is asked for by the platform after Frame.
//
// Awake and OnEnable run when a component is added to an active object, except while a scene or a
// template is being built: then they run for the whole tree, in creation order, once the builder
// returns, so builders can set fields first. A component added to an inactive object gets Awake
// when the object first becomes active.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "host/DrawList.hpp"
#include "host/Event.hpp"
#include "host/Keys.hpp"
#include "host/Scene.hpp"

namespace host {

enum class LoadSceneMode { Single };

/// A part of the host that wants the frame's hooks (physics, widgets, audio). Created on demand by
/// Engine::Service<T>() and destroyed with the engine, after the scenes.
class EngineService {
  public:
    virtual ~EngineService() = default;
    /// Step 1, after the input state is updated.
    virtual void OnInput(const InputEvents&) {}
    /// Step 3, once per fixed step, before fixed-step tasks resume.
    virtual void OnFixedStep(float) {}
    /// After all of step 7.
    virtual void OnEndOfFrame() {}
    /// Draw-list building; `layer` order is the order services are created.
    virtual void OnDraw(DrawList&) {}
    /// When the service next has something to do that no input brings about, as Component::UpdateDue
    /// says it (physics with a body awake: every frame).
    virtual double NextDue() const { return Component::kOnChange; }
};

struct DisplayRequest {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that the static facades talk to (the most recently constructed live one).
    static Engine& Current();
    static Engine* TryCurrent();

    /// Runs one frame with these platform events and this frame duration in seconds. `afterSleep`:
    /// the platform slept since the last frame because the engine was at rest (AtRest); then `time`
    /// advances by the whole of `dt` before the input is handled, so answer times, fades and timed
    /// waits stay exact, and the frame's deltaTime is 0. Ignored when the last frame did not end at
    /// rest (a frame that took long counts 0.1 s, as always).
    void Frame(const InputEvents& events, float dt, bool afterSleep = false);
    /// Whether nothing can change until input, posted work (PostToLoop) or NextDeadline(): no task
    /// waits for the next frame or fixed step, no component or service is due every frame, nothing
    /// is left to start, load or destroy now, and the last frame changed nothing a later one would
    /// follow. Then the platform may sleep until one of those comes.
    bool AtRest() const;
    /// The game time (as `time` counts it) of the next timed event: the end of a WaitForSeconds, a
    /// delayed destroy, a component's or service's timed change. +infinity when there is none; at
    /// most the current time when something is due now.
    double NextDeadline() const;
    /// The game time as of the current frame, in full precision.
    double Time() const { return time_; }
    /// Fills `out` with what the current state draws.
    void BuildDrawList(DrawList& out);
    uint64_t FrameCount() const { return frameCount_; }
    /// Slots of the update list: live components and removed ones not yet compacted away. Removed
    /// ones go at the end of each frame and, between frames, as soon as there are as many as live
    /// ones, so scene loads between frames do not pile them up.
    std::size_t ComponentSlots() const { return components_.size(); }

    // Scenes.
    /// Requests a load at the end of this frame; an unknown name logs an error and changes nothing.
    void LoadScene(const std::string& name);
    /// Loads at once: used by platforms and tools to open a scene between frames. Called from inside
    /// a frame or a scene load (a hook, a task, a scene-loaded handler), where tearing the scene down
    /// would pull objects from under running code, it acts as LoadScene: the load happens at the end
    /// of the current frame (or of the next one). False, with the error of LoadScene, for an unknown name.
    bool LoadSceneNow(const std::string& name);
    Scene* ActiveScene() const { return active_.get(); }
    /// The scene of objects kept across loads.
    Scene& PersistentScene() { return *persistent_; }
    /// Moves the object's root, with everything under it, to the kept objects; already kept: nothing.
    void KeepAcrossLoads(SceneObject& object);
    Event<Scene&, LoadSceneMode>& SceneLoaded() { return sceneLoaded_; }
    /// Live scenes: the active one, then the kept objects.
    std::vector<Scene*> LiveScenes() const;

    // Objects.
    /// Builds the template's tree (in the parent's scene, else the active one) and, with a parent,
    /// places it under the parent with the template's placement taken as local. An empty template
    /// throws std::invalid_argument and creates nothing; an exception from the template passes to the
    /// caller after the objects it had made are destroyed.
    SceneObject& Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
    /// Removes the object (and its subtree) at the end of the frame; again: no effect.
    void Destroy(SceneObject& object);
    /// Removes the object once the game time reaches now + seconds; a delay that is 0, negative or
    /// NaN acts as Destroy(object), an infinite one never comes.
    void Destroy(SceneObject& object, float seconds);
    /// Active objects first found by name or '/'-path in the live scenes; nullptr when none.
    SceneObject* Find(std::string_view nameOrPath) const;

    // Input state of this frame.
    bool KeyDown(Key k) const { return Flag(keysDown_, k); }
    bool KeyUp(Key k) const { return Flag(keysUp_, k); }
    bool KeyHeld(Key k) const { return Flag(keysHeld_, k); }
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerWentDown() const { return pointerDown_; }
    bool PointerWentUp() const { return pointerUp_; }

    // Application requests, read and cleared by the platform.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    void RequestDisplay(DisplayRequest r) { displayRequest_ = r; }
    std::optional<DisplayRequest> TakeDisplayRequest() {
        return std::exchange(displayRequest_, std::nullopt);
    }
    /// Whether a display request can change the size of a window the player sees (a desktop window:
    /// yes; a page on a phone: no). Platforms set it; true until they do.
    void SetWindowResizable(bool resizable) { windowResizable_ = resizable; }
    bool WindowResizable() const { return windowResizable_; }

    // Canvas: always kCanvasWidth units wide; kCanvasHeight (the portrait reference) or taller, so a
    // screen taller than the reference shape is filled instead of getting bands. Platforms set it.
    /// Sets the canvas height in canvas units; values below kCanvasHeight (or not finite) give
    /// kCanvasHeight, values above kMaxCanvasHeight give that.
    void SetCanvasHeight(float height);
    /// The canvas size in canvas units: (kCanvasWidth, height).
    Vec2 CanvasSize() const { return {kCanvasWidth, canvasHeight_}; }
    /// Raised by SetCanvasHeight when the height changes, with the new size, so what follows the
    /// canvas's shape moves once instead of checking every frame.
    Event<Vec2>& CanvasResized() { return canvasResized_; }

    // Camera: orthographic, `unitsPerMetre` canvas units per world metre, centred on `cameraCenter`,
    // which is seen at the centre of the canvas.
    Vec2 cameraCenter{0, 0};
    float unitsPerMetre = 48.0f;

    template <class S>
    S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>();
        S& ref = *s;
        services_.emplace(std::type_index(typeid(S)), std::move(s));
        serviceOrder_.push_back(&ref);
        return ref;
    }
    template <class S>
    S* FindService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Static registry of scene builders by name (shared by every engine of the process).
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);

  private:
    friend class Component;
    friend class SceneObject;
    friend class Scene;

    /// Keys outside the enumeration (a cast integer, Key::Count) are never down, up or held.
    static bool Flag(const std::vector<bool>& v, Key k) {
        const auto i = static_cast<std::size_t>(k);
        return i < v.size() && v[i];
    }
    void Register(Component* c);
    void Unregister(Component* c);
    void OnComponentAttached(Component* c);
    void ActivateTree(SceneObject& o);    // Awake/OnEnable as the object becomes active
    void DeactivateTree(SceneObject& o);  // OnDisable as it stops being active
    void WakeAll(std::vector<Component*>& batch);
    void DestroyNow(SceneObject& object);
    void TearDown(SceneObject& object);
    void ApplyInput(const InputEvents& events);
    void RunTasks(bool fixedStep);
    /// Adds a component that has just got its first task to `taskOwners_`, in creation order.
    void TrackTasks(Component* c);
    void EndOfFrame();
    void DoLoad(const std::string& name);
    void CallSafely(Component* c, void (Component::*hook)(), const char* hookName);
    void CompactComponents();
    /// NextDeadline's search; stops at the first thing that is due now.
    double EarliestDue() const;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;  // creation order; nullptr for removed ones
    std::size_t removedSlots_ = 0;        // the nullptr entries of components_
    // The parts of `components_` that each step of a frame visits, so a frame touches only the
    // components that have something to do (all in creation order; nullptr for removed ones):
    std::vector<Component*> starting_;    // not started yet
    std::vector<Component*> updating_;    // not yet known to have no Update of their own
    std::vector<Component*> taskOwners_;  // have or had tasks
    // A screen at rest starts nothing and updates the same components frame after frame, while the
    // steps' lists also hold components on hidden objects that wait there untouched. What the checks
    // of steps 4 and 5 found is kept while nothing they read can have changed: the hierarchy
    // (HierarchyVersion) and `lifeEpoch_`, which moves whenever a component of this engine comes,
    // goes, wakes, starts or is destroyed, or an object is marked for destruction.
    void LifeChanged() { ++lifeEpoch_; }
    std::uint64_t lifeEpoch_ = 1;
    std::uint64_t restingStartVersion_ = 0, restingStartEpoch_ = 0;  // step 4 found nothing to start
    std::vector<std::uint32_t> updateDue_;  // indices into `updating_` that passed step 5's checks
    std::uint64_t updateDueVersion_ = 0, updateDueEpoch_ = 0;
    bool dueListFresh() const {
        return updateDueVersion_ == HierarchyVersion() && updateDueEpoch_ == lifeEpoch_;
    }
    bool listHoles_ = false;      // some step list holds a removed (nullptr) slot
    std::size_t taskCursor_ = 0;  // the entry of `taskOwners_` a task pass is at
    bool inTaskPass_ = false;
    uint64_t nextOrder_ = 1;
    int buildDepth_ = 0;
    std::vector<Component*> pendingWake_;
    struct PendingDestroy {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<PendingDestroy> destroys_;
    std::optional<std::string> pendingLoad_;
    Event<Scene&, LoadSceneMode> sceneLoaded_;
    Event<Vec2> canvasResized_;

    std::vector<bool> keysDown_, keysUp_, keysHeld_;
    Vec2 pointer_;
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;

    float canvasHeight_ = kCanvasHeight;
    // Summed in double: a float sum of 1/60 s frames drifts badly once a run has lasted some hours.
    double time_ = 0.0;
    float fixedAccumulator_ = 0.0f;
    uint64_t frameCount_ = 0;
    // The last frame ran no input, posted work, Start, task, load or destroy and changed no component's
    // life or the hierarchy: the followers' Updates have seen the state that stays.
    bool quietFrame_ = false;
    bool taskResumed_ = false;
    // The frame after which AtRest last answered true: a platform that slept then slept at rest.
    mutable uint64_t restedAfter_ = 0;
    bool inFrame_ = false;
    bool loading_ = false;
    bool quitRequested_ = false;
    bool windowResizable_ = true;
    std::optional<DisplayRequest> displayRequest_;

    std::map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> serviceOrder_;
    Engine* previous_ = nullptr;
};

// Static facades over Engine::Current(), for component code.

class SceneManager {
  public:
    static void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
    /// Name of the active scene ("" when none).
    static std::string ActiveSceneName();
    static Event<Scene&, LoadSceneMode>& SceneLoaded() { return Engine::Current().SceneLoaded(); }
    static void KeepAcrossLoads(SceneObject& o) { Engine::Current().KeepAcrossLoads(o); }
};

class Input {
  public:
    static bool GetKeyDown(Key k) { return Engine::Current().KeyDown(k); }
    static bool GetKeyUp(Key k) { return Engine::Current().KeyUp(k); }
    static bool GetKey(Key k) { return Engine::Current().KeyHeld(k); }
    /// Pointer position in canvas units (origin bottom-left, y up), z 0.
    static Vec3 MousePosition() { return Vec3(Engine::Current().PointerPosition()); }
    /// Primary button (0) held / went down / went up this frame.
    static bool GetMouseButton(int button) { return button == 0 && Engine::Current().PointerHeld(); }
    static bool GetMouseButtonDown(int button) { return button == 0 && Engine::Current().PointerWentDown(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && Engine::Current().PointerWentUp(); }
};

class Application {
  public:
    static void Quit() { Engine::Current().RequestQuit(); }
    static void SetResolution(int width, int height, bool fullscreen) {
        Engine::Current().RequestDisplay({width, height, fullscreen});
    }
    /// Whether SetResolution can resize a window the player sees (see Engine::WindowResizable).
    static bool CanResizeWindow() { return Engine::Current().WindowResizable(); }
    /// The canvas size in canvas units (see Engine::CanvasSize).
    static Vec2 CanvasSize() { return Engine::Current().CanvasSize(); }
};

/// The main camera: converts between screen points (canvas units) and world points (metres).
class Camera {
  public:
    static Vec3 WorldToScreenPoint(Vec3 world);
    static Vec3 ScreenToWorldPoint(Vec3 screen);
};

inline SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr) {
    return Engine::Current().Instantiate(t, parent);
}
inline void Destroy(SceneObject& o) {
    Engine::Current().Destroy(o);
}
inline void Destroy(SceneObject& o, float seconds) {
    Engine::Current().Destroy(o, seconds);
}
inline SceneObject* Find(std::string_view nameOrPath) {
    return Engine::Current().Find(nameOrPath);
}

}  // namespace host
