// The SQLite file beyond the shared contract: migration of a file written by the first schema,
// files that cannot be read (moved aside for play, refused for export), folders and disks that
// cannot be written, and where the file lives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "learning/LearningTestKit.hpp"
#include "learning/stores/OlderRecords.hpp"
#include "learning/stores/StoreContract.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteQueries.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using learning::Fact;
using learning::SqliteOpenOptions;
using learning::SqliteOpenResult;
using learning_test::TempDir;
using learning_test::WriteVersion1File;
using Op = FlashCard::OperatorType;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

std::int64_t Scalar(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::int64_t v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

TEST(SqliteStore, MigratesAFileOfTheFirstSchemaKeepingEveryCard) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    WriteVersion1File(path);
    {
        SqliteOpenResult r = learning::OpenSqliteStore(path);
        ASSERT_TRUE(r.store) << r.message;
        EXPECT_EQ(r.message, "");
        learning::RecordStore& s = *r.store;
        EXPECT_EQ(s.CurrentProfile(), std::optional<learning::ProfileId>{1});
        const learning::ProfileSettings settings = s.Settings(1).value();
        EXPECT_FALSE(settings.soundOn);
        ASSERT_TRUE(settings.last);
        EXPECT_EQ(settings.last->numbers, (std::vector<std::int32_t>{7, 8}));
        EXPECT_EQ(s.FactSummaries(1),
                  (std::vector<learning::FactSummary>{{{2, Op::add, 2}, 1, 1, 1.25},
                                                      {{7, Op::multiply, 8}, 2, 1, 3.05}}));
        EXPECT_EQ(s.LastMeetings(1, {7, Op::multiply, 8}, 3),
                  (std::vector<learning::Meeting>{{1, 1704099620000, true, 0, 2.0},
                                                  {1, 1704099601000, false, 1, 4.1}}));
        // New cards go on from the migrated figures.
        learning::CardRecord card{1, {7, Op::multiply, 8}, 1704099630000, {{56, true, 1.5}}, 1.6};
        ASSERT_TRUE(s.RecordCard(card));
        EXPECT_EQ(s.FactSummaries(1).value().back(),
                  (learning::FactSummary{{7, Op::multiply, 8}, 3, 2, 2.0}));
    }
    EXPECT_EQ(Scalar(path, "PRAGMA user_version"), learning::SqliteSchemaVersion());
    // Opening again migrates nothing more.
    SqliteOpenResult again = learning::OpenSqliteStore(path);
    ASSERT_TRUE(again.store);
    EXPECT_EQ(again.store->FactSummaries(1).value().back().cards, 3);
}

// A file from before sync: its cards get event ids, no seq until their player joins a class, and
// their order among the meetings from when they were shown, a clock set back reordering nothing.
TEST(SqliteStore, MigratingGivesOlderCardsEventIdsAndTheirOrderBeforeAnyJoining) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    learning_test::WriteVersion2File(path);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The fourth card was shown after the third, but the computer's clock had been set back.
        learning_test::ExecSql(db,
                               "INSERT INTO cards VALUES(4, 1, 1, 2, 7, 8, 1704099600500, 1600, 1, 0, 1500);"
                               "INSERT INTO submissions VALUES(4, 0, 56, 1, 1500);");
        sqlite3_close(db);
    }
    SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    std::vector<double> seconds;
    const std::vector<learning::Meeting> meetings = s.LastMeetings(1, {7, Op::multiply, 8}, 5).value();
    for (const learning::Meeting& m : meetings) seconds.push_back(m.seconds);
    EXPECT_EQ(seconds, (std::vector<double>{1.5, 2.0, 4.1}));
    const std::vector<learning::SyncCard> cards = s.SyncCards(1).value();
    ASSERT_EQ(cards.size(), 4u);
    std::set<std::string> ids;
    for (const learning::SyncCard& c : cards) {
        EXPECT_TRUE(learning::IsEventId(c.eventId)) << c.eventId;
        EXPECT_EQ(c.seq, 0);
        ids.insert(c.eventId);
    }
    EXPECT_EQ(ids.size(), 4u);
    // A new card after the set-back one still comes after it; joining then numbers all five.
    ASSERT_TRUE(s.RecordCard({1, {7, Op::multiply, 8}, 1704099600600, {{56, true, 3.0}}, 3.1}));
    EXPECT_EQ(s.LastMeetings(1, {7, Op::multiply, 8}, 1).value().front().seconds, 3.0);
    ASSERT_TRUE(s.Enrol(1, {"http://127.0.0.1:1", "c", "d", "t", "", 0, false}));
    std::vector<std::int64_t> seqs;
    const std::vector<learning::SyncCard> numbered = s.SyncCards(1).value();
    for (const learning::SyncCard& c : numbered) seqs.push_back(c.seq);
    EXPECT_EQ(seqs, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.SyncCards(1).value().front().eventId, cards.front().eventId);
}

