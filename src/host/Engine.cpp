// In this file, in order:
//   the scene registry, guarded hooks        (anonymous namespace)
//   Engine: construction, Current()
//   component registry and life cycle        Register, TrackTasks, Awake/Start/enable waves, TearDown
//   objects                                  Instantiate, Destroy, Find by name or path
//   scenes                                   LoadScene, LoadSceneNow, KeepAcrossLoads
//   the frame                                ApplyInput, RunTasks, EndOfFrame, Frame, BuildDrawList
//   facades                                  SceneManager, Camera

#include "host/Engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "host/Prefetch.hpp"

namespace host {
namespace {
Engine* g_current = nullptr;
constexpr float kMaxDeltaTime = 0.1f;

std::map<std::string, SceneBuilder>& Registry() {
    static std::map<std::string, SceneBuilder> registry;
    return registry;
}

template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + ": unknown exception");
    }
}

void CollectComponents(SceneObject& o, std::vector<Component*>& out) {
    for (const auto& c : o.Components()) out.push_back(c.get());
    for (std::size_t i = 0; i < o.ChildCount(); ++i) CollectComponents(*o.Child(i), out);
}

// Fewer removed slots than this wait for the end of the frame.
constexpr std::size_t kCompactAtLeast = 256;
}  // namespace

Engine::Engine()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      keysDown_(static_cast<size_t>(Key::Count)),
      keysUp_(static_cast<size_t>(Key::Count)),
      keysHeld_(static_cast<size_t>(Key::Count)) {
    previous_ = g_current;
    g_current = this;
    Clock::SetTime(0.0f);
    Clock::SetDeltaTime(0.0f);
}

Engine::~Engine() {
    // Scenes go first (their components may still talk to services), then the services.
    Guarded("Engine shutdown", [&] {
        if (active_)
            for (auto* r : active_->Roots()) TearDown(*r);
        for (auto* r : persistent_->Roots()) TearDown(*r);
    });
    active_.reset();
    persistent_.reset();
    // Components that outlive the engine (on objects outside its scenes) must not call back.
    for (Component* c : components_)
        if (c) c->engine_ = nullptr;
    serviceOrder_.clear();
    services_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        // Component code outside a running engine: a programming error, never a silent crash.
        static Engine* fallback = nullptr;
        Log::Error("No engine is running; creating an empty one");
        fallback = new Engine();  // lives for the rest of the process
        return *fallback;
    }
    return *g_current;
}
Engine* Engine::TryCurrent() {
    return g_current;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    Registry()[name] = std::move(builder);
}
bool Engine::HasScene(const std::string& name) {
    return Registry().count(name) > 0;
}

std::vector<Scene*> Engine::LiveScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    out.push_back(persistent_.get());
    return out;
}

// ---- component registry and life cycle ----

void Engine::Register(Component* c) {
    c->engine_ = this;
    c->order_ = nextOrder_++;
    components_.push_back(c);
    starting_.push_back(c);
    updating_.push_back(c);
    c->inStarting_ = c->inUpdating_ = true;
    LifeChanged();
}

void Engine::TrackTasks(Component* c) {
    // Usually the newest component with tasks: search from the back for its place.
    auto at = taskOwners_.end();
    while (at != taskOwners_.begin() && (!*std::prev(at) || (*std::prev(at))->order_ > c->order_)) --at;
    const auto index = static_cast<std::size_t>(at - taskOwners_.begin());
    taskOwners_.insert(at, c);
    c->taskOwner_ = true;
    // A pass that is under way keeps its place on the component it is at.
    if (inTaskPass_ && index <= taskCursor_) ++taskCursor_;
}

