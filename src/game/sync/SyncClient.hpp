#pragma once
// The device's side of the class server: joining a class (or a child's second device), uploading
// the cards the server does not hold yet in batches (with the child's fluency time, by which the
// teacher's pages judge the child's facts), and downloading the cards the child's other
// devices made. The record on the device stays the source of truth: every step reads what to send
// from the store and writes what the server answered back into it, so a pass that is cut short
// (no network, a lost reply, the game closed) is simply run again later and loses nothing.
//
//   classsync::SyncClient client([&] { return &record.Store(); }, transport);
//   client.Join(profile, {"192.168.1.20:8443", "K7QM2XWP", false, "AB:CD:..."}, [](JoinResult r) {...});
//   client.Sync(profile);   // whenever online; nothing happens for a player not enrolled
//
// Everything runs on the game thread; answers arrive through the transport's Deliver.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "learning/RecordStore.hpp"
#include "sync/Transport.hpp"

namespace classsync {

struct JoinRequest {
    /// As typed (see ServerAddress.hpp).
    std::string server;
    /// The class code, or with `link` a child's link code (a second device of the same child).
    std::string code;
    bool link = false;
    /// Over HTTPS: the certificate's SHA-256 fingerprint shown with the code.
    std::string fingerprint;
};

enum class JoinOutcome {
    Joined,
    BadAddress,       // the address cannot be used (see detail)
    NeedFingerprint,  // HTTPS without the fingerprint shown with the code
    Unreachable,      // no answer (no network, no server there, or its certificate refused)
    UnknownCode,      // no such code, or it expired or was used
    TooManyAttempts,  // the server asks to wait a minute
    AlreadyJoined,    // the player is in a class already
    Failed,           // anything else (see detail)
};

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::Failed;
    /// An English sentence for the log.
    std::string detail;
};

/// What a player's sync is doing, for the title screen.
enum class Status {
    NotJoined,  // not in a class
    UpToDate,   // the server holds every card, and this device has the other devices' cards
    Syncing,    // a pass is running
    Waiting,    // cards wait to be sent: no pass has run since they were made
    Offline,    // the last pass found no server; it is tried again later
    Left,       // the child was erased from the class on the server; the record stays here
    Refused,    // the server refused this device (revoked) or a card; see the log
};
/// "not joined", "up to date", ... (for logs and tests).
const char* StatusName(Status status);

class SyncClient {
  public:
    using StoreOf = std::function<learning::RecordStore*()>;
    /// `store` gives the record's store at each step (the record may change its store while it
    /// runs); `batch` cards go in one upload.
    SyncClient(StoreOf store, Transport& transport, int batch = 100);
    SyncClient(const SyncClient&) = delete;
    SyncClient& operator=(const SyncClient&) = delete;
    /// Answers still on their way find the client gone and do nothing.
    ~SyncClient();

    /// Joins the player to a class; on success the enrolment is kept and the player's cards are
    /// numbered (then Sync uploads them). `done` runs once with the outcome.
    void Join(learning::ProfileId profile, const JoinRequest& request, std::function<void(JoinResult)> done);
    /// Uploads everything the server does not hold, then downloads what the other devices made;
    /// `done` runs once with the status when the pass ends. A pass already running for the player
    /// is not started twice (`done` then runs when that one ends).
    void Sync(learning::ProfileId profile, std::function<void(Status)> done = {});
    /// The player's status as the last pass (or the record) tells it.
    Status StatusOf(learning::ProfileId profile);
    /// A pass or a join is waiting for an answer.
    bool Busy() const { return !passes_.empty() || joining_ > 0; }
    /// Moves whenever a player's status may have changed (a pass begun or ended, a join answered), so
    /// that whoever shows it reads it again only then.
    std::uint64_t Changes() const { return changes_; }

  private:
    struct Pass {
        std::vector<std::function<void(Status)>> done;
        bool renewed = false;  // a pass takes a new device id once at most
    };
    void UploadNext(learning::ProfileId profile);
    void OnUpload(learning::ProfileId profile, std::int64_t lastSent, std::optional<std::int64_t> fluencyMs,
                  const Reply& reply);
    void RenewFrom(learning::ProfileId profile, std::int64_t fromSeq, int attempt = 1);
    void DownloadNext(learning::ProfileId profile);
    void OnDownload(learning::ProfileId profile, const Reply& reply);
    void Finish(learning::ProfileId profile, Status status, const std::string& why = "");
    /// The request to the player's server, with its credential; none when it has none.
    std::optional<Request> To(learning::ProfileId profile, const char* route, std::string body);
    void Post(Request request, std::function<void(const Reply&)> done);

    StoreOf store_;
    Transport& transport_;
    int batch_;
    std::map<learning::ProfileId, Pass> passes_;
    std::map<learning::ProfileId, Status> status_;
    /// The fluency time the server took last from this client, per player: a change made with no
    /// card to carry it goes up alone. A new run sends it once more, which the server takes again.
    std::map<learning::ProfileId, std::int64_t> fluencySent_;
    int joining_ = 0;
    std::uint64_t changes_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace classsync