// Every row of `sql` in the file, each as its columns joined by '|'.
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* text = sqlite3_column_text(st, i);
            row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "null");
        }
        out.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Every card of an older file as text, one string a card in id order: its columns, its place among
// the meetings (`sortAt`, as that schema kept it) and its completion and answers.
std::vector<std::string> OlderCards(const std::string& path, const std::string& sortAt) {
    return Rows(
        path,
        "SELECT c.id, c.game_id, c.profile_id, c.operator, c.first_number, c.second_number, c.shown_at, "
        "c.right_first, c.wrong, c.answer_ms, lower(hex(c.event_id)), o.device_id, c.seq, c.downloaded, " +
            sortAt +
            ", c.completed_ms, (SELECT group_concat(value || ':' || right || ':' || ms, ' ') FROM (SELECT "
            "* FROM submissions s WHERE s.card_id = c.id ORDER BY s.seq)) FROM cards c LEFT JOIN origins o "
            "ON o.id = c.origin ORDER BY c.id");
}

// The same of the file now, its answers as the store reads them back.
std::vector<std::string> CardsNow(const std::string& path, learning::RecordStore& s) {
    std::map<std::string, std::string> answers;  // by event id
    for (learning::ProfileId p : {1, 2}) {
        const std::vector<learning::SyncCard> cards = s.SyncCards(p).value();
        for (const learning::SyncCard& c : cards) {
            std::string text = std::to_string(std::llround(c.card.completedSeconds * 1000)) + "|";
            for (std::size_t i = 0; i < c.card.submissions.size(); ++i) {
                const learning::Submission& a = c.card.submissions[i];
                text += (i ? " " : "") + std::to_string(a.value) + ":" + (a.right ? "1" : "0") + ":" +
                        std::to_string(std::llround(a.seconds * 1000));
            }
            std::string id = c.eventId;
            id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
            answers[id] = c.card.submissions.empty() ? text + "null" : text;
        }
    }
    std::vector<std::string> out =
        Rows(path,
             "SELECT c.id, c.game_id, c.profile_id, c.operator, c.first_number, c.second_number, c.shown_at, "
             "c.right_first, c.wrong, c.answer_ms, lower(hex(c.event_id)), o.device_id, c.seq, c.placed = 1, "
             "c.shown_at + c.sort_lag FROM cards c LEFT JOIN origins o ON o.id = c.origin ORDER BY c.id");
    const std::vector<std::string> events = Rows(path, "SELECT lower(hex(event_id)) FROM cards ORDER BY id");
    for (std::size_t i = 0; i < out.size() && i < events.size(); ++i)
        out[i] += "|" + (answers.count(events[i]) ? answers[events[i]] : std::string("missing"));
    return out;
}