void Engine::Unregister(Component* c) {
    c->engine_ = nullptr;
    // Usually the most recent ones go first (a destroyed card view), so search from the back.
    auto clear = [c](std::vector<Component*>& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == c) {
                *it = nullptr;
                return true;
            }
        return false;
    };
    if (clear(components_)) ++removedSlots_;
    if (c->inStarting_ && clear(starting_)) listHoles_ = true;
    if (c->inUpdating_ && clear(updating_)) listHoles_ = true;
    if (c->taskOwner_ && clear(taskOwners_)) listHoles_ = true;
    LifeChanged();
    c->inStarting_ = c->inUpdating_ = c->taskOwner_ = false;
    std::replace(pendingWake_.begin(), pendingWake_.end(), c, static_cast<Component*>(nullptr));
    // Scene loads between frames (a tool loading scene after scene) would pile removed slots up until
    // the next frame's end. Between frames nothing walks the list by index, so it can shrink at once;
    // doing so when as many are removed as are live costs O(1) a removal over time. Inside a frame
    // the walks of steps 4 to 6 hold indices into it: the frame's end compacts it then.
    if (!inFrame_ && removedSlots_ >= kCompactAtLeast && removedSlots_ * 2 >= components_.size())
        CompactComponents();
}

void Engine::CompactComponents() {
    if (removedSlots_ == 0 && !listHoles_) return;
    LifeChanged();  // the steps' lists move up: indices kept into them are stale
    listHoles_ = false;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    removedSlots_ = 0;
    // The steps' lists gather removed slots the same way; no walk of them is under way here either.
    for (auto* list : {&starting_, &updating_, &taskOwners_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
}

void Engine::CallSafely(Component* c, void (Component::*hook)(), const char* hookName) {
    try {
        (c->*hook)();
    } catch (const std::exception& e) {
        Log::Error(c->Object().Name() + "." + hookName + ": " + e.what());
    } catch (...) {
        Log::Error(c->Object().Name() + "." + hookName + ": unknown exception");
    }
}

void Engine::OnComponentAttached(Component* c) {
    if (buildDepth_ > 0) {
        c->queued_ = true;
        pendingWake_.push_back(c);
        return;
    }
    std::vector<Component*> one{c};
    WakeAll(one);
}

void Engine::WakeAll(std::vector<Component*>& batch) {
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c) continue;
        c->queued_ = false;
        if (c->destroyed_ || !c->object_->ActiveInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            LifeChanged();
            CallSafely(c, &Component::Awake, "Awake");
        }
        // Awake may have removed it (Unregister clears the batch slot).
        if (!batch[i] || c->destroyed_) continue;
        if (c->enabled_ && !c->enabledCalled_ && c->object_->ActiveInHierarchy()) {
            c->enabledCalled_ = true;
            CallSafely(c, &Component::OnEnable, "OnEnable");
        }
    }
}

void Engine::ActivateTree(SceneObject& o) {
    std::vector<Component*> list;
    CollectComponents(o, list);
    std::vector<Component*> wake;
    for (auto* c : list)
        if (!c->queued_) wake.push_back(c);  // queued ones wake when their build ends
    WakeAll(wake);
}

void Engine::DeactivateTree(SceneObject& o) {
    std::vector<Component*> list;
    CollectComponents(o, list);
    for (auto* c : list) {
        if (c->enabledCalled_ && !c->destroyed_) {
            c->enabledCalled_ = false;
            CallSafely(c, &Component::OnDisable, "OnDisable");
        }
    }
}

void Engine::TearDown(SceneObject& object) {
    std::vector<Component*> list;
    CollectComponents(object, list);
    for (auto* c : list) {
        if (c->destroyed_) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            CallSafely(c, &Component::OnDisable, "OnDisable");
        }
    }
    for (auto* c : list) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        LifeChanged();
        if (c->awoken_) CallSafely(c, &Component::OnDestroy, "OnDestroy");
        c->StopAllTasks();
    }
}

void Engine::DestroyNow(SceneObject& object) {
    TearDown(object);
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else if (object.scene_) {
        owned = object.scene_->Detach(&object);
    }
    owned.reset();
}

// ---- objects ----

