// The record's size on disk and the time of each of the store's reads on it.
//
// RecordSize: realistic play written through the store's own RecordCard (games of 20 cards, the kit's
// child: 1.4 answers a card; two players, one joined to a class so that its cards carry an origin and
// a seq, one not), then the journal checkpointed and the file VACUUMed: bytes per 1,000 answers. The
// anchor, made in the same run, is the same rows copied into a file of the schema before sync
// (version 3, its steps frozen below as the game shipped them): the figure to beat is 0.75 of it.
// Measured at 20,000 answers, where the pages every table and index costs even when nearly empty
// no longer hide what each answer adds; small_* counters give the same at 1,000 answers.
//
// Reads: each read of the store, on a 20,000-answer file made the same way, timed round after round
// in turn (the median of each, microseconds). The figures before a change of the schema come from
// this same program built at the commit before it, run alternately with this one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RecordBenchKit.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using bench_record::CardMaker;
using bench_record::Clock;
using bench_record::Percentile;
using bench_record::Remove;
using bench_record::Scratch;

// The schema as versions 1 to 3 made it, for the anchor.
constexpr const char* kSchema3 = R"sql(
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
ALTER TABLE cards ADD COLUMN right_first INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN wrong INTEGER NOT NULL DEFAULT 0;
ALTER TABLE cards ADD COLUMN answer_ms INTEGER NOT NULL DEFAULT 0;
CREATE INDEX cards_by_fact ON cards(profile_id, operator, first_number, second_number, id);
CREATE INDEX cards_by_fact_time ON cards(profile_id, operator, first_number, second_number, answer_ms);
CREATE TABLE fact_summary(profile_id INTEGER NOT NULL, operator INTEGER NOT NULL, first_number INTEGER NOT NULL,
                          second_number INTEGER NOT NULL, cards INTEGER NOT NULL, right_first INTEGER NOT NULL,
                          PRIMARY KEY(profile_id, operator, first_number, second_number)) WITHOUT ROWID;
CREATE TABLE fact_times(profile_id INTEGER NOT NULL, operator INTEGER NOT NULL, first_number INTEGER NOT NULL,
                        second_number INTEGER NOT NULL, bucket INTEGER NOT NULL, cards INTEGER NOT NULL,
                        PRIMARY KEY(profile_id, operator, first_number, second_number, bucket)) WITHOUT ROWID;
CREATE INDEX cards_by_day ON cards(profile_id, shown_at, right_first);
)sql";

// The same rows in the anchor's columns, its derived tables filled as its steps fill them.
std::string AnchorCopySql() {
    return "INSERT INTO profiles SELECT id, name, created_at FROM t.profiles;"
           "INSERT INTO games SELECT id, profile_id, kind, started_at, ended_at FROM t.games;"
           "INSERT INTO cards SELECT id, game_id, profile_id, operator, first_number, second_number, "
           "shown_at, "
           "completed_ms, right_first, wrong, answer_ms FROM t.cards;"
           "INSERT INTO submissions SELECT card_id, seq, value, right, ms FROM t.submissions;"
           "INSERT INTO fact_summary SELECT profile_id, operator, first_number, second_number, count(*), "
           "sum(right_first) FROM cards GROUP BY 1, 2, 3, 4;"
           "INSERT INTO fact_times SELECT profile_id, operator, first_number, second_number, "
           "min(answer_ms / 100, 600), count(*) FROM cards GROUP BY 1, 2, 3, 4, 5;";
}

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t Int(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// The file as it would stand after a checkpoint and a VACUUM: its pages, in bytes.
std::int64_t Compacted(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE); VACUUM; PRAGMA wal_checkpoint(TRUNCATE);");
    const std::int64_t bytes = Int(db, "PRAGMA page_count") * Int(db, "PRAGMA page_size");
    sqlite3_close(db);
    return bytes;
}

struct Played {
    std::int64_t answers = 0;
    learning::ProfileId child = 0, joined = 0;
    learning::GameId lastGame = 0;
};

