// In this file, in order:
//   the schema's migration steps, reading a card row, and running a call in a transaction on a
//   connection of the pool;
//   PostgresStore: migrating; teachers and sessions; classes and join codes; link codes, children
//   and devices; the upload (ON CONFLICT (event_id) DO NOTHING, refusing a sequence held by another
//   event); erasing a child to a tombstone, and dropping old tombstones.
#include "server/store/PostgresStore.hpp"

#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "server/Metrics.hpp"
#include "server/store/GroupCommit.hpp"
#include "server/store/Submissions.hpp"

namespace server {

namespace {

// The same schema as the SQLite file's, step by step; schema_version records how far a database has come.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE teachers (
  id BIGSERIAL PRIMARY KEY,
  login TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  teacher_id BIGINT NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
  csrf TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL);
CREATE TABLE classes (
  id BIGSERIAL PRIMARY KEY,
  teacher_id BIGINT NOT NULL REFERENCES teachers(id),
  name TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE INDEX classes_teacher ON classes(teacher_id);
CREATE TABLE join_codes (
  code TEXT PRIMARY KEY,
  class_id BIGINT NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  revoked_at BIGINT);
CREATE TABLE children (
  id TEXT PRIMARY KEY,
  class_id BIGINT NOT NULL REFERENCES classes(id),
  display_name TEXT,
  created_at BIGINT NOT NULL);
CREATE INDEX children_class ON children(class_id);
CREATE TABLE link_codes (
  code TEXT PRIMARY KEY,
  child_id TEXT NOT NULL REFERENCES children(id) ON DELETE CASCADE,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  used_at BIGINT);
CREATE TABLE devices (
  id TEXT PRIMARY KEY,
  child_id TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  held BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  revoked_at BIGINT);
CREATE INDEX devices_child ON devices(child_id);
CREATE TABLE cards (
  event_id TEXT PRIMARY KEY,
  device_id TEXT NOT NULL REFERENCES devices(id),
  child_id TEXT NOT NULL REFERENCES children(id),
  seq BIGINT NOT NULL,
  first INTEGER NOT NULL,
  op INTEGER NOT NULL,
  second INTEGER NOT NULL,
  shown_at BIGINT NOT NULL,
  submissions TEXT NOT NULL,
  game_id BIGINT NOT NULL,
  game_kind INTEGER NOT NULL,
  received_at BIGINT NOT NULL,
  UNIQUE (device_id, child_id, seq));
CREATE INDEX cards_child ON cards(child_id, device_id, seq);
CREATE TABLE tombstones (
  child_id TEXT PRIMARY KEY,
  erased_at BIGINT NOT NULL);
)sql",
    // What the teacher's pages read of a card, in columns of its own; the child's synced fluency time.
    R"sql(
ALTER TABLE cards ADD COLUMN right_first BOOLEAN NOT NULL DEFAULT false,
  ADD COLUMN first_ms INTEGER NOT NULL DEFAULT 0, ADD COLUMN last_ms INTEGER NOT NULL DEFAULT 0;
UPDATE cards SET right_first = (submissions::jsonb->0->>1)::boolean,
  first_ms = (submissions::jsonb->0->>2)::integer, last_ms = (submissions::jsonb->-1->>2)::integer;
ALTER TABLE children ADD COLUMN fluency_ms INTEGER NOT NULL DEFAULT 3000;
)sql",
    // A renewed credential leaves the one it renews working until its own first use.
    R"sql(
ALTER TABLE devices ADD COLUMN replaces TEXT;
CREATE INDEX devices_replaces ON devices(replaces) WHERE replaces IS NOT NULL;
)sql",
};
constexpr int kSchemaVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);
// Groups of uploads committed at once, each on a connection of the pool.
constexpr unsigned kWriters = 3;
// Any fixed number: the advisory lock that serialises migrations of one database.
constexpr std::int64_t kMigrationLock = 7220231;