SceneObject& Engine::Instantiate(const Template& tmpl, SceneObject* parent) {
    if (!tmpl) throw std::invalid_argument("Instantiate: the template is empty");
    Scene* scene =
        parent && parent->GetScene() ? parent->GetScene() : (active_ ? active_.get() : persistent_.get());
    // Roots that exist before the build: a failed build removes the ones it added.
    std::vector<SceneObject*> before = scene->Roots();
    const std::size_t pendingBefore = pendingWake_.size();
    ++buildDepth_;
    SceneObject* root = nullptr;
    try {
        root = &tmpl(*scene);
    } catch (...) {
        --buildDepth_;
        // The half-built tree never woke: drop it without hooks, and its queued components with it.
        for (std::size_t i = pendingBefore; i < pendingWake_.size(); ++i)
            if (pendingWake_[i]) pendingWake_[i]->queued_ = false;
        pendingWake_.resize(pendingBefore);
        for (SceneObject* r : scene->Roots())
            if (std::find(before.begin(), before.end(), r) == before.end()) scene->Detach(r).reset();
        throw;
    }
    --buildDepth_;
    if (parent) root->SetParent(parent, false);
    if (buildDepth_ == 0) {
        auto batch = std::move(pendingWake_);
        pendingWake_.clear();
        WakeAll(batch);
    }
    return *root;
}

void Engine::Destroy(SceneObject& object) {
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    LifeChanged();
    destroys_.push_back({Ref<SceneObject>(object), -std::numeric_limits<float>::infinity()});
}

void Engine::Destroy(SceneObject& object, float seconds) {
    if (object.pendingDestroy_) return;
    if (seconds <= 0.0f || std::isnan(seconds)) return Destroy(object);
    destroys_.push_back({Ref<SceneObject>(object), time_ + seconds});
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    // Active objects only, depth-first in creation order: a hidden object is not found by name.
    // "A/B" names B under a parent named A.
    auto matches = [&](const SceneObject& o) {
        std::string_view rest = nameOrPath;
        const SceneObject* cur = &o;
        while (true) {
            const auto slash = rest.rfind('/');
            const std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
            if (!cur || cur->Name() != last) return false;
            if (slash == std::string_view::npos) return true;
            rest = rest.substr(0, slash);
            cur = cur->Parent();
        }
    };
    for (Scene* s : LiveScenes()) {
        std::vector<SceneObject*> stack;
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->ActiveSelf() || o->pendingDestroy_) continue;
            if (matches(*o)) return o;
            for (std::size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
        }
    }
    return nullptr;
}

// ---- scenes ----

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return;
    }
    pendingLoad_ = name;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return false;
    }
    if (inFrame_ || loading_ || buildDepth_ > 0) {
        pendingLoad_ = name;
        return true;
    }
    DoLoad(name);
    return true;
}

void Engine::DoLoad(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return;
    SceneBuilder builder = it->second;  // a builder may register scenes
    const bool wasLoading = std::exchange(loading_, true);
    struct LoadEnd {
        bool& flag;
        bool was;
        ~LoadEnd() { flag = was; }
    } loadEnd{loading_, wasLoading};
    if (active_) {
        for (auto* r : active_->Roots()) TearDown(*r);
        active_.reset();
    }
    active_ = std::make_unique<Scene>(name);
    ++buildDepth_;
    Guarded(("Building scene '" + name + "'").c_str(), [&] { builder(*active_); });
    --buildDepth_;
    if (buildDepth_ == 0) {
        auto batch = std::move(pendingWake_);
        pendingWake_.clear();
        WakeAll(batch);
    }
    Guarded("sceneLoaded", [&] { sceneLoaded_.Invoke(*active_, LoadSceneMode::Single); });
}

void Engine::SetCanvasHeight(float height) {
    if (!(height >= kCanvasHeight)) height = kCanvasHeight;  // NaN too
    if (height > kMaxCanvasHeight) height = kMaxCanvasHeight;
    if (height == canvasHeight_) return;
    canvasHeight_ = height;
    Guarded("canvasResized", [&] { canvasResized_.Invoke(CanvasSize()); });
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get() || !root->scene_) return;
    auto owned = root->scene_->Detach(root);
    if (owned) persistent_->Adopt(std::move(owned));
}

// ---- the frame ----

