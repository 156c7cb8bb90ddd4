#pragma once
// The SQLite store itself, on one open connection: its reads and writes are in SqliteQueries.cpp,
// what it does when they meet damage in SqliteRecovery.cpp. Internal to the SQLite store;
// OpenSqliteStore (SqliteStore.hpp) makes one.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "learning/RecordStore.hpp"
#include "learning/stores/sqlite/SqliteCheckpoint.hpp"
#include "learning/stores/sqlite/SqliteStatement.hpp"

namespace learning::sqlite_store {

class SqliteStore final : public RecordStore {
  public:
    /// `path` empty: a store that only reads, and needs no checkpoints. `vfs`: the file layer the
    /// file was opened with (nullptr: SQLite's own).
    SqliteStore(sqlite3* db, const std::string& path, const char* vfs);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::string LastError() const override { return lastError_; }
    std::string TakeNotice() override { return std::exchange(notice_, std::string()); }

    /// At opening: the checks found the file damaged (`cutShort`: not a whole number of pages).
    void DamagedAtOpening(bool cutShort);
    /// The text of every statement this connection has prepared so far, for a test that asks
    /// SQLite how it runs each one.
    std::vector<std::string> PreparedSql() const {
        std::vector<std::string> out;
        for (const auto& [sql, statement] : statements_) out.emplace_back(sql);
        return out;
    }

    // Writes: each runs its ...Once body through Write.
    std::optional<ProfileId> AddProfile(std::string_view name) override;
    bool RenameProfile(ProfileId id, std::string_view name) override;
    bool DeleteProfile(ProfileId id) override;
    bool SetCurrentProfile(ProfileId id) override;
    bool SaveSettings(ProfileId id, const ProfileSettings& s) override;
    std::optional<GameId> BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) override;
    bool EndGame(GameId game, LocalMillis endedAt) override;
    std::optional<CardId> RecordCard(const CardRecord& input) override;
    bool Enrol(ProfileId profile, const Enrolment& enrolment) override;
    bool Renew(ProfileId profile, std::string_view deviceId, std::string_view token,
               std::int64_t fromSeq) override;
    bool Acknowledge(ProfileId profile, std::int64_t held) override;
    bool MarkLeft(ProfileId profile) override;
    std::optional<int> AddDownloaded(ProfileId profile, const std::vector<SyncCard>& cards) override;