Card ReadCard(const pqxx::row& r) {
    Card c;
    c.eventId = r[0].as<std::string>();
    c.deviceId = r[1].as<std::string>();
    c.childId = r[2].as<std::string>();
    c.seq = r[3].as<std::int64_t>();
    c.first = r[4].as<std::int32_t>();
    c.op = r[5].as<std::int32_t>();
    c.second = r[6].as<std::int32_t>();
    c.shownAt = r[7].as<std::int64_t>();
    c.submissions = SubmissionsFromText(r[8].as<std::string>()).value_or(std::vector<CardSubmission>{});
    c.gameId = r[9].as<std::int64_t>();
    c.gameKind = r[10].as<std::int32_t>();
    return c;
}

}  // namespace

// What every upload runs, prepared once on each connection (parsed and planned once, not per card).
const std::pair<const char*, const char*> kPrepared[] = {
    {"find_device",
     "SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, '') FROM devices WHERE "
     "token_hash = $1"},
    {"is_erased", "SELECT 1 FROM tombstones WHERE child_id = $1"},
    {"child_alive", "SELECT 1 FROM children WHERE id = $1 FOR SHARE"},
    {"device_held", "SELECT held FROM devices WHERE id = $1 FOR UPDATE"},
    {"insert_cards",
     "INSERT INTO cards (event_id, device_id, child_id, seq, first, op, second, shown_at, submissions, "
     "game_id, game_kind, received_at, right_first, first_ms, last_ms) SELECT e, $2, $3, s, f, o, x, sh, "
     "sub, g, k, $4, rf <> 0, fm, lm FROM unnest($1::text[], $5::bigint[], $6::int[], $7::int[], $8::int[], "
     "$9::bigint[], $10::text[], $11::bigint[], $12::int[], $13::int[], $14::int[], $15::int[]) AS t(e, s, "
     "f, o, x, sh, sub, g, k, rf, fm, lm) ON CONFLICT (event_id) DO NOTHING RETURNING event_id"},
    {"batch_origins",
     "SELECT event_id, device_id, child_id, seq FROM cards WHERE event_id = ANY($1::text[])"},
    {"batch_seqs",
     "SELECT seq, event_id FROM cards WHERE device_id = $1 AND child_id = $2 AND seq = ANY($3::bigint[])"},
    {"held_run", "SELECT seq FROM cards WHERE device_id = $1 AND child_id = $2 AND seq > $3 ORDER BY seq"},
    {"set_held", "UPDATE devices SET held = $1 WHERE id = $2"},
};

// A pool of connections, so requests on several threads reach PostgreSQL at once (each transaction
// on a connection of its own). A connection is made when none is idle and fewer than `size` exist;
// one that broke (PostgreSQL restarted) is dropped, so the request that met it fails and changes
// nothing, and the next one connects afresh.
struct PostgresStore::Impl {
    std::string url;
    std::size_t size = 8;
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
    std::size_t lent = 0;
    // Uploads: one transaction a group, on a connection of the pool.
    std::unique_ptr<GroupCommit> writer;

    std::unique_ptr<pqxx::connection> Acquire() {
        const auto asked = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return !idle.empty() || lent + idle.size() < size; });
        Metrics().storeWaitMs.Record(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
        ++lent;
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            if (c->is_open()) return c;
        }
        lock.unlock();
        try {
            auto c = std::make_unique<pqxx::connection>(url);
            for (const auto& [name, sql] : kPrepared) c->prepare(name, sql);
            return c;
        } catch (...) {
            Release(nullptr);
            throw;
        }
    }

    /// Gives a connection back; none (a broken one, dropped) frees its place.
    void Release(std::unique_ptr<pqxx::connection> c) {
        {
            std::lock_guard lock(mutex);
            --lent;
            if (c) idle.push_back(std::move(c));
        }
        freed.notify_one();
    }
};

namespace {

// Runs `body` in one transaction on a connection of the pool; a broken connection is not returned.
// A single read runs as a nontransaction: no BEGIN and COMMIT around one statement.
template <class Tx = pqxx::work, class F>
auto InTransaction(PostgresStore::Impl& impl, F&& body) {
    auto conn = impl.Acquire();
    try {
        // The transaction ends (rolled back unless the body committed) before the connection goes back.
        auto result = [&] {
            Tx w(*conn);
            return body(w);
        }();
        impl.Release(std::move(conn));
        return result;
    } catch (const pqxx::broken_connection&) {
        impl.Release(nullptr);
        throw;
    } catch (...) {
        impl.Release(conn && conn->is_open() ? std::move(conn) : nullptr);
        throw;
    }
}

}  // namespace

