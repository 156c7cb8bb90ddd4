// Several games, and the exporter, opening one record file at the same moment, as separate
// processes (SQLite's locks are per process): on a file not there yet and on files of older
// versions that the first game to get the write lock upgrades. Every game records every card, and
// no healthy file is moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "learning/LearningTestKit.hpp"
#include "learning/stores/OlderRecords.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using learning_test::TempDir;
using Op = FlashCard::OperatorType;

constexpr int kCardsEach = 5;

// Runs every body in a process of its own, all released at once (they wait on a pipe that closes),
// and returns their exit codes in order.
std::vector<int> RunAtOnce(const std::vector<std::function<int()>>& bodies) {
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> pids;
    for (const auto& body : bodies) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) > 0) {
            }
            std::fflush(stderr);
            _exit(body());
        }
        pids.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return codes;
}

// A game: opens the file for play, then records a game of its own player's cards.
int Play(const std::string& path, int player) {
    learning::SqliteOpenResult r = learning::OpenSqliteStore(path);
    if (!r.store || !r.message.empty()) {
        std::fprintf(stderr, "player %d: %s\n", player, r.message.c_str());
        return r.store ? 11 : 10;
    }
    learning::RecordStore& s = *r.store;
    const auto profile = s.AddProfile("Racer " + std::to_string(player));
    if (!profile) return 12;
    const auto game = s.BeginGame(*profile, learning::GameKind::Normal, 1000);
    if (!game) return 13;
    for (int i = 0; i < kCardsEach; ++i) {
        const learning::CardRecord card{
            *game, {player, Op::multiply, i}, 2000 + i, {{player * i, true, 1.5}}, 1.6};
        if (!s.RecordCard(card)) {
            std::fprintf(stderr, "player %d card %d: %s\n", player, i, s.LastError().c_str());
            return 14;
        }
    }
    return s.EndGame(*game, 9000) ? 0 : 15;
}

// The exporter: reads the file without changing it. On a file not made yet it may find nothing;
// on an existing one it must read it.
int Export(const std::string& path, bool fileThere) {
    learning::SqliteOpenOptions exporter;
    exporter.forPlay = false;
    learning::SqliteOpenResult r = learning::OpenSqliteStore(path, exporter);
    if (!r.store) {
        if (!fileThere && r.message.rfind("there is no learning record at ", 0) == 0) return 0;
        std::fprintf(stderr, "exporter: %s\n", r.message.c_str());
        return 20;
    }
    (void)r.store->Profiles();
    if (!r.store->LastError().empty()) {
        std::fprintf(stderr, "exporter: %s\n", r.store->LastError().c_str());
        return 21;
    }
    return 0;
}

std::int64_t Count(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

TEST(SqliteRace, GamesAndTheExporterOpeningOneFileAtOnceAllRecordEverything) {
    struct Row {
        const char* what;
        std::function<void(const std::string&)> make;  // nullptr: no file
        int earlierCards;
    };
    const std::vector<Row> table = {
        {"no file yet", nullptr, 0},
        {"a file of the first version", learning_test::WriteVersion1File, 3},
        {"a file of the second version", learning_test::WriteVersion2File, 3},
    };
    constexpr int kRounds = 10;
    for (const Row& row : table) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(row.what) + ", round " + std::to_string(round));
            TempDir dir;
            const std::string path = dir.File("record.db");
            if (row.make) row.make(path);
            const int players = 2 + round % 3;  // two to four games
            std::vector<std::function<int()>> bodies;
            for (int p = 1; p <= players; ++p) bodies.push_back([&path, p] { return Play(path, p); });
            bodies.push_back([&path, &row] { return Export(path, row.make != nullptr); });
            const std::vector<int> codes = RunAtOnce(bodies);
            ASSERT_EQ(codes.size(), bodies.size());
            for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], 0) << "process " << i;

            std::set<std::string> files;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
                files.insert(e.path().filename().string());
            files.erase("record.db-wal");
            files.erase("record.db-shm");
            EXPECT_EQ(files, std::set<std::string>{"record.db"}) << "nothing was moved aside";

            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            EXPECT_EQ(Count(db, "PRAGMA user_version"), learning::SqliteSchemaVersion());
            for (int p = 1; p <= players; ++p)
                EXPECT_EQ(Count(db,
                                "SELECT count(*) FROM cards c JOIN profiles p ON p.id = c.profile_id "
                                "WHERE p.name = 'Racer " +
                                    std::to_string(p) + "' AND c.first_number = " + std::to_string(p)),
                          kCardsEach)
                    << "player " << p;
            EXPECT_EQ(Count(db, "SELECT count(*) FROM cards"), row.earlierCards + players * kCardsEach);
            EXPECT_EQ(Count(db, "SELECT sum(cards) FROM fact_summary"),
                      row.earlierCards + players * kCardsEach)
                << "each step ran once";
            EXPECT_EQ(Count(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'day_figures'"), 1);
            sqlite3_close(db);
        }
    }
}

}  // namespace
