// Record files damaged on the disk, opened for play through the real store and the record service:
// what the game reads and writes afterwards, what is left in the file or in the new record made
// beside it, what the next start does, and that the player hears of it once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event_bus/GameEvents.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/LearningTestKit.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

using learning_test::TempDir;
using Op = FlashCard::OperatorType;

constexpr int kCards = 600;  // enough for the tables of cards and their indexes to span several pages

// The record before the damage: one child, games of 20 cards over all facts, one or two answers each.
void MakeRecord(const std::string& path) {
    learning::SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    const learning::ProfileId mia = *s.AddProfile("Mia");
    ASSERT_TRUE(s.SetCurrentProfile(mia));
    learning::GameId game = 0;
    for (int i = 0; i < kCards; ++i) {
        // Half the cards were played before Mia joined a class: every row carries an event id, and
        // these a device id and seq as well, which a copy must keep as they are.
        if (i == kCards / 2) {
            ASSERT_TRUE(s.Enrol(mia, {"http://127.0.0.1:1", "c", "d", "t", "", 0, false}));
        }
        if (i % 20 == 0)
            game = *s.BeginGame(mia, learning::GameKind::Normal, 1'700'000'000'000LL + i * 60'000LL);
        std::vector<learning::Submission> subs;
        if (i % 3 == 0) subs.push_back({-1, false, 0.8 + i % 7 * 0.1});
        subs.push_back({i % 13 * (i % 12 + 1), true, 1.0 + i % 11 * 0.3});
        const learning::Fact fact{i % 12 + 1, static_cast<Op>(i / 12 % 3), i / 36 % 13};
        ASSERT_TRUE(s.RecordCard({game, fact, 1'700'000'000'000LL + i * 3'000LL, subs, 2.5}));
    }
}

// Rows as text, one string a row, in the order the query gives them; stops at an error.
std::vector<std::string> Rows(sqlite3* db, const std::string& sql, bool* failed = nullptr) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row += (c ? "|" : "") + std::string(t ? t : "NULL");
        }
        out.push_back(row);
    }
    if (failed) *failed = rc != SQLITE_DONE;
    sqlite3_finalize(st);
    return out;
}

std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::string> out = Rows(db, sql);
    sqlite3_close(db);
    return out;
}

std::string One(const std::string& path, const std::string& sql) {
    const auto rows = Rows(path, sql);
    return rows.empty() ? "" : rows.front();
}