void Engine::ApplyInput(const InputEvents& events) {
    std::fill(keysDown_.begin(), keysDown_.end(), false);
    std::fill(keysUp_.begin(), keysUp_.end(), false);
    pointerDown_ = pointerUp_ = false;
    for (const auto& e : events) {
        const auto k = static_cast<size_t>(e.key);
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                if (k > 0 && k < keysHeld_.size() && !keysHeld_[k]) {
                    keysDown_[k] = true;
                    keysHeld_[k] = true;
                }
                break;
            case InputEvent::Type::KeyUp:
                if (k > 0 && k < keysHeld_.size() && keysHeld_[k]) {
                    keysUp_[k] = true;
                    keysHeld_[k] = false;
                }
                break;
            case InputEvent::Type::PointerMove:
                pointer_ = e.position;
                break;
            case InputEvent::Type::PointerDown:
                pointer_ = e.position;
                if (!pointerHeld_) pointerDown_ = true;
                pointerHeld_ = true;
                break;
            case InputEvent::Type::PointerUp:
                pointer_ = e.position;
                if (pointerHeld_) pointerUp_ = true;
                pointerHeld_ = false;
                break;
            case InputEvent::Type::Quit:
                quitRequested_ = true;
                break;
            case InputEvent::Type::Text:
            case InputEvent::Type::TextSet:
                break;  // for the text entry (TextInput)
        }
    }
    for (auto* s : serviceOrder_) Guarded("Input", [&] { s->OnInput(events); });
}

void Engine::RunTasks(bool fixedStep) {
    // Components made during the pass wait for the next one, as do tasks started during it.
    const uint64_t madeBefore = nextOrder_;
    inTaskPass_ = true;
    for (taskCursor_ = 0; taskCursor_ < taskOwners_.size(); ++taskCursor_) {
        Component* c = taskOwners_[taskCursor_];
        if (!c || c->destroyed_ || c->tasks_.empty()) continue;
        if (c->order_ >= madeBefore) break;    // creation order: the rest are newer still
        std::size_t count = c->tasks_.size();  // tasks started during this pass wait for the next
        for (auto it = c->tasks_.begin(); count > 0 && it != c->tasks_.end(); --count) {
            bool due = false;
            try {
                due =
                    fixedStep ? it->Waiting() == WaitKind::FixedStep : it->ReadyAt(static_cast<float>(time_));
            } catch (const std::exception& e) {
                // A WaitUntil/WaitWhile condition failed: the task cannot go on.
                Log::Error(c->Object().Name() + " task: " + e.what());
                it = c->tasks_.erase(it);
                continue;
            } catch (...) {
                Log::Error(c->Object().Name() + " task: unknown exception");
                it = c->tasks_.erase(it);
                continue;
            }
            if (due) {
                taskResumed_ = true;
                c->runningTask_ = true;
                try {
                    it->Resume();
                } catch (const std::exception& e) {
                    Log::Error(c->Object().Name() + " task: " + e.what());
                } catch (...) {
                    Log::Error(c->Object().Name() + " task: unknown exception");
                }
                c->runningTask_ = false;
                // The component may have been asked to stop its tasks from inside the resume.
                if (taskOwners_[taskCursor_] != c) break;
                if (c->stopTasks_) {
                    c->stopTasks_ = false;
                    c->tasks_.clear();
                    break;
                }
            }
            if (it->Done())
                it = c->tasks_.erase(it);
            else
                ++it;
        }
    }
    inTaskPass_ = false;
    taskOwners_.erase(std::remove_if(taskOwners_.begin(), taskOwners_.end(),
                                     [](Component* c) {
                                         if (c && !c->tasks_.empty()) return false;
                                         if (c) c->taskOwner_ = false;
                                         return true;
                                     }),
                      taskOwners_.end());
}

