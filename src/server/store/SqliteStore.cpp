// In this file, in order:
//   the schema's migration steps;
//   the kept statements, the write transaction (BEGIN IMMEDIATE) and reading a card row;
//   SqliteStore: opening and migrating; teachers and sessions; classes and join codes; link codes
//   and children (names, fluency times, card summaries); devices; the upload (idempotent by event id,
//   refusing a sequence held by another event); erasing a child to a tombstone, and dropping old tombstones.
#include "server/store/SqliteStore.hpp"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "server/Metrics.hpp"
#include "server/store/GroupCommit.hpp"
#include "server/store/Submissions.hpp"

namespace server {

namespace {

// Each entry takes the schema from its index to the next; a file records how far it has come in
// user_version, so an older file is brought up to date in order and a newer one is refused.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE teachers (
  id INTEGER PRIMARY KEY,
  login TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  csrf TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE TABLE classes (
  id INTEGER PRIMARY KEY,
  teacher_id INTEGER NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE INDEX classes_teacher ON classes(teacher_id);
CREATE TABLE join_codes (
  code TEXT PRIMARY KEY,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER);
CREATE TABLE children (
  id TEXT PRIMARY KEY,
  class_id INTEGER NOT NULL REFERENCES classes(id),
  display_name TEXT,
  created_at INTEGER NOT NULL);
CREATE INDEX children_class ON children(class_id);
CREATE TABLE link_codes (
  code TEXT PRIMARY KEY,
  child_id TEXT NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER);
CREATE TABLE devices (
  id TEXT PRIMARY KEY,
  child_id TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  held INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  revoked_at INTEGER);
CREATE INDEX devices_child ON devices(child_id);
CREATE TABLE cards (
  event_id TEXT PRIMARY KEY,
  device_id TEXT NOT NULL REFERENCES devices(id),
  child_id TEXT NOT NULL REFERENCES children(id),
  seq INTEGER NOT NULL,
  first INTEGER NOT NULL,
  op INTEGER NOT NULL,
  second INTEGER NOT NULL,
  shown_at INTEGER NOT NULL,
  submissions TEXT NOT NULL,
  game_id INTEGER NOT NULL,
  game_kind INTEGER NOT NULL,
  received_at INTEGER NOT NULL,
  UNIQUE (device_id, child_id, seq));
CREATE INDEX cards_child ON cards(child_id, device_id, seq);
CREATE TABLE tombstones (
  child_id TEXT PRIMARY KEY,
  erased_at INTEGER NOT NULL);
)sql",
    // The teacher's pages judge every held card of a class at each look: what they read of a card is
    // kept in columns of its own rather than parsed out of its answers each time. The fluency time is
    // the child's device's, synced with its cards.
    R"sql(
ALTER TABLE cards ADD COLUMN right_first INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN first_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN last_ms INTEGER NOT NULL DEFAULT 0;
UPDATE cards SET right_first = json_extract(submissions, '$[0][1]'),
  first_ms = json_extract(submissions, '$[0][2]'), last_ms = json_extract(submissions, '$[#-1][2]');
ALTER TABLE children ADD COLUMN fluency_ms INTEGER NOT NULL DEFAULT 3000;
)sql",
    // A renewed credential leaves the one it renews working until its own first use, so that a device
    // whose answer to renewing was lost can ask again with the token it still holds.
    R"sql(
ALTER TABLE devices ADD COLUMN replaces TEXT;
CREATE INDEX devices_replaces ON devices(replaces) WHERE replaces IS NOT NULL;
)sql",
};
constexpr int kSchemaVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

}  // namespace

// Each statement is prepared once per connection and kept: a request then only binds and steps.
// Keyed by the SQL literal's address, which is the same at every call of a statement.
struct SqliteStore::Statements {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> prepared;

