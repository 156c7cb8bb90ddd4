/*
 * Implements the Store interface on a PostgreSQL database named by a URL. The class itself holds
 * one pointer to Impl, so including this header does not pull in libpqxx. Callers pass the time in
 * as `now` or `before`, and the single-item lookups return an optional to allow for no match.
 * WriteGroup takes several pending uploads in one call.
 */
#pragma once
// The store for a school or more: PostgreSQL 15 through libpqxx. The same tables and rules as the
// SQLite file; the schema's version is kept in a table of its own and migrated under an advisory lock,
// so several servers starting at once on one database migrate it once.
#include <memory>
#include <string>

#include "server/store/Store.hpp"

namespace server {

// A forward declaration is enough here, since only pointers to it appear below.
struct PendingUpload;

class PostgresStore : public Store {
  public:
    /// Connects to `url` (postgresql://…) and migrates; keeps up to `connections` connections open
    /// for requests running at once. Throws std::runtime_error with the reason.
    explicit PostgresStore(const std::string& url, std::size_t connections = 8);
    // Must be defined where Impl is complete, because unique_ptr cannot delete an incomplete type.
    ~PostgresStore() override;
    // Deleting the copies also leaves the class without implicit moves, so a store stays at one
    // address.
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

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
    // The id returned can differ from `newDeviceId`: SqliteStore answers a repeated request with
    // the renewal still pending, under the new token hash.
    std::optional<std::string> ReplaceDevice(const std::string& oldDeviceId, const std::string& newDeviceId,
                                             const std::string& tokenHash, Millis now) override;
    void FirstUse(const std::string& deviceId, Millis now) override;
    std::optional<ChildOwner> FindChild(const std::string& childId) override;
    std::vector<ChildInfo> Children(std::int64_t classId) override;
    bool SetDisplayName(const std::string& childId, const std::optional<std::string>& name) override;
    bool SetFluencyMs(const std::string& childId, std::int32_t ms) override;
    // In SqliteStore's results, `child` is an index into `childIds`, so the caller must keep that
    // order.
    std::vector<CardSummary> ClassCards(std::int64_t classId,
                                        const std::vector<std::string>& childIds) override;
    std::optional<DeviceInfo> FindDevice(const std::string& tokenHash) override;
    std::optional<DeviceInfo> FindDeviceById(const std::string& deviceId) override;
    std::vector<DeviceInfo> Devices(const std::string& childId) override;
    bool RevokeDevice(const std::string& deviceId, Millis now) override;
    bool IsErased(const std::string& childId) override;
    // SqliteStore moves `held` only over an unbroken run: from 4, storing 5, 6 and 8 gives 6, and
    // 8 counts once 7 arrives.
    UploadResult Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) override;
    // In SqliteStore a device absent from `seen` starts from 0, and `limit` spans all devices:
    // with 10, seven cards from the first leave three for the rest.
    std::vector<Card> CardsSince(const std::string& childId, const std::string& exceptDevice,
                                 const std::map<std::string, std::int64_t>& seen, std::size_t limit) override;
    bool EraseChild(const std::string& childId, Millis now) override;
    // SqliteStore counts the tombstones dropped, not the devices deleted with them.
    std::int64_t DropTombstones(Millis before) override;

    // Public so that helpers outside the class can name the type.
    struct Impl;

  private:
    void Migrate();
    void WriteGroup(const std::vector<PendingUpload*>& group);

    std::unique_ptr<Impl> impl_;
};

}  // namespace server
