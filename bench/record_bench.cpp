// The learning record's costs on this machine's disk.
//
// RecordCard: keeping one completed card (two submissions) in the SQLite file, commit included, as
// the game does after every right answer; the anchor, interleaved in the same loop, is the cheapest
// write the file can make (one row in its own transaction), so the figure shows what the card adds
// to the disk's own floor. Goal: p99 under 2 ms. RecordGame: a whole 20-card game the same way.
//
// FactFigures: every fact's count, right-first-time share and median time for one profile, on a
// record of 1,000,000 submissions (two profiles; the other has a tenth as many), from the SQLite
// file; the anchor, interleaved, is the same figures computed by the in-memory store's pass over all
// the cards. Goal: under 50 ms. RecentMeetings: the last three meetings of every fact, which a view of
// the whole grid reads, on the same record.
//
// OpenChecked: opening the 1,000,000-submission file for play followed by SQLite's quick_check of
// the whole file (what a check for damage at every start would cost); the anchor, interleaved, is
// the same opening without the check. The check is worth keeping at opening only under 50 ms.
//
// The 1,000,000-submission file is made once through the store's own RecordCard and kept in the build
// folder (bench/record-bench/record-bench-1m.db) for later runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "RecordBenchKit.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using bench_record::CardMaker;
using bench_record::Clock;
using bench_record::Ms;
using bench_record::Percentile;
using bench_record::Remove;
using bench_record::Scratch;
using learning::CardRecord;
using learning::Fact;
using learning::Submission;
using Op = FlashCard::OperatorType;