    sqlite3_stmt* Get(const char* sql) {
        auto it = prepared.find(sql);
        if (it != prepared.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            Fail(db, "prepare");
        prepared.emplace(sql, st);
        return st;
    }
    ~Statements() {
        for (auto& [sql, st] : prepared) sqlite3_finalize(st);
    }
};

// A connection that only reads, with statements of its own.
struct SqliteStore::Reader {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
    ~Reader() {
        statements.reset();
        sqlite3_close(db);
    }
};

// A read connection for the length of one operation: the first one free, else one in turn to wait
// for. Without read connections (a database in memory is one connection's alone) it is the writer's.
class SqliteStore::ReadLease {
  public:
    explicit ReadLease(SqliteStore& store) {
        const auto asked = std::chrono::steady_clock::now();
        if (store.readers_.empty()) {
            lock_ = std::unique_lock(store.mutex_);
            cache_ = store.statements_.get();
        } else {
            const auto n = static_cast<unsigned>(store.readers_.size());
            const unsigned first = store.nextReader_.fetch_add(1, std::memory_order_relaxed);
            for (unsigned i = 0; i < n && !cache_; ++i) {
                Reader& r = *store.readers_[(first + i) % n];
                std::unique_lock l(r.mutex, std::try_to_lock);
                if (l.owns_lock()) {
                    lock_ = std::move(l);
                    cache_ = r.statements.get();
                }
            }
            if (!cache_) {
                Reader& r = *store.readers_[first % n];
                lock_ = std::unique_lock(r.mutex);
                cache_ = r.statements.get();
            }
        }
        Metrics().storeWaitMs.Record(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
    }
    Statements& Cache() { return *cache_; }

  private:
    std::unique_lock<std::mutex> lock_;
    Statements* cache_ = nullptr;
};

// SQLite's own checkpoint runs inside the commit that takes the WAL past its threshold, with the write
// lock held: that commit, and every batch queued behind it, waits for the pages to be copied and the
// file synced. Here a thread of its own checkpoints (PASSIVE: beside the writer, never blocking it)
// whenever a commit reports the WAL that long.
struct SqliteStore::Checkpointer {
    static constexpr int kFrames = 1000;  // SQLite's own default threshold

    sqlite3* db = nullptr;
    std::mutex mutex;
    std::condition_variable wanted;
    bool due = false;
    bool stopping = false;
    std::thread thread;

    explicit Checkpointer(sqlite3* connection) : db(connection), thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wanted.notify_one();
        thread.join();
        sqlite3_close(db);
    }
    void Want() {
        {
            std::lock_guard lock(mutex);
            due = true;
        }
        wanted.notify_one();
    }
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wanted.wait(lock, [&] { return due || stopping; });
            if (stopping) return;
            due = false;
            lock.unlock();
            // A failed checkpoint only leaves the WAL longer; the next commit past the threshold asks again.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }
    // `frames` is the WAL's whole length: while it has not started over (a reader kept it from it), a
    // checkpoint is asked for once each further threshold's worth, not after every commit.
    static int OnCommit(void* self, sqlite3*, const char*, int frames) {
        auto* c = static_cast<Checkpointer*>(self);
        if (frames < c->askedAt) c->askedAt = 0;  // the WAL started over
        if (frames - c->askedAt >= kFrames) {
            c->askedAt = frames;
            c->Want();
        }
        return SQLITE_OK;
    }
    // Where the WAL stood at the last ask; only the writer's commits touch it.
    int askedAt = 0;
};

namespace {

// A kept statement for the length of one use; reset (bindings cleared) when it goes.
class Stmt {
  public:
    Stmt(SqliteStore::Statements& cache, const char* sql) : db_(cache.db), st_(cache.Get(sql)) {}
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, const std::optional<std::string>& v) {
        if (v) return Bind(i, *v);
        sqlite3_bind_null(st_, i);
        return *this;
    }
    /// True while a row is there; throws on an error.
    bool Step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    /// The step's result code, for a caller that tells a constraint apart from other failures.
    int StepCode() { return sqlite3_step(st_); }
    sqlite3_stmt* Raw() { return st_; }
    void Reset() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    std::int64_t Int(int col) { return sqlite3_column_int64(st_, col); }
    bool IsNull(int col) { return sqlite3_column_type(st_, col) == SQLITE_NULL; }
    std::string Text(int col) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock at once, so a check and the write it decides are never split
// by another writer; anything not committed is rolled back.
class Transaction {
  public:
    explicit Transaction(SqliteStore::Statements& cache) : cache_(cache) { Run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) {
            sqlite3_stmt* st = cache_.Get("ROLLBACK");
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    void Commit() {
        Run("COMMIT");
        done_ = true;
    }

  private:
    void Run(const char* sql) {
        sqlite3_stmt* st = cache_.Get(sql);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) Fail(cache_.db, sql);
    }
    SqliteStore::Statements& cache_;
    bool done_ = false;
};

std::int64_t Changes(sqlite3* db) {
    return sqlite3_changes(db);
}

Card ReadCard(Stmt& s) {
    Card c;
    c.eventId = s.Text(0);
    c.deviceId = s.Text(1);
    c.childId = s.Text(2);
    c.seq = s.Int(3);
    c.first = static_cast<std::int32_t>(s.Int(4));
    c.op = static_cast<std::int32_t>(s.Int(5));
    c.second = static_cast<std::int32_t>(s.Int(6));
    c.shownAt = s.Int(7);
    c.submissions = SubmissionsFromText(s.Text(8)).value_or(std::vector<CardSubmission>{});
    c.gameId = s.Int(9);
    c.gameKind = static_cast<std::int32_t>(s.Int(10));
    return c;
}

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + msg);
    }
    statements_ = std::make_unique<Statements>();
    statements_->db = db_;
    try {
        sqlite3_busy_timeout(db_, 5000);
        // WAL keeps readers off the writer's back; FULL makes an acknowledged card survive a power cut,
        // not only a killed process.
        // Synchronous FULL stays although group commit pays its fsync once for many batches.
        Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        Migrate();
        OpenHelpers(path);
    } catch (...) {
        Close();
        throw;
    }
    writer_ = std::make_unique<GroupCommit>([this](const std::vector<PendingUpload*>& g) { WriteGroup(g); });
}