PostgresStore::PostgresStore(const std::string& url, std::size_t connections)
    : impl_(std::make_unique<Impl>()) {
    impl_->url = url;
    impl_->size = connections == 0 ? 1 : connections;
    try {
        Migrate();
    } catch (const pqxx::failure& e) {
        throw std::runtime_error(std::string("PostgreSQL: ") + e.what());
    }
    // Writers in parallel, each on a pooled connection: PostgreSQL commits them side by side, so one
    // slow commit (a checkpoint's fsync) holds up only its own group.
    impl_->writer = std::make_unique<GroupCommit>(
        [this](const std::vector<PendingUpload*>& g) { WriteGroup(g); }, 64, kWriters);
}

PostgresStore::~PostgresStore() {
    impl_->writer.reset();
}

void PostgresStore::Migrate() {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto r = w.exec("SELECT version FROM schema_version");
        int version = r.empty() ? 0 : r[0][0].as<int>();
        if (version > kSchemaVersion) {
            throw std::runtime_error("the database is at schema version " + std::to_string(version) +
                                     ", newer than this server's " + std::to_string(kSchemaVersion));
        }
        for (int i = version; i < kSchemaVersion; ++i) w.exec(kMigrations[i]);
        w.exec("DELETE FROM schema_version");
        w.exec_params("INSERT INTO schema_version (version) VALUES ($1)", kSchemaVersion);
        w.commit();
        return 0;
    });
}

int PostgresStore::SchemaVersion() {
    return InTransaction(
        *impl_, [&](pqxx::work& w) { return w.exec1("SELECT version FROM schema_version")[0].as<int>(); });
}

std::optional<std::int64_t> PostgresStore::AddTeacher(const std::string& login,
                                                      const std::string& passwordHash, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<std::int64_t> {
        auto r = w.exec_params(
            "INSERT INTO teachers (login, password_hash, created_at) VALUES ($1, $2, $3) "
            "ON CONFLICT (login) DO NOTHING RETURNING id",
            login, passwordHash, now);
        w.commit();
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::int64_t>();
    });
}

std::optional<Teacher> PostgresStore::FindTeacher(const std::string& login) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<Teacher> {
        auto r = w.exec_params("SELECT id, login, password_hash FROM teachers WHERE login = $1", login);
        if (r.empty()) return std::nullopt;
        return Teacher{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>(), r[0][2].as<std::string>()};
    });
}

void PostgresStore::AddSession(const std::string& tokenHash, std::int64_t teacherId, const std::string& csrf,
                               Millis now, Millis expiresAt) {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params("DELETE FROM sessions WHERE expires_at <= $1", now);
        w.exec_params(
            "INSERT INTO sessions (token_hash, teacher_id, csrf, created_at, expires_at) VALUES ($1, $2, $3, "
            "$4, $5)",
            tokenHash, teacherId, csrf, now, expiresAt);
        w.commit();
        return 0;
    });
}

std::optional<SessionInfo> PostgresStore::FindSession(const std::string& tokenHash, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<SessionInfo> {
        auto r = w.exec_params(
            "SELECT s.teacher_id, t.login, s.csrf FROM sessions s JOIN teachers t ON t.id = s.teacher_id "
            "WHERE s.token_hash = $1 AND s.expires_at > $2",
            tokenHash, now);
        if (r.empty()) return std::nullopt;
        return SessionInfo{r[0][0].as<std::int64_t>(), r[0][1].as<std::string>(), r[0][2].as<std::string>()};
    });
}

void PostgresStore::DeleteSession(const std::string& tokenHash) {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params("DELETE FROM sessions WHERE token_hash = $1", tokenHash);
        w.commit();
        return 0;
    });
}

std::int64_t PostgresStore::AddClass(std::int64_t teacherId, const std::string& name, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        auto r = w.exec_params1(
            "INSERT INTO classes (teacher_id, name, created_at) VALUES ($1, $2, $3) RETURNING id", teacherId,
            name, now);
        w.commit();
        return r[0].as<std::int64_t>();
    });
}