TEST(SqliteStore, MigratingAFileOfTheFourthSchemaKeepsEveryCardItsIdsAndItsPlace) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    learning_test::WriteVersion4File(path);
    const std::vector<std::string> cards = OlderCards(path, "c.sort_at");
    ASSERT_EQ(cards.size(), 8u);
    SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    EXPECT_EQ(CardsNow(path, s), cards);
    // Sam's 6 x 7: the card of the set-back clock after the one before it, the downloaded one last.
    std::vector<double> seconds;
    const std::vector<learning::Meeting> meetings = s.LastMeetings(2, {6, Op::multiply, 7}, 5).value();
    for (const learning::Meeting& m : meetings) seconds.push_back(m.seconds);
    EXPECT_EQ(seconds, (std::vector<double>{2.1, 3.0, 5.0}));
    EXPECT_EQ(s.DailyFigures(1, -2, 19724).value(),
              (std::vector<learning::DayFigures>{{-1, 1, 1}, {19723, 3, 2}}));
    EXPECT_EQ(s.DailyFigures(2, 19723, 19724).value(),
              (std::vector<learning::DayFigures>{{19723, 1, 1}, {19724, 3, 2}}));
    EXPECT_EQ(s.Seen(2).value(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"dev-sam", 3}, {"dev-tab", 9}}));
    // A new card goes on from Sam's seq and after his latest card, though shown before it.
    ASSERT_TRUE(s.RecordCard({2, {6, Op::multiply, 7}, 1704186020000, {{42, true, 1.5}}, 1.6}));
    EXPECT_EQ(s.LastMeetings(2, {6, Op::multiply, 7}, 1).value().front().seconds, 1.5);
    const std::vector<learning::SyncCard> unsent = s.Unsent(2, 10).value();
    ASSERT_EQ(unsent.size(), 3u);
    EXPECT_EQ(unsent.back().seq, 4);
    EXPECT_EQ(Scalar(path, "PRAGMA user_version"), learning::SqliteSchemaVersion());
}

// The step that packs each card's answers into its row: every card keeps its ids, its columns, its
// answers to the millisecond and its place among the meetings, and the figures read the same.
TEST(SqliteStore, MigratingAFileOfTheFifthSchemaKeepsEveryCardAndEveryAnswer) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    learning_test::WriteVersion5File(path);
    const std::vector<std::string> cards = OlderCards(path, "c.shown_at + c.sort_lag");
    ASSERT_EQ(cards.size(), 11u);
    const std::vector<std::string> games = Rows(path, "SELECT * FROM games ORDER BY id");
    const std::vector<std::string> summary = Rows(path, "SELECT * FROM fact_summary");
    const std::vector<std::string> days = Rows(path, "SELECT * FROM day_figures");
    SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    EXPECT_EQ(Scalar(path, "PRAGMA user_version"), learning::SqliteSchemaVersion());
    EXPECT_EQ(CardsNow(path, s), cards);
    std::vector<std::string> gamesNow = Rows(path, "SELECT * FROM games ORDER BY id");
    for (std::string& g : gamesNow) g.erase(g.rfind('|', g.rfind('|') - 1));  // the span of its cards
    EXPECT_EQ(gamesNow, games);
    EXPECT_EQ(Rows(path, "SELECT * FROM fact_summary"), summary);
    EXPECT_EQ(Rows(path, "SELECT * FROM day_figures"), days);
    // Sam's 6 x 7, his own cards and those from his other device merged by their place; Mia's 2 + 2,
    // whose card from 1969 came into the file after her others.
    auto secondsOf = [&](learning::ProfileId p, const Fact& f) {
        std::vector<double> out;
        const std::vector<learning::Meeting> meetings = s.LastMeetings(p, f, 9).value();
        for (const learning::Meeting& m : meetings) out.push_back(m.seconds);
        return out;
    };
    EXPECT_EQ(secondsOf(2, {6, Op::multiply, 7}), (std::vector<double>{1.1, 2.1, 3.0, 0.0, 5.0}));
    EXPECT_EQ(secondsOf(1, {2, Op::add, 2}), (std::vector<double>{1.25, 0.6}));
    EXPECT_EQ(s.LastMeetings(1, {9, Op::subtract, 4}, 1).value(),
              (std::vector<learning::Meeting>{{1, 1704099640000, false, 2, 60.9}}));
    EXPECT_EQ(s.FactSummaries(1).value(),
              (std::vector<learning::FactSummary>{{{2, Op::add, 2}, 2, 2, 0.925},
                                                  {{9, Op::subtract, 4}, 1, 0, 60.9},
                                                  {{7, Op::multiply, 8}, 2, 1, 3.05}}));
    EXPECT_EQ(s.Seen(2).value(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"dev-sam", 3}, {"dev-tab", 11}}));
    // Play goes on: a card of Mia's after her latest, and another of Sam's device downloaded.
    ASSERT_TRUE(s.RecordCard({1, {2, Op::add, 2}, 1704099650000, {{5, false, 0.4}, {4, true, 0.9}}, 1.0}));
    EXPECT_EQ(secondsOf(1, {2, Op::add, 2}), (std::vector<double>{0.9, 1.25, 0.6}));
    EXPECT_EQ(s.Cards(1).value().back().submissions,
              (std::vector<learning::Submission>{{5, false, 0.4}, {4, true, 0.9}}));
}