SqliteStore::~SqliteStore() {
    writer_.reset();
    Close();
}

void SqliteStore::Close() {
    checkpointer_.reset();
    readers_.clear();
    statements_.reset();
    sqlite3_close(db_);
    db_ = nullptr;
}

// The read connections and the checkpointer's, on the same file. A database in memory (or a temporary
// one) is its connection's alone: it keeps to the one connection, and SQLite's own checkpoints.
void SqliteStore::OpenHelpers(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
    auto open = [&]() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path + ": " + msg);
        }
        sqlite3_busy_timeout(db, 5000);
        return db;
    };
    constexpr int kReaders = 4;
    for (int i = 0; i < kReaders; ++i) {
        auto r = std::make_unique<Reader>();
        r->db = open();
        r->statements = std::make_unique<Statements>();
        r->statements->db = r->db;
        readers_.push_back(std::move(r));
    }
    // A connection finds the WAL at its first read; until then it has none to checkpoint, and a checkpoint
    // asked of it does nothing and says it succeeded, while the WAL grows for the rest of the day.
    sqlite3* checkpointing = open();
    try {
        Exec(checkpointing, "PRAGMA user_version;");
    } catch (...) {
        sqlite3_close(checkpointing);
        throw;
    }
    checkpointer_ = std::make_unique<Checkpointer>(checkpointing);
    // Takes the place of SQLite's automatic checkpoint on this connection.
    sqlite3_wal_hook(db_, &Checkpointer::OnCommit, checkpointer_.get());
}

int SqliteStore::SchemaVersion() {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_, "PRAGMA user_version");
    s.Step();
    return static_cast<int>(s.Int(0));
}

void SqliteStore::Migrate() {
    Transaction tx(*statements_);
    Stmt v(*statements_, "PRAGMA user_version");
    v.Step();
    int version = static_cast<int>(v.Int(0));
    if (version > kSchemaVersion) {
        throw std::runtime_error("the database is at schema version " + std::to_string(version) +
                                 ", newer than this server's " + std::to_string(kSchemaVersion));
    }
    for (int i = version; i < kSchemaVersion; ++i) Exec(db_, kMigrations[i]);
    Exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    tx.Commit();
}