std::vector<ClassInfo> PostgresStore::Classes(std::int64_t teacherId) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        std::vector<ClassInfo> out;
        for (const auto& r : w.exec_params(
                 "SELECT id, name, created_at FROM classes WHERE teacher_id = $1 ORDER BY id", teacherId)) {
            out.push_back({r[0].as<std::int64_t>(), r[1].as<std::string>(), r[2].as<std::int64_t>()});
        }
        return out;
    });
}

std::optional<std::int64_t> PostgresStore::ClassTeacher(std::int64_t classId) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<std::int64_t> {
        auto r = w.exec_params("SELECT teacher_id FROM classes WHERE id = $1", classId);
        if (r.empty()) return std::nullopt;
        return r[0][0].as<std::int64_t>();
    });
}

void PostgresStore::AddJoinCode(const std::string& code, std::int64_t classId, Millis now, Millis expiresAt) {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params(
            "INSERT INTO join_codes (code, class_id, created_at, expires_at) VALUES ($1, $2, $3, $4)", code,
            classId, now, expiresAt);
        w.commit();
        return 0;
    });
}

bool PostgresStore::RevokeJoinCode(std::int64_t classId, const std::string& code, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        auto r = w.exec_params(
            "UPDATE join_codes SET revoked_at = COALESCE(revoked_at, $1) WHERE code = $2 AND class_id = $3",
            now, code, classId);
        w.commit();
        return r.affected_rows() > 0;
    });
}

std::optional<std::int64_t> PostgresStore::JoinClass(const std::string& code, Millis now,
                                                     const std::string& childId, const std::string& deviceId,
                                                     const std::string& tokenHash) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<std::int64_t> {
        auto c = w.exec_params(
            "SELECT class_id FROM join_codes WHERE code = $1 AND expires_at > $2 AND revoked_at IS NULL FOR "
            "SHARE",
            code, now);
        if (c.empty()) return std::nullopt;
        auto classId = c[0][0].as<std::int64_t>();
        w.exec_params("INSERT INTO children (id, class_id, created_at) VALUES ($1, $2, $3)", childId, classId,
                      now);
        w.exec_params("INSERT INTO devices (id, child_id, token_hash, created_at) VALUES ($1, $2, $3, $4)",
                      deviceId, childId, tokenHash, now);
        w.commit();
        return classId;
    });
}

void PostgresStore::AddLinkCode(const std::string& code, const std::string& childId, Millis now,
                                Millis expiresAt) {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params(
            "INSERT INTO link_codes (code, child_id, created_at, expires_at) VALUES ($1, $2, $3, $4)", code,
            childId, now, expiresAt);
        w.commit();
        return 0;
    });
}

std::optional<std::string> PostgresStore::LinkDevice(const std::string& code, Millis now,
                                                     const std::string& deviceId,
                                                     const std::string& tokenHash) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<std::string> {
        // Spending the code and reading its child in one statement: two devices racing for one code
        // cannot both have it.
        auto c = w.exec_params(
            "UPDATE link_codes SET used_at = $2 WHERE code = $1 AND expires_at > $2 AND used_at IS NULL "
            "RETURNING child_id",
            code, now);
        if (c.empty()) return std::nullopt;
        auto childId = c[0][0].as<std::string>();
        w.exec_params("INSERT INTO devices (id, child_id, token_hash, created_at) VALUES ($1, $2, $3, $4)",
                      deviceId, childId, tokenHash, now);
        w.commit();
        return childId;
    });
}

std::optional<std::string> PostgresStore::ReplaceDevice(const std::string& oldDeviceId,
                                                        const std::string& newDeviceId,
                                                        const std::string& tokenHash, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<std::string> {
        // The old row is locked: a retried renewal and the renewal's first use take their turns.
        auto c = w.exec_params("SELECT child_id FROM devices WHERE id = $1 AND revoked_at IS NULL FOR UPDATE",
                               oldDeviceId);
        if (c.empty()) return std::nullopt;
        // Asked again before the renewal was used: the same credential under a fresh token.
        auto again = w.exec_params(
            "UPDATE devices SET token_hash = $2 WHERE replaces = $1 AND revoked_at IS NULL RETURNING id",
            oldDeviceId, tokenHash);
        std::string id = newDeviceId;
        if (!again.empty()) {
            id = again[0][0].as<std::string>();
        } else {
            w.exec_params(
                "INSERT INTO devices (id, child_id, token_hash, created_at, replaces) VALUES ($1, $2, $3, "
                "$4, "
                "$5)",
                newDeviceId, c[0][0].as<std::string>(), tokenHash, now, oldDeviceId);
        }
        w.commit();
        return id;
    });
}

