/*
 * Steps a coroutine through the wait kept in its promise: an awaiter records it on suspending,
 * ReadyAt and DueAt read it, and Resume clears it and runs on to the next one.
 */
#include "host/Task.hpp"

#include <cmath>
#include <limits>

#include "host/Clock.hpp"

namespace host {

void Task::Resume() {
    if (Done()) return;
    auto& p = handle_.promise();
    // Cleared before resuming, because the next co_await writes its own wait during
    // handle_.resume().
    p.wait = WaitKind::None;
    p.condition = nullptr;
    handle_.resume();
    if (p.error) {
        auto e = std::exchange(p.error, nullptr);
        std::rethrow_exception(e);
    }
}

bool Task::ReadyAt(float now) const {
    if (Done()) return false;
    const auto& p = handle_.promise();
    switch (p.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            return now >= p.resumeAt;
        case WaitKind::Until:
            return !p.condition || p.condition();
        case WaitKind::FixedStep:
            // The frame check never releases this wait, yet DueAt reports it as due at once.
            return false;
    }
    return false;
}

double Task::DueAt() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (Done()) return kNever;
    const auto& p = handle_.promise();
    switch (p.wait) {
        case WaitKind::Seconds:
            return p.resumeAt;
        case WaitKind::Until:
            return p.condition ? kNever : -kNever;
        case WaitKind::None:
        case WaitKind::FixedStep:
            return -kNever;
    }
    return -kNever;
}

void WaitForSeconds::await_suspend(Task::Handle h) const {
    h.promise().wait = WaitKind::Seconds;
    // NaN counts as no wait (the next frame); an infinite wait never ends.
    h.promise().resumeAt = Clock::Time() + (std::isnan(seconds) ? 0.0f : seconds);
}

}  // namespace host