std::optional<std::int64_t> SqliteStore::AddTeacher(const std::string& login, const std::string& passwordHash,
                                                    Millis now) {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_,
           "INSERT INTO teachers (login, password_hash, created_at) VALUES (?, ?, ?) ON CONFLICT (login) DO "
           "NOTHING");
    s.Bind(1, login).Bind(2, passwordHash).Bind(3, now).Step();
    if (Changes(db_) == 0) return std::nullopt;
    return sqlite3_last_insert_rowid(db_);
}

std::optional<Teacher> SqliteStore::FindTeacher(const std::string& login) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(), "SELECT id, login, password_hash FROM teachers WHERE login = ?");
    s.Bind(1, login);
    if (!s.Step()) return std::nullopt;
    return Teacher{s.Int(0), s.Text(1), s.Text(2)};
}

void SqliteStore::AddSession(const std::string& tokenHash, std::int64_t teacherId, const std::string& csrf,
                             Millis now, Millis expiresAt) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    // Expired sessions go as new ones come, so the table never grows past the live ones.
    Stmt(*statements_, "DELETE FROM sessions WHERE expires_at <= ?").Bind(1, now).Step();
    Stmt s(
        *statements_,
        "INSERT INTO sessions (token_hash, teacher_id, csrf, created_at, expires_at) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, tokenHash).Bind(2, teacherId).Bind(3, csrf).Bind(4, now).Bind(5, expiresAt).Step();
    tx.Commit();
}

std::optional<SessionInfo> SqliteStore::FindSession(const std::string& tokenHash, Millis now) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(),
           "SELECT s.teacher_id, t.login, s.csrf FROM sessions s JOIN teachers t ON t.id = s.teacher_id "
           "WHERE s.token_hash = ? AND s.expires_at > ?");
    s.Bind(1, tokenHash).Bind(2, now);
    if (!s.Step()) return std::nullopt;
    return SessionInfo{s.Int(0), s.Text(1), s.Text(2)};
}

void SqliteStore::DeleteSession(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Stmt(*statements_, "DELETE FROM sessions WHERE token_hash = ?").Bind(1, tokenHash).Step();
}

std::int64_t SqliteStore::AddClass(std::int64_t teacherId, const std::string& name, Millis now) {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_, "INSERT INTO classes (teacher_id, name, created_at) VALUES (?, ?, ?)");
    s.Bind(1, teacherId).Bind(2, name).Bind(3, now).Step();
    return sqlite3_last_insert_rowid(db_);
}

std::vector<ClassInfo> SqliteStore::Classes(std::int64_t teacherId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(), "SELECT id, name, created_at FROM classes WHERE teacher_id = ? ORDER BY id");
    s.Bind(1, teacherId);
    std::vector<ClassInfo> out;
    while (s.Step()) out.push_back({s.Int(0), s.Text(1), s.Int(2)});
    return out;
}

std::optional<std::int64_t> SqliteStore::ClassTeacher(std::int64_t classId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(), "SELECT teacher_id FROM classes WHERE id = ?");
    s.Bind(1, classId);
    if (!s.Step()) return std::nullopt;
    return s.Int(0);
}

void SqliteStore::AddJoinCode(const std::string& code, std::int64_t classId, Millis now, Millis expiresAt) {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_,
           "INSERT INTO join_codes (code, class_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    s.Bind(1, code).Bind(2, classId).Bind(3, now).Bind(4, expiresAt).Step();
}

bool SqliteStore::RevokeJoinCode(std::int64_t classId, const std::string& code, Millis now) {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_,
           "UPDATE join_codes SET revoked_at = COALESCE(revoked_at, ?) WHERE code = ? AND class_id = ?");
    s.Bind(1, now).Bind(2, code).Bind(3, classId).Step();
    return Changes(db_) > 0;
}

std::optional<std::int64_t> SqliteStore::JoinClass(const std::string& code, Millis now,
                                                   const std::string& childId, const std::string& deviceId,
                                                   const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt c(*statements_,
           "SELECT class_id FROM join_codes WHERE code = ? AND expires_at > ? AND revoked_at IS NULL");
    c.Bind(1, code).Bind(2, now);
    if (!c.Step()) return std::nullopt;
    std::int64_t classId = c.Int(0);
    Stmt(*statements_, "INSERT INTO children (id, class_id, created_at) VALUES (?, ?, ?)")
        .Bind(1, childId)
        .Bind(2, classId)
        .Bind(3, now)
        .Step();
    Stmt(*statements_, "INSERT INTO devices (id, child_id, token_hash, created_at) VALUES (?, ?, ?, ?)")
        .Bind(1, deviceId)
        .Bind(2, childId)
        .Bind(3, tokenHash)
        .Bind(4, now)
        .Step();
    tx.Commit();
    return classId;
}

