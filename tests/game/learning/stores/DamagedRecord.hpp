#pragma once
// Damage as a failing disk leaves it: one page of a table's rows overwritten with bytes no page
// holds. The last page of the table is taken, so a read in id order gets the rows before it first
// and meets the damage only at the end, as a real one reading a long record would.
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace learning_test {

/// Overwrites the last leaf page of `table` in the closed record file at `path`. Throws when the
/// file has no such page.
inline void DamageLastPageOf(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    std::int64_t page = 0, pageSize = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT pageno, pgsize FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                               "ORDER BY path DESC LIMIT 1",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                page = sqlite3_column_int64(st, 0);
                pageSize = sqlite3_column_int64(st, 1);
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (page <= 1 || pageSize <= 0) throw std::runtime_error("no leaf page of " + table + " in " + path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp((page - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), static_cast<char>(0xA5));
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    if (!file.flush()) throw std::runtime_error("cannot damage " + path);
}

}  // namespace learning_test
