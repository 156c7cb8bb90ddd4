#pragma once
// A disk of a given size for the record's folder, in place of the real one: SQLite opens the record
// through a file layer that refuses, as a full disk does (SQLITE_FULL), any write that would make
// the files in the folder take more than the limit. Freeing space is removing a file from the
// folder. Only the record's own file and journals are written through it; the -shm index is memory
// and not counted. Internal to the SQLite store.
#include <cstdint>
#include <string>

namespace learning::sqlite_disk {

/// The name of the file layer to give sqlite3_open_v2 for a file in `folder`, limited to `maxBytes`
/// (the limit of a folder set last holds for every file opened in it later).
const char* LimitFolder(const std::string& folder, std::int64_t maxBytes);

}  // namespace learning::sqlite_disk