void SqliteStore::AddLinkCode(const std::string& code, const std::string& childId, Millis now,
                              Millis expiresAt) {
    std::lock_guard lock(mutex_);
    Stmt s(*statements_,
           "INSERT INTO link_codes (code, child_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    s.Bind(1, code).Bind(2, childId).Bind(3, now).Bind(4, expiresAt).Step();
}

std::optional<std::string> SqliteStore::LinkDevice(const std::string& code, Millis now,
                                                   const std::string& deviceId,
                                                   const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt c(*statements_,
           "SELECT child_id FROM link_codes WHERE code = ? AND expires_at > ? AND used_at IS NULL");
    c.Bind(1, code).Bind(2, now);
    if (!c.Step()) return std::nullopt;
    std::string childId = c.Text(0);
    Stmt(*statements_, "UPDATE link_codes SET used_at = ? WHERE code = ?").Bind(1, now).Bind(2, code).Step();
    Stmt(*statements_, "INSERT INTO devices (id, child_id, token_hash, created_at) VALUES (?, ?, ?, ?)")
        .Bind(1, deviceId)
        .Bind(2, childId)
        .Bind(3, tokenHash)
        .Bind(4, now)
        .Step();
    tx.Commit();
    return childId;
}

std::optional<std::string> SqliteStore::ReplaceDevice(const std::string& oldDeviceId,
                                                      const std::string& newDeviceId,
                                                      const std::string& tokenHash, Millis now) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt c(*statements_, "SELECT child_id FROM devices WHERE id = ? AND revoked_at IS NULL");
    c.Bind(1, oldDeviceId);
    if (!c.Step()) return std::nullopt;
    std::string childId = c.Text(0);
    // Asked again before the renewal was used: its answer was lost, so the same credential is given
    // under a fresh token (only hashes are kept, the first token cannot be given twice).
    Stmt pending(*statements_, "SELECT id FROM devices WHERE replaces = ? AND revoked_at IS NULL");
    pending.Bind(1, oldDeviceId);
    if (pending.Step()) {
        std::string id = pending.Text(0);
        Stmt(*statements_, "UPDATE devices SET token_hash = ? WHERE id = ?")
            .Bind(1, tokenHash)
            .Bind(2, id)
            .Step();
        tx.Commit();
        return id;
    }
    Stmt(*statements_,
         "INSERT INTO devices (id, child_id, token_hash, created_at, replaces) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, newDeviceId)
        .Bind(2, childId)
        .Bind(3, tokenHash)
        .Bind(4, now)
        .Bind(5, oldDeviceId)
        .Step();
    tx.Commit();
    return newDeviceId;
}

void SqliteStore::FirstUse(const std::string& deviceId, Millis now) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt(*statements_,
         "UPDATE devices SET revoked_at = COALESCE(revoked_at, ?) WHERE id = (SELECT replaces FROM devices "
         "WHERE id = ?)")
        .Bind(1, now)
        .Bind(2, deviceId)
        .Step();
    Stmt(*statements_, "UPDATE devices SET replaces = NULL WHERE id = ?").Bind(1, deviceId).Step();
    tx.Commit();
}

std::optional<ChildOwner> SqliteStore::FindChild(const std::string& childId) {
    ReadLease lease(*this);
    Stmt s(
        lease.Cache(),
        "SELECT c.class_id, k.teacher_id FROM children c JOIN classes k ON k.id = c.class_id WHERE c.id = ?");
    s.Bind(1, childId);
    if (!s.Step()) return std::nullopt;
    return ChildOwner{s.Int(0), s.Int(1)};
}

