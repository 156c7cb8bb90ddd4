/*
 * Gathers uploads from many request threads into groups. Upload queues a pointer to a
 * PendingUpload on its own stack and sleeps; Run takes a group, calls writer_, then marks each
 * entry done and wakes the sleepers. mutex_ guards queue_, stopping_ and the done flags.
 */
#include "server/store/GroupCommit.hpp"

#include <algorithm>

#include "server/Metrics.hpp"

namespace server {

namespace {

double MsBetween(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

// A group limit of 0 would never empty the queue, so it becomes 1.
GroupCommit::GroupCommit(Writer writer, std::size_t maxGroup, unsigned writers)
    : writer_(std::move(writer)), maxGroup_(maxGroup == 0 ? 1 : maxGroup) {
    // threads_ is declared last, so the members Run uses exist before a thread starts.
    for (unsigned i = 0; i < std::max(1u, writers); ++i) threads_.emplace_back([this] { Run(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a writer about to sleep cannot miss it.
        stopping_ = true;
    }
    work_.notify_all();
    for (auto& t : threads_) t.join();
}

UploadResult GroupCommit::Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) {
    PendingUpload p;
    p.device = &device;
    p.cards = &cards;
    p.now = now;
    p.asked = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(mutex_);
        queue_.push_back(&p);
        work_.notify_one();
        // p must outlive the writer's use of it, so this wait has no timeout.
        done_.wait(lock, [&] { return p.done; });
    }
    if (p.error) std::rethrow_exception(p.error);
    return p.result;
}

std::size_t GroupCommit::Queued() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void GroupCommit::Run() {
    std::vector<PendingUpload*> group;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to write
            // With 100 waiting and a limit of 64, this takes 64 and leaves 36.
            while (!queue_.empty() && group.size() < maxGroup_) {
                group.push_back(queue_.front());
                queue_.pop_front();
            }
        }
        const auto started = std::chrono::steady_clock::now();
        for (auto* p : group) Metrics().uploadWaitMs.Record(MsBetween(p->asked, started));
        try {
            // Called without mutex_, so new uploads can queue meanwhile.
            writer_(group);
        } catch (...) {
            // Nothing of the group was committed: every batch in it fails, the ones that had gone
            // through their savepoint too.
            for (auto* p : group) p->error = std::current_exception();
        }
        Metrics().commitMs.Record(MsBetween(started, std::chrono::steady_clock::now()));
        Metrics().groups.fetch_add(1, std::memory_order_relaxed);
        Metrics().groupedBatches.fetch_add(group.size(), std::memory_order_relaxed);
        {
            std::lock_guard lock(mutex_);
            // Once the lock is released, a waiter may return and its entry is gone; nothing may
            // follow these pointers afterwards.
            for (auto* p : group) p->done = true;
        }
        done_.notify_all();
        group.clear();
    }
}

}  // namespace server
