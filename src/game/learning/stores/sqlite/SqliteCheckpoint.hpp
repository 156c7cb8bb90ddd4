#pragma once
// The SQLite store's checkpoint thread. Internal to the SQLite store.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace learning::sqlite_store {

// Moves finished games from the journal into the file on a thread of its own, with a connection of
// its own, so the disk sync that this takes never holds up a frame. It shares nothing with the game
// but the file, whose locking SQLite does; a checkpoint in WAL mode lets the game go on writing.
class Checkpointer {
  public:
    Checkpointer(const std::string& path, const char* vfs)
        : path_(path), vfs_(vfs), thread_([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    /// Asks for a checkpoint soon; returns at once.
    void Request() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

  private:
    void Run();

    std::string path_;
    const char* vfs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace learning::sqlite_store