void Engine::EndOfFrame() {
    if (!destroys_.empty()) {
        std::vector<Ref<SceneObject>> due;
        auto keep = destroys_.begin();
        for (auto& d : destroys_) {
            if (!d.object)
                continue;
            else if (d.at <= time_)
                due.push_back(d.object);
            else
                *keep++ = d;
        }
        destroys_.erase(keep, destroys_.end());
        for (auto& r : due)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
    if (pendingLoad_) {
        const std::string name = *pendingLoad_;
        pendingLoad_.reset();
        DoLoad(name);
    }
    for (auto* s : serviceOrder_) Guarded("EndOfFrame", [&] { s->OnEndOfFrame(); });
    CompactComponents();
}

void Engine::Frame(const InputEvents& events, float dt, bool afterSleep) {
    if (inFrame_) {
        Log::Error("Engine.Frame: called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    struct FrameEnd {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame_};
    ++frameCount_;
    const bool sleptAtRest = afterSleep && frameCount_ > 1 && restedAfter_ == frameCount_ - 1;
    const std::uint64_t versionBefore = HierarchyVersion(), lifeBefore = lifeEpoch_;
    const bool loadBefore = pendingLoad_.has_value();
    const std::size_t destroysBefore = destroys_.size();
    taskResumed_ = false;
    // A frame at rest comes after a sleep, with the components out of the cache: ask for all of those
    // step 5 will call at once, so their loads overlap instead of coming one after the other.
    if (dueListFresh())
        for (const std::uint32_t i : updateDue_) PrefetchBytes(updating_[i], 192);
    if (!(dt >= 0.0f)) dt = 0.0f;  // NaN and negative durations count as no time
    // Asleep at rest nothing could change, so the whole time slept is game time, and it has passed
    // when the input that woke the loop arrives: a child's answer is timed from the moment it came,
    // and a fade or a wait begun now runs from then. The frame itself then takes no time.
    if (sleptAtRest && std::isfinite(dt)) {
        time_ += static_cast<double>(dt);
        Clock::SetTime(static_cast<float>(time_));
        dt = 0.0f;
    }
    // 1. input (widget callbacks run here)
    ApplyInput(events);
    const int posted = RunLoopPosts();
    // 2. clock (a frame that merely took long, a stall, still counts 0.1 s)
    const float step = std::min(dt, kMaxDeltaTime);
    time_ += step;
    Clock::SetTime(static_cast<float>(time_));
    Clock::SetDeltaTime(step);
    // 3. fixed steps
    fixedAccumulator_ += step;
    const float fixed = Clock::FixedDeltaTime();
    if (fixed > 0.0f) {
        while (fixedAccumulator_ + 1e-6f >= fixed) {
            fixedAccumulator_ -= fixed;
            for (auto* s : serviceOrder_) Guarded("FixedStep", [&] { s->OnFixedStep(fixed); });
            RunTasks(true);
        }
        if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;
    }
    // 4. Start (components created during this step start too)
    if (restingStartVersion_ != HierarchyVersion() || restingStartEpoch_ != lifeEpoch_) {
        const std::uint64_t version = HierarchyVersion(), epoch = lifeEpoch_;
        for (std::size_t i = 0; i < starting_.size(); ++i) {
            Component* c = starting_[i];
            if (!c || c->started_ || !c->awoken_ || c->destroyed_ || c->object_->pendingDestroy_) continue;
            if (!c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            LifeChanged();
            CallSafely(c, &Component::Start, "Start");
        }
        starting_.erase(std::remove_if(starting_.begin(), starting_.end(),
                                       [](Component* c) {
                                           if (c && !c->started_ && !c->destroyed_) return false;
                                           if (c) c->inStarting_ = false;
                                           return true;
                                       }),
                        starting_.end());
        // Nothing started and nothing changed while looking: every check gives the same answer until
        // the hierarchy or a component's life moves on.
        if (version == HierarchyVersion() && epoch == lifeEpoch_) {
            restingStartVersion_ = version;
            restingStartEpoch_ = epoch;
        }
    }
    // 5. Update (components created now get theirs next frame, after their Start)
    const std::size_t n = updating_.size();
    const std::uint64_t epochBefore = lifeEpoch_;
    auto due = [](const Component* c) {
        return c && !c->noUpdate_ && c->started_ && !c->destroyed_ && !c->object_->pendingDestroy_ &&
               c->IsActiveAndEnabled();
    };
    bool rebuilt = false;
    if (!dueListFresh()) {
        updateDue_.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (due(updating_[i])) updateDue_.push_back(static_cast<std::uint32_t>(i));
        updateDueVersion_ = HierarchyVersion();
        updateDueEpoch_ = lifeEpoch_;
        rebuilt = true;
    }
    // While nothing changes, the entries that passed the checks are exactly those that pass them now.
    std::size_t next = 0;  // the first entry of `updating_` not yet looked at
    bool changed = false, sawNoUpdate = false;
    for (const std::uint32_t i : updateDue_) {
        if (!dueListFresh()) {
            changed = true;
            break;
        }
        Component* c = updating_[i];
        CallSafely(c, &Component::Update, "Update");
        next = i + 1;
        // Still registered when nothing moved (the epoch moves when a component goes).
        if (dueListFresh()) sawNoUpdate = sawNoUpdate || c->noUpdate_;
    }
    if (changed || !dueListFresh()) {
        // Something changed during an Update: the rest is checked one by one, as it then may differ.
        for (std::size_t i = next; i < n; ++i) {
            Component* c = updating_[i];
            if (!due(c)) continue;
            CallSafely(c, &Component::Update, "Update");
        }
        changed = true;
    }
    if (rebuilt || changed || sawNoUpdate || lifeEpoch_ != epochBefore) {
        const std::size_t before = updating_.size();
        updating_.erase(std::remove_if(updating_.begin(), updating_.end(),
                                       [](Component* c) {
                                           if (c && !c->noUpdate_ && !c->destroyed_) return false;
                                           if (c) c->inUpdating_ = false;
                                           return true;
                                       }),
                        updating_.end());
        if (updating_.size() != before) LifeChanged();
    }
    // 6. tasks
    RunTasks(false);
    // 7. end of frame
    EndOfFrame();
    quietFrame_ = events.empty() && posted == 0 && !taskResumed_ && !loadBefore && frameCount_ > 1 &&
                  versionBefore == HierarchyVersion() && lifeBefore == lifeEpoch_ &&
                  destroysBefore == destroys_.size() && !pendingLoad_;
}

double Engine::EarliestDue() const {
    double earliest = Component::kOnChange;
    auto take = [&](double at) {
        if (at < earliest) earliest = at;
        return earliest <= time_;
    };
    if (pendingLoad_ || LoopPostPending()) return Component::kEveryFrame;
    // Something may be left to start (the check is kept while nothing it reads changed).
    if (restingStartVersion_ != HierarchyVersion() || restingStartEpoch_ != lifeEpoch_)
        return Component::kEveryFrame;
    if (!dueListFresh()) return Component::kEveryFrame;
    for (const std::uint32_t i : updateDue_)
        if (take(updating_[i]->UpdateDue())) return earliest;
    for (const Component* c : taskOwners_) {
        if (!c || c->destroyed_) continue;
        for (const Task& t : c->tasks_)
            if (take(t.DueAt())) return earliest;
    }
    for (const auto& d : destroys_)
        if (d.object && take(d.at)) return earliest;
    for (const EngineService* s : serviceOrder_)
        if (take(s->NextDue())) return earliest;
    return earliest;
}

double Engine::NextDeadline() const {
    return EarliestDue();
}

bool Engine::AtRest() const {
    const bool rest = quietFrame_ && !inFrame_ && EarliestDue() > time_;
    if (rest) restedAfter_ = frameCount_;
    return rest;
}

void Engine::BuildDrawList(DrawList& out) {
    out.Clear();
    out.canvasHeight = canvasHeight_;
    for (auto* s : serviceOrder_) Guarded("Draw", [&] { s->OnDraw(out); });
}

// ---- facades ----

std::string SceneManager::ActiveSceneName() {
    Scene* s = Engine::Current().ActiveScene();
    return s ? s->Name() : std::string();
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) {
    const Engine& e = Engine::Current();
    const Vec2 canvas = e.CanvasSize();
    return {(world.x - e.cameraCenter.x) * e.unitsPerMetre + canvas.x / 2,
            (world.y - e.cameraCenter.y) * e.unitsPerMetre + canvas.y / 2, world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) {
    const Engine& e = Engine::Current();
    const Vec2 canvas = e.CanvasSize();
    const float upm = e.unitsPerMetre != 0 ? e.unitsPerMetre : 1.0f;
    return {(screen.x - canvas.x / 2) / upm + e.cameraCenter.x,
            (screen.y - canvas.y / 2) / upm + e.cameraCenter.y, screen.z};
}

}  // namespace host
