#pragma once
// The class server's storage, behind one interface so that a family's SQLite file and a school's
// PostgreSQL database keep the same rules. Every operation that checks and changes runs in one
// transaction, so a request the server refuses leaves nothing behind. Times are UTC milliseconds
// since 1970 as the server's clock reads them, passed in by the caller (the card's own shown time is
// the device's local clock and is only kept).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rules/FactRule.hpp"

namespace server {

using Millis = std::int64_t;

/// One answer typed for a card.
struct CardSubmission {
    std::int32_t value = 0;
    bool right = false;
    /// Milliseconds from the card's appearance to this answer.
    std::int32_t ms = 0;
    bool operator==(const CardSubmission&) const = default;
};

/// A completed card as a device uploads it and the server keeps it. `deviceId` and `seq` are its origin:
/// the device that made it and its place in that device's dense numbering for the child.
struct Card {
    std::string eventId;
    std::string deviceId;
    std::string childId;
    std::int64_t seq = 0;
    std::int32_t first = 0;
    /// 0 add, 1 subtract, 2 multiply (the game's operator values).
    std::int32_t op = 0;
    std::int32_t second = 0;
    /// The device's local time the card was shown, in milliseconds.
    std::int64_t shownAt = 0;
    std::vector<CardSubmission> submissions;
    std::int64_t gameId = 0;
    std::int32_t gameKind = 0;
    bool operator==(const Card&) const = default;
};

struct Teacher {
    std::int64_t id = 0;
    std::string login;
    std::string passwordHash;
};

struct SessionInfo {
    std::int64_t teacherId = 0;
    std::string login;
    std::string csrf;
};

struct ClassInfo {
    std::int64_t id = 0;
    std::string name;
    Millis createdAt = 0;
    bool operator==(const ClassInfo&) const = default;
};

struct ChildInfo {
    std::string id;
    std::optional<std::string> displayName;
    std::int64_t cards = 0;
    /// The answer time under which the child's device counts a fact fluent, as it last synced it.
    std::int32_t fluencyMs = static_cast<std::int32_t>(rules::kFluentMillisDefault);
    bool operator==(const ChildInfo&) const = default;
};

/// A held card as the teacher's pages read it: enough to judge its fact and to time the game it was
/// in, without the whole answer list.
struct CardSummary {
    /// The card's child: its place in the list of ids the caller asked for.
    std::int32_t child = 0;
    /// The card's origin device: a number unique to it within one answer.
    std::int32_t device = 0;
    std::int64_t seq = 0;
    std::int32_t first = 0;
    std::int32_t op = 0;
    std::int32_t second = 0;
    std::int64_t shownAt = 0;
    bool rightFirst = false;
    /// The first answer's time, and the last (right) one's: how long the card was up.
    std::int32_t firstMs = 0;
    std::int32_t lastMs = 0;
    std::int64_t gameId = 0;
};

/// The fluency times a device may sync, in milliseconds: the game's own range.
inline constexpr std::int32_t kMinFluencyMs = static_cast<std::int32_t>(rules::kFluentMillisMin);
inline constexpr std::int32_t kMaxFluencyMs = static_cast<std::int32_t>(rules::kFluentMillisMax);

/// Where a child belongs: its class and the class's teacher.
struct ChildOwner {
    std::int64_t classId = 0;
    std::int64_t teacherId = 0;
};

/// A device's credential for one child: a device that plays for several children, or that must start
/// a fresh numbering, holds one of these for each.
struct DeviceInfo {
    std::string id;
    std::string childId;
    /// The highest sequence number up to which the server holds every card of this device.
    std::int64_t held = 0;
    bool revoked = false;
    /// The credential this one renewed, whose token still works until this one is first used: a
    /// device whose answer to renewing was lost asks again with the old token. Empty otherwise.
    std::string replaces;
};

/// What an upload did. On a conflict nothing of the batch is stored.
struct UploadResult {
    /// The child was erased (before or while the batch arrived): nothing is stored.
    bool erased = false;
    bool conflict = false;
    /// The first sequence number whose card the server holds under another event id (or whose event id
    /// it holds under another origin); 0 without a conflict.
    std::int64_t conflictSeq = 0;
    /// Cards newly stored (repeated event ids are not counted).
    std::int64_t stored = 0;
    /// The device's highest contiguous sequence number held after the upload.
    std::int64_t held = 0;
};

class Store {
  public:
    virtual ~Store() = default;

    /// The new teacher's id; none when the login name is taken.
    virtual std::optional<std::int64_t> AddTeacher(const std::string& login, const std::string& passwordHash,
                                                   Millis now) = 0;
    virtual std::optional<Teacher> FindTeacher(const std::string& login) = 0;

    virtual void AddSession(const std::string& tokenHash, std::int64_t teacherId, const std::string& csrf,
                            Millis now, Millis expiresAt) = 0;
    /// The session under this token hash if it has not expired.
    virtual std::optional<SessionInfo> FindSession(const std::string& tokenHash, Millis now) = 0;
    virtual void DeleteSession(const std::string& tokenHash) = 0;

