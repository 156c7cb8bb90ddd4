#pragma once
// The embedded store: one SQLite file in the server's data folder, for a family or a class. SQLite
// writes one transaction at a time in any case: one connection writes, behind a lock, and uploads reach
// it through a group commit. Reads go to a few connections of their own (WAL lets them read beside the
// writer), so a device's token is looked up while a commit is being synced, not after it. The WAL is
// checkpointed on a thread of its own rather than inside whichever commit crosses the threshold.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Store.hpp"

struct sqlite3;

namespace server {

class GroupCommit;
struct PendingUpload;

class SqliteStore : public Store {
  public:
    /// Opens (creating if needed) and migrates the file at `path`. Throws std::runtime_error with
    /// SQLite's message when the file cannot be opened or is not this server's database.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// The schema version the file is at (PRAGMA user_version).
    int SchemaVersion();

    std::optional<std::int64_t> AddTeacher(const std::string& login, const std::string& passwordHash,
                                           Millis now) override;
    std::optional<Teacher> FindTeacher(const std::string& login) override;
    void AddSession(const std::string& tokenHash, std::int64_t teacherId, const std::string& csrf, Millis now,
                    Millis expiresAt) override;
    std::optional<SessionInfo> FindSession(const std::string& tokenHash, Millis now) override;
    void DeleteSession(const std::string& tokenHash) override;
    std::int64_t AddClass(std::int64_t teacherId, const std::string& name, Millis now) override;
    std::vector<ClassInfo> Classes(std::int64_t teacherId) override;
    std::optional<std::int64_t> ClassTeacher(std::int64_t classId) override;
    void AddJoinCode(const std::string& code, std::int64_t classId, Millis now, Millis expiresAt) override;
    bool RevokeJoinCode(std::int64_t classId, const std::string& code, Millis now) override;
    std::optional<std::int64_t> JoinClass(const std::string& code, Millis now, const std::string& childId,
                                          const std::string& deviceId, const std::string& tokenHash) override;
    void AddLinkCode(const std::string& code, const std::string& childId, Millis now,
                     Millis expiresAt) override;
    std::optional<std::string> LinkDevice(const std::string& code, Millis now, const std::string& deviceId,
                                          const std::string& tokenHash) override;
    std::optional<std::string> ReplaceDevice(const std::string& oldDeviceId, const std::string& newDeviceId,
                                             const std::string& tokenHash, Millis now) override;
    void FirstUse(const std::string& deviceId, Millis now) override;
    std::optional<ChildOwner> FindChild(const std::string& childId) override;
    std::vector<ChildInfo> Children(std::int64_t classId) override;
    bool SetDisplayName(const std::string& childId, const std::optional<std::string>& name) override;
    bool SetFluencyMs(const std::string& childId, std::int32_t ms) override;
    std::vector<CardSummary> ClassCards(std::int64_t classId,
                                        const std::vector<std::string>& childIds) override;
    std::optional<DeviceInfo> FindDevice(const std::string& tokenHash) override;
    std::optional<DeviceInfo> FindDeviceById(const std::string& deviceId) override;
    std::vector<DeviceInfo> Devices(const std::string& childId) override;
    bool RevokeDevice(const std::string& deviceId, Millis now) override;
    bool IsErased(const std::string& childId) override;
    UploadResult Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) override;
    std::vector<Card> CardsSince(const std::string& childId, const std::string& exceptDevice,
                                 const std::map<std::string, std::int64_t>& seen, std::size_t limit) override;
    bool EraseChild(const std::string& childId, Millis now) override;
    std::int64_t DropTombstones(Millis before) override;

    /// The connection's prepared statements, kept for its life.
    struct Statements;
    /// A read connection and its statements, used by one request at a time.
    struct Reader;
    class ReadLease;

  private:
    void Migrate();
    void OpenHelpers(const std::string& path);
    void WriteGroup(const std::vector<PendingUpload*>& group);
    UploadResult UploadOne(const DeviceInfo& device, const std::vector<Card>& cards, Millis now);
    void Close();

    struct Checkpointer;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::vector<std::unique_ptr<Reader>> readers_;
    std::atomic<unsigned> nextReader_{0};
    std::unique_ptr<Checkpointer> checkpointer_;
    std::unique_ptr<GroupCommit> writer_;
};

}  // namespace server