void PostgresStore::FirstUse(const std::string& deviceId, Millis now) {
    InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params(
            "UPDATE devices SET revoked_at = COALESCE(revoked_at, $2) WHERE id = (SELECT replaces FROM "
            "devices "
            "WHERE id = $1)",
            deviceId, now);
        w.exec_params("UPDATE devices SET replaces = NULL WHERE id = $1", deviceId);
        w.commit();
        return 0;
    });
}

std::optional<ChildOwner> PostgresStore::FindChild(const std::string& childId) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<ChildOwner> {
        auto r = w.exec_params(
            "SELECT c.class_id, k.teacher_id FROM children c JOIN classes k ON k.id = c.class_id WHERE c.id "
            "= $1",
            childId);
        if (r.empty()) return std::nullopt;
        return ChildOwner{r[0][0].as<std::int64_t>(), r[0][1].as<std::int64_t>()};
    });
}

std::vector<ChildInfo> PostgresStore::Children(std::int64_t classId) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        std::vector<ChildInfo> out;
        for (const auto& r : w.exec_params("SELECT c.id, c.display_name, (SELECT COUNT(*) FROM cards WHERE "
                                           "child_id = c.id), c.fluency_ms FROM children c "
                                           "WHERE c.class_id = $1 ORDER BY c.created_at, c.id",
                                           classId)) {
            ChildInfo c{r[0].as<std::string>(), std::nullopt, r[2].as<std::int64_t>(),
                        r[3].as<std::int32_t>()};
            if (!r[1].is_null()) c.displayName = r[1].as<std::string>();
            out.push_back(std::move(c));
        }
        return out;
    });
}

bool PostgresStore::SetDisplayName(const std::string& childId, const std::optional<std::string>& name) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        auto r = w.exec_params("UPDATE children SET display_name = $1 WHERE id = $2", name, childId);
        w.commit();
        return r.affected_rows() > 0;
    });
}

bool PostgresStore::SetFluencyMs(const std::string& childId, std::int32_t ms) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        auto r = w.exec_params("UPDATE children SET fluency_ms = $1 WHERE id = $2", ms, childId);
        w.commit();
        return r.affected_rows() > 0;
    });
}

std::vector<CardSummary> PostgresStore::ClassCards(std::int64_t classId,
                                                   const std::vector<std::string>& childIds) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        std::vector<CardSummary> out;
        if (childIds.empty()) return out;
        std::map<std::string, std::int32_t, std::less<>> childIndex, deviceIndex;
        for (std::size_t i = 0; i < childIds.size(); ++i)
            childIndex.emplace(childIds[i], static_cast<std::int32_t>(i));
        const char* columns =
            "SELECT child_id, device_id, seq, first, op, second, shown_at, right_first, first_ms, last_ms, "
            "game_id FROM cards ";
        pqxx::result rows =
            childIds.size() == 1
                ? w.exec_params(std::string(columns) +
                                    "WHERE child_id = $1 AND child_id IN (SELECT id FROM children WHERE "
                                    "class_id = $2)",
                                childIds[0], classId)
                : w.exec_params(std::string(columns) +
                                    "WHERE child_id IN (SELECT id FROM children WHERE class_id = $1)",
                                classId);
        out.reserve(rows.size());
        for (const auto& r : rows) {
            auto child = childIndex.find(std::string_view(r[0].c_str(), r[0].size()));
            if (child == childIndex.end()) continue;
            auto device = deviceIndex.find(std::string_view(r[1].c_str(), r[1].size()));
            if (device == deviceIndex.end()) {
                device = deviceIndex
                             .emplace(std::string(std::string_view(r[1].c_str(), r[1].size())),
                                      static_cast<std::int32_t>(deviceIndex.size()))
                             .first;
            }
            CardSummary c;
            c.child = child->second;
            c.device = device->second;
            c.seq = r[2].as<std::int64_t>();
            c.first = r[3].as<std::int32_t>();
            c.op = r[4].as<std::int32_t>();
            c.second = r[5].as<std::int32_t>();
            c.shownAt = r[6].as<std::int64_t>();
            c.rightFirst = r[7].as<bool>();
            c.firstMs = r[8].as<std::int32_t>();
            c.lastMs = r[9].as<std::int32_t>();
            c.gameId = r[10].as<std::int64_t>();
            out.push_back(c);
        }
        return out;
    });
}

