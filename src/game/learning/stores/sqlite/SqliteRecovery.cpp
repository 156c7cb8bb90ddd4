// What the SQLite store does when its statements meet damage: a repair in place of what follows
// from the cards, or a copy of the record beside it, which the run then goes on in.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "learning/stores/sqlite/SqliteProbe.hpp"
#include "learning/stores/sqlite/SqliteQueries.hpp"
#include "learning/stores/sqlite/SqliteRepair.hpp"
#include "learning/stores/sqlite/SqliteSchema.hpp"

namespace learning::sqlite_store {

void SqliteStore::DamagedAtOpening(bool cutShort) {
    watch_.damaged = true;
    cutShort_ = cutShort;
    HandleDamage();
}

// Where the damage lies decides: indexes and the tables rebuilt from the cards are rebuilt in
// place; anything else (or a repair that fails, or leaves the check unhappy) makes a new record
// beside the old one with every row that can still be read, and the game goes on in it. True
// when the record can be written again.
bool SqliteStore::HandleDamage() {
    watch_.damaged = false;
    if (path_.empty() || !AtRest()) return false;  // the exporter changes nothing
    if (damageHandled_) return false;              // once a run: damage in the new record too is beyond help
    damageHandled_ = true;
    statements_.clear();
    const std::string shown = path_;  // the name the player knows, whichever file is open
    const sqlite_repair::Diagnosis found = sqlite_repair::Diagnose(db_, DerivedTables());
    std::string error;
    if (!cutShort_ && found.damage == sqlite_repair::Damage::Derived &&
        sqlite_repair::RepairDerived(
            db_, found, DerivedTables(), [this] { return Reopen(path_); }, error) &&
        sqlite_repair::Diagnose(db_, DerivedTables()).damage == sqlite_repair::Damage::None) {
        notice_ = "The learning record " + shown +
                  " was damaged in its figures only; they were rebuilt from the cards and nothing was lost.";
        return true;
    }
    return CopyToNewRecord(shown);
}

// Closes the connection and opens `path` in its place, set for play; null when it cannot.
sqlite3* SqliteStore::Reopen(const std::string& path) {
    statements_.clear();
    sqlite3_close_v2(db_);
    db_ = OpenForPlay(path);
    return db_;
}

sqlite3* SqliteStore::OpenForPlay(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_) == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kPlayBusyMillis);
        if (SetWal(db) && sqlite3_exec(db, kPlayPragmas, nullptr, nullptr, nullptr) == SQLITE_OK) return db;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

bool SqliteStore::CopyToNewRecord(const std::string& shown) {
    namespace fs = std::filesystem;
    // Made under a name of this process's own, so that two games meeting the damage at once do
    // not write one file; the first copy to be finished is the one both go on in.
    const std::string target = RecoveredPath(path_),
                      temp = path_ + ".recovering-" + std::to_string(::getpid());
    std::error_code ec;
    if (fs::exists(target, ec)) {
        if (sqlite3* other = OpenForPlay(target)) return SwitchTo(other, target, shown, -1);
    }
    RemoveWithJournals(temp);
    std::string error;
    int rc = SQLITE_OK;
    sqlite3* fresh = nullptr;
    sqlite_repair::CopyResult copied;
    bool ok =
        sqlite3_open_v2(temp.c_str(), &fresh,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs_) == SQLITE_OK;
    if (ok) {
        ::chmod(temp.c_str(), S_IRUSR | S_IWUSR);
        sqlite3_busy_timeout(fresh, kPlayBusyMillis);
        ok = SetWal(fresh) && Migrate(fresh, error, rc);
        if (!ok && error.empty()) error = sqlite3_errmsg(fresh);
    } else {
        error = fresh ? sqlite3_errmsg(fresh) : "cannot make a file";
    }
    if (ok) {
        ok = sqlite3_exec(fresh, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite_repair::CopyReadable(db_, fresh, DerivedTables(), copied, error) &&
             sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok && error.empty()) error = sqlite3_errmsg(fresh);
    }
    sqlite3_close_v2(fresh);  // folds its journal into it
    sqlite3* next = nullptr;
    if (ok && fs::exists(target, ec)) {
        RemoveWithJournals(temp);
        next = OpenForPlay(target);
        if (next) return SwitchTo(next, target, shown, -1);
        ok = false;
        error = "another game's copy cannot be opened";
    }
    if (ok) ok = RenameWithJournals(temp, target, error);
    if (ok) {
        next = OpenForPlay(target);
        ok = next != nullptr;
        if (!ok) error = "it cannot be opened";
    }
    if (!ok) {
        sqlite3_close_v2(next);
        RemoveWithJournals(temp);
        notice_ = "The learning record " + shown + " is damaged, and no copy of it could be made (" + error +
                  "); the game goes on, keeping what it can in the damaged file.";
        return false;
    }
    return SwitchTo(next, target, shown, copied.cards);
}

// The run goes on in the copy `next` of the damaged record. `cards`: how many it took, -1 when
// another game made it.
bool SqliteStore::SwitchTo(sqlite3* next, const std::string& target, const std::string& shown,
                           std::int64_t cards) {
    checkpointer_.reset();
    statements_.clear();
    sqlite3_close_v2(db_);
    db_ = next;
    checkpointer_ = std::make_unique<Checkpointer>(target, vfs_);
    notice_ = "The learning record " + shown + " is damaged: what could still be read of it" +
              (cards >= 0 ? " (" + std::to_string(cards) + " cards)" : std::string()) + " was copied to " +
              target + ", which keeps the cards from now on and becomes the record at the next start.";
    return true;
}

}  // namespace learning::sqlite_store
