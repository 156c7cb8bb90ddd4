/*
 * Waits on its own thread for a request, then runs a passive WAL checkpoint with the mutex
 * released, so that Request does not block meanwhile. Requests made during a checkpoint fold into
 * one more round, and a failed open leaves db null, so requests are then taken without any work.
 */
#include "learning/stores/sqlite/SqliteCheckpoint.hpp"

#include <sqlite3.h>

namespace learning::sqlite_store {

void Checkpointer::Run() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_) != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (db) sqlite3_busy_timeout(db, 1000);
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || wanted_; });
        if (stop_) break;
        wanted_ = false;
        lock.unlock();
        if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace learning::sqlite_store
