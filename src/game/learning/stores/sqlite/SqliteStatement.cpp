/*
 * One-shot SQL helpers that report success as a bool and, on failure, leave SQLite's extended code
 * in `rc`, from which callers tell damage from other errors.
 */
#include "learning/stores/sqlite/SqliteStatement.hpp"

namespace learning::sqlite_store {

std::string ErrorOf(sqlite3* db, int rc) {
    // With a connection `rc` is ignored: the text describes the latest call on `db`, so it must be
    // fetched before another.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error, int& rc) {
    char* err = nullptr;
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return true;
    rc = sqlite3_extended_errcode(db);
    error = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
}

bool Scalar(sqlite3* db, const char* sql, std::int64_t& value, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            value = 0;
            rc = SQLITE_OK;
        }
    }
    // Read before the finalize, while the failed call's code still stands.
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

}  // namespace learning::sqlite_store
