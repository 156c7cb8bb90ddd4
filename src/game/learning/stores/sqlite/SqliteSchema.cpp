#include "learning/stores/sqlite/SqliteSchema.hpp"

#include <chrono>
#include <cstdint>
#include <thread>

#include "learning/stores/sqlite/SqliteStatement.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace learning {
namespace sqlite_store {
namespace {

// Each step takes the file from the version before it to its own; a file of version N runs the steps
// after N. Steps are never edited once released: a change of the schema is a new step.
struct Migration {
    int version;
    const char* sql;
};
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE profiles(id INTEGER PRIMARY KEY, name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE settings(profile_id INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
                      PRIMARY KEY(profile_id, key)) WITHOUT ROWID;
CREATE TABLE games(id INTEGER PRIMARY KEY, profile_id INTEGER NOT NULL, kind INTEGER NOT NULL,
                   started_at INTEGER NOT NULL, ended_at INTEGER);
CREATE INDEX games_by_profile ON games(profile_id, id);
CREATE TABLE cards(id INTEGER PRIMARY KEY, game_id INTEGER NOT NULL, profile_id INTEGER NOT NULL,
                   operator INTEGER NOT NULL, first_number INTEGER NOT NULL, second_number INTEGER NOT NULL,
                   shown_at INTEGER NOT NULL, completed_ms INTEGER NOT NULL);
CREATE INDEX cards_by_game ON cards(game_id, id);
CREATE INDEX cards_by_profile ON cards(profile_id, id);
CREATE TABLE submissions(card_id INTEGER NOT NULL, seq INTEGER NOT NULL, value INTEGER NOT NULL,
                         right INTEGER NOT NULL, ms INTEGER NOT NULL, PRIMARY KEY(card_id, seq)) WITHOUT ROWID;
)sql"},
    // Per-fact figures kept up to date with every card, so that a profile's figures cost a read of
    // a few hundred rows instead of a pass over all its submissions: counts and right-first-time
    // counts per fact, and per fact a histogram of answer times in 0.1 s buckets, which finds the
    // bucket holding the median; the exact value comes from the index on the cards' answer times.
    {2, R"sql(
ALTER TABLE cards ADD COLUMN right_first INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN wrong INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN answer_ms INTEGER NOT NULL DEFAULT 0;
UPDATE cards SET
  right_first = coalesce((SELECT s.right FROM submissions s WHERE s.card_id = cards.id ORDER BY s.seq LIMIT 1), 0),
  wrong = (SELECT count(*) FROM submissions s WHERE s.card_id = cards.id AND s.right = 0),
  answer_ms = coalesce((SELECT s.ms FROM submissions s WHERE s.card_id = cards.id ORDER BY s.seq DESC LIMIT 1), 0);
CREATE INDEX cards_by_fact ON cards(profile_id, operator, first_number, second_number, id);
CREATE INDEX cards_by_fact_time ON cards(profile_id, operator, first_number, second_number, answer_ms);
CREATE TABLE fact_summary(profile_id INTEGER NOT NULL, operator INTEGER NOT NULL, first_number INTEGER NOT NULL,
                          second_number INTEGER NOT NULL, cards INTEGER NOT NULL, right_first INTEGER NOT NULL,
                          PRIMARY KEY(profile_id, operator, first_number, second_number)) WITHOUT ROWID;
CREATE TABLE fact_times(profile_id INTEGER NOT NULL, operator INTEGER NOT NULL, first_number INTEGER NOT NULL,
                        second_number INTEGER NOT NULL, bucket INTEGER NOT NULL, cards INTEGER NOT NULL,
                        PRIMARY KEY(profile_id, operator, first_number, second_number, bucket)) WITHOUT ROWID;
INSERT INTO fact_summary
  SELECT profile_id, operator, first_number, second_number, count(*), sum(right_first) FROM cards
  GROUP BY profile_id, operator, first_number, second_number;
INSERT INTO fact_times
  SELECT profile_id, operator, first_number, second_number, min(answer_ms / 100, 600), count(*) FROM cards
  GROUP BY profile_id, operator, first_number, second_number, min(answer_ms / 100, 600);
)sql"},
    // The cards of a span of days (the progress chart) found by their date instead of a pass over
    // every card of the profile.
    {3, R"sql(
CREATE INDEX cards_by_day ON cards(profile_id, shown_at, right_first);
)sql"},
    // Sync with a class server: every card an event id (its 16 bytes), and the cards of an enrolled
    // profile a dense seq under the device id the server gave (kept once in origins, named by its
    // row); downloaded cards keep theirs. A card's order among the meetings with its fact is when it
    // was shown, raised to the latest earlier card of its device (sort_at), so that a clock set back
    // reorders nothing; cards_at keeps the latest of this device's per profile. Cards kept before
    // get their ids and order now.
    {4, R"sql(
CREATE TABLE origins(id INTEGER PRIMARY KEY, device_id TEXT NOT NULL UNIQUE);
ALTER TABLE cards ADD COLUMN event_id BLOB;
ALTER TABLE cards ADD COLUMN origin INTEGER;
ALTER TABLE cards ADD COLUMN seq INTEGER;
ALTER TABLE cards ADD COLUMN sort_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN downloaded INTEGER NOT NULL DEFAULT 0;
ALTER TABLE games ADD COLUMN origin INTEGER;
ALTER TABLE games ADD COLUMN origin_game INTEGER;
ALTER TABLE profiles ADD COLUMN cards_at INTEGER;
UPDATE cards SET event_id = randomblob(16);
UPDATE cards SET sort_at = w.m
  FROM (SELECT id, max(shown_at) OVER (PARTITION BY profile_id ORDER BY id) AS m FROM cards) AS w
  WHERE w.id = cards.id;
UPDATE profiles SET cards_at = (SELECT max(sort_at) FROM cards WHERE cards.profile_id = profiles.id);
CREATE TABLE enrolments(profile_id INTEGER PRIMARY KEY, server TEXT NOT NULL, child_id TEXT NOT NULL,
                        device_id TEXT NOT NULL, token TEXT NOT NULL, certificate TEXT NOT NULL,
                        held INTEGER NOT NULL, left_class INTEGER NOT NULL);
DROP INDEX cards_by_fact;
CREATE INDEX cards_by_fact ON cards(profile_id, operator, first_number, second_number, sort_at);
CREATE UNIQUE INDEX cards_by_origin ON cards(origin, seq) WHERE origin IS NOT NULL;
)sql"},
    // Less of the file per card. A day's figures kept in a row of their own, which the progress chart
    // reads, instead of an entry per card in an index of the cards by date. A card's place among the
    // meetings with its fact kept as how far its device's clock had already gone past its shown time:
    // 0 on all but the cards of a clock set back, and a 0 costs no byte, where a second time cost six.
    {5, R"sql(
CREATE TABLE day_figures(profile_id INTEGER NOT NULL, day INTEGER NOT NULL, cards INTEGER NOT NULL,
                         right_first INTEGER NOT NULL, PRIMARY KEY(profile_id, day)) WITHOUT ROWID;
INSERT INTO day_figures
  SELECT profile_id, (shown_at - (shown_at % 86400000 + 86400000) % 86400000) / 86400000, count(*),
         sum(right_first) FROM cards GROUP BY 1, 2;
DROP INDEX cards_by_day;
DROP INDEX cards_by_fact;
ALTER TABLE cards ADD COLUMN sort_lag INTEGER NOT NULL DEFAULT 0;
UPDATE cards SET sort_lag = sort_at - shown_at WHERE sort_at <> shown_at;
ALTER TABLE cards DROP COLUMN sort_at;
CREATE INDEX cards_by_fact ON cards(profile_id, operator, first_number, second_number, shown_at + sort_lag);
)sql"},
};

}  // namespace

