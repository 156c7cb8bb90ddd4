#pragma once
// The SQLite store itself: every read and write of the record, and what it does when they meet
// damage. Internal to the SQLite store; OpenSqliteStore (SqliteStore.hpp) makes one.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "learning/RecordStore.hpp"

namespace learning::sqlite_store {

/// What the opening found of the file's state.
enum class AtOpening {
    Sound,
    DamagedTables,  // its schema reads, but some of its tables do not
    CutShort,       // not a whole number of pages long
};

/// The store on the open connection `db`, which it takes over. `path` empty: a store that only
/// reads, and needs no checkpoints. `vfs`: the file layer the file was opened with (nullptr:
/// SQLite's own). A damaged file is dealt with at once, and the store's notice says how.
std::unique_ptr<RecordStore> NewStore(sqlite3* db, const std::string& path, const char* vfs, AtOpening found);

}  // namespace learning::sqlite_store
