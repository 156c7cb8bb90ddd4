#pragma once
// Record files as earlier versions of the game wrote them, kept frozen here: the code's migrations
// may move on, the files already on children's computers do not.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace learning_test {

inline void ExecSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
}

/// A file exactly as the first schema wrote it: Mia's two cards of 7 x 8 and one of 2 + 2.
inline void WriteVersion1File(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ExecSql(db, R"sql(
PRAGMA journal_mode = WAL;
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
PRAGMA application_id = 1178825316;
PRAGMA user_version = 1;
INSERT INTO profiles VALUES(1, 'Mia', 1704099600000);
INSERT INTO meta VALUES('current_profile', 1);
INSERT INTO settings VALUES(1, 'sound', '0'), (1, 'last_numbers', '7,8'), (1, 'last_operators', '2'),
                           (1, 'last_allow_negative', '0');
INSERT INTO games VALUES(1, 1, 0, 1704099600000, 1704099660000);
INSERT INTO cards VALUES(1, 1, 1, 2, 7, 8, 1704099601000, 4200);
INSERT INTO submissions VALUES(1, 0, 54, 0, 2000), (1, 1, 56, 1, 4100);
INSERT INTO cards VALUES(2, 1, 1, 0, 2, 2, 1704099610000, 1300);
INSERT INTO submissions VALUES(2, 0, 4, 1, 1250);
INSERT INTO cards VALUES(3, 1, 1, 2, 7, 8, 1704099620000, 2100);
INSERT INTO submissions VALUES(3, 0, 56, 1, 2000);
)sql");
    sqlite3_close(db);
}

/// The same cards as the second schema kept them: its step, frozen, run on the first file.
inline void WriteVersion2File(const std::string& path) {
    WriteVersion1File(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ExecSql(db, R"sql(
BEGIN;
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
PRAGMA user_version = 2;
COMMIT;
)sql");
    sqlite3_close(db);
}

/// A file as the fourth schema kept it: the second file through the third and fourth steps, frozen,
/// then Sam (joined to a class as device dev-sam) with three cards numbered under it, the second shown
/// while the computer's clock was set back, and a card downloaded from his other device; and one card
/// of Mia's from the last day of 1969.
inline void WriteVersion4File(const std::string& path) {
    WriteVersion2File(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ExecSql(db, R"sql(
BEGIN;
CREATE INDEX cards_by_day ON cards(profile_id, shown_at, right_first);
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
PRAGMA user_version = 4;
INSERT INTO profiles VALUES(2, 'Sam', 1704186000000, 1704186030000);
INSERT INTO enrolments VALUES(2, 'https://127.0.0.1:8443', 'c-7', 'dev-sam', 'tok', 'cert', 1, 0);
INSERT INTO origins VALUES(1, 'dev-sam'), (2, 'dev-tab');
INSERT INTO games VALUES(2, 2, 0, 1704186000000, 1704186060000, NULL, NULL);
INSERT INTO games VALUES(3, 2, 1, 1704100000000, NULL, 2, 40);
INSERT INTO cards VALUES(5, 2, 2, 2, 6, 7, 1704186010000, 3100, 0, 1, 3000, randomblob(16), 1, 1, 1704186010000, 0);
INSERT INTO submissions VALUES(5, 0, 41, 0, 1200), (5, 1, 42, 1, 3000);
INSERT INTO cards VALUES(6, 2, 2, 2, 6, 7, 1704186000500, 2200, 1, 0, 2100, randomblob(16), 1, 2, 1704186010000, 0);
INSERT INTO submissions VALUES(6, 0, 42, 1, 2100);
INSERT INTO cards VALUES(7, 2, 2, 0, 3, 4, 1704186030000, 900, 1, 0, 800, randomblob(16), 1, 3, 1704186030000, 0);
INSERT INTO submissions VALUES(7, 0, 7, 1, 800);
INSERT INTO cards VALUES(8, 3, 2, 2, 6, 7, 1704100000000, 5100, 1, 0, 5000, randomblob(16), 2, 9, 1704100000000, 1);
INSERT INTO submissions VALUES(8, 0, 42, 1, 5000);
INSERT INTO cards VALUES(9, 1, 1, 0, 2, 2, -1000, 700, 1, 0, 600, randomblob(16), NULL, NULL, -1000, 0);
INSERT INTO submissions VALUES(9, 0, 4, 1, 600);
COMMIT;
)sql");
    sqlite3_close(db);
}

/// A file as the fifth schema kept it: the fourth file through the fifth step, frozen, then a card of
/// Sam's downloaded with no answers left (as a copy of a damaged record can leave one), a card of
/// Mia's with two wrong answers (one below zero) and a right one after a minute, and a second game of
/// Sam's from his other device, downloaded after his own cards and shown after them; its figures
/// made again as the store keeps them.
inline void WriteVersion5File(const std::string& path) {
    WriteVersion4File(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ExecSql(db, R"sql(
BEGIN;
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
PRAGMA user_version = 5;
INSERT INTO cards VALUES(10, 3, 2, 2, 6, 7, 1704100005000, 5300, 0, 0, 0, randomblob(16), 2, 10, 1, 0);
INSERT INTO cards VALUES(11, 1, 1, 1, 9, 4, 1704099640000, 61000, 0, 2, 60900, randomblob(16), NULL, NULL, 0, 0);
UPDATE profiles SET cards_at = 1704099640000 WHERE id = 1;
INSERT INTO submissions VALUES(11, 0, -5, 0, 700), (11, 1, 13, 0, 30000), (11, 2, 5, 1, 60900);
INSERT INTO games VALUES(4, 2, 0, 1704186040000, 1704186100000, 2, 41);
INSERT INTO cards VALUES(12, 4, 2, 2, 6, 7, 1704186050000, 1200, 1, 0, 1100, randomblob(16), 2, 11, 1, 0);
INSERT INTO submissions VALUES(12, 0, 42, 1, 1100);
DELETE FROM fact_summary;
INSERT INTO fact_summary SELECT profile_id, operator, first_number, second_number, count(*), sum(right_first)
  FROM cards GROUP BY profile_id, operator, first_number, second_number;
DELETE FROM fact_times;
INSERT INTO fact_times SELECT profile_id, operator, first_number, second_number, min(answer_ms / 100, 600), count(*)
  FROM cards GROUP BY profile_id, operator, first_number, second_number, min(answer_ms / 100, 600);
DELETE FROM day_figures;
INSERT INTO day_figures
  SELECT profile_id, (shown_at - (shown_at % 86400000 + 86400000) % 86400000) / 86400000, count(*),
         sum(right_first) FROM cards GROUP BY 1, 2;
COMMIT;
)sql");
    sqlite3_close(db);
}

}  // namespace learning_test
