/*
 * Keeps the player now playing in step with the class server from the engine's frame loop. At each
 * end of frame Step hands over the answers that have come and then starts a pass if no request is
 * out, next_ has been reached and the network is not reported as down. next_ is the one timer: its
 * zero value means due at once, and a finished pass moves it forward. timed_ tells NextDue whether
 * a resting loop should be woken for it.
 */
#include "sync/SyncService.hpp"

#include <algorithm>

#include "host/Clock.hpp"
#include "host/LoopPost.hpp"
#include "learning/LearningRecord.hpp"

namespace classsync {

SyncService::SyncService() {
    // A game just played is sent at once, while the child may still be near the network.
    gameEnded_ = GameEvents::GameEnded.Subscribe(this, &SyncService::OnGameEnded);
}

// Members go in reverse order of declaration, so client_, which holds a reference to the
// transport, is destroyed before transport_.
SyncService::~SyncService() = default;

SyncService* SyncService::Find() {
    host::Engine* engine = host::Engine::TryCurrent();
    return engine ? engine->FindService<SyncService>() : nullptr;
}

SyncService& SyncService::Install(host::Engine& engine, std::unique_ptr<Transport> transport) {
    SyncService& s = engine.Service<SyncService>();
    s.SetTransport(std::move(transport));
    return s;
}

void SyncService::SetTransport(std::unique_ptr<Transport> transport) {
    // The old client refers to the old transport and must go first. A pass it had running ends
    // without its callbacks being called.
    client_.reset();
    transport_ = std::move(transport);
    if (!transport_) return;
    client_ = std::make_unique<SyncClient>(
        [] {
            // Looked up at each call, so the client follows a record that is opened, closed or
            // replaced later.
            learning::LearningRecord* record = learning::LearningRecord::Find();
            return record ? &record->Store() : nullptr;
        },
        *transport_);
}

std::optional<learning::ProfileId> SyncService::Current() const {
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    // An id of 0 stands for no player.
    if (!record || record->Current().id == 0) return std::nullopt;
    return record->Current().id;
}

void SyncService::JoinCurrent(const std::string& server, const std::string& code,
                              const std::string& fingerprint, std::function<void(JoinResult)> done) {
    const std::optional<learning::ProfileId> profile = Current();
    if (!client_ || !profile) return done(JoinResult{JoinOutcome::Failed, "there is no player to join"});
    JoinRequest request{server, code, false, fingerprint};
    // Keeps the profile from the start, so the second try joins the same player even if another
    // has begun to play meanwhile.
    client_->Join(*profile, request, [this, profile, request, done](JoinResult r) mutable {
        // Only an unknown code is worth trying as a link code; success and the other failures are
        // final and go straight to the caller.
        if (r.outcome != JoinOutcome::UnknownCode) {
            if (r.outcome == JoinOutcome::Joined) next_ = {};
            return done(std::move(r));
        }
        request.link = true;
        client_->Join(*profile, request, [this, done](JoinResult linked) {
            if (linked.outcome == JoinOutcome::Joined) next_ = {};
            done(std::move(linked));
        });
    });
}

void SyncService::Wake() {
    next_ = {};
    host::PostToLoop({});
}

Status SyncService::CurrentStatus() {
    const std::optional<learning::ProfileId> profile = Current();
    return client_ && profile ? client_->StatusOf(*profile) : Status::NotJoined;
}

void SyncService::SyncCurrent() {
    const std::optional<learning::ProfileId> profile = Current();
    if (!client_ || !profile) return;
    client_->Sync(*profile, [this](Status s) {
        // With the default delays, UpToDate waits 300 s and the other outcomes 30 s, counted from
        // the end of the pass.
        next_ = std::chrono::steady_clock::now() + (s == Status::UpToDate ? refreshAfter : retryAfter);
    });
}

void SyncService::OnEndOfFrame() {
    if (!transport_ || !client_) return;
    const std::uint64_t changes = client_->Changes();
    Step();
    // The frame's updates have run: a change made now is seen in the next frame, which a loop
    // about to rest would otherwise not run.
    if (client_->Changes() != changes) host::PostToLoop({});
}

void SyncService::Step() {
    // Comes first, since an answer may end the pass, clear Busy and set next_, which the next line
    // reads.
    transport_->Deliver();
    if (client_->Busy() || std::chrono::steady_clock::now() < next_) return;
    // Returns with next_ untouched, so the pass is still due when the network comes back.
    if (online && !online()) return;
    const std::optional<learning::ProfileId> profile = Current();
    timed_ = false;
    if (!profile) return;
    const Status s = client_->StatusOf(*profile);
    if (s == Status::NotJoined || s == Status::Left) {
        // Puts off the next look at the record. With timed_ false this wakes no resting loop; it
        // only spares a running one from asking at each frame.
        next_ = std::chrono::steady_clock::now() + retryAfter;
        return;
    }
    timed_ = true;
    SyncCurrent();
}

bool SyncService::Active() const {
    return transport_ && client_ && (timed_ || client_->Busy());
}

double SyncService::NextDue() const {
    // A request out wakes the loop when its answer comes (the transport posts to the loop); the
    // next pass is due when next_ comes.
    if (!transport_ || !client_ || !timed_ || client_->Busy()) return host::Component::kOnChange;
    // Turns a steady-clock time into the engine's clock: 12 s left at engine time 100 gives 112. A
    // next_ already past gives a negative rest, which becomes 0 and so means now.
    const double left = std::chrono::duration<double>(next_ - std::chrono::steady_clock::now()).count();
    return host::Clock::Time() + std::max(0.0, left);
}

}  // namespace classsync
