#include "learning/stores/sqlite/SqliteRepair.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace learning::sqlite_repair {
namespace {

class Stmt {
  public:
    Stmt(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK && s_; }
    sqlite3_stmt* get() const { return s_; }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? p : "";
    }

  private:
    sqlite3_stmt* s_ = nullptr;
    int rc_;
};

// Past this many stretches that cannot be read, the rest of a table is given up.
constexpr int kMaxRestarts = 10000;

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) error = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool IsDerived(const std::string& table, const std::vector<DerivedTable>& derived) {
    return std::any_of(derived.begin(), derived.end(),
                       [&](const DerivedTable& d) { return table == d.name; });
}

struct Column {
    std::string name, type;
    int pk = 0;  // its place in the primary key, from 1; 0: not in it
};

std::vector<Column> Columns(sqlite3* db, const std::string& table) {
    std::vector<Column> out;
    Stmt q(db, "PRAGMA main.table_info(" + Quoted(table) + ")");
    while (q.Ok() && sqlite3_step(q.get()) == SQLITE_ROW)
        out.push_back(Column{q.Text(1), q.Text(2), sqlite3_column_int(q.get(), 5)});
    return out;
}

// The number after `word` in `line` ("On tree page 12 cell 3: ..." gives 12 for "page "); -1 if none.
std::int64_t NumberAfter(const std::string& line, const std::string& word) {
    const std::size_t at = line.find(word);
    if (at == std::string::npos) return -1;
    const char* p = line.c_str() + at + word.size();
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    return end == p ? -1 : v;
}

// The name that follows `word` up to a space or the end ("wrong # of entries in index x").
std::string NameAfter(const std::string& line, const std::string& word) {
    const std::size_t at = line.find(word);
    if (at == std::string::npos) return "";
    std::string name = line.substr(at + word.size());
    name = name.substr(0, name.find_first_of(" .:"));
    return name;
}

}  // namespace