// The cheapest write the file can make, for the anchor: one row in its own transaction.
class CommitFloor {
  public:
    explicit CommitFloor(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(
            db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; CREATE TABLE IF NOT EXISTS t(x)",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?)", -1, &insert_, nullptr);
    }
    ~CommitFloor() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    void Write(int v) {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(insert_, 1, v);
        sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

void RecordCard(benchmark::State& state) {
    const auto path = Scratch("record-card.db"), floorPath = Scratch("commit-floor.db");
    Remove(path);
    Remove(floorPath);
    auto opened = learning::OpenSqliteStore(path.string());
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    learning::RecordStore& store = *opened.store;
    const auto profile = *store.AddProfile("Bench");
    const auto game = *store.BeginGame(profile, learning::GameKind::Normal, 0);
    CommitFloor floor(floorPath.string());
    CardMaker maker(7);
    std::vector<double> card, anchor;
    int i = 0;
    for (auto _ : state) {
        CardRecord c = maker.Next(game, i * 3000LL);
        while (c.submissions.size() != 2) c = maker.Next(game, i * 3000LL);  // the typical retried card
        auto t0 = Clock::now();
        floor.Write(i);
        auto t1 = Clock::now();
        if (!store.RecordCard(c)) state.SkipWithError(store.LastError().c_str());
        auto t2 = Clock::now();
        anchor.push_back(Ms(t1 - t0));
        card.push_back(Ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        ++i;
    }
    state.counters["card_p50_ms"] = Percentile(card, 0.50);
    state.counters["card_p99_ms"] = Percentile(card, 0.99);
    state.counters["card_max_ms"] = Percentile(card, 1.0);
    state.counters["floor_p50_ms"] = Percentile(anchor, 0.50);
    state.counters["floor_p99_ms"] = Percentile(anchor, 0.99);
}
BENCHMARK(RecordCard)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RecordGame(benchmark::State& state) {
    const auto path = Scratch("record-game.db");
    Remove(path);
    auto opened = learning::OpenSqliteStore(path.string());
    learning::RecordStore& store = *opened.store;
    const auto profile = *store.AddProfile("Bench");
    CardMaker maker(11);
    std::vector<double> games;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const auto game = *store.BeginGame(profile, learning::GameKind::QuickPlay, 0);
        for (int k = 0; k < 20; ++k) store.RecordCard(maker.Next(game, k * 3000LL));
        store.EndGame(game, 60'000);
        games.push_back(Ms(Clock::now() - t0));
    }
    state.counters["game_p50_ms"] = Percentile(games, 0.50);
    state.counters["game_p99_ms"] = Percentile(games, 0.99);
}
BENCHMARK(RecordGame)->Iterations(200)->Unit(benchmark::kMillisecond);

// The big record (RecordBenchKit.hpp), and the anchor's in-memory copy of the child's part.
struct BigRecord {
    std::unique_ptr<learning::RecordStore> file;
    learning::MemoryStore memory;
    learning::ProfileId child = 0;
    learning::ProfileId memoryChild = 0;
    std::int64_t submissions = 0;
};

BigRecord& Big() {
    static BigRecord* big = [] {
        auto* b = new BigRecord;
        b->file = bench_record::OpenBigRecord("record_bench");
        if (!b->file) return b;
        learning::RecordStore& s = *b->file;
        b->child = s.Profiles().value().front().id;
        // The anchor's in-memory copy of the child's record, card for card.
        const auto kid = b->memory.AddProfile("Child");
        b->memoryChild = *kid;
        const std::vector<learning::GameRecord> games = s.Games(b->child).value();
        for (const auto& g : games) {
            const auto mg = *b->memory.BeginGame(*kid, g.kind, g.startedAt);
            const std::vector<CardRecord> cards = s.Cards(g.id).value();
            for (const CardRecord& c : cards) {
                CardRecord copy = c;
                copy.game = mg;
                b->submissions += static_cast<std::int64_t>(c.submissions.size());
                b->memory.RecordCard(copy);
            }
        }
        return b;
    }();
    return *big;
}

void FactFigures(benchmark::State& state) {
    BigRecord& big = Big();
    if (!big.file) {
        state.SkipWithError("the big record could not be made");
        return;
    }
    std::vector<double> file, memory;
    std::size_t facts = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const auto fromFile = big.file->FactSummaries(big.child);
        auto t1 = Clock::now();
        const auto fromMemory = big.memory.FactSummaries(big.memoryChild);
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(fromMemory);
        if (!fromFile || fromFile != fromMemory) state.SkipWithError("the file and the memory disagree");
        facts = fromFile ? fromFile->size() : 0;
        file.push_back(Ms(t1 - t0));
        memory.push_back(Ms(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["submissions"] = static_cast<double>(big.submissions);
    state.counters["facts"] = static_cast<double>(facts);
    state.counters["file_p50_ms"] = Percentile(file, 0.5);
    state.counters["file_max_ms"] = Percentile(file, 1.0);
    state.counters["memory_pass_p50_ms"] = Percentile(memory, 0.5);
}
BENCHMARK(FactFigures)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void RecentMeetings(benchmark::State& state) {
    BigRecord& big = Big();
    if (!big.file) {
        state.SkipWithError("the big record could not be made");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto meetings = big.file->RecentMeetings(big.child, 3);
        benchmark::DoNotOptimize(meetings);
        times.push_back(Ms(Clock::now() - t0));
    }
    state.counters["p50_ms"] = Percentile(times, 0.5);
    state.counters["max_ms"] = Percentile(times, 1.0);
}
BENCHMARK(RecentMeetings)->Iterations(30)->Unit(benchmark::kMillisecond);

// Opening the big record for play, with (the measured time) and without (the anchor) a quick_check
// of the whole file after it, interleaved so that both meet the same page cache.
void OpenChecked(benchmark::State& state) {
    if (!Big().file) {
        state.SkipWithError("the big record could not be made");
        return;
    }
    const std::string path = Scratch("record-bench-1m.db").string();
    std::vector<double> checked, plain;
    bool ok = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        { auto anchor = learning::OpenSqliteStore(path); }
        plain.push_back(Ms(Clock::now() - t0));
        t0 = Clock::now();
        {
            auto opened = learning::OpenSqliteStore(path);
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* st = nullptr;
            ok = ok && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
                 sqlite3_step(st) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        const double ms = Ms(Clock::now() - t0);
        checked.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (!ok) state.SkipWithError("quick_check did not say ok");
    state.counters["p50_ms"] = Percentile(checked, 0.5);
    state.counters["anchor_p50_ms"] = Percentile(plain, 0.5);
    state.counters["check_p50_ms"] = Percentile(checked, 0.5) - Percentile(plain, 0.5);
}
BENCHMARK(OpenChecked)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