std::optional<DeviceInfo> PostgresStore::FindDevice(const std::string& tokenHash) {
    return InTransaction<pqxx::nontransaction>(
        *impl_, [&](pqxx::nontransaction& w) -> std::optional<DeviceInfo> {
            auto r = w.exec_prepared("find_device", tokenHash);
            if (r.empty()) return std::nullopt;
            return DeviceInfo{r[0][0].as<std::string>(), r[0][1].as<std::string>(),
                              r[0][2].as<std::int64_t>(), r[0][3].as<bool>(), r[0][4].as<std::string>()};
        });
}

namespace {
DeviceInfo ReadDevice(const pqxx::row& r) {
    return DeviceInfo{r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::int64_t>(),
                      r[3].as<bool>(), r[4].as<std::string>()};
}
}  // namespace

std::optional<DeviceInfo> PostgresStore::FindDeviceById(const std::string& deviceId) {
    return InTransaction(*impl_, [&](pqxx::work& w) -> std::optional<DeviceInfo> {
        auto r = w.exec_params(
            "SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, '') FROM devices WHERE id "
            "= "
            "$1",
            deviceId);
        if (r.empty()) return std::nullopt;
        return ReadDevice(r[0]);
    });
}

std::vector<DeviceInfo> PostgresStore::Devices(const std::string& childId) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        std::vector<DeviceInfo> out;
        for (const auto& r :
             w.exec_params("SELECT id, child_id, held, revoked_at IS NOT NULL, COALESCE(replaces, "
                           "'') FROM devices WHERE child_id = $1 ORDER BY created_at, id",
                           childId)) {
            out.push_back(ReadDevice(r));
        }
        return out;
    });
}

bool PostgresStore::RevokeDevice(const std::string& deviceId, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        auto r = w.exec_params("UPDATE devices SET revoked_at = COALESCE(revoked_at, $1) WHERE id = $2", now,
                               deviceId);
        // A renewal still unused would otherwise keep the device in with the token it was about to take.
        w.exec_params("UPDATE devices SET revoked_at = COALESCE(revoked_at, $1) WHERE replaces = $2", now,
                      deviceId);
        w.commit();
        return r.affected_rows() > 0;
    });
}

bool PostgresStore::IsErased(const std::string& childId) {
    return InTransaction<pqxx::nontransaction>(
        *impl_, [&](pqxx::nontransaction& w) { return !w.exec_prepared("is_erased", childId).empty(); });
}

UploadResult PostgresStore::Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) {
    return impl_->writer->Upload(device, cards, now);
}

namespace {

// A PostgreSQL array literal of texts ({"a","b\"c"}), for a batch's column sent as one parameter.
template <class T, class F>
std::string TextArray(const std::vector<T>& items, F&& field) {
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        const std::string& text = field(item);
        for (char ch : text) {
            if (ch == '"' || ch == '\\') out += '\\';
            out += ch;
        }
        out += '"';
    }
    return out + "}";
}

template <class T, class F>
std::string NumberArray(const std::vector<T>& items, F&& field) {
    std::string out = "{";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += std::to_string(field(item));
    }
    return out + "}";
}