Diagnosis Diagnose(sqlite3* db, const std::vector<DerivedTable>& derived) {
    Diagnosis d;
    std::vector<std::string> findings;
    {
        Stmt q(db, "PRAGMA integrity_check(100)");
        int rc = SQLITE_ERROR;
        while (q.Ok() && (rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            std::istringstream lines(q.Text(0));
            for (std::string line; std::getline(lines, line);)
                if (line != "ok" && line.rfind("*** in database", 0) != 0) findings.push_back(line);
        }
        if (rc != SQLITE_DONE) {
            d.damage = Damage::Base;
            d.detail = sqlite3_errmsg(db);
            return d;
        }
    }
    if (findings.empty()) return d;
    d.detail = findings.front();

    // Which tree each page belongs to, and what each tree is.
    std::map<std::string, std::pair<std::string, std::string>> objects;  // name: type, table
    {
        Stmt q(db, "SELECT name, type, tbl_name FROM sqlite_schema WHERE rootpage > 0");
        while (q.Ok() && sqlite3_step(q.get()) == SQLITE_ROW) objects[q.Text(0)] = {q.Text(1), q.Text(2)};
    }
    std::map<std::int64_t, std::string> pageOwner;
    std::vector<std::string> unwalked;  // trees the page count could not walk to their end
    for (const auto& [name, what] : objects) {
        Stmt q(db, "SELECT pageno FROM dbstat WHERE name = ?");
        if (!q.Ok()) {
            unwalked.push_back(name);
            continue;
        }
        sqlite3_bind_text(q.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) pageOwner[sqlite3_column_int64(q.get(), 0)] = name;
        if (rc != SQLITE_DONE) unwalked.push_back(name);
    }

    bool unknown = false;
    std::set<std::string> damaged;
    for (const std::string& line : findings) {
        std::string name = NameAfter(line, " index ");
        if (name.empty() && line.find(" value in ") != std::string::npos)
            name = NameAfter(line, " value in ");
        if (name.empty()) name = NameAfter(line, "constraint failed in ");
        std::int64_t page = name.empty() ? NumberAfter(line, "page ") : -1;
        if (name.empty() && page > 0) {
            auto it = pageOwner.find(page);
            if (it != pageOwner.end())
                name = it->second;
            else if (unwalked.size() == 1)
                name = unwalked.front();
        }
        if (name.empty() || !objects.count(name)) {
            unknown = true;
            continue;
        }
        damaged.insert(name);
    }
    d.damage = Damage::Derived;
    if (unknown) d.damage = Damage::Base;
    for (const std::string& name : damaged) {
        const auto& [type, table] = objects[name];
        if (type == "index")
            d.indexes.insert(name);
        else if (type == "table" && IsDerived(name, derived))
            d.derivedTables.insert(name);
        else
            d.damage = Damage::Base;
    }
    return d;
}

bool RepairDerived(sqlite3*& db, const Diagnosis& diagnosis, const std::vector<DerivedTable>& derived,
                   const std::function<sqlite3*()>& reopen, std::string& error) {
    // The damaged trees cannot be dropped as SQLite drops a tree, which walks every page of it: they
    // are taken out of the schema instead, their pages left to nobody, and VACUUM, which copies the
    // tables into a new file, leaves those pages behind. Then each is made again from the cards.
    std::vector<std::string> names, creates;
    {
        Stmt q(db, "SELECT name, sql FROM sqlite_schema WHERE sql IS NOT NULL");
        while (q.Ok() && sqlite3_step(q.get()) == SQLITE_ROW) {
            const std::string name = q.Text(0);
            if (diagnosis.indexes.count(name) || diagnosis.derivedTables.count(name)) {
                names.push_back(name);
                creates.push_back(q.Text(1));
            }
        }
    }
    if (names.size() != diagnosis.indexes.size() + diagnosis.derivedTables.size()) {
        error = "the damaged parts are not all in the schema";
        return false;
    }
    bool ok = Exec(db, "PRAGMA writable_schema = ON", error);
    for (const std::string& name : names) {
        Stmt del(db, "DELETE FROM sqlite_schema WHERE name = ?");
        if (ok)
            ok = del.Ok() &&
                 sqlite3_bind_text(del.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                 sqlite3_step(del.get()) == SQLITE_DONE;
        if (!ok && error.empty()) error = sqlite3_errmsg(db);
    }
    std::string ignored;
    Exec(db, "PRAGMA writable_schema = OFF", ignored);
    if (!ok) return false;
    db = reopen();  // a new connection reads the schema as it is now
    if (!db) {
        error = "the record could not be opened again";
        return false;
    }
    if (!Exec(db, "VACUUM", error) || !Exec(db, "BEGIN IMMEDIATE", error)) return false;
    for (std::size_t i = 0; ok && i < names.size(); ++i) ok = Exec(db, creates[i], error);
    for (const DerivedTable& t : derived)
        if (ok && diagnosis.derivedTables.count(t.name)) ok = Exec(db, t.rebuild, error);
    if (ok) ok = Exec(db, "COMMIT", error);
    if (!ok) Exec(db, "ROLLBACK", ignored);
    return ok;
}

bool CopyReadable(sqlite3* from, sqlite3* to, const std::vector<DerivedTable>& derived, CopyResult& result,
                  std::string& error) {
    std::vector<std::string> tables;
    {
        Stmt q(
            to,
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY rootpage");
        while (q.Ok() && sqlite3_step(q.get()) == SQLITE_ROW) tables.push_back(q.Text(0));
    }
    for (const std::string& table : tables) {
        if (IsDerived(table, derived)) continue;
        const std::vector<Column> fresh = Columns(to, table), old = Columns(from, table);
        // Every column both files have, by name: what a later version adds to a row travels with it.
        std::vector<Column> shared;
        for (const Column& c : fresh)
            if (std::any_of(old.begin(), old.end(), [&](const Column& o) { return o.name == c.name; }))
                shared.push_back(c);
        if (shared.empty()) continue;
        std::vector<Column> key = old;
        key.erase(std::remove_if(key.begin(), key.end(), [](const Column& c) { return c.pk == 0; }),
                  key.end());
        std::sort(key.begin(), key.end(), [](const Column& a, const Column& b) { return a.pk < b.pk; });
        // Rows are read in key order from a key on: past a page that cannot be read, the read starts
        // again at the first key after it that can.
        const bool hasRowid = Stmt(from, "SELECT rowid FROM main." + Quoted(table)).Ok();
        std::string seekColumn, order;
        if (hasRowid) {
            seekColumn = order = "rowid";
        } else {
            for (const Column& c : key) order += (order.empty() ? "" : ", ") + Quoted(c.name);
            std::string type = key.empty() ? "" : key.front().type;
            std::transform(type.begin(), type.end(), type.begin(), ::toupper);
            if (type.find("INT") != std::string::npos) seekColumn = Quoted(key.front().name);
        }
        std::string columns, marks;
        for (const Column& c : shared) {
            columns += (columns.empty() ? "" : ", ") + Quoted(c.name);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string where = seekColumn.empty() ? "" : " WHERE " + seekColumn + " >= ?1";
        Stmt read(from, "SELECT " + (seekColumn.empty() ? std::string("0") : seekColumn) + ", " + columns +
                            " FROM main." + Quoted(table) + where +
                            (order.empty() ? "" : " ORDER BY " + order));
        Stmt write(to,
                   "INSERT OR IGNORE INTO main." + Quoted(table) + "(" + columns + ") VALUES(" + marks + ")");
        if (!write.Ok()) {
            error = sqlite3_errmsg(to);
            return false;
        }
        if (!read.Ok()) {
            ++result.skipped;
            continue;
        }
        auto startsAt = [&](std::int64_t start) {
            sqlite3_reset(read.get());
            if (!seekColumn.empty()) sqlite3_bind_int64(read.get(), 1, start);
            return sqlite3_step(read.get());
        };
        std::int64_t next = LLONG_MIN;
        // A damaged page may give rows out of order: a read stops there as at an error, so that
        // every new start lies past the last key read and the copy always ends.
        for (int restarts = 0; restarts < kMaxRestarts; ++restarts) {
            int rc = startsAt(next);
            std::int64_t last = next;
            for (; rc == SQLITE_ROW; rc = sqlite3_step(read.get())) {
                const std::int64_t key = sqlite3_column_int64(read.get(), 0);
                if (!seekColumn.empty() && key < last) {
                    rc = SQLITE_CORRUPT;
                    break;
                }
                for (int i = 0; i < static_cast<int>(shared.size()); ++i)
                    sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i + 1));
                const int w = sqlite3_step(write.get());
                sqlite3_reset(write.get());
                if (w != SQLITE_DONE) {
                    error = sqlite3_errmsg(to);
                    return false;
                }
                if (sqlite3_changes(to) > 0) {
                    ++result.rows;
                    if (table == "cards") ++result.cards;
                }
                last = key;
            }
            if (rc == SQLITE_DONE || seekColumn.empty()) {
                if (rc != SQLITE_DONE) ++result.skipped;
                break;
            }
            ++result.skipped;
            // The first key after the damage from which a read starts cleanly: found by doubling the
            // step past it, then halving back.
            if (last == LLONG_MAX) break;
            auto works = [&](std::int64_t start) {
                const int r = startsAt(start);
                return r == SQLITE_ROW || r == SQLITE_DONE;
            };
            std::int64_t bad = last, good = LLONG_MAX;
            bool found = false;
            for (std::int64_t step = 1; !found; step *= 2) {
                const std::int64_t at = step >= LLONG_MAX - bad ? LLONG_MAX : bad + step;
                if (works(at)) {
                    good = at, found = true;
                } else if (at == LLONG_MAX || step > (LLONG_MAX >> 1)) {
                    break;
                } else {
                    bad = at;
                }
            }
            if (!found) break;
            while (good - bad > 1) {
                const std::int64_t mid = bad + (good - bad) / 2;
                (works(mid) ? good : bad) = mid;
            }
            next = good;
            // Under a key of several columns the rows of the key just before `good` may begin on
            // the damaged page and end on a sound one: read from their end back.
            if (!hasRowid && good > LLONG_MIN) {
                std::string desc;
                for (const Column& c : key) desc += (desc.empty() ? "" : ", ") + Quoted(c.name) + " DESC";
                Stmt tail(from, "SELECT " + columns + " FROM main." + Quoted(table) + " WHERE " + seekColumn +
                                    " = ?1 ORDER BY " + desc);
                if (tail.Ok()) sqlite3_bind_int64(tail.get(), 1, good - 1);
                while (tail.Ok() && sqlite3_step(tail.get()) == SQLITE_ROW) {
                    for (int i = 0; i < static_cast<int>(shared.size()); ++i)
                        sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(tail.get(), i));
                    const int w = sqlite3_step(write.get());
                    sqlite3_reset(write.get());
                    if (w != SQLITE_DONE) {
                        error = sqlite3_errmsg(to);
                        return false;
                    }
                    if (sqlite3_changes(to) > 0) ++result.rows;
                }
            }
        }
        sqlite3_reset(read.get());
    }
    for (const DerivedTable& t : derived)
        if (!Exec(to, t.rebuild, error)) return false;
    return true;
}

bool WholePages(sqlite3* db, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    Stmt q(db, "PRAGMA page_size");
    if (!q.Ok() || sqlite3_step(q.get()) != SQLITE_ROW) return true;
    const std::int64_t page = sqlite3_column_int64(q.get(), 0);
    return page <= 0 || st.st_size % page == 0;
}

}  // namespace learning::sqlite_repair
