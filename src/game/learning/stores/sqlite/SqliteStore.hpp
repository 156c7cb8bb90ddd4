#pragma once
// The desktop's learning record: one SQLite file (WAL journal, one transaction per completed card,
// bound parameters only). The SQL stays inside this folder; this header, its one entry point, hands out a
// RecordStore.
//
// The file carries its schema version (PRAGMA user_version) and is migrated, in one transaction per
// step, from every earlier version when opened. For play, a file that cannot be read as a record
// (not SQLite, damaged, another program's, or made by a newer version of the game) is moved aside
// to a name beside it and a fresh record starts in its place; the result names the new name.
//
// Several games (and the exporter) may open one file at once: the look at what the file is and each
// step of its migration run in their transactions, and an opening waits up to 5 s for another.
//
// Damage found later (SQLite reports a damaged page to any statement; a file that is not a whole
// number of pages long) is dealt with once, between two statements: damage only to indexes or to
// the figures kept from the cards is rebuilt in place; any other makes a new record beside the old
// one (record.db.recovered) with every row that can still be read, keeping its keys and columns, and
// the run goes on writing there; the next start gives it the record's name and moves the damaged
// file aside. The player hears of it once (RecordStore::TakeNotice). A check of the whole file at
// opening would cost some 440 ms on a record of a million answers (bench/record_bench.cpp,
// OpenChecked), so damage is met where it lies, when it is read.
#include <cstdint>
#include <memory>
#include <string>

#include "learning/RecordStore.hpp"

namespace learning {

/// The schema version this build writes.
int SqliteSchemaVersion();

struct SqliteOpenOptions {
    /// Play: create the folder and the file when missing, migrate, move an unreadable file aside.
    /// Otherwise (the exporter): the file must exist and is never moved; an unreadable one is an error.
    bool forPlay = true;
    /// The size in bytes of a disk that the record's folder is on alone (0: the real disk): past it the
    /// files in the folder cannot grow, as on a full disk; removing a file there gives space back.
    std::int64_t maxBytes = 0;
};

struct SqliteOpenResult {
    /// The open record; null when the file could not be opened or made (see error).
    std::unique_ptr<RecordStore> store;
    /// Set when an unreadable file was moved aside: where it is now.
    std::string movedAsideTo;
    /// For the player or user: what was moved aside and why, or why nothing could be opened.
    std::string message;
};

/// Opens (for play: creates) the record file at `path`.
SqliteOpenResult OpenSqliteStore(const std::string& path, const SqliteOpenOptions& options = {});

/// Where the desktop keeps the record: $XDG_DATA_HOME/flashcards/record.db when XDG_DATA_HOME is an
/// absolute path, else ~/.local/share/flashcards/record.db. Empty when no home folder is known.
std::string DefaultRecordPath();

/// What the desktop game opens: the SQLite record at `path`; when it cannot be opened, an empty
/// in-memory record and a warning text saying nothing will be kept. The warning (or the moved-aside
/// message) is returned in `warning` for LearningRecord::Install.
std::unique_ptr<RecordStore> OpenRecordForPlay(const std::string& path, std::string& warning,
                                               const SqliteOpenOptions& options = {});

}  // namespace learning
