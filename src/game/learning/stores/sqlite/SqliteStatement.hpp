#pragma once
// How the SQLite store talks to SQLite: cached statements that are reset after every use and
// report the damage they meet, and the one-shot statements of the opening and the schema steps.
// Internal to the SQLite store.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace learning::sqlite_store {

inline bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What every statement of a store reports to it: damage met (SQLite's CORRUPT or NOTADB from any
// statement), and how many statements are in use, since the record can be repaired or replaced
// only between them.
struct Watch {
    bool damaged = false;
    int inUse = 0;
    void Note(int rc) {
        if (IsDamageCode(rc)) damaged = true;
    }
};

// One prepared statement, reset after every use so it never holds a read transaction open.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql, Watch& watch) : watch_(watch) {
        rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc_ != SQLITE_OK) watch_.Note(sqlite3_extended_errcode(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    Watch& watch() const { return watch_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
    Watch& watch_;
};

// A use of a cached statement: binds in order, steps, and resets on leaving.
class Use {
  public:
    explicit Use(Statement& s) : stmt_(s.Ok() ? s.get() : nullptr), watch_(s.watch()) { ++watch_.inUse; }
    ~Use() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
        --watch_.inUse;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& Bind(std::int64_t v) {
        if (stmt_ && ok_) ok_ = sqlite3_bind_int64(stmt_, ++index_, v) == SQLITE_OK;
        return *this;
    }
    Use& Bind(std::string_view text) {
        if (stmt_ && ok_)
            ok_ = sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Use& BindBlob(std::string_view bytes) {
        if (stmt_ && ok_)
            ok_ = sqlite3_bind_blob(stmt_, ++index_, bytes.data(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Use& BindNull() {
        if (stmt_ && ok_) ok_ = sqlite3_bind_null(stmt_, ++index_) == SQLITE_OK;
        return *this;
    }
    /// Steps once: true when a row came (see Done for the end of the rows).
    bool Row() {
        if (!stmt_ || !ok_) return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        ok_ = rc == SQLITE_DONE;
        if (!ok_) watch_.Note(sqlite3_extended_errcode(sqlite3_db_handle(stmt_)));
        return false;
    }
    /// Runs a statement that returns no rows.
    bool Run() {
        while (Row()) {
        }
        return ok_ && stmt_;
    }
    bool Ok() const { return ok_ && stmt_; }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    /// The blob in `col`, valid until the next step.
    std::string_view View(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string_view();
    }
    std::string Blob(int col) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

  private:
    sqlite3_stmt* stmt_;
    Watch& watch_;
    int index_ = 0;
    bool ok_ = true;
};

/// SQLite's message for `rc` on `db` (or without a connection, for `rc` alone).
std::string ErrorOf(sqlite3* db, int rc);

/// Runs `sql` (any number of statements); false with `error` and `rc` set when one fails.
bool Exec(sqlite3* db, const std::string& sql, std::string& error, int& rc);

/// The first column of the first row of `sql` in `value` (0 for no row); false with `rc` set.
bool Scalar(sqlite3* db, const char* sql, std::int64_t& value, int& rc);

}  // namespace learning::sqlite_store
