#pragma once
// The class server in the running game: an engine service that owns the transport and the sync
// client, hands the transport's answers to the client at the end of each frame (on the game
// thread, as the speech helper's results are), and syncs the player now playing whenever it can:
// when the record opens, after each game, and again a while after a pass that found no server.
// A game with no service installed, or whose player never joined a class, sends nothing.
//
//   classsync::SyncService::Install(engine, std::make_unique<classsync::CurlTransport>());
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "event_bus/GameEvents.hpp"
#include "host/Engine.hpp"
#include "sync/SyncClient.hpp"
#include "sync/Transport.hpp"

namespace classsync {

class SyncService : public host::EngineService {
  public:
    SyncService();
    ~SyncService() override;

    /// The service of the current engine; nullptr when the program installed none.
    static SyncService* Find();
    /// Installs the service on `engine` with `transport`.
    static SyncService& Install(host::Engine& engine, std::unique_ptr<Transport> transport);

    /// Joins the player now playing; a code that is no class code is tried as a link code (a
    /// second device of a child already in the class). `done` runs on the game thread.
    void JoinCurrent(const std::string& server, const std::string& code, const std::string& fingerprint,
                     std::function<void(JoinResult)> done);
    /// The status of the player now playing.
    Status CurrentStatus();
    /// Moves whenever a status may have changed. When it moves at the end of a frame, the service
    /// asks for one more frame, so that a screen showing the status (which follows this number
    /// rather than reading the record every frame) sees the change even in a loop that rests.
    std::uint64_t StatusChanges() const { return client_ ? client_->Changes() : 0; }
    /// Starts a pass for the player now playing (one running is not started twice).
    void SyncCurrent();
    /// The network is back (the browser's 'online' event): a frame comes (the loop may be at rest)
    /// and starts a pass rather than waiting out the retry delay.
    void Wake();
    /// A join or a pass is waiting for an answer.
    bool Busy() const { return client_ && client_->Busy(); }
    /// Whether joining over HTTPS asks for the fingerprint shown with the code: only where the
    /// transport keeps the server's certificate (the desktop); the browser trusts what the device
    /// trusts.
    bool AsksFingerprint() const { return transport_ && transport_->KeepsCertificates(); }

    /// When set, no pass starts while it answers false (the browser's navigator.onLine): a pass
    /// would only fail, and the page says it is offline anyway.
    std::function<bool()> online;
    /// The address the join dialog starts with when none was typed yet (the browser game served by
    /// the class server itself: that server); "" for none.
    std::string suggestedServer;

    /// How long after a pass that found no server (or cards waiting) the next is tried, and after
    /// one that left everything up to date.
    std::chrono::seconds retryAfter{30};
    std::chrono::seconds refreshAfter{300};

    void OnEndOfFrame() override;
    /// The next pass's time while the player now playing is in a class or a request is out; none
    /// otherwise, so a game whose player never joined sleeps at rest.
    double NextDue() const override;
    /// Whether the player now playing is in a class, or a request is out.
    bool Active() const;

  private:
    void SetTransport(std::unique_ptr<Transport> transport);
    /// The end of frame's work: the answers handed over, and a pass started when one is due.
    void Step();
    void OnGameEnded() { next_ = {}; }
    std::optional<learning::ProfileId> Current() const;

    std::unique_ptr<Transport> transport_;
    std::unique_ptr<SyncClient> client_;
    std::chrono::steady_clock::time_point next_{};
    // The last end of frame found the player in a class: passes follow on a timer.
    bool timed_ = false;
    Subscription gameEnded_;
};

}  // namespace classsync