// The event ids a card got are its own for good: the file opened again answers the same.
TEST(SqliteStore, EventIdsOutliveReopening) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    std::vector<learning::SyncCard> before;
    {
        SqliteOpenResult r = learning::OpenSqliteStore(path);
        ASSERT_TRUE(r.store);
        const learning::ProfileId p = r.store->AddProfile("Mia").value();
        const learning::GameId g = r.store->BeginGame(p, learning::GameKind::Normal, 1704099600000).value();
        ASSERT_TRUE(r.store->RecordCard({g, {7, Op::multiply, 8}, 1704099601000, {{56, true, 2.0}}, 2.1}));
        ASSERT_TRUE(r.store->Enrol(p, {"http://127.0.0.1:1", "c", "d", "t", "", 0, false}));
        ASSERT_TRUE(r.store->RecordCard({g, {7, Op::add, 8}, 1704099602000, {{15, true, 2.0}}, 2.1}));
        before = r.store->SyncCards(p).value();
    }
    SqliteOpenResult again = learning::OpenSqliteStore(path);
    ASSERT_TRUE(again.store);
    EXPECT_EQ(again.store->SyncCards(1).value(), before);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0].eventId, before[1].eventId);
}

TEST(SqliteStore, TheExporterReadsAnOlderFileWithoutChangingIt) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    WriteVersion1File(path);
    {  // fold the journal into the file, so the file alone is compared
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        Exec(db, "PRAGMA journal_mode = DELETE");
        sqlite3_close(db);
    }
    const std::string before = ReadFile(path);
    SqliteOpenOptions exporter;
    exporter.forPlay = false;
    {
        SqliteOpenResult r = learning::OpenSqliteStore(path, exporter);
        ASSERT_TRUE(r.store) << r.message;
        std::size_t rows = 0;
        r.store->ForEachSubmission(1, [&](const learning::SubmissionRow&) { ++rows; });
        EXPECT_EQ(rows, 4u);
        EXPECT_FALSE(r.store->AddProfile("Nope")) << "the exporter writes nothing";
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(learning::OpenSqliteStore(dir.File("missing.db"), exporter).store);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

// Files the game cannot read as its record: each is moved aside, under a name given in the message,
// with its bytes intact, and a fresh record starts; the exporter refuses them and leaves them be.
TEST(SqliteStore, AnUnreadableFileIsMovedAsideAndAFreshRecordStarts) {
    struct Row {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* nameMark;  // in the moved file's name
        const char* reason;    // in the message
    };
    auto sql = [](const char* statements) {
        return [statements](const std::string& path) {
            sqlite3* db = nullptr;
            sqlite3_open(path.c_str(), &db);
            Exec(db, statements);
            sqlite3_close(db);
        };
    };
    const std::vector<Row> table = {
        {"not SQLite at all", [](const std::string& p) { WriteFile(p, std::string(8192, 'z')); },
         ".unreadable-", "could not be read"},
        {"another program's database",
         sql("CREATE TABLE photos(id INTEGER PRIMARY KEY); INSERT INTO photos VALUES(1);"), ".unreadable-",
         "is not a Flash Cards record"},
        {"made by a newer version",
         sql("PRAGMA application_id = 1178825316; PRAGMA user_version = 99; CREATE TABLE future(x);"),
         ".newer-", "was made by a newer version of Flash Cards (record version 99)"},
        {"a record with its schema page damaged",
         [](const std::string& p) {
             { learning::OpenSqliteStore(p).store->AddProfile("Lost"); }
             std::string bytes = ReadFile(p);
             for (std::size_t i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             WriteFile(p, bytes);
         },
         ".unreadable-", "could not be read"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        const std::string path = dir.File("record.db");
        row.make(path);
        const std::string bytes = ReadFile(path);

        SqliteOpenOptions exporter;
        exporter.forPlay = false;
        SqliteOpenResult refused = learning::OpenSqliteStore(path, exporter);
        EXPECT_FALSE(refused.store);
        EXPECT_NE(refused.message.find(row.reason), std::string::npos) << refused.message;
        EXPECT_EQ(ReadFile(path), bytes) << "the exporter leaves it as it was";

        SqliteOpenResult r = learning::OpenSqliteStore(path);
        ASSERT_TRUE(r.store) << r.message;
        ASSERT_NE(r.movedAsideTo, "");
        EXPECT_NE(r.movedAsideTo.find(row.nameMark), std::string::npos) << r.movedAsideTo;
        EXPECT_EQ(std::filesystem::path(r.movedAsideTo).parent_path(), dir.Path());
        EXPECT_EQ(ReadFile(r.movedAsideTo), bytes);
        EXPECT_EQ(r.message.rfind("The learning record " + path + " " + row.reason, 0), 0u) << r.message;
        const std::string tail = "; it was moved to " + r.movedAsideTo + " and a fresh record starts.";
        EXPECT_TRUE(r.message.size() > tail.size() &&
                    r.message.compare(r.message.size() - tail.size(), tail.size(), tail) == 0)
            << r.message;
        EXPECT_TRUE(r.store->Profiles().value().empty());
        EXPECT_TRUE(r.store->AddProfile("Player 1"));
        r.store.reset();
        // The fresh record is a record: it opens again without a word.
        SqliteOpenResult again = learning::OpenSqliteStore(path);
        ASSERT_TRUE(again.store);
        EXPECT_EQ(again.message, "");
        EXPECT_EQ(again.store->Profiles().value().size(), 1u);
    }
}

// Marks a folder unwritable, for root too (the immutable flag), and gives it back when done.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::filesystem::path& p) : path_(p) {
        std::filesystem::permissions(p,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        fd_ = ::open(p.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ReadOnlyFolder() {
        int flags = 0;
        if (immutable_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    /// Whether a file can still be made in it (root without the immutable flag can).
    bool Writable() const {
        const std::string probe = (path_ / "probe").string();
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

  private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool immutable_ = false;
};

TEST(SqliteStore, AFolderThatCannotBeWrittenGivesAWarningAndAnUnkeptRecord) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "a record already there" : "no record yet");
        TempDir dir;
        const std::filesystem::path folder = dir.Path() / "flashcards";
        std::filesystem::create_directory(folder);
        const std::string path = (folder / "record.db").string();
        if (existing) learning::OpenSqliteStore(path).store->AddProfile("Kept");
        ReadOnlyFolder lock(folder);
        if (lock.Writable()) GTEST_SKIP() << "this file system lets the test's user write a read-only folder";

        std::string warning;
        std::unique_ptr<learning::RecordStore> store = learning::OpenRecordForPlay(path, warning);
        ASSERT_TRUE(store);
        EXPECT_NE(dynamic_cast<learning::MemoryStore*>(store.get()), nullptr);
        EXPECT_EQ(warning.rfind("The learning record " + path + " cannot be ", 0), 0u) << warning;
        EXPECT_NE(warning.find("; the game goes on without recording."), std::string::npos) << warning;
        EXPECT_TRUE(store->AddProfile("Player 1")) << "the run still has a record in memory";
    }
}

// The record's folder on a small disk (maxBytes) that another file shares: the disk fills in the
// middle of a game, then that file is removed. Far more cards than the freed space holds in the
// journal are kept after it: the journal's own space comes back too.
TEST(SqliteStore, AFullDiskRefusesTheCardWholeAndKeepsCardsAgainOnceSpaceComesBack) {
    TempDir dir;
    const std::string other = dir.File("download.bin");
    WriteFile(other, std::string(128 * 1024, 'x'));
    SqliteOpenOptions small;
    small.maxBytes = 512 * 1024;
    SqliteOpenResult r = learning::OpenSqliteStore(dir.File("record.db"), small);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    const learning::ProfileId p = *s.AddProfile("P");
    const learning::GameId g = *s.BeginGame(p, learning::GameKind::Normal, 0);
    auto card = [&](int i) {
        std::vector<learning::Submission> subs(20, learning::Submission{1, false, 0.5});
        subs.push_back({i % 13, true, 3.0});
        return learning::CardRecord{g, {i % 12 + 1, Op::multiply, i % 13}, i * 1000LL, subs, 3.1};
    };
    auto countedCards = [&] {
        std::int64_t cards = 0;
        const std::vector<learning::FactSummary> figures = s.FactSummaries(p).value();
        for (const auto& f : figures) cards += f.cards;
        return cards;
    };
    int kept = 0;
    std::optional<learning::CardId> last;
    for (int i = 0; i < 100000; ++i) {
        last = s.RecordCard(card(i));
        if (!last) break;
        ++kept;
    }
    ASSERT_FALSE(last) << "the disk never filled";
    EXPECT_NE(s.LastError().find("full"), std::string::npos) << s.LastError();
    EXPECT_GT(kept, 3);
    EXPECT_EQ(static_cast<int>(s.Cards(g).value().size()), kept);
    EXPECT_EQ(countedCards(), kept) << "the figures count exactly the cards kept";

    std::filesystem::remove(other);
    constexpr int kAfter = 40;  // their journal alone would take several times the space freed
    for (int i = 0; i < kAfter; ++i)
        ASSERT_TRUE(s.RecordCard(card(kept + i))) << "card " << i << ": " << s.LastError();
    EXPECT_EQ(static_cast<int>(s.Cards(g).value().size()), kept + kAfter);
    EXPECT_EQ(countedCards(), kept + kAfter);
}

TEST(SqliteStore, TheFileLivesUnderTheUsersDataFolder) {
    struct Row {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        std::string expected;
    };
    const std::vector<Row> table = {
        {"/data/me", "/home/me", "/data/me/flashcards/record.db"},
        {nullptr, "/home/me", "/home/me/.local/share/flashcards/record.db"},
        {"", "/home/me", "/home/me/.local/share/flashcards/record.db"},
        {"relative/path", "/home/me", "/home/me/.local/share/flashcards/record.db"},
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::optional<std::string> keepXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> keepHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const Row& row : table) {
        row.xdg ? setenv("XDG_DATA_HOME", row.xdg, 1) : unsetenv("XDG_DATA_HOME");
        row.home ? setenv("HOME", row.home, 1) : unsetenv("HOME");
        EXPECT_EQ(learning::DefaultRecordPath(), row.expected) << (row.xdg ? row.xdg : "(unset)");
    }
    keepXdg ? setenv("XDG_DATA_HOME", keepXdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    keepHome ? setenv("HOME", keepHome->c_str(), 1) : unsetenv("HOME");
}

TEST(SqliteStore, TheFirstRunMakesThePrivateFolderAndFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "share" / "flashcards" / "record.db").string();
    SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(dir.Path() / "share" / "flashcards").permissions() & perms::all,
              perms::owner_all);
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    r.store.reset();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

namespace {

std::vector<std::string> PlanOf(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr), SQLITE_OK)
        << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}

}  // namespace

// Every statement the store prepares, after every scenario of the contract has run, as SQLite
// plans it: none reads a whole table that grows with the cards, and every index of the file serves
// at least one of them (an index no query needs is only weight).
TEST(SqliteStore, EveryQueryUsesAnIndexAndEveryIndexServesAQuery) {
    TempDir dir;
    std::set<std::string> statements;
    std::string path;
    int n = 0;
    for (const contract::Case& c : contract::Cases()) {
        path = dir.File("record-" + std::to_string(++n) + ".db");
        SqliteOpenResult r = learning::OpenSqliteStore(path);
        ASSERT_TRUE(r.store) << r.message;
        learning_test::GTestChecker checker;
        c.run(*r.store, checker);
        contract::Dump(*r.store);
        auto* store = dynamic_cast<learning::sqlite_store::SqliteStore*>(r.store.get());
        ASSERT_NE(store, nullptr);
        for (const std::string& sql : store->PreparedSql()) statements.insert(sql);
    }
    ASSERT_GT(statements.size(), 40u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::set<std::string> used;
    const std::set<std::string> growing = {"cards", "games", "fact_summary", "fact_times"};
    for (const std::string& sql : statements) {
        for (const std::string& step : PlanOf(db, sql)) {
            for (const std::string& table : growing)
                EXPECT_NE(step.rfind("SCAN " + table, 0), 0u) << sql << "\n  " << step;
            const auto at = step.find("INDEX ");
            if (at != std::string::npos) used.insert(step.substr(at + 6, step.find(' ', at + 6) - at - 6));
        }
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
                                 "ORDER BY name",
                                 -1, &st, nullptr),
              SQLITE_OK);
    int indexes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ++indexes;
        EXPECT_TRUE(used.count(name)) << "no query uses the index " << name;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_GE(indexes, 5);
}