std::vector<ChildInfo> SqliteStore::Children(std::int64_t classId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(),
           "SELECT c.id, c.display_name, (SELECT COUNT(*) FROM cards WHERE child_id = c.id), c.fluency_ms "
           "FROM children c WHERE c.class_id = ? ORDER BY c.created_at, c.id");
    s.Bind(1, classId);
    std::vector<ChildInfo> out;
    while (s.Step()) {
        ChildInfo c{s.Text(0), std::nullopt, s.Int(2), static_cast<std::int32_t>(s.Int(3))};
        if (!s.IsNull(1)) c.displayName = s.Text(1);
        out.push_back(std::move(c));
    }
    return out;
}

bool SqliteStore::SetDisplayName(const std::string& childId, const std::optional<std::string>& name) {
    std::lock_guard lock(mutex_);
    Stmt(*statements_, "UPDATE children SET display_name = ? WHERE id = ?")
        .Bind(1, name)
        .Bind(2, childId)
        .Step();
    return Changes(db_) > 0;
}

bool SqliteStore::SetFluencyMs(const std::string& childId, std::int32_t ms) {
    std::lock_guard lock(mutex_);
    Stmt(*statements_, "UPDATE children SET fluency_ms = ? WHERE id = ?").Bind(1, ms).Bind(2, childId).Step();
    return Changes(db_) > 0;
}

std::vector<CardSummary> SqliteStore::ClassCards(std::int64_t classId,
                                                 const std::vector<std::string>& childIds) {
    ReadLease lease(*this);
    std::vector<CardSummary> out;
    if (childIds.empty()) return out;
    std::map<std::string, std::int32_t, std::less<>> childIndex, deviceIndex;
    for (std::size_t i = 0; i < childIds.size(); ++i)
        childIndex.emplace(childIds[i], static_cast<std::int32_t>(i));
    // One child is read through its own index; a class through its children's.
    const bool one = childIds.size() == 1;
    Stmt s(lease.Cache(),
           one ? "SELECT child_id, device_id, seq, first, op, second, shown_at, right_first, first_ms, "
                 "last_ms, game_id FROM cards WHERE child_id = ? AND child_id IN (SELECT id FROM "
                 "children WHERE class_id = ?)"
               : "SELECT child_id, device_id, seq, first, op, second, shown_at, right_first, first_ms, "
                 "last_ms, game_id FROM cards WHERE child_id IN (SELECT id FROM children WHERE "
                 "class_id = ?)");
    if (one) {
        s.Bind(1, childIds[0]).Bind(2, classId);
    } else {
        s.Bind(1, classId);
    }
    while (s.Step()) {
        auto text = [&](int col) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s.Raw(), col)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(s.Raw(), col)));
        };
        auto child = childIndex.find(text(0));
        if (child == childIndex.end()) continue;
        auto device = deviceIndex.find(text(1));
        if (device == deviceIndex.end())
            device = deviceIndex.emplace(std::string(text(1)), static_cast<std::int32_t>(deviceIndex.size()))
                         .first;
        CardSummary c;
        c.child = child->second;
        c.device = device->second;
        c.seq = s.Int(2);
        c.first = static_cast<std::int32_t>(s.Int(3));
        c.op = static_cast<std::int32_t>(s.Int(4));
        c.second = static_cast<std::int32_t>(s.Int(5));
        c.shownAt = s.Int(6);
        c.rightFirst = s.Int(7) != 0;
        c.firstMs = static_cast<std::int32_t>(s.Int(8));
        c.lastMs = static_cast<std::int32_t>(s.Int(9));
        c.gameId = s.Int(10);
        out.push_back(c);
    }
    return out;
}

std::optional<DeviceInfo> SqliteStore::FindDevice(const std::string& tokenHash) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(),
           "SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, '') FROM devices WHERE "
           "token_hash = ?");
    s.Bind(1, tokenHash);
    if (!s.Step()) return std::nullopt;
    return DeviceInfo{s.Text(0), s.Text(1), s.Int(2), s.Int(3) != 0, s.Text(4)};
}

std::optional<DeviceInfo> SqliteStore::FindDeviceById(const std::string& deviceId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(),
           "SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, '') FROM devices WHERE id "
           "= ?");
    s.Bind(1, deviceId);
    if (!s.Step()) return std::nullopt;
    return DeviceInfo{s.Text(0), s.Text(1), s.Int(2), s.Int(3) != 0, s.Text(4)};
}

