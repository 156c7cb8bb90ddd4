#pragma once
// What the record file holds and how a connection to it is set: the schema and its steps, the
// tables that follow from the cards, and the settings for play. Internal to the SQLite store.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "learning/stores/sqlite/SqliteRepair.hpp"

namespace learning::sqlite_store {

// "FCrd": tells our files from other programs' SQLite files.
constexpr int kApplicationId = 0x46437264;
constexpr int kSchemaVersion = 6;
constexpr int kOpenBusyMillis = 5000;
// In play a card's commit waits this long for another game's before the card is given up.
constexpr int kPlayBusyMillis = 100;

// The connection's settings for play. WAL (set apart, SetWal): a card is one small append, and a
// crash never loses a committed card. NORMAL sync: a commit survives the program's death; only a
// power cut may lose the last ones. Checkpoints (which sync the disk) come after each game, on their
// own thread (see Checkpointer); the automatic one is only a cap on the journal for games that never
// end. Cells are checked as they are read, so that a damaged page reports itself as damage rather
// than as rows of nonsense.
inline constexpr const char* kPlayPragmas =
    "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF; PRAGMA wal_autocheckpoint = 4000; "
    "PRAGMA cell_size_check = ON;";

/// The tables that follow from the cards, and how each is refilled from them (as the step that made
/// them filled them).
const std::vector<sqlite_repair::DerivedTable>& DerivedTables();

/// Takes the file to the schema of this build, a step at a time; false with `error` and `rc` set.
bool Migrate(sqlite3* db, std::string& error, int& rc);

/// Turns the connection's journal to WAL, trying again while another game holds the file.
bool SetWal(sqlite3* db);

}  // namespace learning::sqlite_store
