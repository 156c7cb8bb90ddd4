#include "learning/stores/sqlite/SqliteSchema.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <thread>

#include "learning/stores/sqlite/SqliteAnswers.hpp"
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
    // Run after `sql`, in the same transaction, for what SQL alone cannot say; may be null.
    bool (*then)(sqlite3* db, std::string& error, int& rc);
};

bool PackCards(sqlite3* db, std::string& error, int& rc);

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
)sql",
     nullptr},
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
)sql",
     nullptr},
    // The cards of a span of days (the progress chart) found by their date instead of a pass over
    // every card of the profile.
    {3, R"sql(
CREATE INDEX cards_by_day ON cards(profile_id, shown_at, right_first);
)sql",
     nullptr},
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
)sql",
     nullptr},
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
)sql",
     nullptr},
    // Less of the file per card again. A card's answers packed into its row (PackCards, below) rather
    // than a row each in a table of their own. The cards of a game found through the span of card ids
    // its row keeps, and a profile's through its games, instead of two indexes with an entry for every
    // card. Among the meetings with a fact, this device's cards come in the order they were recorded
    // (their times never go back: see RecordCardOnce), so their index needs no time; only the cards
    // placed by their time carry it, in an index of their own: `placed` is 0 for this device's cards,
    // 1 for downloaded ones (what `downloaded` said), 2 for this device's cards an older record holds
    // out of that order. Answer times counted in half seconds: a tenth held hardly more than one card.
    {6, R"sql(
CREATE TABLE cards_packed(id INTEGER PRIMARY KEY, game_id INTEGER NOT NULL, profile_id INTEGER NOT NULL,
                          operator INTEGER NOT NULL, first_number INTEGER NOT NULL,
                          second_number INTEGER NOT NULL, shown_at INTEGER NOT NULL,
                          answer_ms INTEGER NOT NULL, right_first INTEGER NOT NULL, wrong INTEGER NOT NULL,
                          answers BLOB NOT NULL, event_id BLOB, sort_lag INTEGER NOT NULL DEFAULT 0,
                          placed INTEGER NOT NULL DEFAULT 0, origin INTEGER, seq INTEGER);
)sql",
     PackCards},
};