std::vector<DeviceInfo> SqliteStore::Devices(const std::string& childId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(),
           "SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, '') FROM devices WHERE "
           "child_id = ? ORDER BY created_at, id");
    s.Bind(1, childId);
    std::vector<DeviceInfo> out;
    while (s.Step()) out.push_back({s.Text(0), s.Text(1), s.Int(2), s.Int(3) != 0, s.Text(4)});
    return out;
}

bool SqliteStore::RevokeDevice(const std::string& deviceId, Millis now) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt(*statements_, "UPDATE devices SET revoked_at = COALESCE(revoked_at, ?) WHERE id = ?")
        .Bind(1, now)
        .Bind(2, deviceId)
        .Step();
    const bool known = Changes(db_) > 0;
    // A renewal still unused would otherwise keep the device in with the token it was about to take.
    Stmt(*statements_, "UPDATE devices SET revoked_at = COALESCE(revoked_at, ?) WHERE replaces = ?")
        .Bind(1, now)
        .Bind(2, deviceId)
        .Step();
    tx.Commit();
    return known;
}

bool SqliteStore::IsErased(const std::string& childId) {
    ReadLease lease(*this);
    Stmt s(lease.Cache(), "SELECT 1 FROM tombstones WHERE child_id = ?");
    s.Bind(1, childId);
    return s.Step();
}

UploadResult SqliteStore::Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) {
    return writer_->Upload(device, cards, now);
}

// The group's batches in one transaction, each under a savepoint that a refused (or failed) batch
// rolls back to.
void SqliteStore::WriteGroup(const std::vector<PendingUpload*>& group) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    if (group.size() == 1) {
        // Alone, the batch is the transaction: a refused one is rolled back with it, no savepoint needed.
        PendingUpload* p = group.front();
        p->result = UploadOne(*p->device, *p->cards, p->now);
        if (!p->result.conflict && !p->result.erased) tx.Commit();
        return;
    }
    for (PendingUpload* p : group) {
        Stmt(*statements_, "SAVEPOINT batch").Step();
        bool keep = false;
        try {
            p->result = UploadOne(*p->device, *p->cards, p->now);
            keep = !p->result.conflict && !p->result.erased;
        } catch (const std::exception&) {
            p->error = std::current_exception();
        }
        if (!keep) Stmt(*statements_, "ROLLBACK TO batch").Step();
        Stmt(*statements_, "RELEASE batch").Step();
    }
    tx.Commit();
}

// One batch inside the group's transaction; the caller rolls back what a refused batch wrote.
UploadResult SqliteStore::UploadOne(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) {
    UploadResult r;
    // Checked inside the transaction: an erase that came between the request's check and this one
    // is seen here, not as a broken reference.
    Stmt alive(*statements_, "SELECT 1 FROM children WHERE id = ?");
    alive.Bind(1, device.childId);
    if (!alive.Step()) {
        r.erased = true;
        return r;
    }
    Stmt heldNow(*statements_, "SELECT held FROM devices WHERE id = ?");
    heldNow.Bind(1, device.id);
    r.held = heldNow.Step() ? heldNow.Int(0) : 0;

    Stmt insert(
        *statements_,
        "INSERT INTO cards (event_id, device_id, child_id, seq, first, op, second, shown_at, submissions, "
        "game_id, game_kind, received_at, right_first, first_ms, last_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?) ON CONFLICT (event_id) DO NOTHING");
    Stmt origin(*statements_, "SELECT device_id, child_id, seq FROM cards WHERE event_id = ?");
    for (const Card& c : cards) {
        insert.Bind(1, c.eventId)
            .Bind(2, device.id)
            .Bind(3, device.childId)
            .Bind(4, c.seq)
            .Bind(5, c.first)
            .Bind(6, c.op)
            .Bind(7, c.second)
            .Bind(8, c.shownAt)
            .Bind(9, SubmissionsToText(c.submissions))
            .Bind(10, c.gameId)
            .Bind(11, c.gameKind)
            .Bind(12, now)
            .Bind(13, std::int64_t{c.submissions.front().right})
            .Bind(14, c.submissions.front().ms)
            .Bind(15, c.submissions.back().ms);
        int rc = insert.StepCode();
        insert.Reset();
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {  // the (device, child, seq) is held under another event id
            r.conflict = true;
            r.conflictSeq = c.seq;
            r.stored = 0;
            return r;
        }
        if (rc != SQLITE_DONE) Fail(db_, "insert card");
        if (Changes(db_) > 0) {
            ++r.stored;
            continue;
        }
        origin.Bind(1, c.eventId);
        origin.Step();
        bool same = origin.Text(0) == device.id && origin.Text(1) == device.childId && origin.Int(2) == c.seq;
        origin.Reset();
        if (!same) {
            r.conflict = true;
            r.conflictSeq = c.seq;
            r.stored = 0;
            return r;
        }
    }
    // One walk along the device's index from what was held: the run of sequence numbers that follows.
    Stmt next(*statements_,
              "SELECT seq FROM cards WHERE device_id = ? AND child_id = ? AND seq > ? ORDER BY seq");
    next.Bind(1, device.id).Bind(2, device.childId).Bind(3, r.held);
    while (next.Step() && next.Int(0) == r.held + 1) ++r.held;
    Stmt(*statements_, "UPDATE devices SET held = ? WHERE id = ?").Bind(1, r.held).Bind(2, device.id).Step();
    return r;
}

