#pragma once
// What the SQLite store does with a record found damaged: where the damage lies (from SQLite's
// integrity check), a repair in place of what can be rebuilt from the cards, and a copy of every
// row that can still be read into a new file. Internal to the SQLite store (SqliteSchema.cpp owns
// the schema and says which tables are rebuilt from which).
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace learning::sqlite_repair {

/// A table whose rows all follow from the base tables; `rebuild` refills it, empty, from them.
struct DerivedTable {
    const char* name;
    const char* rebuild;
};

enum class Damage {
    None,     // the check finds nothing
    Derived,  // only indexes and derived tables: rebuilt with nothing lost
    Base,     // a table of what was played (or the check could not tell where)
};

struct Diagnosis {
    Damage damage = Damage::None;
    std::set<std::string> indexes;        // damaged indexes
    std::set<std::string> derivedTables;  // damaged derived tables
    std::string detail;                   // the check's first finding
};

/// Runs PRAGMA integrity_check and tells where its findings lie.
Diagnosis Diagnose(sqlite3* db, const std::vector<DerivedTable>& derived);

/// Makes the damaged indexes and derived tables again from the base tables; false (`error` set)
/// when that itself fails. `reopen` closes `db` and gives a new connection to the same file, which
/// `db` then is.
bool RepairDerived(sqlite3*& db, const Diagnosis& diagnosis, const std::vector<DerivedTable>& derived,
                   const std::function<sqlite3*()>& reopen, std::string& error);

struct CopyResult {
    std::int64_t rows = 0;     // copied, every table together
    std::int64_t cards = 0;    // of them, cards
    std::int64_t skipped = 0;  // stretches of a table that could not be read
};

/// Copies into `to` (a file of the current schema, empty, inside a transaction the caller holds)
/// every row of every base table of `to` that `from` can still give, table by table in key order,
/// keeping its keys and every column the two files share; then rebuilds the derived tables of `to`.
/// False with `error` set when `to` could not be written.
bool CopyReadable(sqlite3* from, sqlite3* to, const std::vector<DerivedTable>& derived, CopyResult& result,
                  std::string& error);

/// Whether the main file is a whole number of pages long (a file cut short is damaged).
bool WholePages(sqlite3* db, const std::string& path);

}  // namespace learning::sqlite_repair
