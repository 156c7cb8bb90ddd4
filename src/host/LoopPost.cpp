/*
 * Holds a queue of functions and the platform's waker behind one mutex. Posting appends and then
 * wakes the loop; running takes the whole queue and calls it with the mutex released, so posted
 * work may itself post.
 */
#include "host/LoopPost.hpp"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/Log.hpp"

namespace host {
namespace {
struct PostState {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    std::function<void()> waker;
};
PostState& State() {
    static PostState state;
    return state;
}
}  // namespace

void PostToLoop(std::function<void()> work) {
    PostState& s = State();
    std::function<void()> waker;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // An empty function becomes one that does nothing: the queue still counts as pending, and
        // running it does not throw std::bad_function_call.
        s.work.push_back(work ? std::move(work) : [] {});
        waker = s.waker;
    }
    // Outside the lock: a waker may take locks of its own (SDL's event queue does).
    if (waker) waker();
}

void SetLoopWaker(std::function<void()> waker) {
    PostState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.waker = std::move(waker);
}

bool LoopPostPending() {
    PostState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !s.work.empty();
}

int RunLoopPosts() {
    PostState& s = State();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        batch.swap(s.work);
    }
    for (auto& work : batch) {
        // Caught per item, so one failure is logged and the rest of the batch still runs; the
        // returned count includes it.
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("Posted work: ") + e.what());
        } catch (...) {
            Log::Error("Posted work: unknown exception");
        }
    }
    return static_cast<int>(batch.size());
}

}  // namespace host