std::vector<Card> SqliteStore::CardsSince(const std::string& childId, const std::string& exceptDevice,
                                          const std::map<std::string, std::int64_t>& seen,
                                          std::size_t limit) {
    ReadLease lease(*this);
    std::vector<Card> out;
    Stmt devices(
        lease.Cache(),
        "SELECT DISTINCT device_id FROM cards WHERE child_id = ? AND device_id <> ? ORDER BY device_id");
    devices.Bind(1, childId).Bind(2, exceptDevice);
    std::vector<std::string> ids;
    while (devices.Step()) ids.push_back(devices.Text(0));
    Stmt s(lease.Cache(),
           "SELECT event_id, device_id, child_id, seq, first, op, second, shown_at, submissions, game_id, "
           "game_kind "
           "FROM cards WHERE child_id = ? AND device_id = ? AND seq > ? ORDER BY seq LIMIT ?");
    for (const auto& id : ids) {
        if (out.size() >= limit) break;
        auto it = seen.find(id);
        s.Bind(1, childId).Bind(2, id).Bind(3, it == seen.end() ? 0 : it->second);
        s.Bind(4, static_cast<std::int64_t>(limit - out.size()));
        while (s.Step()) out.push_back(ReadCard(s));
        s.Reset();
    }
    return out;
}

bool SqliteStore::EraseChild(const std::string& childId, Millis now) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt(*statements_, "DELETE FROM cards WHERE child_id = ?").Bind(1, childId).Step();
    Stmt(*statements_, "DELETE FROM link_codes WHERE child_id = ?").Bind(1, childId).Step();
    Stmt(*statements_, "DELETE FROM children WHERE id = ?").Bind(1, childId).Step();
    if (Changes(db_) == 0) return false;
    Stmt(*statements_, "UPDATE devices SET revoked_at = COALESCE(revoked_at, ?), held = 0 WHERE child_id = ?")
        .Bind(1, now)
        .Bind(2, childId)
        .Step();
    Stmt(*statements_, "INSERT INTO tombstones (child_id, erased_at) VALUES (?, ?)")
        .Bind(1, childId)
        .Bind(2, now)
        .Step();
    tx.Commit();
    return true;
}

std::int64_t SqliteStore::DropTombstones(Millis before) {
    std::lock_guard lock(mutex_);
    Transaction tx(*statements_);
    Stmt(*statements_,
         "DELETE FROM devices WHERE child_id IN (SELECT child_id FROM tombstones WHERE erased_at < ?)")
        .Bind(1, before)
        .Step();
    Stmt(*statements_, "DELETE FROM tombstones WHERE erased_at < ?").Bind(1, before).Step();
    std::int64_t n = Changes(db_);
    tx.Commit();
    return n;
}

}  // namespace server