// The first card of the batch (in its order) that the server holds otherwise: its seq under another
// event id, or its event id under another origin. 0 when there is none.
std::int64_t FirstConflict(pqxx::transaction_base& w, const DeviceInfo& device,
                           const std::vector<Card>& cards) {
    std::map<std::string, std::tuple<std::string, std::string, std::int64_t>> origins;
    for (const auto& row :
         w.exec_prepared("batch_origins",
                         TextArray(cards, [](const Card& c) -> const std::string& { return c.eventId; }))) {
        origins[row[0].as<std::string>()] = {row[1].as<std::string>(), row[2].as<std::string>(),
                                             row[3].as<std::int64_t>()};
    }
    std::map<std::int64_t, std::string> bySeq;
    for (const auto& row : w.exec_prepared("batch_seqs", device.id, device.childId,
                                           NumberArray(cards, [](const Card& c) { return c.seq; }))) {
        bySeq[row[0].as<std::int64_t>()] = row[1].as<std::string>();
    }
    for (const Card& c : cards) {
        auto o = origins.find(c.eventId);
        if (o != origins.end() && o->second != std::tuple(device.id, device.childId, c.seq)) return c.seq;
        auto e = bySeq.find(c.seq);
        if (e != bySeq.end() && e->second != c.eventId) return c.seq;
    }
    return 0;
}

// One batch inside the group's transaction, under its savepoint: the caller rolls back a refused one.
UploadResult UploadOne(pqxx::transaction_base& w, const DeviceInfo& device, const std::vector<Card>& cards,
                       Millis now) {
    UploadResult r;
    // The child's row is locked against an erase for the batch's length; an erase that came first is
    // seen here. The device's row is locked too, so two batches of one device (a retry racing its
    // original) count and advance `held` one after the other.
    if (w.exec_prepared("child_alive", device.childId).empty()) {
        r.erased = true;
        return r;
    }
    auto h = w.exec_prepared("device_held", device.id);
    r.held = h.empty() ? 0 : h[0][0].as<std::int64_t>();
    // The whole batch in one statement, a column an array: one round trip and one plan, not one a card.
    auto inserted = w.exec_prepared(
        "insert_cards", TextArray(cards, [](const Card& c) -> const std::string& { return c.eventId; }),
        device.id, device.childId, now, NumberArray(cards, [](const Card& c) { return c.seq; }),
        NumberArray(cards, [](const Card& c) { return c.first; }),
        NumberArray(cards, [](const Card& c) { return c.op; }),
        NumberArray(cards, [](const Card& c) { return c.second; }),
        NumberArray(cards, [](const Card& c) { return c.shownAt; }),
        TextArray(cards, [](const Card& c) { return SubmissionsToText(c.submissions); }),
        NumberArray(cards, [](const Card& c) { return c.gameId; }),
        NumberArray(cards, [](const Card& c) { return c.gameKind; }),
        NumberArray(cards, [](const Card& c) { return c.submissions.front().right ? 1 : 0; }),
        NumberArray(cards, [](const Card& c) { return c.submissions.front().ms; }),
        NumberArray(cards, [](const Card& c) { return c.submissions.back().ms; }));
    r.stored = static_cast<std::int64_t>(inserted.size());
    // A repeated event id is held already only under the same origin.
    if (r.stored < static_cast<std::int64_t>(cards.size())) {
        if (auto seq = FirstConflict(w, device, cards)) {
            r.conflict = true;
            r.conflictSeq = seq;
            r.stored = 0;
            return r;
        }
    }
    // The run of sequence numbers that follows what was held, in one walk of the device's index.
    for (const auto& row : w.exec_prepared("held_run", device.id, device.childId, r.held)) {
        if (row[0].as<std::int64_t>() != r.held + 1) break;
        ++r.held;
    }
    w.exec_prepared("set_held", r.held, device.id);
    return r;
}

}  // namespace

