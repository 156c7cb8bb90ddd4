#include "learning/SqliteStore.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "learning/MemoryStore.hpp"
#include "learning/SqliteDiskLimit.hpp"
#include "learning/SqliteRepair.hpp"

namespace learning {
namespace {

// "FCrd": tells our files from other programs' SQLite files.
constexpr int kApplicationId = 0x46437264;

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
};
constexpr int kSchemaVersion = 3;
constexpr int kOpenBusyMillis = 5000;
// In play a card's commit waits this long for another game's before the card is given up.
constexpr int kPlayBusyMillis = 100;
// Answer times are bucketed by tenth of a second up to a minute; slower answers share the last bucket.
constexpr std::int64_t kBucketMillis = 100;
constexpr std::int64_t kLastBucket = 600;

std::int64_t Bucket(std::int64_t ms) {
    return std::min(ms / kBucketMillis, kLastBucket);
}

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// What every statement of a store reports to it: damage met (SQLite's CORRUPT or NOTADB from any
// statement), and how many statements are in use, since the record can be repaired or replaced
// only between them.
struct Watch {
    bool damaged = false;
    int inUse = 0;
    void Note(int rc) {
        if (IsDamageCode(rc)) damaged = true;
    }
};

// One prepared statement, reset after every use so it never holds a read transaction open.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql, Watch& watch) : watch_(watch) {
        rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc_ != SQLITE_OK) watch_.Note(sqlite3_extended_errcode(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }
    Watch& watch() const { return watch_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
    Watch& watch_;
};

// A use of a cached statement: binds in order, steps, and resets on leaving.
class Use {
  public:
    explicit Use(Statement& s) : stmt_(s.Ok() ? s.get() : nullptr), watch_(s.watch()) { ++watch_.inUse; }
    ~Use() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
        --watch_.inUse;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Use& Bind(std::int64_t v) {
        if (stmt_ && ok_) ok_ = sqlite3_bind_int64(stmt_, ++index_, v) == SQLITE_OK;
        return *this;
    }
    Use& Bind(std::string_view text) {
        if (stmt_ && ok_)
            ok_ = sqlite3_bind_text(stmt_, ++index_, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Use& BindNull() {
        if (stmt_ && ok_) ok_ = sqlite3_bind_null(stmt_, ++index_) == SQLITE_OK;
        return *this;
    }
    /// Steps once: true when a row came (see Done for the end of the rows).
    bool Row() {
        if (!stmt_ || !ok_) return false;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        ok_ = rc == SQLITE_DONE;
        if (!ok_) watch_.Note(sqlite3_extended_errcode(sqlite3_db_handle(stmt_)));
        return false;
    }
    /// Runs a statement that returns no rows.
    bool Run() {
        while (Row()) {
        }
        return ok_ && stmt_;
    }
    bool Ok() const { return ok_ && stmt_; }
    std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

  private:
    sqlite3_stmt* stmt_;
    Watch& watch_;
    int index_ = 0;
    bool ok_ = true;
};

// Moves finished games from the journal into the file on a thread of its own, with a connection of
// its own, so the disk sync that this takes never holds up a frame. It shares nothing with the game
// but the file, whose locking SQLite does; a checkpoint in WAL mode lets the game go on writing.
class Checkpointer {
  public:
    Checkpointer(const std::string& path, const char* vfs)
        : path_(path), vfs_(vfs), thread_([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    /// Asks for a checkpoint soon; returns at once.
    void Request() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

  private:
    void Run() {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (db) sqlite3_busy_timeout(db, 1000);
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || wanted_; });
            if (stop_) break;
            wanted_ = false;
            lock.unlock();
            if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    std::string path_;
    const char* vfs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

bool SetWal(sqlite3* db);
bool Migrate(sqlite3* db, std::string& error, int& rc);

// The connection's settings for play. WAL (set apart, SetWal): a card is one small append, and a
// crash never loses a committed card. NORMAL sync: a commit survives the program's death; only a
// power cut may lose the last ones. Checkpoints (which sync the disk) come after each game, on their
// own thread (see Checkpointer); the automatic one is only a cap on the journal for games that never
// end. Cells are checked as they are read, so that a damaged page reports itself as damage rather
// than as rows of nonsense.
constexpr const char* kPlayPragmas =
    "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF; PRAGMA wal_autocheckpoint = 4000; "
    "PRAGMA cell_size_check = ON;";

// The tables that follow from the cards, and how each is refilled from them (as the step that made
// them filled them).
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
    };
    return tables;
}

// Where the copy of a damaged record is kept until the next start gives it the record's name.
std::string RecoveredPath(const std::string& path) {
    return path + ".recovered";
}

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

void RemoveWithJournals(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    for (const char* suffix : kJournalSuffixes) std::filesystem::remove(path + suffix, ec);
}

// Renames a file with whatever journal files it has; false with `error` set when the file itself
// could not be renamed.
bool RenameWithJournals(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : kJournalSuffixes) {
        if (std::filesystem::exists(from + suffix, ec))
            std::filesystem::rename(from + suffix, to + suffix, ec);
    }
    return true;
}

class SqliteStore final : public RecordStore {
  public:
    /// `path` empty: a store that only reads, and needs no checkpoints. `vfs`: the file layer the
    /// file was opened with (nullptr: SQLite's own).
    SqliteStore(sqlite3* db, const std::string& path, const char* vfs)
        : db_(db),
          path_(path),
          vfs_(vfs),
          checkpointer_(path.empty() ? nullptr : std::make_unique<Checkpointer>(path, vfs)) {}
    ~SqliteStore() override {
        checkpointer_.reset();
        statements_.clear();
        // Folds the journal back into the file on a clean exit; a crash leaves it for the next open.
        sqlite3_close_v2(db_);
    }

    std::string LastError() const override { return lastError_; }
    std::string TakeNotice() override { return std::exchange(notice_, std::string()); }

    /// At opening: the checks found the file damaged (`cutShort`: not a whole number of pages).
    void DamagedAtOpening(bool cutShort) {
        watch_.damaged = true;
        cutShort_ = cutShort;
        HandleDamage();
    }

    std::optional<ProfileId> AddProfile(std::string_view name) override {
        return Write([&] { return AddProfileOnce(name); });
    }

    bool RenameProfile(ProfileId id, std::string_view name) override {
        return Write([&] { return RenameProfileOnce(id, name); });
    }

    bool DeleteProfile(ProfileId id) override {
        return Write([&] { return DeleteProfileOnce(id); });
    }

    bool SetCurrentProfile(ProfileId id) override {
        return Write([&] { return SetCurrentProfileOnce(id); });
    }

    bool SaveSettings(ProfileId id, const ProfileSettings& s) override {
        return Write([&] { return SaveSettingsOnce(id, s); });
    }

    std::optional<GameId> BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) override {
        return Write([&] { return BeginGameOnce(profile, kind, startedAt); });
    }

    bool EndGame(GameId game, LocalMillis endedAt) override {
        return Write([&] { return EndGameOnce(game, endedAt); });
    }

    std::optional<CardId> RecordCard(const CardRecord& input) override {
        return Write([&] { return RecordCardOnce(input); });
    }

    Read<std::vector<Profile>> Profiles() override {
        std::vector<Profile> out;
        Use q(S("SELECT id, name FROM profiles ORDER BY id"));
        while (q.Row()) out.push_back(Profile{q.Int(0), q.Text(1)});
        if (!Check(q)) return std::nullopt;
        return out;
    }

    std::optional<ProfileId> AddProfileOnce(std::string_view name) {
        Transaction t(*this);
        Use q(S("INSERT INTO profiles(name, created_at) VALUES(?, ?)"));
        if (!q.Bind(name).Bind(LocalNow()).Run()) return Fail(q), std::nullopt;
        const ProfileId id = sqlite3_last_insert_rowid(db_);
        if (!t.Commit()) return std::nullopt;
        return id;
    }

    bool RenameProfileOnce(ProfileId id, std::string_view name) {
        Use q(S("UPDATE profiles SET name = ? WHERE id = ?"));
        if (!q.Bind(name).Bind(id).Run()) return Fail(q);
        return sqlite3_changes(db_) > 0;
    }

    bool DeleteProfileOnce(ProfileId id) {
        Transaction t(*this);
        {
            Use q(S("DELETE FROM profiles WHERE id = ?"));
            if (!q.Bind(id).Run()) return Fail(q);
            if (sqlite3_changes(db_) == 0) return false;
        }
        static const char* const kDeletes[] = {
            "DELETE FROM submissions WHERE card_id IN (SELECT id FROM cards WHERE profile_id = ?)",
            "DELETE FROM cards WHERE profile_id = ?",
            "DELETE FROM games WHERE profile_id = ?",
            "DELETE FROM settings WHERE profile_id = ?",
            "DELETE FROM fact_summary WHERE profile_id = ?",
            "DELETE FROM fact_times WHERE profile_id = ?",
            "DELETE FROM meta WHERE key = 'current_profile' AND value = ?",
        };
        for (const char* sql : kDeletes) {
            Use q(S(sql));
            if (!q.Bind(id).Run()) return Fail(q);
        }
        return t.Commit();
    }

    Read<std::optional<ProfileId>> CurrentProfile() override {
        Use q(S(
            "SELECT m.value FROM meta m JOIN profiles p ON p.id = m.value WHERE m.key = 'current_profile'"));
        if (q.Row()) return std::optional<ProfileId>(q.Int(0));
        if (!Check(q)) return std::nullopt;
        return std::optional<ProfileId>();
    }

    bool SetCurrentProfileOnce(ProfileId id) {
        if (!ProfileExists(id)) return false;
        Use q(
            S("INSERT INTO meta(key, value) VALUES('current_profile', ?) ON CONFLICT(key) DO UPDATE SET "
              "value = excluded.value"));
        return q.Bind(id).Run() || Fail(q);
    }

    Read<ProfileSettings> Settings(ProfileId id) override {
        ProfileSettings s;
        LastChoice last;
        bool hasLast = false;
        Use q(S("SELECT key, value FROM settings WHERE profile_id = ?"));
        q.Bind(id);
        while (q.Row()) {
            const std::string key = q.Text(0), value = q.Text(1);
            if (key == "sound")
                s.soundOn = value != "0";
            else if (key == "read_aloud")
                s.readAloud = value == "1";
            else if (key == "language")
                s.language = value;
            else if (key == "last_numbers")
                last.numbers = SplitInts(value), hasLast = true;
            else if (key == "last_operators") {
                for (std::int32_t op : SplitInts(value))
                    if (IsOperator(op)) last.operators.push_back(static_cast<FlashCard::OperatorType>(op));
                hasLast = true;
            } else if (key == "last_allow_negative")
                last.allowNegative = value == "1";
        }
        if (!Check(q)) return std::nullopt;
        if (hasLast) s.last = std::move(last);
        return s;
    }

    bool SaveSettingsOnce(ProfileId id, const ProfileSettings& s) {
        if (!ProfileExists(id)) return false;
        Transaction t(*this);
        auto put = [&](std::string_view key, const std::string& value) {
            Use q(
                S("INSERT INTO settings(profile_id, key, value) VALUES(?, ?, ?) "
                  "ON CONFLICT(profile_id, key) DO UPDATE SET value = excluded.value"));
            return q.Bind(id).Bind(key).Bind(value).Run() || Fail(q);
        };
        bool ok = put("sound", s.soundOn ? "1" : "0") && put("read_aloud", s.readAloud ? "1" : "0") &&
                  put("language", s.language);
        if (ok && s.last) {
            std::vector<std::int32_t> ops;
            for (auto op : s.last->operators) ops.push_back(static_cast<std::int32_t>(op));
            ok = put("last_numbers", JoinInts(s.last->numbers)) && put("last_operators", JoinInts(ops)) &&
                 put("last_allow_negative", s.last->allowNegative ? "1" : "0");
        } else if (ok) {
            Use q(S("DELETE FROM settings WHERE profile_id = ? AND key LIKE 'last\\_%' ESCAPE '\\'"));
            ok = q.Bind(id).Run() || Fail(q);
        }
        return ok && t.Commit();
    }

    std::optional<GameId> BeginGameOnce(ProfileId profile, GameKind kind, LocalMillis startedAt) {
        if (!ProfileExists(profile)) return std::nullopt;
        Use q(S("INSERT INTO games(profile_id, kind, started_at) VALUES(?, ?, ?)"));
        if (!q.Bind(profile).Bind(static_cast<std::int64_t>(kind)).Bind(startedAt).Run())
            return Fail(q), std::nullopt;
        return sqlite3_last_insert_rowid(db_);
    }

    bool EndGameOnce(GameId game, LocalMillis endedAt) {
        {
            Use q(S("UPDATE games SET ended_at = ? WHERE id = ?"));
            if (!q.Bind(endedAt).Bind(game).Run()) return Fail(q);
            if (sqlite3_changes(db_) == 0) return false;
        }
        // The game's cards go from the journal into the file now, off the game's thread, rather
        // than inside a card's commit in a later game.
        if (checkpointer_) checkpointer_->Request();
        return true;
    }

    std::optional<CardId> RecordCardOnce(const CardRecord& input) {
        if (input.submissions.empty()) return std::nullopt;
        const CardRecord card = NormalisedCard(input);
        const Meeting m = MeetingOf(card);
        const std::int64_t answerMs = SecondsToMillis(m.seconds);
        Transaction t(*this);
        std::int64_t profile;
        {
            Use q(S("SELECT profile_id FROM games WHERE id = ?"));
            if (!q.Bind(card.game).Row()) return Check(q), std::nullopt;
            profile = q.Int(0);
        }
        const auto op = static_cast<std::int64_t>(card.fact.op);
        CardId id;
        {
            Use q(
                S("INSERT INTO cards(game_id, profile_id, operator, first_number, second_number, shown_at, "
                  "completed_ms, right_first, wrong, answer_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            q.Bind(card.game)
                .Bind(profile)
                .Bind(op)
                .Bind(card.fact.first)
                .Bind(card.fact.second)
                .Bind(card.shownAt);
            q.Bind(SecondsToMillis(card.completedSeconds))
                .Bind(m.rightFirstTime ? 1 : 0)
                .Bind(m.wrongAnswers)
                .Bind(answerMs);
            if (!q.Run()) return Fail(q), std::nullopt;
            id = sqlite3_last_insert_rowid(db_);
        }
        std::int64_t seq = 0;
        for (const Submission& s : card.submissions) {
            Use q(S("INSERT INTO submissions(card_id, seq, value, right, ms) VALUES(?, ?, ?, ?, ?)"));
            if (!q.Bind(id)
                     .Bind(seq++)
                     .Bind(s.value)
                     .Bind(s.right ? 1 : 0)
                     .Bind(SecondsToMillis(s.seconds))
                     .Run())
                return Fail(q), std::nullopt;
        }
        {
            Use q(
                S("INSERT INTO fact_summary VALUES(?, ?, ?, ?, 1, ?) ON CONFLICT DO UPDATE SET "
                  "cards = cards + 1, right_first = right_first + excluded.right_first"));
            if (!q.Bind(profile)
                     .Bind(op)
                     .Bind(card.fact.first)
                     .Bind(card.fact.second)
                     .Bind(m.rightFirstTime ? 1 : 0)
                     .Run())
                return Fail(q), std::nullopt;
        }
        {
            Use q(
                S("INSERT INTO fact_times VALUES(?, ?, ?, ?, ?, 1) ON CONFLICT DO UPDATE SET cards = cards + "
                  "1"));
            if (!q.Bind(profile)
                     .Bind(op)
                     .Bind(card.fact.first)
                     .Bind(card.fact.second)
                     .Bind(Bucket(answerMs))
                     .Run())
                return Fail(q), std::nullopt;
        }
        if (!t.Commit()) return std::nullopt;
        return id;
    }

    Read<std::vector<GameRecord>> Games(ProfileId profile) override {
        std::vector<GameRecord> out;
        Use q(S("SELECT id, kind, started_at, ended_at FROM games WHERE profile_id = ? ORDER BY id"));
        q.Bind(profile);
        while (q.Row()) {
            GameRecord g{q.Int(0), profile, KindOf(q.Int(1)), q.Int(2), std::nullopt};
            if (!q.IsNull(3)) g.endedAt = q.Int(3);
            out.push_back(g);
        }
        if (!Check(q)) return std::nullopt;
        return out;
    }

    Read<std::vector<CardRecord>> Cards(GameId game) override {
        std::vector<CardRecord> out;
        Use q(S(
            "SELECT c.id, c.operator, c.first_number, c.second_number, c.shown_at, c.completed_ms, s.value, "
            "s.right, s.ms "
            "FROM cards c JOIN submissions s ON s.card_id = c.id WHERE c.game_id = ? ORDER BY c.id, s.seq"));
        q.Bind(game);
        CardId last = 0;
        while (q.Row()) {
            if (out.empty() || q.Int(0) != last) {
                last = q.Int(0);
                CardRecord c;
                c.game = game;
                c.fact = FactOf(q.Int(1), q.Int(2), q.Int(3));
                c.shownAt = q.Int(4);
                c.completedSeconds = static_cast<double>(q.Int(5)) / 1000.0;
                out.push_back(std::move(c));
            }
            out.back().submissions.push_back(Submission{static_cast<std::int32_t>(q.Int(6)), q.Int(7) != 0,
                                                        static_cast<double>(q.Int(8)) / 1000.0});
        }
        if (!Check(q)) return std::nullopt;
        return out;
    }

    Read<std::vector<FactSummary>> FactSummaries(ProfileId profile) override {
        std::vector<FactSummary> out;
        {
            Use q(
                S("SELECT operator, first_number, second_number, cards, right_first FROM fact_summary "
                  "WHERE profile_id = ? ORDER BY operator, first_number, second_number"));
            q.Bind(profile);
            while (q.Row())
                out.push_back(FactSummary{FactOf(q.Int(0), q.Int(1), q.Int(2)), q.Int(3), q.Int(4), 0.0});
            if (!Check(q)) return std::nullopt;
        }
        // Walk each fact's histogram to the bucket of its lower middle card, then read the one or two
        // middle times from the index, starting in that bucket.
        Use h(
            S("SELECT operator, first_number, second_number, bucket, cards FROM fact_times WHERE profile_id "
              "= ? "
              "ORDER BY operator, first_number, second_number, bucket"));
        h.Bind(profile);
        std::size_t i = 0;
        std::int64_t before = 0;  // cards of this fact in earlier buckets
        bool found = false;
        bool more = h.Row();
        while (more && i < out.size()) {
            const Fact f = FactOf(h.Int(0), h.Int(1), h.Int(2));
            if (f < out[i].fact) {
                more = h.Row();
                continue;
            }
            if (out[i].fact < f) {  // no histogram rows (cannot happen in a consistent file)
                ++i, before = 0, found = false;
                continue;
            }
            const std::int64_t rank = (out[i].cards - 1) / 2;
            const std::int64_t inBucket = h.Int(4);
            if (!found && rank < before + inBucket) {
                found = true;
                const std::optional<double> median =
                    Median(profile, out[i], h.Int(3) * kBucketMillis, rank - before);
                if (!median) return std::nullopt;
                out[i].medianSeconds = *median;
            }
            before += inBucket;
            more = h.Row();
            if (!more || FactOf(h.Int(0), h.Int(1), h.Int(2)) != f) ++i, before = 0, found = false;
        }
        if (!Check(h)) return std::nullopt;
        return out;
    }

    Read<std::vector<Meeting>> LastMeetings(ProfileId profile, const Fact& fact, int count) override {
        std::vector<Meeting> out;
        if (count <= 0) return out;
        Use q(
            S("SELECT game_id, shown_at, right_first, wrong, answer_ms FROM cards WHERE profile_id = ? AND "
              "operator = ? "
              "AND first_number = ? AND second_number = ? ORDER BY id DESC LIMIT ?"));
        q.Bind(profile)
            .Bind(static_cast<std::int64_t>(fact.op))
            .Bind(fact.first)
            .Bind(fact.second)
            .Bind(count);
        while (q.Row())
            out.push_back(Meeting{q.Int(0), q.Int(1), q.Int(2) != 0, static_cast<std::int32_t>(q.Int(3)),
                                  static_cast<double>(q.Int(4)) / 1000.0});
        if (!Check(q)) return std::nullopt;
        return out;
    }

    Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> RecentMeetings(ProfileId profile,
                                                                            int perFact) override {
        std::vector<std::pair<Fact, std::vector<Meeting>>> out;
        std::vector<Fact> facts;
        {
            Use q(
                S("SELECT operator, first_number, second_number FROM fact_summary WHERE profile_id = ? "
                  "ORDER BY operator, first_number, second_number"));
            q.Bind(profile);
            while (q.Row()) facts.push_back(FactOf(q.Int(0), q.Int(1), q.Int(2)));
            if (!Check(q)) return std::nullopt;
        }
        out.reserve(facts.size());
        for (const Fact& f : facts) {
            Read<std::vector<Meeting>> meetings = LastMeetings(profile, f, perFact);
            if (!meetings) return std::nullopt;
            out.emplace_back(f, std::move(*meetings));
        }
        return out;
    }

    Read<std::vector<DayFigures>> DailyFigures(ProfileId profile, std::int64_t fromDay,
                                               std::int64_t toDay) override {
        std::vector<DayFigures> out;
        if (toDay < fromDay) return out;
        constexpr std::int64_t kDayMillis = 86'400'000;
        // Days far outside any clock's reach would overflow the milliseconds; such a span holds no card.
        constexpr std::int64_t kFarDay = std::int64_t{1} << 32;
        const std::int64_t first = std::clamp(fromDay, -kFarDay, kFarDay);
        const std::int64_t from = first * kDayMillis;
        const std::int64_t to = (std::clamp(toDay, -kFarDay, kFarDay) + 1) * kDayMillis;
        // Counted from the first day's midnight, so the division never meets a negative number.
        Use q(
            S("SELECT (shown_at - ?1) / 86400000, count(*), sum(right_first) FROM cards "
              "WHERE profile_id = ?2 AND shown_at >= ?1 AND shown_at < ?3 GROUP BY 1 ORDER BY 1"));
        q.Bind(from).Bind(profile).Bind(to);
        while (q.Row()) out.push_back(DayFigures{first + q.Int(0), q.Int(1), q.Int(2)});
        if (!Check(q)) return std::nullopt;
        return out;
    }

    bool ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) override {
        Use q(
            S("SELECT c.shown_at + s.ms, c.operator, c.first_number, c.second_number, s.value, s.right, "
              "s.ms, c.game_id, g.kind "
              "FROM cards c JOIN submissions s ON s.card_id = c.id JOIN games g ON g.id = c.game_id "
              "WHERE c.profile_id = ? ORDER BY c.id, s.seq"));
        q.Bind(profile);
        while (q.Row()) {
            row(SubmissionRow{q.Int(0), FactOf(q.Int(1), q.Int(2), q.Int(3)),
                              Submission{static_cast<std::int32_t>(q.Int(4)), q.Int(5) != 0,
                                         static_cast<double>(q.Int(6)) / 1000.0},
                              q.Int(7), KindOf(q.Int(8))});
        }
        return Check(q);
    }

  private:
    static bool Succeeded(bool ok) { return ok; }
    template <class T>
    static bool Succeeded(const std::optional<T>& v) {
        return v.has_value();
    }

    // Every write passes through here. On a full disk the journal may hold much of the space the
    // disk has, and the checkpoint after a game cannot run while the disk is full; when space comes
    // back, the next cards would take it all for the journal again. So once a write has been refused
    // as full, every write of the run first folds the journal into the file and empties it (a sync
    // per write, on a disk that has shown it has no room for a journal), and a write refused as full
    // is tried again after a fold that could be done.
    template <class F>
    auto Write(F&& once) -> decltype(once()) {
        if (lowOnSpace_) FoldJournal();
        lastCode_ = SQLITE_OK;
        auto r = once();
        if (!Succeeded(r) && (lastCode_ & 0xFF) == SQLITE_FULL) {
            lowOnSpace_ = true;
            if (FoldJournal()) {
                lastCode_ = SQLITE_OK;
                r = once();
            }
        }
        // A write that met damage goes, once the damage is dealt with, into the repaired record or
        // the new one.
        if (!Succeeded(r) && watch_.damaged && AtRest() && HandleDamage()) {
            lastCode_ = SQLITE_OK;
            r = once();
        }
        return r;
    }
    bool FoldJournal() {
        return db_ && sqlite3_get_autocommit(db_) &&
               sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
                   SQLITE_OK;
    }

    // BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
    class Transaction {
      public:
        explicit Transaction(SqliteStore& s) : s_(s) { open_ = s_.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (open_) s_.Exec("ROLLBACK", /*keepError=*/true);
        }
        bool Commit() {
            if (!open_) return false;
            open_ = false;
            if (s_.Exec("COMMIT")) return true;
            s_.Exec("ROLLBACK", true);
            return false;
        }

      private:
        SqliteStore& s_;
        bool open_;
    };

    bool AtRest() const { return db_ && watch_.inUse == 0 && sqlite3_get_autocommit(db_); }

    // Damage is dealt with at the first statement after it that starts at rest (no other statement
    // in use, no transaction open): the repair or the new record then serves that statement.
    Statement& S(const char* sql) {
        if (watch_.damaged && AtRest()) HandleDamage();
        auto it = statements_.find(sql);
        if (it == statements_.end())
            it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql, watch_)).first;
        if (!it->second->Ok()) lastError_ = sqlite3_errmsg(db_);
        return *it->second;
    }

    bool Exec(const char* sql, bool keepError = false) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) watch_.Note(sqlite3_extended_errcode(db_));
        if (rc != SQLITE_OK && !keepError) {
            lastError_ = err ? err : sqlite3_errstr(rc);
            lastCode_ = sqlite3_extended_errcode(db_);
        }
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }

    bool Fail(const Use&) {
        lastError_ = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        return false;
    }
    bool Check(const Use& q) { return q.Ok() || Fail(q); }

    bool ProfileExists(ProfileId id) {
        Use q(S("SELECT 1 FROM profiles WHERE id = ?"));
        if (q.Bind(id).Row()) return true;
        Check(q);
        return false;
    }

    /// None when the times could not be read.
    std::optional<double> Median(ProfileId profile, const FactSummary& s, std::int64_t fromMs,
                                 std::int64_t offset) {
        Use q(
            S("SELECT answer_ms FROM cards WHERE profile_id = ? AND operator = ? AND first_number = ? "
              "AND second_number = ? AND answer_ms >= ? ORDER BY answer_ms LIMIT 2 OFFSET ?"));
        q.Bind(profile).Bind(static_cast<std::int64_t>(s.fact.op)).Bind(s.fact.first).Bind(s.fact.second);
        q.Bind(fromMs).Bind(offset);
        if (!q.Row()) {
            if (!Check(q)) return std::nullopt;
            return 0.0;
        }
        const std::int64_t lo = q.Int(0);
        if (s.cards % 2 == 1) return static_cast<double>(lo) / 1000.0;
        if (!q.Row()) {
            if (!Check(q)) return std::nullopt;
            return static_cast<double>(lo) / 1000.0;
        }
        return static_cast<double>(lo + q.Int(0)) / 2000.0;
    }

    static Fact FactOf(std::int64_t op, std::int64_t first, std::int64_t second) {
        return Fact{static_cast<std::int32_t>(first), static_cast<FlashCard::OperatorType>(op),
                    static_cast<std::int32_t>(second)};
    }
    static GameKind KindOf(std::int64_t v) {
        return IsGameKind(static_cast<std::int32_t>(v)) ? static_cast<GameKind>(v) : GameKind::Normal;
    }

    // Where the damage lies decides: indexes and the tables rebuilt from the cards are rebuilt in
    // place; anything else (or a repair that fails, or leaves the check unhappy) makes a new record
    // beside the old one with every row that can still be read, and the game goes on in it. True
    // when the record can be written again.
    bool HandleDamage() {
        watch_.damaged = false;
        if (path_.empty() || !AtRest()) return false;  // the exporter changes nothing
        if (damageHandled_) return false;  // once a run: damage in the new record too is beyond help
        damageHandled_ = true;
        statements_.clear();
        const std::string shown = path_;  // the name the player knows, whichever file is open
        const sqlite_repair::Diagnosis found = sqlite_repair::Diagnose(db_, DerivedTables());
        std::string error;
        if (!cutShort_ && found.damage == sqlite_repair::Damage::Derived &&
            sqlite_repair::RepairDerived(
                db_, found, DerivedTables(), [this] { return Reopen(path_); }, error) &&
            sqlite_repair::Diagnose(db_, DerivedTables()).damage == sqlite_repair::Damage::None) {
            notice_ =
                "The learning record " + shown +
                " was damaged in its figures only; they were rebuilt from the cards and nothing was lost.";
            return true;
        }
        return CopyToNewRecord(shown);
    }

    // Closes the connection and opens `path` in its place, set for play; null when it cannot.
    sqlite3* Reopen(const std::string& path) {
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = OpenForPlay(path);
        return db_;
    }
    sqlite3* OpenForPlay(const std::string& path) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_) ==
            SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kPlayBusyMillis);
            if (SetWal(db) && sqlite3_exec(db, kPlayPragmas, nullptr, nullptr, nullptr) == SQLITE_OK)
                return db;
        }
        sqlite3_close_v2(db);
        return nullptr;
    }

    bool CopyToNewRecord(const std::string& shown) {
        namespace fs = std::filesystem;
        // Made under a name of this process's own, so that two games meeting the damage at once do
        // not write one file; the first copy to be finished is the one both go on in.
        const std::string target = RecoveredPath(path_),
                          temp = path_ + ".recovering-" + std::to_string(::getpid());
        std::error_code ec;
        if (fs::exists(target, ec)) {
            if (sqlite3* other = OpenForPlay(target)) return SwitchTo(other, target, shown, -1);
        }
        RemoveWithJournals(temp);
        std::string error;
        int rc = SQLITE_OK;
        sqlite3* fresh = nullptr;
        sqlite_repair::CopyResult copied;
        bool ok = sqlite3_open_v2(temp.c_str(), &fresh,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                  vfs_) == SQLITE_OK;
        if (ok) {
            ::chmod(temp.c_str(), S_IRUSR | S_IWUSR);
            sqlite3_busy_timeout(fresh, kPlayBusyMillis);
            ok = SetWal(fresh) && Migrate(fresh, error, rc);
            if (!ok && error.empty()) error = sqlite3_errmsg(fresh);
        } else {
            error = fresh ? sqlite3_errmsg(fresh) : "cannot make a file";
        }
        if (ok) {
            ok = sqlite3_exec(fresh, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite_repair::CopyReadable(db_, fresh, DerivedTables(), copied, error) &&
                 sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok && error.empty()) error = sqlite3_errmsg(fresh);
        }
        sqlite3_close_v2(fresh);  // folds its journal into it
        sqlite3* next = nullptr;
        if (ok && fs::exists(target, ec)) {
            RemoveWithJournals(temp);
            next = OpenForPlay(target);
            if (next) return SwitchTo(next, target, shown, -1);
            ok = false;
            error = "another game's copy cannot be opened";
        }
        if (ok) ok = RenameWithJournals(temp, target, error);
        if (ok) {
            next = OpenForPlay(target);
            ok = next != nullptr;
            if (!ok) error = "it cannot be opened";
        }
        if (!ok) {
            sqlite3_close_v2(next);
            RemoveWithJournals(temp);
            notice_ = "The learning record " + shown + " is damaged, and no copy of it could be made (" +
                      error + "); the game goes on, keeping what it can in the damaged file.";
            return false;
        }
        return SwitchTo(next, target, shown, copied.cards);
    }

    // The run goes on in the copy `next` of the damaged record. `cards`: how many it took, -1 when
    // another game made it.
    bool SwitchTo(sqlite3* next, const std::string& target, const std::string& shown, std::int64_t cards) {
        checkpointer_.reset();
        statements_.clear();
        sqlite3_close_v2(db_);
        db_ = next;
        checkpointer_ = std::make_unique<Checkpointer>(target, vfs_);
        notice_ = "The learning record " + shown + " is damaged: what could still be read of it" +
                  (cards >= 0 ? " (" + std::to_string(cards) + " cards)" : std::string()) +
                  " was copied to " + target +
                  ", which keeps the cards from now on and becomes the record at the next start.";
        return true;
    }

    sqlite3* db_;
    std::string path_;
    const char* vfs_;
    Watch watch_;
    bool damageHandled_ = false;
    bool cutShort_ = false;
    std::string notice_;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::map<const char*, std::unique_ptr<Statement>> statements_;
    std::string lastError_;
    int lastCode_ = SQLITE_OK;  // of the last failure, for Write
    bool lowOnSpace_ = false;   // a write was refused as full in this run
};

