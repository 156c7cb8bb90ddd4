#pragma once
// Resumable tasks: C++20 coroutines that a component starts and the host steps between frames.
//
//   host::Task Fade() {
//       while (t < duration) { ...; co_await host::WaitForFixedStep(); }
//       co_await host::WaitUntil([this] { return loaded; });
//   }
//
// A task belongs to the component that started it (Component::StartTask) and is destroyed with it.
// Waits: WaitForSeconds ends in the first frame whose time has reached its end; WaitUntil/WaitWhile
// test their condition once when the wait begins (no suspension when it already holds) and then once
// per frame; WaitForFixedStep resumes right after the next fixed physics step. A WaitForSeconds of
// NaN seconds ends in the next frame. A condition that throws ends its task with an error line
// "<object> task: <what>".
// An empty WaitUntil condition suspends until the next frame; an empty WaitWhile does not suspend.
//
// Beware lambda coroutines: `[&]() -> Task {...}()` keeps its captures in the temporary closure, which
// is gone after the first wait. Write tasks as member functions, or pass state as parameters.
#include <exception>
#include <functional>
#include <utility>

#include "host/Coroutine.hpp"

namespace host {

enum class WaitKind { None, Seconds, Until, FixedStep };

class Task {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        float resumeAt = 0.0f;
        std::function<bool()> condition;  // for Until (a WaitWhile is stored negated)
        std::exception_ptr error;

        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    WaitKind Waiting() const { return handle_ ? handle_.promise().wait : WaitKind::None; }

    /// Runs the task until its next wait or its end. Rethrows an exception that escaped the task.
    void Resume();
    /// True when the task's current wait is over at game time `now` (frame-checked waits only).
    bool ReadyAt(float now) const;
    /// When the current wait can next end without anything else changing: the end of a
    /// WaitForSeconds, -infinity for a wait that is over at the next frame or fixed step (none, an
    /// empty condition, the fixed step), +infinity for a condition (only a change of state can make it
    /// hold) and for a finished task.
    double DueAt() const;

  private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Task::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(Task::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = [c = std::move(condition)] { return !c(); };
    }
    void await_resume() const noexcept {}
};

struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitKind::FixedStep; }
    void await_resume() const noexcept {}
};

}  // namespace host