const std::vector<sqlite_repair::DerivedTable>& DerivedTables() {
    static const std::vector<sqlite_repair::DerivedTable> tables = {
        {"fact_summary",
         "DELETE FROM fact_summary; INSERT INTO fact_summary SELECT profile_id, operator, first_number, "
         "second_number, count(*), sum(right_first) FROM cards GROUP BY profile_id, operator, first_number, "
         "second_number;"},
        {"fact_times",
         "DELETE FROM fact_times; INSERT INTO fact_times SELECT profile_id, operator, first_number, "
         "second_number, min(answer_ms / 100, 600), count(*) FROM cards GROUP BY profile_id, operator, "
         "first_number, second_number, min(answer_ms / 100, 600);"},
        {"day_figures",
         "DELETE FROM day_figures; INSERT INTO day_figures SELECT profile_id, (shown_at - (shown_at % "
         "86400000 + "
         "86400000) % 86400000) / 86400000, count(*), sum(right_first) FROM cards GROUP BY 1, 2;"},
    };
    return tables;
}

// Each step takes the write lock first and only then reads the version it starts from: another game
// opening the same file at the same moment may have applied it meanwhile, and then it is skipped.
bool Migrate(sqlite3* db, std::string& error, int& rc) {
    for (const Migration& m : kMigrations) {
        std::int64_t version = 0, app = 0;
        bool ok = Exec(db, "BEGIN IMMEDIATE", error, rc);
        if (!ok) return false;
        ok = Scalar(db, "PRAGMA user_version", version, rc) && Scalar(db, "PRAGMA application_id", app, rc);
        if (!ok) error = ErrorOf(db, rc);
        if (ok && version < m.version && app != 0 && app != kApplicationId) {
            ok = false;  // became another program's since the probe
            error = "the file is not a Flash Cards record";
        }
        if (ok && version < m.version) {
            std::string sql = m.sql;
            sql += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
            sql += "PRAGMA user_version = " + std::to_string(m.version) + ";";
            ok = Exec(db, sql, error, rc);
        }
        if (ok) ok = Exec(db, "COMMIT", error, rc);
        if (!ok) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return true;
}

// Turning a new file's journal to WAL needs the file to itself for a moment, and SQLite does not
// wait for that as it waits for a lock in a transaction: while another game is reading or making
// the file at the same moment, it is tried again, within the opening's busy time.
bool SetWal(sqlite3* db) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyMillis);
    while (true) {
        const int rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace sqlite_store

int SqliteSchemaVersion() {
    return sqlite_store::kSchemaVersion;
}

}  // namespace learning