    // Reads.
    Read<std::vector<Profile>> Profiles() override;
    Read<std::optional<ProfileId>> CurrentProfile() override;
    Read<ProfileSettings> Settings(ProfileId id) override;
    Read<std::vector<GameRecord>> Games(ProfileId profile) override;
    Read<std::vector<CardRecord>> Cards(GameId game) override;
    Read<std::vector<FactSummary>> FactSummaries(ProfileId profile) override;
    Read<std::vector<Meeting>> LastMeetings(ProfileId profile, const Fact& fact, int count) override;
    Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> RecentMeetings(ProfileId profile,
                                                                            int perFact) override;
    Read<std::vector<DayFigures>> DailyFigures(ProfileId profile, std::int64_t fromDay,
                                               std::int64_t toDay) override;
    bool ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) override;
    Read<std::optional<Enrolment>> EnrolmentOf(ProfileId profile) override;
    Read<std::vector<SyncCard>> Unsent(ProfileId profile, int limit) override;
    Read<std::vector<std::pair<std::string, std::int64_t>>> Seen(ProfileId profile) override;
    Read<std::vector<SyncCard>> SyncCards(ProfileId profile) override;

  private:
    std::optional<ProfileId> AddProfileOnce(std::string_view name);
    bool RenameProfileOnce(ProfileId id, std::string_view name);
    bool DeleteProfileOnce(ProfileId id);
    bool SetCurrentProfileOnce(ProfileId id);
    bool SaveSettingsOnce(ProfileId id, const ProfileSettings& s);
    std::optional<GameId> BeginGameOnce(ProfileId profile, GameKind kind, LocalMillis startedAt);
    bool EndGameOnce(GameId game, LocalMillis endedAt);
    std::optional<CardId> RecordCardOnce(const CardRecord& input);
    bool EnrolOnce(ProfileId profile, const Enrolment& enrolment);
    bool RenewOnce(ProfileId profile, std::string_view deviceId, std::string_view token,
                   std::int64_t fromSeq);
    bool UpdateEnrolmentOnce(const char* sql, ProfileId profile, std::int64_t value);
    std::optional<int> AddDownloadedOnce(ProfileId profile, const std::vector<SyncCard>& cards);
    /// Inserts the card's rows and its figures; its id, or none (with the failure noted).
    std::optional<CardId> InsertCard(ProfileId profile, const CardRecord& card, std::string_view eventId,
                                     std::int64_t origin, std::int64_t seq, LocalMillis sortAt,
                                     bool downloaded);
    /// The last `count` meetings with `fact`; `placedToo` false when the profile has no card placed
    /// by its time, which spares the look for one.
    Read<std::vector<Meeting>> Meetings(ProfileId profile, const Fact& fact, int count, bool placedToo);
    /// Whether the profile has cards placed by their time (downloaded ones), asked of the file and
    /// kept (KnownPlaced) until the file changes.
    Read<bool> AnyPlaced(ProfileId profile);
    /// AnyPlaced's last answer, while the file has not changed since (by any connection); none when
    /// it may have.
    std::optional<bool> KnownPlaced(ProfileId profile);
    /// The rows of a query over cards joined with their game (see SyncCards).
    Read<std::vector<SyncCard>> ReadSyncCards(Use& q);
    /// The highest seq under `origin` (a row of origins); none when it could not be read.
    std::optional<std::int64_t> LastSeq(std::int64_t origin);
    /// The row of origins naming `device`, made when `make` (else 0 when there is none); none when
    /// it could not be read or made.
    std::optional<std::int64_t> OriginId(std::string_view device, bool make);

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

    // Several reads from one moment of the file, which is read (and its locks taken) once for them
    // all; nothing when a transaction is open already.
    class ReadTogether {
      public:
        explicit ReadTogether(SqliteStore& s) : s_(s) {
            open_ = s_.db_ && sqlite3_get_autocommit(s_.db_) && s_.Exec("BEGIN", /*keepError=*/true);
        }
        ~ReadTogether() {
            if (open_) s_.Exec("COMMIT", /*keepError=*/true) || s_.Exec("ROLLBACK", true);
        }
        ReadTogether(const ReadTogether&) = delete;
        ReadTogether& operator=(const ReadTogether&) = delete;

      private:
        SqliteStore& s_;
        bool open_ = false;
    };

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
    Statement& S(const char* sql);
    bool Exec(const char* sql, bool keepError = false);

    bool Fail(const Use&) {
        lastError_ = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        return false;
    }
    bool Check(const Use& q) { return q.Ok() || Fail(q); }

    bool ProfileExists(ProfileId id);
    /// A card's packed answers (SqliteAnswers.hpp) that are not what PackAnswers made: noted as
    /// the record's damage, false.
    bool BadAnswers();
    /// The answers and completion of the card in column `col` of `q`, into `card`; false (noted)
    /// when they cannot be read.
    bool UnpackInto(const Use& q, int col, std::int64_t answerMs, CardRecord& card);

    /// None when the times could not be read.
    std::optional<double> Median(ProfileId profile, const FactSummary& s, std::int64_t fromMs,
                                 std::int64_t offset);

    static Fact FactOf(std::int64_t op, std::int64_t first, std::int64_t second) {
        return Fact{static_cast<std::int32_t>(first), static_cast<FlashCard::OperatorType>(op),
                    static_cast<std::int32_t>(second)};
    }

    static GameKind KindOf(std::int64_t v) {
        return IsGameKind(static_cast<std::int32_t>(v)) ? static_cast<GameKind>(v) : GameKind::Normal;
    }

    // Damage (SqliteRecovery.cpp).
    bool HandleDamage();
    sqlite3* Reopen(const std::string& path);
    sqlite3* OpenForPlay(const std::string& path);
    bool CopyToNewRecord(const std::string& shown);
    bool SwitchTo(sqlite3* next, const std::string& target, const std::string& shown, std::int64_t cards);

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
    struct PlacedKnown {
        sqlite3* db;
        unsigned int version;  // SQLite's count of the file's changes when it was asked
        bool any;
    };
    std::map<ProfileId, PlacedKnown> placedKnown_;
};

}  // namespace learning::sqlite_store
