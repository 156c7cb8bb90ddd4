// The record's size on disk and the time of each of the store's reads on it.
//
// RecordSize: realistic play written through the store's own RecordCard (games of 20 cards, the kit's
// child: 1.4 answers a card; two players, one joined to a class so that its cards carry an origin and
// a seq, one not), then the journal checkpointed and the file VACUUMed: bytes per 1,000 answers. The
// anchor, made in the same run, is the same rows (as the store reads them back) written into a file
// of the schema before sync (version 3, its steps frozen below as the game shipped them): the figure
// to beat is 0.75 of it.
// Measured at 20,000 answers, where the pages every table and index costs even when nearly empty
// no longer hide what each answer adds; small_* counters give the same at 1,000 answers.
//
// Reads: each read of the store, on a 20,000-answer file made the same way, timed round after round
// in turn (the median of each, microseconds). The figures before a change of the schema come from
// this same program built at the commit before it, run alternately with this one.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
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

// The anchor's derived tables, filled from its cards as its steps fill them.
constexpr const char* kAnchorFigures =
    "INSERT INTO fact_summary SELECT profile_id, operator, first_number, second_number, count(*), "
    "sum(right_first) FROM cards GROUP BY 1, 2, 3, 4;"
    "INSERT INTO fact_times SELECT profile_id, operator, first_number, second_number, "
    "min(answer_ms / 100, 600), count(*) FROM cards GROUP BY 1, 2, 3, 4, 5;";

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One prepared insert into the anchor, its values bound in order.
class Insert {
  public:
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& operator()(std::int64_t v) {
        sqlite3_bind_int64(st_, ++at_, v);
        return *this;
    }
    Insert& operator()(const std::string& text) {
        sqlite3_bind_text(st_, ++at_, text.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    bool Run() {
        const bool ok = st_ && sqlite3_step(st_) == SQLITE_DONE;
        sqlite3_reset(st_);
        at_ = 0;
        return ok;
    }

  private:
    sqlite3_stmt* st_ = nullptr;
    int at_ = 0;
};

// The record's rows, as the store reads them back, written into the anchor's tables under the same
// ids: the games in the order they were played, their cards numbered in turn as the store numbered
// them.
bool CopyToAnchor(learning::RecordStore& s, sqlite3* db) {
    Insert profile(db, "INSERT INTO profiles VALUES(?, ?, ?)");
    Insert game(db, "INSERT INTO games VALUES(?, ?, ?, ?, ?)");
    Insert card(db, "INSERT INTO cards VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert submission(db, "INSERT INTO submissions VALUES(?, ?, ?, ?, ?)");
    bool ok = true;
    std::vector<learning::GameRecord> games;
    for (const learning::Profile& p : s.Profiles().value_or(std::vector<learning::Profile>{})) {
        ok = ok && profile(p.id)(p.name)(1'767'222'000'000).Run();
        for (const learning::GameRecord& g : s.Games(p.id).value_or(std::vector<learning::GameRecord>{}))
            games.push_back(g);
    }
    std::sort(games.begin(), games.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::int64_t cardId = 0;
    for (const learning::GameRecord& g : games) {
        ok =
            ok && game(g.id)(g.profile)(static_cast<std::int64_t>(g.kind))(g.startedAt)(g.endedAt.value_or(0))
                      .Run();
        const auto cards = s.Cards(g.id);
        ok = ok && cards.has_value();
        for (const learning::CardRecord& c : cards.value_or(std::vector<learning::CardRecord>{})) {
            const learning::Meeting m = learning::MeetingOf(c);
            ok = ok && card(++cardId)(g.id)(g.profile)(static_cast<std::int64_t>(c.fact.op))(c.fact.first)(
                           c.fact.second)(c.shownAt)(learning::SecondsToMillis(c.completedSeconds))(
                           m.rightFirstTime ? 1 : 0)(m.wrongAnswers)(learning::SecondsToMillis(m.seconds))
                           .Run();
            std::int64_t seq = 0;
            for (const learning::Submission& a : c.submissions)
                ok = ok &&
                     submission(cardId)(seq++)(a.value)(a.right ? 1 : 0)(learning::SecondsToMillis(a.seconds))
                         .Run();
        }
    }
    return ok;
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
    bool copied = Exec(db, std::string(kSchema3) + "BEGIN;");
    {
        learning::SqliteOpenOptions read;
        read.forPlay = false;
        auto opened = learning::OpenSqliteStore(path, read);
        copied = copied && opened.store && CopyToAnchor(*opened.store, db);
    }
    copied = copied && Exec(db, std::string(kAnchorFigures) + "COMMIT;");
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
