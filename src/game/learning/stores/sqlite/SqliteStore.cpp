#include "learning/stores/sqlite/SqliteStore.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteDiskLimit.hpp"
#include "learning/stores/sqlite/SqliteProbe.hpp"
#include "learning/stores/sqlite/SqliteQueries.hpp"
#include "learning/stores/sqlite/SqliteRepair.hpp"
#include "learning/stores/sqlite/SqliteSchema.hpp"
#include "learning/stores/sqlite/SqliteStatement.hpp"

namespace learning {
namespace {

using namespace sqlite_store;

struct Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

int OpenFile(const std::string& path, bool create, const char* vfs, Db& db) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db.db, flags, vfs);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db.db, 1);
    return rc;
}

}  // namespace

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