// --- Opening ---------------------------------------------------------------------------------------

struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

enum class Probe { Ok, Unreadable, Foreign, Newer, CannotWrite };

struct ProbeResult {
    Probe probe = Probe::Ok;
    int version = 0;
    bool empty = false;  // no schema at all: a file just made, maybe by another game at this moment
    std::string error;
};

std::string ErrorOf(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

bool Scalar(sqlite3* db, const char* sql, std::int64_t& value, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            value = 0;
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// Reads what the file says it is, in one read transaction: three separate reads could see a game
// that is creating the file halfway (no application id yet, its tables already there) and take a
// new record for another program's. A file that has tables but no version of ours is another
// program's.
ProbeResult ProbeFile(sqlite3* db) {
    ProbeResult r;
    std::int64_t app = 0, version = 0, tables = 0;
    int rc = SQLITE_OK;
    const bool read = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
                      Scalar(db, "PRAGMA application_id", app, rc) &&
                      Scalar(db, "PRAGMA user_version", version, rc) &&
                      Scalar(db, "SELECT count(*) FROM sqlite_schema", tables, rc);
    if (!read && rc == SQLITE_OK) rc = sqlite3_extended_errcode(db);
    const std::string error = read ? std::string() : ErrorOf(db, rc);
    sqlite3_exec(db, read ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (!read) {
        r.error = error;
        r.probe = IsDamage(rc) ? Probe::Unreadable : Probe::CannotWrite;
        return r;
    }
    r.version = static_cast<int>(version);
    r.empty = app == 0 && tables == 0;
    if ((app != 0 && app != kApplicationId) || (app == 0 && tables > 0))
        r.probe = Probe::Foreign;
    else if (version > kSchemaVersion)
        r.probe = Probe::Newer;
    return r;
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error, int& rc) {
    char* err = nullptr;
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return true;
    rc = sqlite3_extended_errcode(db);
    error = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return false;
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

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file (with its journal files) to a free name beside it; returns the new name, or ""
// with `error` set.
std::string MoveAside(const std::string& path, const char* why, std::string& error) {
    namespace fs = std::filesystem;
    std::string target = path + "." + why + "-" + Stamp();
    for (int n = 2; fs::exists(target) && n < 1000; ++n)
        target = path + "." + why + "-" + Stamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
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

int OpenFile(const std::string& path, bool create, const char* vfs, Db& db) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db.db, flags, vfs);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db.db, 1);
    return rc;
}

}  // namespace

int SqliteSchemaVersion() {
    return kSchemaVersion;
}

SqliteOpenResult OpenSqliteStore(const std::string& path, const SqliteOpenOptions& options) {
    namespace fs = std::filesystem;
    SqliteOpenResult result;
    if (path.empty()) {
        result.message = "no place is known for the learning record";
        return result;
    }
    std::error_code ec;
    if (options.forPlay) {
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::exists(folder, ec)) {
            fs::create_directories(folder, ec);
            if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
            ec.clear();
        }
    } else if (!fs::exists(path, ec)) {
        result.message = "there is no learning record at " + path;
        return result;
    }

    std::string recovered;  // what the start did with a copy made of a damaged record
    if (options.forPlay && fs::exists(RecoveredPath(path), ec)) {
        // A copy of a record found damaged in an earlier run: it takes the record's name now, and
        // the damaged file is moved aside. (Another game starting at the same moment may do it
        // first; then there is nothing left to do.)
        std::string error, moved;
        if (fs::exists(path, ec)) moved = MoveAside(path, "unreadable", error);
        if (!fs::exists(path, ec) && RenameWithJournals(RecoveredPath(path), path, error)) {
            result.movedAsideTo = moved;
            recovered =
                "The learning record " + path +
                " was found damaged in an earlier game; the copy made then of what could be read of it "
                "is the record now" +
                (moved.empty() ? std::string(".") : ", and the damaged file was moved to " + moved + ".");
        }
    }
    const char* vfs = options.maxBytes > 0
                          ? sqlite_disk::LimitFolder(fs::absolute(fs::path(path), ec).parent_path().string(),
                                                     options.maxBytes)
                          : nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool existed = fs::exists(path, ec);
        Db db;
        int rc = OpenFile(path, options.forPlay, vfs, db);
        if (rc != SQLITE_OK) {
            result.message = "the learning record " + path + " cannot be opened (" + ErrorOf(db.db, rc) + ")";
            return result;
        }
        if (!existed) ::chmod(path.c_str(), S_IRUSR | S_IWUSR);  // the record is the child's own
        struct stat opened {};
        const bool identified = ::stat(path.c_str(), &opened) == 0;
        // Long enough to wait for another game (or the exporter) that is making or upgrading the
        // same file at this moment; a card's commit takes milliseconds.
        sqlite3_busy_timeout(db.db, kOpenBusyMillis);

        ProbeResult probe = ProbeFile(db.db);
        std::string migrateError;
        bool damagedTables = false;
        if (probe.probe == Probe::Ok && !options.forPlay && probe.empty) {
            // A game has only just made the file (or is making it): nothing is recorded in it yet.
            result.message = "there is no learning record at " + path + " yet";
            return result;
        } else if (probe.probe == Probe::Ok && !options.forPlay) {
            // The exporter reads the file as it is: no migration, no write of any kind. What it reads
            // is in the first version's tables.
            std::int64_t count = 0;
            if (sqlite3_exec(db.db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK ||
                !Scalar(db.db, "SELECT count(*) FROM profiles", count, rc)) {
                rc = sqlite3_extended_errcode(db.db);
                probe.probe = IsDamage(rc) ? Probe::Unreadable : Probe::CannotWrite;
                probe.error = ErrorOf(db.db, rc);
            }
        } else if (probe.probe == Probe::Ok) {
            std::int64_t mode = 0;
            if (!SetWal(db.db) || sqlite3_exec(db.db, kPlayPragmas, nullptr, nullptr, nullptr) != SQLITE_OK) {
                rc = sqlite3_extended_errcode(db.db);
                probe.probe = IsDamage(rc) ? Probe::Unreadable : Probe::CannotWrite;
                probe.error = ErrorOf(db.db, rc);
            } else if (!Migrate(db.db, migrateError, rc)) {
                probe.probe = IsDamage(rc) ? Probe::Unreadable : Probe::CannotWrite;
                probe.error = migrateError;
            } else if (!Scalar(db.db, "SELECT count(*) FROM profiles", mode, rc) ||
                       !Scalar(db.db, "SELECT count(*) FROM fact_summary", mode, rc)) {
                // A file whose schema reads is a record: damage in its tables is the store's to
                // repair, or to copy from, rather than a reason to move the whole of it aside.
                if (IsDamage(rc)) {
                    damagedTables = true;
                } else {
                    probe.probe = Probe::CannotWrite;
                    probe.error = ErrorOf(db.db, rc);
                }
            }
        }

        const char* why = nullptr;
        std::string reason;
        switch (probe.probe) {
            case Probe::Ok: {
                sqlite3_busy_timeout(db.db, kPlayBusyMillis);
                const bool whole = sqlite_repair::WholePages(db.db, path);
                auto store =
                    std::make_unique<SqliteStore>(db.release(), options.forPlay ? path : std::string(), vfs);
                if (options.forPlay && (!whole || damagedTables)) {
                    store->DamagedAtOpening(!whole);
                    result.message = store->TakeNotice();
                } else if (!recovered.empty()) {
                    result.message = recovered;
                }
                result.store = std::move(store);
                return result;
            }
            case Probe::CannotWrite:
                result.message = "the learning record " + path + " cannot be used (" + probe.error + ")";
                return result;
            case Probe::Unreadable:
                why = "unreadable";
                reason = "could not be read (" + probe.error + ")";
                break;
            case Probe::Foreign:
                why = "unreadable";
                reason = "is not a Flash Cards record";
                break;
            case Probe::Newer:
                why = "newer";
                reason = "was made by a newer version of Flash Cards (record version " +
                         std::to_string(probe.version) + ")";
                break;
        }
        if (!options.forPlay || attempt > 0) {
            result.message = "the learning record " + path + " " + reason;
            return result;
        }
        sqlite3_close_v2(db.release());
        // Another game may have moved the same file aside and begun a fresh one under its name since
        // this one opened it: that fresh one is opened again rather than moved too.
        struct stat now {};
        if (!identified || ::stat(path.c_str(), &now) != 0 || now.st_ino != opened.st_ino ||
            now.st_dev != opened.st_dev) {
            result.message.clear();
            continue;
        }
        std::string error;
        const std::string moved = MoveAside(path, why, error);
        if (moved.empty()) {
            result.message = "the learning record " + path + " " + reason +
                             " and could not be moved aside (" + error + ")";
            return result;
        }
        result.movedAsideTo = moved;
        result.message = "The learning record " + path + " " + reason + "; it was moved to " + moved +
                         " and a fresh record starts.";
    }
    return result;
}

std::string DefaultRecordPath() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "flashcards" / "record.db").string();
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return (fs::path(home) / ".local" / "share" / "flashcards" / "record.db").string();
    return "";
}

std::unique_ptr<RecordStore> OpenRecordForPlay(const std::string& path, std::string& warning,
                                               const SqliteOpenOptions& options) {
    SqliteOpenResult r = OpenSqliteStore(path, options);
    if (r.store) {
        warning = r.message;  // empty, or what was moved aside
        return std::move(r.store);
    }
    std::string text = r.message;
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    warning = text + "; the game goes on without recording.";
    return std::make_unique<MemoryStore>();
}

}  // namespace learning