// The group's batches in one transaction on one pooled connection, each under a savepoint.
void PostgresStore::WriteGroup(const std::vector<PendingUpload*>& group) {
    if (group.size() == 1) {
        // Alone, the batch is the transaction: a refused one is rolled back with it, no savepoint needed.
        PendingUpload* p = group.front();
        try {
            InTransaction(*impl_, [&](pqxx::work& w) {
                p->result = UploadOne(w, *p->device, *p->cards, p->now);
                if (!p->result.conflict && !p->result.erased) w.commit();
                return 0;
            });
        } catch (const pqxx::unique_violation&) {
            // Which card it was is found again outside the failed transaction.
            p->result = UploadResult{};
            p->result.conflict = true;
            InTransaction(*impl_, [&](pqxx::work& w) {
                auto h = w.exec_prepared("device_held", p->device->id);
                p->result.held = h.empty() ? 0 : h[0][0].as<std::int64_t>();
                p->result.conflictSeq = FirstConflict(w, *p->device, *p->cards);
                return 0;
            });
        }
        return;
    }
    // Rows are locked in one order (by device) in every group, so two groups never wait for each other.
    std::vector<PendingUpload*> ordered(group);
    std::sort(ordered.begin(), ordered.end(),
              [](const PendingUpload* a, const PendingUpload* b) { return a->device->id < b->device->id; });
    InTransaction(*impl_, [&](pqxx::work& w) {
        for (PendingUpload* p : ordered) {
            // The savepoint by hand: a statement that failed in it is rolled back to it on this
            // transaction, which goes on with the next batch.
            w.exec("SAVEPOINT batch");
            bool seqTaken = false;
            try {
                p->result = UploadOne(w, *p->device, *p->cards, p->now);
            } catch (const pqxx::unique_violation&) {
                // A (device, child, seq) held under another event id: which card it was is found in
                // what the transaction sees without the batch.
                seqTaken = true;
            }
            // Any other failure leaves the transaction unusable: it goes up, and the whole group fails.
            if (seqTaken || p->result.conflict || p->result.erased) {
                w.exec("ROLLBACK TO SAVEPOINT batch");
            } else {
                w.exec("RELEASE SAVEPOINT batch");
            }
            if (seqTaken) {
                p->result = UploadResult{};
                p->result.conflict = true;
                auto h = w.exec_prepared("device_held", p->device->id);
                p->result.held = h.empty() ? 0 : h[0][0].as<std::int64_t>();
                p->result.conflictSeq = FirstConflict(w, *p->device, *p->cards);
            }
        }
        w.commit();
        return 0;
    });
}

std::vector<Card> PostgresStore::CardsSince(const std::string& childId, const std::string& exceptDevice,
                                            const std::map<std::string, std::int64_t>& seen,
                                            std::size_t limit) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        std::vector<Card> out;
        std::vector<std::string> ids;
        for (const auto& r : w.exec_params("SELECT DISTINCT device_id FROM cards WHERE child_id = $1 AND "
                                           "device_id <> $2 ORDER BY device_id",
                                           childId, exceptDevice)) {
            ids.push_back(r[0].as<std::string>());
        }
        for (const auto& id : ids) {
            if (out.size() >= limit) break;
            auto it = seen.find(id);
            for (const auto& r : w.exec_params(
                     "SELECT event_id, device_id, child_id, seq, first, op, "
                     "second, shown_at, submissions, game_id, "
                     "game_kind FROM cards WHERE child_id = $1 AND device_id = $2 "
                     "AND seq > $3 ORDER BY seq LIMIT $4",
                     childId, id, it == seen.end() ? std::int64_t{0} : it->second,
                     static_cast<std::int64_t>(std::min<std::size_t>(limit - out.size(), INT64_MAX)))) {
                out.push_back(ReadCard(r));
            }
        }
        return out;
    });
}

bool PostgresStore::EraseChild(const std::string& childId, Millis now) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params("DELETE FROM cards WHERE child_id = $1", childId);
        w.exec_params("DELETE FROM link_codes WHERE child_id = $1", childId);
        if (w.exec_params("DELETE FROM children WHERE id = $1", childId).affected_rows() == 0) return false;
        w.exec_params(
            "UPDATE devices SET revoked_at = COALESCE(revoked_at, $1), held = 0 WHERE child_id = $2", now,
            childId);
        w.exec_params("INSERT INTO tombstones (child_id, erased_at) VALUES ($1, $2)", childId, now);
        w.commit();
        return true;
    });
}

std::int64_t PostgresStore::DropTombstones(Millis before) {
    return InTransaction(*impl_, [&](pqxx::work& w) {
        w.exec_params(
            "DELETE FROM devices WHERE child_id IN (SELECT child_id FROM tombstones WHERE erased_at < $1)",
            before);
        auto n = w.exec_params("DELETE FROM tombstones WHERE erased_at < $1", before).affected_rows();
        w.commit();
        return static_cast<std::int64_t>(n);
    });
}

}  // namespace server