// Two players taking turns, a game of 20 cards an hour each, until `answers` answers are kept.
Played Play(learning::RecordStore& s, std::int64_t answers) {
    Played p;
    p.child = *s.AddProfile("Child");
    p.joined = *s.AddProfile("Joined");
    s.Enrol(p.joined,
            learning::Enrolment{"https://127.0.0.1:8443", "c-1", "3f2a9c1e-7b4d-4e8a-9f61-2c5d8e0b7a13",
                                "token", "certificate", 0, false});
    CardMaker maker(5);
    learning::LocalMillis at = 1'767'222'000'000;  // 2026, as a child's clock would say
    while (p.answers < answers) {
        for (learning::ProfileId profile : {p.child, p.joined}) {
            const auto game = *s.BeginGame(profile, learning::GameKind::Normal, at);
            for (int k = 0; k < 20; ++k) {
                const learning::CardRecord c = maker.Next(game, at + k * 4000);
                p.answers += static_cast<std::int64_t>(c.submissions.size());
                s.RecordCard(c);
            }
            s.EndGame(game, at + 80'000);
            p.lastGame = game;
            at += 3'600'000;
        }
    }
    return p;
}

struct Sizes {
    double today = 0, anchor = 0;
};

Sizes Measure(std::int64_t answers, const char* name, Played* played = nullptr) {
    const std::string path = Scratch(name).string(), anchorPath = Scratch("anchor.db").string();
    Remove(path);
    Remove(anchorPath);
    Played p;
    {
        auto opened = learning::OpenSqliteStore(path);
        p = Play(*opened.store, answers);
    }
    if (played) *played = p;
    Sizes out;
    out.today = static_cast<double>(Compacted(path)) * 1000.0 / static_cast<double>(p.answers);
    sqlite3* db = nullptr;
    sqlite3_open(anchorPath.c_str(), &db);
    Exec(db, std::string(kSchema3) + "ATTACH '" + path + "' AS t;");
    const bool copied = Exec(db, "BEGIN;" + AnchorCopySql() + "COMMIT; DETACH t;");
    sqlite3_close(db);
    out.anchor =
        copied ? static_cast<double>(Compacted(anchorPath)) * 1000.0 / static_cast<double>(p.answers) : -1;
    Remove(anchorPath);
    return out;
}

void RecordSize(benchmark::State& state) {
    Sizes big, small;
    Played p;
    for (auto _ : state) {
        small = Measure(1000, "size-small.db");
        big = Measure(20000, "size.db", &p);
    }
    if (big.anchor < 0) state.SkipWithError("the anchor could not be made");
    state.counters["answers"] = static_cast<double>(p.answers);
    state.counters["bytes_per_1000"] = big.today;
    state.counters["anchor_bytes_per_1000"] = big.anchor;
    state.counters["ratio"] = big.today / big.anchor;
    state.counters["small_bytes_per_1000"] = small.today;
    state.counters["small_anchor_bytes_per_1000"] = small.anchor;
}
BENCHMARK(RecordSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void Reads(benchmark::State& state) {
    const std::string path = Scratch("reads.db").string();
    Remove(path);
    Played p;
    {
        auto opened = learning::OpenSqliteStore(path);
        p = Play(*opened.store, 20000);
    }
    Compacted(path);
    auto opened = learning::OpenSqliteStore(path);
    learning::RecordStore& s = *opened.store;
    const learning::Fact fact{7, FlashCard::OperatorType::multiply, 8};
    struct Read {
        const char* name;
        std::function<bool()> run;
        std::vector<double> us;
    };
    std::int64_t sink = 0;
    std::vector<Read> reads = {
        {"FactSummaries", [&] { return s.FactSummaries(p.child).has_value(); }, {}},
        {"RecentMeetings", [&] { return s.RecentMeetings(p.child, 3).has_value(); }, {}},
        {"LastMeetings", [&] { return s.LastMeetings(p.child, fact, 3).has_value(); }, {}},
        {"DailyFigures", [&] { return s.DailyFigures(p.child, 20454, 20454 + 365).has_value(); }, {}},
        {"Games", [&] { return s.Games(p.child).has_value(); }, {}},
        {"Cards", [&] { return s.Cards(p.lastGame).has_value(); }, {}},
        {"ForEachSubmission",
         [&] {
             return s.ForEachSubmission(p.child, [&](const learning::SubmissionRow& r) { sink += r.at; });
         },
         {}},
        {"SyncCards", [&] { return s.SyncCards(p.joined).has_value(); }, {}},
        {"Unsent", [&] { return s.Unsent(p.joined, 200).has_value(); }, {}},
        {"Seen", [&] { return s.Seen(p.joined).has_value(); }, {}},
    };
    for (auto _ : state) {
        for (Read& r : reads) {
            const auto t0 = Clock::now();
            if (!r.run()) state.SkipWithError(r.name);
            r.us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    benchmark::DoNotOptimize(sink);
    for (const Read& r : reads) state.counters[std::string(r.name) + "_us"] = Percentile(r.us, 0.5);
}
BENCHMARK(Reads)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
