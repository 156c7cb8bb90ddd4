#pragma once
// What the opening finds a file to be, and how a file that cannot be the record is moved aside (with
// its journal files) to a free name beside it. Internal to the SQLite store.
#include <sqlite3.h>

#include <string>

namespace learning::sqlite_store {

enum class Probe { Ok, Unreadable, Foreign, Newer, CannotWrite };

struct ProbeResult {
    Probe probe = Probe::Ok;
    int version = 0;
    bool empty = false;  // no schema at all: a file just made, maybe by another game at this moment
    std::string error;
};

/// Whether `rc` says the file is not a readable SQLite database (damaged, or not one at all).
bool IsDamage(int rc);

/// Reads what the file says it is, in one read transaction.
ProbeResult ProbeFile(sqlite3* db);

/// Renames the file (with its journal files) to a free name beside it, `path.why-<time>`; returns the
/// new name, or "" with `error` set.
std::string MoveAside(const std::string& path, const char* why, std::string& error);

/// Where the copy of a damaged record is kept until the next start gives it the record's name.
std::string RecoveredPath(const std::string& path);

/// Removes a file and whatever journal files it has.
void RemoveWithJournals(const std::string& path);

/// Renames a file with whatever journal files it has; false with `error` set when the file itself
/// could not be renamed.
bool RenameWithJournals(const std::string& from, const std::string& to, std::string& error);

}  // namespace learning::sqlite_store