    virtual std::int64_t AddClass(std::int64_t teacherId, const std::string& name, Millis now) = 0;
    /// The teacher's classes in the order they were made.
    virtual std::vector<ClassInfo> Classes(std::int64_t teacherId) = 0;
    /// The class's teacher; none for an unknown class.
    virtual std::optional<std::int64_t> ClassTeacher(std::int64_t classId) = 0;

    virtual void AddJoinCode(const std::string& code, std::int64_t classId, Millis now, Millis expiresAt) = 0;
    /// False when the class has no such code.
    virtual bool RevokeJoinCode(std::int64_t classId, const std::string& code, Millis now) = 0;
    /// With a live class code: a new child `childId` in its class and a device credential for it. Returns
    /// the class; none (and nothing made) for a code unknown, expired or revoked.
    virtual std::optional<std::int64_t> JoinClass(const std::string& code, Millis now,
                                                  const std::string& childId, const std::string& deviceId,
                                                  const std::string& tokenHash) = 0;

    virtual void AddLinkCode(const std::string& code, const std::string& childId, Millis now,
                             Millis expiresAt) = 0;
    /// With a live, unused link code: a device credential for its child, and the code is spent. Returns
    /// the child; none (and nothing made) otherwise.
    virtual std::optional<std::string> LinkDevice(const std::string& code, Millis now,
                                                  const std::string& deviceId,
                                                  const std::string& tokenHash) = 0;
    /// A further credential for the same child (a device whose numbering was refused starts again
    /// under a new id). The old one keeps working until the new one is first used (see FirstUse), so
    /// that a renewal whose answer was lost can be asked for again: asked again while the new
    /// credential is unused, it is that credential that is given, under `tokenHash` now (its earlier
    /// token stops working). Returns the new credential's id: `newDeviceId`, or the unused one
    /// made before; none when the old credential is unknown or no longer valid.
    virtual std::optional<std::string> ReplaceDevice(const std::string& oldDeviceId,
                                                     const std::string& newDeviceId,
                                                     const std::string& tokenHash, Millis now) = 0;
    /// The first use of a renewed credential (one whose `replaces` is set): the credential it renewed
    /// is revoked and this one stands alone. Nothing happens for any other.
    virtual void FirstUse(const std::string& deviceId, Millis now) = 0;

    virtual std::optional<ChildOwner> FindChild(const std::string& childId) = 0;
    /// The class's children in the order they joined, with the number of cards held for each.
    virtual std::vector<ChildInfo> Children(std::int64_t classId) = 0;
    /// Sets or (with none) clears the name a teacher shows for a child. False for an unknown child.
    virtual bool SetDisplayName(const std::string& childId, const std::optional<std::string>& name) = 0;
    /// Keeps the fluency time the child's device uses. False for an unknown child.
    virtual bool SetFluencyMs(const std::string& childId, std::int32_t ms) = 0;
    /// The held cards of the children `childIds` of class `classId`, in no particular order, each
    /// with its child's index in `childIds`. Cards of children not listed are left out.
    virtual std::vector<CardSummary> ClassCards(std::int64_t classId,
                                                const std::vector<std::string>& childIds) = 0;

    virtual std::optional<DeviceInfo> FindDevice(const std::string& tokenHash) = 0;
    /// The device credential with this id, for a teacher's look at it; none for an unknown id.
    virtual std::optional<DeviceInfo> FindDeviceById(const std::string& deviceId) = 0;
    /// The child's device credentials in the order they were made (revoked ones too).
    virtual std::vector<DeviceInfo> Devices(const std::string& childId) = 0;
    /// Revokes a credential, and a renewal of it not yet used: their tokens stop working, their cards
    /// stay. False for an unknown id.
    virtual bool RevokeDevice(const std::string& deviceId, Millis now) = 0;
    virtual bool IsErased(const std::string& childId) = 0;

    /// Stores a device's batch for its child (every card's deviceId and childId are the device's). A
    /// repeated event id under the same origin is already held; a sequence number held under another
    /// event id, or an event id held under another origin, refuses the whole batch.
    virtual UploadResult Upload(const DeviceInfo& device, const std::vector<Card>& cards, Millis now) = 0;
    /// The child's cards made by devices other than `exceptDevice`, after the sequence number `seen`
    /// gives for each origin device (0 when absent), ordered by device id then sequence, at most `limit`.
    virtual std::vector<Card> CardsSince(const std::string& childId, const std::string& exceptDevice,
                                         const std::map<std::string, std::int64_t>& seen,
                                         std::size_t limit) = 0;

    /// Erases a child: its cards, name, codes; keeps only a tombstone (the id and the time) and its
    /// devices' credentials, revoked, so that they can be told the child has left. False if unknown.
    virtual bool EraseChild(const std::string& childId, Millis now) = 0;
    /// Drops tombstones (and the credentials kept with them) older than `before`; returns how many.
    virtual std::int64_t DropTombstones(Millis before) = 0;
};

}  // namespace server
