#pragma once
// Group commit for uploads: the request threads hand their validated batches to one writer thread,
// which writes every batch waiting at that moment in one transaction and answers each. A commit's
// fsync is then paid once for the group, not once a batch, and while one group commits the next one
// gathers. Each batch keeps its all-or-nothing: the store writes it under a savepoint of its own and
// rolls back to it when it is refused (a 409 or a 410), which leaves the other batches of the group
// untouched; a transaction that fails as a whole fails every batch in it, none of which was then kept.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

/// One device's batch as the writer sees it.
struct PendingUpload {
    const DeviceInfo* device = nullptr;
    const std::vector<Card>* cards = nullptr;
    Millis now = 0;
    UploadResult result;
    /// Set when this batch alone failed (its savepoint rolled back).
    std::exception_ptr error;
    bool done = false;
    std::chrono::steady_clock::time_point asked;
};

class GroupCommit {
  public:
    /// Writes the group in one transaction, each batch under a savepoint, filling in each one's result
    /// (or error). Throws when the transaction as a whole did not commit.
    using Writer = std::function<void(const std::vector<PendingUpload*>&)>;

    /// `writers` threads each take up what waits when they are free: more than one lets a slow
    /// commit hold up only the batches of its own group (for a database that commits in parallel).
    explicit GroupCommit(Writer writer, std::size_t maxGroup = 64, unsigned writers = 1);
    /// Writes what is still waiting, then stops the writer.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    /// Waits for the batch's group to be committed; rethrows the batch's (or the group's) failure.
    UploadResult Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now);
    /// Batches handed in and not yet taken up by the writer.
    std::size_t Queued();

  private:
    void Run();

    Writer writer_;
    std::size_t maxGroup_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<PendingUpload*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
