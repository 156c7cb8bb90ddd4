#include "learning/stores/sqlite/SqliteProbe.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "learning/stores/sqlite/SqliteSchema.hpp"
#include "learning/stores/sqlite/SqliteStatement.hpp"

namespace learning::sqlite_store {
namespace {

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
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

std::string RecoveredPath(const std::string& path) {
    return path + ".recovered";
}

void RemoveWithJournals(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    for (const char* suffix : kJournalSuffixes) std::filesystem::remove(path + suffix, ec);
}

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

}  // namespace learning::sqlite_store