// Step 6's copy of every card into its packed row, and what follows from it.
bool PackCards(sqlite3* db, std::string& error, int& rc) {
    {
        Watch watch;
        Statement read(
            db,
            "SELECT c.id, c.game_id, c.profile_id, c.operator, c.first_number, c.second_number, "
            "c.shown_at, c.completed_ms, c.event_id, c.sort_lag, c.origin, c.seq, c.downloaded, "
            "s.card_id, s.value, s.right, s.ms FROM cards c LEFT JOIN submissions s ON s.card_id = "
            "c.id ORDER BY c.id, s.seq",
            watch);
        Statement write(db, "INSERT INTO cards_packed VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        watch);
        if (!read.Ok() || !write.Ok()) {
            rc = sqlite3_extended_errcode(db);
            error = ErrorOf(db, rc);
            return false;
        }
        // This device's cards whose time went back before a later one (only ever rows an older
        // version was given by hand) keep their place by their time, as downloaded cards do.
        std::map<std::int64_t, std::int64_t> latest;  // per profile: the latest time of its cards so far
        sqlite3_stmt* r = read.get();
        sqlite3_stmt* w = write.get();
        int step = sqlite3_step(r);
        while (step == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(r, 0);
            sqlite3_bind_int64(w, 1, id);
            for (int col = 1; col <= 6; ++col) sqlite3_bind_value(w, col + 1, sqlite3_column_value(r, col));
            const std::int64_t profile = sqlite3_column_int64(r, 2);
            const std::int64_t completed = sqlite3_column_int64(r, 7);
            const std::int64_t sortAt = sqlite3_column_int64(r, 6) + sqlite3_column_int64(r, 9);
            const bool downloaded = sqlite3_column_int64(r, 12) != 0;
            sqlite3_bind_value(w, 12, sqlite3_column_value(r, 8));
            sqlite3_bind_value(w, 13, sqlite3_column_value(r, 9));
            sqlite3_bind_value(w, 15, sqlite3_column_value(r, 10));
            sqlite3_bind_value(w, 16, sqlite3_column_value(r, 11));
            std::vector<Answer> answers;
            for (; step == SQLITE_ROW && sqlite3_column_int64(r, 0) == id; step = sqlite3_step(r))
                if (sqlite3_column_type(r, 13) != SQLITE_NULL)
                    answers.push_back(Answer{sqlite3_column_int64(r, 14), sqlite3_column_int64(r, 15) != 0,
                                             sqlite3_column_int64(r, 16)});
            int placed = downloaded ? 1 : 0;
            if (!downloaded) {
                auto [at, fresh] = latest.emplace(profile, sortAt);
                if (!fresh && sortAt < at->second) placed = 2;
                if (!fresh && placed == 0) at->second = sortAt;
            }
            std::int64_t wrong = 0;
            for (const Answer& a : answers) wrong += a.right ? 0 : 1;
            const std::string packed = PackAnswers(answers, completed);
            sqlite3_bind_int64(w, 8, answers.empty() ? 0 : answers.back().ms);
            sqlite3_bind_int64(w, 9, !answers.empty() && answers.front().right ? 1 : 0);
            sqlite3_bind_int64(w, 10, wrong);
            sqlite3_bind_blob(w, 11, packed.data(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(w, 14, placed);
            const int done = sqlite3_step(w);
            sqlite3_reset(w);
            if (done != SQLITE_DONE) {
                step = done;
                break;
            }
        }
        if (step != SQLITE_DONE) {
            rc = sqlite3_extended_errcode(db);
            error = ErrorOf(db, rc);
            return false;
        }
    }
    std::string sql = R"sql(
DROP TABLE submissions;
DROP TABLE cards;
ALTER TABLE cards_packed RENAME TO cards;
CREATE INDEX cards_by_fact ON cards(profile_id, operator, first_number, second_number) WHERE placed = 0;
CREATE INDEX cards_by_fact_placed ON cards(profile_id, operator, first_number, second_number,
                                           shown_at + sort_lag) WHERE placed > 0;
CREATE INDEX cards_by_fact_time ON cards(profile_id, operator, first_number, second_number, answer_ms);
CREATE UNIQUE INDEX cards_by_origin ON cards(origin, seq) WHERE origin IS NOT NULL;
ALTER TABLE games ADD COLUMN first_card INTEGER;
ALTER TABLE games ADD COLUMN last_card INTEGER;
UPDATE games SET first_card = r.lo, last_card = r.hi
  FROM (SELECT game_id, min(id) AS lo, max(id) AS hi FROM cards GROUP BY game_id) AS r WHERE r.game_id = games.id;
)sql";
    for (const sqlite_repair::DerivedTable& t : DerivedTables()) sql += t.rebuild;
    return Exec(db, sql, error, rc);
}

}  // namespace

const std::vector<sqlite_repair::DerivedTable>& DerivedTables() {
    static const std::vector<sqlite_repair::DerivedTable> tables = {
        {"fact_summary",
         "DELETE FROM fact_summary; INSERT INTO fact_summary SELECT profile_id, operator, first_number, "
         "second_number, count(*), sum(right_first) FROM cards GROUP BY profile_id, operator, first_number, "
         "second_number;"},
        {"fact_times",
         "DELETE FROM fact_times; INSERT INTO fact_times SELECT profile_id, operator, first_number, "
         "second_number, min(answer_ms / 500, 120), count(*) FROM cards GROUP BY profile_id, operator, "
         "first_number, second_number, min(answer_ms / 500, 120);"},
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
            ok = Exec(db, m.sql, error, rc) && (!m.then || m.then(db, error, rc));
            const std::string version = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                        "; PRAGMA user_version = " + std::to_string(m.version) + ";";
            ok = ok && Exec(db, version, error, rc);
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