// What a reader can still get of each row of `before`, asking for it by its key alone (on a copy,
// so that the subject stays as the damage left it).
std::vector<std::string> ReadableByKey(const std::string& damaged, const std::vector<std::string>& before,
                                       const std::string& table, const std::string& keyWhere,
                                       int keyColumns) {
    const std::string copy = damaged + ".probe";
    std::filesystem::copy_file(damaged, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::string> out;
    for (const std::string& row : before) {
        std::vector<std::string> key;
        std::size_t at = 0;
        for (int k = 0; k < keyColumns; ++k) {
            const std::size_t bar = row.find('|', at);
            key.push_back(row.substr(at, bar - at));
            at = bar + 1;
        }
        std::string where = keyWhere;
        for (const std::string& v : key) where.replace(where.find('?'), 1, v);
        bool failed = false;
        const auto got = Rows(db, "SELECT * FROM " + table + " WHERE " + where, &failed);
        if (!failed && got.size() == 1 && got.front() == row) out.push_back(row);
    }
    sqlite3_close(db);
    std::filesystem::remove(copy);
    return out;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Overwrites the cell pointers of one page in the middle of a table's or an index's leaves.
void DamageLeafOf(const std::string& path, const std::string& name) {
    const auto pages = Rows(
        path, "SELECT pageno FROM dbstat WHERE name = '" + name + "' AND pagetype = 'leaf' ORDER BY pageno");
    ASSERT_FALSE(pages.empty()) << name;
    const std::int64_t page = std::stoll(pages[pages.size() / 2]);
    std::string bytes = Bytes(path);
    const std::size_t at = static_cast<std::size_t>(page - 1) * 4096 + 8;
    ASSERT_LT(at + 200, bytes.size());
    for (std::size_t i = at; i < at + 200; ++i) bytes[i] = static_cast<char>(0xA5);
    PutBytes(path, bytes);
}

std::string KeyOf(const std::string& row, int columns) {
    std::size_t at = 0;
    for (int i = 0; i < columns && at != std::string::npos; ++i) at = row.find('|', at + (i ? 1 : 0));
    return row.substr(0, at);
}

// The copy holds every row that could be read whole, unchanged; what else it holds of the old rows
// comes from the damaged stretch itself (rows a reader gets but not as they were written), and
// after them the `later` rows of the game played since.
void ExpectEveryReadableRow(const std::vector<std::string>& copied, const std::vector<std::string>& readable,
                            std::size_t later) {
    for (const std::string& r : readable)
        EXPECT_NE(std::find(copied.begin(), copied.end(), r), copied.end()) << "lost: " << r;
    std::set<std::string> keys;
    for (const std::string& r : readable) keys.insert(KeyOf(r, 2));
    std::size_t others = 0;
    for (const std::string& r : copied) {
        if (std::find(readable.begin(), readable.end(), r) != readable.end()) continue;
        EXPECT_EQ(keys.count(KeyOf(r, 2)), 0u) << "a readable row changed: " << r;
        ++others;
    }
    EXPECT_GE(others, later);
}

enum class Outcome {
    Repaired,    // rebuilt in place, nothing lost
    Copied,      // a new record beside it with every readable row and the later cards
    MovedAside,  // unreadable at opening: moved aside, a fresh record starts
};

struct Session {
    std::vector<std::string> warnings;
};

// A run of the game on the record: opens it for play, reads what the progress page and the
// exporter read, then plays one game of three cards.
Session Play(const std::string& path) {
    Session out;
    host::LogCapture log;
    {
        platform::HeadlessDriver driver;
        std::string warning;
        auto store = learning::OpenRecordForPlay(path, warning);
        learning::LearningRecord& record =
            learning::LearningRecord::Install(driver.Engine(), std::move(store), warning);
        learning::RecordStore& s = record.Store();
        const learning::ProfileId p = record.Current().id;
        (void)s.FactSummaries(p);
        (void)s.DailyFigures(p, 0, 100'000);
        s.ForEachSubmission(p, [](const learning::SubmissionRow&) {});
        GameEvents::GameStarted.Broadcast(0, GameEvents::Choice{});
        for (int i = 0; i < 3; ++i) {
            GameEvents::CardShown.Broadcast(11, 2, 20 + i);
            GameEvents::CardAnswered.Broadcast(220 + 11 * i, true);
            GameEvents::CardCompleted.Broadcast();
        }
        GameEvents::GameEnded.Broadcast();
    }
    out.warnings = log.Texts(host::LogLevel::Warning);
    return out;
}

TEST(SqliteDamage, EachDamagedFileIsRepairedOrCopiedAndTheNextStartGoesOnFromIt) {
    struct Row {
        const char* what;
        std::function<void(const std::string&)> damage;
        Outcome outcome;
    };
    const std::vector<Row> table = {
        {"cut short inside the last page",
         [](const std::string& p) { std::filesystem::resize_file(p, std::filesystem::file_size(p) - 1000); },
         Outcome::Copied},
        {"a damaged page of cards", [](const std::string& p) { DamageLeafOf(p, "cards"); }, Outcome::Copied},
        {"a damaged page of fact_summary", [](const std::string& p) { DamageLeafOf(p, "fact_summary"); },
         Outcome::Repaired},
        {"a damaged page of the index cards_by_fact_time",
         [](const std::string& p) { DamageLeafOf(p, "cards_by_fact_time"); }, Outcome::Repaired},
        {"not a database",
         [](const std::string& p) { PutBytes(p, std::string(16, 'x') + Bytes(p).substr(16)); },
         Outcome::MovedAside},
    };
    const std::string cardsSql = "SELECT * FROM cards ORDER BY id";
    // Each row on its own: a row that stops at a failed assertion leaves the others to run.
    for (const Row& row : table)
        [&] {
            SCOPED_TRACE(row.what);
            TempDir dir;
            const std::string path = dir.File("record.db");
            MakeRecord(path);
            // A card's answers are in its row.
            const std::vector<std::string> cards = Rows(path, cardsSql);
            ASSERT_EQ(cards.size(), static_cast<std::size_t>(kCards));
            row.damage(path);
            const std::vector<std::string> readableCards = ReadableByKey(path, cards, "cards", "id = ?", 1);

            const Session first = Play(path);
            ASSERT_EQ(first.warnings.size(), 1u) << "one warning, whatever was met";
            const std::string& warning = first.warnings.front();
            const std::string recovered = path + ".recovered";
            // The three cards of the game played after the damage, with their answers.
            const std::string laterCards =
                "SELECT operator, first_number, second_number FROM cards WHERE second_number >= 20 ORDER BY "
                "id";
            const std::vector<std::string> later = {"2|11|20", "2|11|21", "2|11|22"};

            switch (row.outcome) {
                case Outcome::Repaired: {
                    EXPECT_NE(warning.find("rebuilt"), std::string::npos) << warning;
                    EXPECT_EQ(One(path, "PRAGMA integrity_check"), "ok");
                    std::vector<std::string> now = Rows(path, cardsSql);
                    ASSERT_EQ(now.size(), cards.size() + 3);
                    now.resize(cards.size());
                    EXPECT_EQ(now, cards) << "nothing lost";
                    EXPECT_EQ(Rows(path, laterCards), later);
                    EXPECT_EQ(One(path, "SELECT sum(cards) FROM fact_summary"), std::to_string(kCards + 3));
                    EXPECT_FALSE(std::filesystem::exists(recovered));
                    break;
                }
                case Outcome::Copied: {
                    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
                    EXPECT_NE(warning.find(recovered), std::string::npos) << warning;
                    ASSERT_TRUE(std::filesystem::exists(recovered));
                    EXPECT_EQ(One(recovered, "PRAGMA integrity_check"), "ok");
                    EXPECT_LT(readableCards.size(), cards.size()) << "the damage takes some cards";
                    ExpectEveryReadableRow(Rows(recovered, cardsSql), readableCards, 3);
                    EXPECT_EQ(Rows(recovered, laterCards), later) << "the session's later cards";
                    EXPECT_EQ(One(recovered, "SELECT sum(cards) FROM fact_summary"),
                              One(recovered, "SELECT count(*) FROM cards"))
                        << "the figures follow the cards copied";
                    EXPECT_EQ(One(recovered, "SELECT name FROM profiles"), "Mia");
                    EXPECT_EQ(One(recovered, "SELECT device_id FROM enrolments"), "d");
                    EXPECT_EQ(One(recovered,
                                  "SELECT count(*) FROM cards WHERE seq IS NOT NULL AND origin = (SELECT id "
                                  "FROM origins WHERE device_id = 'd')"),
                              One(recovered,
                                  "SELECT count(DISTINCT seq) FROM cards WHERE origin = (SELECT id FROM "
                                  "origins WHERE device_id = 'd')"))
                        << "the session's cards numbered on under the same device id, no seq twice";

                    // The next start: the copy is the record, the damaged file is moved aside.
                    const std::vector<std::string> kept = Rows(recovered, cardsSql);
                    const Session next = Play(path);
                    ASSERT_EQ(next.warnings.size(), 1u);
                    EXPECT_NE(next.warnings.front().find("is the record now"), std::string::npos)
                        << next.warnings.front();
                    EXPECT_FALSE(std::filesystem::exists(recovered));
                    std::vector<std::string> now = Rows(path, cardsSql);
                    ASSERT_EQ(now.size(), kept.size() + 3);
                    now.resize(kept.size());
                    EXPECT_EQ(now, kept);
                    int movedAside = 0;
                    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
                        movedAside += e.path().filename().string().rfind("record.db.unreadable-", 0) == 0 &&
                                      e.path().extension() != ".db-wal";
                    EXPECT_GE(movedAside, 1);
                    break;
                }
                case Outcome::MovedAside: {
                    EXPECT_NE(warning.find("moved to"), std::string::npos) << warning;
                    EXPECT_EQ(Rows(path, laterCards), later);
                    EXPECT_EQ(Rows(path, cardsSql).size(), 3u);
                    break;
                }
            }
        }();
}

}  // namespace
