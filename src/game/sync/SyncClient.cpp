/*
 * Runs the device's exchange with the class server as a chain of posted requests, where each
 * answer chooses the next step. Sync opens a pass, UploadNext sends batches until nothing is
 * unsent, DownloadNext then asks for other devices' cards until an answer brings nothing further,
 * and Finish closes the pass and runs its callbacks. A 409 on an upload takes one detour through
 * RenewFrom. The steps share passes_, which marks a player as busy, and fetch the store afresh
 * each time. Each way out of a step must lead to another request or to Finish, or the pass stays
 * open and later Sync calls only queue behind it.
 */
#include "sync/SyncClient.hpp"

#include <algorithm>
#include <utility>

#include "host/Json.hpp"
#include "host/Log.hpp"
#include "sync/ServerAddress.hpp"

namespace classsync {
namespace {

using Json = nlohmann::json;

// The server takes at most 1000 cards a download; fewer keep each answer small on a slow link.
constexpr int kDownloadLimit = 500;
// A renewal with no answer is asked for again at once, this many times in all, before the pass ends.
constexpr int kRenewAttempts = 3;

// The operator and the game kind travel as their enum numbers, so renumbering either enum changes
// what the server and the other devices read. Times go up as whole milliseconds, which
// CardFromJson turns back into seconds.
Json CardJson(const learning::SyncCard& c) {
    Json subs = Json::array();
    for (const learning::Submission& s : c.card.submissions)
        subs.push_back(
            {{"value", s.value}, {"right", s.right}, {"ms", learning::SecondsToMillis(s.seconds)}});
    return Json{{"event_id", c.eventId},
                {"seq", c.seq},
                {"fact",
                 {{"first", c.card.fact.first},
                  {"op", static_cast<int>(c.card.fact.op)},
                  {"second", c.card.fact.second}}},
                {"shown_at", c.card.shownAt},
                {"submissions", subs},
                {"game", {{"id", c.originGame}, {"kind", static_cast<int>(c.kind)}}}};
}

// Reads one member and checks its type first, because get would throw on a mismatch. A missing
// member and one of the wrong type both give nullopt, and a number written as 5.0 does not count
// as an integer.
template <class T>
std::optional<T> Field(const Json& j, const char* name) {
    // On a value that is no object, including the discarded result of a failed parse, find gives
    // end, so callers may pass such a value straight in.
    auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return std::nullopt;
    } else {
        if (!it->is_number_integer()) return std::nullopt;
    }
    return it->get<T>();
}

// A card as the server hands it down; none for one this device cannot keep.
std::optional<learning::SyncCard> CardFromJson(const Json& j) {
    learning::SyncCard c;
    const auto event = Field<std::string>(j, "event_id"), origin = Field<std::string>(j, "device_id");
    const auto seq = Field<std::int64_t>(j, "seq"), at = Field<std::int64_t>(j, "shown_at");
    auto fact = j.find("fact");
    auto game = j.find("game");
    auto subs = j.find("submissions");
    // The end tests come before the iterators are used. An empty submissions array is turned away
    // here because the completion time below is read from its last element.
    if (!event || !origin || !seq || !at || fact == j.end() || !fact->is_object() || game == j.end() ||
        !game->is_object() || subs == j.end() || !subs->is_array() || subs->empty())
        return std::nullopt;
    const auto first = Field<std::int32_t>(*fact, "first"), op = Field<std::int32_t>(*fact, "op"),
               second = Field<std::int32_t>(*fact, "second");
    const auto gameId = Field<std::int64_t>(*game, "id");
    const auto kind = Field<std::int32_t>(*game, "kind");
    // The operator and kind are checked as plain numbers before the casts below, so no enum value
    // unknown to this program gets into the store.
    if (!first || !op || !second || !learning::IsOperator(*op) || !gameId || !kind ||
        !learning::IsGameKind(*kind))
        return std::nullopt;
    c.eventId = *event;
    c.origin = *origin;
    c.seq = *seq;
    c.card.fact = {*first, static_cast<FlashCard::OperatorType>(*op), *second};
    c.card.shownAt = *at;
    c.kind = static_cast<learning::GameKind>(*kind);
    c.originGame = *gameId;
    for (const Json& s : *subs) {
        if (!s.is_object()) return std::nullopt;
        const auto value = Field<std::int32_t>(s, "value");
        const auto ms = Field<std::int64_t>(s, "ms");
        const auto right = Field<bool>(s, "right");
        // One bad submission rejects the whole card rather than keeping it with part of its
        // answers.
        if (!value || !ms || !right || *ms < 0) return std::nullopt;
        // For example, 1500 ms becomes 1.5 s.
        c.card.submissions.push_back({*value, *right, static_cast<double>(*ms) / 1000.0});
    }
    // The server keeps no completion time of its own: the right answer completes the card.
    c.card.completedSeconds = c.card.submissions.back().seconds;
    return c;
}

// Status 0 means that no HTTP answer came, so the text is the transport's own. Otherwise the
// server's "error" member is added when there is one; a body that is not JSON, such as a proxy's
// HTML page, leaves just "HTTP 502".
std::string ErrorOf(const Reply& r) {
    if (r.status == 0) return r.error.empty() ? "no answer" : r.error;
    const Json j = Json::parse(r.body, nullptr, false);
    if (j.is_object())
        if (auto e = Field<std::string>(j, "error")) return "HTTP " + std::to_string(r.status) + ": " + *e;
    return "HTTP " + std::to_string(r.status);
}

// The player's fluency time as the server takes it (2 to 6 s); none when the settings cannot be read,
// and the cards then go up without it rather than wait.
std::optional<std::int64_t> FluencyMsOf(learning::RecordStore& store, learning::ProfileId profile) {
    const learning::Read<learning::ProfileSettings> settings = store.Settings(profile);
    if (!settings) return std::nullopt;
    // A setting of 1500 goes up as 2000 and one of 7500 as 6000. UploadNext compares the clamped
    // value, so a change from 1500 to 1800 causes no upload.
    return std::clamp<std::int64_t>(settings->fluencyMillis, 2000, 6000);
}

// Decides between Offline and Refused. Callers test the statuses with a meaning of their own, such
// as 410, before or apart from this; what is left over, such as a 401, ends the pass as Refused.
bool Unreachable(int status) {
    // No answer, the server busy or restarting, or asking to wait: tried again later.
    return status == 0 || status == 429 || status >= 500;
}

}  // namespace

const char* StatusName(Status status) {
    switch (status) {
        case Status::NotJoined:
            return "not joined";
        case Status::UpToDate:
            return "up to date";
        case Status::Syncing:
            return "syncing";
        case Status::Waiting:
            return "waiting";
        case Status::Offline:
            return "offline";
        case Status::Left:
            return "left the class";
        case Status::Refused:
            return "refused";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new status lacks a name.
    return "unknown";
}

// The batch is held between 1 and 500: 0 becomes 1, because an empty batch would look to
// UploadNext like nothing left to send, and 2000 becomes 500.
SyncClient::SyncClient(StoreOf store, Transport& transport, int batch)
    : store_(std::move(store)), transport_(transport), batch_(std::clamp(batch, 1, 500)) {}

// The flag is cleared as well as released, because an answer being handled holds a lock on it for
// the length of its callback.
SyncClient::~SyncClient() {
    *alive_ = false;
}

// All requests of this class go through here, since their callbacks capture a bare this. The
// wrapper holds only a weak pointer to the flag and drops the reply once the client is gone.
void SyncClient::Post(Request request, std::function<void(const Reply&)> done) {
    std::weak_ptr<bool> alive = alive_;
    transport_.Post(std::move(request), [alive, done = std::move(done)](Reply reply) {
        if (auto a = alive.lock(); a && *a) done(reply);
    });
}

// Settles what can be decided on the device first, and then done runs before Join returns.
// Otherwise done runs from the answer's callback, so a caller must be ready for both.
void SyncClient::Join(learning::ProfileId profile, const JoinRequest& request,
                      std::function<void(JoinResult)> done) {
    // Captures by reference, so it may be used only before Join returns and never inside the
    // answer's callback.
    auto fail = [&](JoinOutcome o, std::string why) { done(JoinResult{o, std::move(why)}); };
    learning::RecordStore* store = store_();
    if (!store) return fail(JoinOutcome::Failed, "there is no learning record");
    const learning::Read<std::optional<learning::Enrolment>> kept = store->EnrolmentOf(profile);
    if (!kept) return fail(JoinOutcome::Failed, "the learning record could not be read");
    // An enrolment marked as left does not block a new one, so a child who left can join again.
    if (*kept && !(*kept)->left) return fail(JoinOutcome::AlreadyJoined, "the player is in a class already");
    const ServerAddress address = ParseServerAddress(request.server);
    if (!address.Ok()) return fail(JoinOutcome::BadAddress, address.problem);
    // Asked before anything is sent, so the code does not go out to a server whose certificate
    // cannot be compared with a fingerprint.
    if (address.https && transport_.KeepsCertificates() && request.fingerprint.empty())
        return fail(JoinOutcome::NeedFingerprint,
                    "over https the certificate's fingerprint shown with the code is needed");
    Request r;
    r.url = address.base + (request.link ? "/api/v1/link" : "/api/v1/join");
    r.body = Json{{"code", request.code}}.dump();
    if (address.https) r.fingerprint = request.fingerprint;
    // Counted before the request goes out and taken back first thing in the callback, so Busy
    // holds for exactly as long as the answer is awaited.
    ++joining_;
    Post(std::move(r), [this, profile, address, done = std::move(done)](const Reply& reply) {
        --joining_;
        ++changes_;
        JoinResult result;
        if (reply.status == 201) {
            // The parse does not throw. A body that is not JSON yields no fields and ends as "not
            // understood" below.
            const Json j = Json::parse(reply.body, nullptr, false);
            const auto child = Field<std::string>(j, "child_id"), device = Field<std::string>(j, "device_id"),
                       token = Field<std::string>(j, "device_token");
            // Fetched again rather than captured, since the record may have changed its store
            // while the request was out.
            learning::RecordStore* store = store_();
            if (!child || !device || !token) {
                result = {JoinOutcome::Failed, "the server's answer to joining was not understood"};
            } else if (address.https && transport_.KeepsCertificates() && reply.certificate.empty()) {
                result = {JoinOutcome::Failed, "the server's certificate could not be kept"};
            } else if (!store || !store->Enrol(profile, {address.base, *child, *device, *token,
                                                         reply.certificate, 0, false})) {
                result = {JoinOutcome::Failed, "the learning record could not keep the class"};
            } else {
                // Replaces what an earlier pass left behind, such as Left from a former class,
                // which StatusOf would otherwise go on reporting.
                status_[profile] = Status::Waiting;
                result = {JoinOutcome::Joined, ""};
            }
        } else if (reply.status == 404) {
            result = {JoinOutcome::UnknownCode, ErrorOf(reply)};
        } else if (reply.status == 429) {
            result = {JoinOutcome::TooManyAttempts, ErrorOf(reply)};
        } else if (reply.status == 0) {
            result = {JoinOutcome::Unreachable, ErrorOf(reply)};
        } else {
            result = {JoinOutcome::Failed, ErrorOf(reply)};
        }
        // Comes last, when the join is no longer counted and the status is set, so done may start
        // another Join or a Sync at once.
        done(result);
    });
}

// A running pass comes first, then what the store says of the enrolment, then the last pass's
// outcome. Only a remembered UpToDate is checked against the store again, because cards made since
// then make it stale.
Status SyncClient::StatusOf(learning::ProfileId profile) {
    if (passes_.count(profile)) return Status::Syncing;
    learning::RecordStore* store = store_();
    const auto e = store ? store->EnrolmentOf(profile) : std::nullopt;
    if (!e || !*e) return Status::NotJoined;
    if ((*e)->left) return Status::Left;
    // Offline, Refused and Waiting stand until another pass or join replaces them.
    if (auto it = status_.find(profile); it != status_.end() && it->second != Status::UpToDate)
        return it->second;
    // One card is enough to tell. After a pass that ended UpToDate, a single new card gives
    // Waiting; so does a player with nothing unsent but no pass yet in this run, as nobody has
    // asked for the other devices' cards.
    const auto unsent = store->Unsent(profile, 1);
    return unsent && unsent->empty() && status_.count(profile) ? Status::UpToDate : Status::Waiting;
}

void SyncClient::Sync(learning::ProfileId profile, std::function<void(Status)> done) {
    auto [it, fresh] = passes_.try_emplace(profile);
    // Queued before the test below, so that a caller who comes while a pass is running is still
    // told when it ends.
    if (done) it->second.done.push_back(std::move(done));
    if (!fresh) return;
    // The open pass already makes StatusOf answer Syncing, so the change is counted before any
    // request goes out.
    ++changes_;
    // May finish the pass before it returns, for instance for a player in no class, so the
    // iterator above must not be used after this call.
    UploadNext(profile);
}

// Reads the enrolment anew for each request, so the first upload after a renewal already carries
// the new token.
std::optional<Request> SyncClient::To(learning::ProfileId profile, const char* route, std::string body) {
    learning::RecordStore* store = store_();
    const auto e = store ? store->EnrolmentOf(profile) : std::nullopt;
    if (!e || !*e) return std::nullopt;
    Request r;
    r.url = (*e)->server + route;
    r.body = std::move(body);
    r.bearer = (*e)->token;
    // The certificate kept at joining goes with each of these requests; the typed fingerprint
    // serves the join alone.
    r.certificate = (*e)->certificate;
    return r;
}

void SyncClient::Finish(learning::ProfileId profile, Status status, const std::string& why) {
    // Ends that are part of normal running, such as Offline or UpToDate, pass no reason and leave
    // the log quiet.
    if (!why.empty()) host::Log::Warning("Sync with the class server: " + why);
    status_[profile] = status;
    ++changes_;
    auto it = passes_.find(profile);
    if (it == passes_.end()) return;
    // The callbacks are moved out and the pass erased before any of them runs. One that calls
    // StatusOf then sees the new status instead of Syncing, and one that calls Sync starts a new
    // pass instead of adding to a list being walked.
    std::vector<std::function<void(Status)>> done = std::move(it->second.done);
    passes_.erase(it);
    for (auto& d : done) d(status);
}

// One turn of the upload loop: OnUpload comes back here after each accepted batch, and the loop
// ends in DownloadNext once there is neither a card nor a changed setting to send.
void SyncClient::UploadNext(learning::ProfileId profile) {
    learning::RecordStore* store = store_();
    const auto e = store ? store->EnrolmentOf(profile) : std::nullopt;
    // An empty outer value means the read failed or there is no store; an empty inner one, tested
    // next, means the player has no class.
    if (!e) return Finish(profile, Status::Refused, "the learning record could not be read");
    if (!*e) return Finish(profile, Status::NotJoined);
    if ((*e)->left) return Finish(profile, Status::Left);
    const learning::Read<std::vector<learning::SyncCard>> cards = store->Unsent(profile, batch_);
    if (!cards) return Finish(profile, Status::Refused, "the learning record could not be read");
    const std::optional<std::int64_t> fluency = FluencyMsOf(*store, profile);
    const auto sent = fluencySent_.find(profile);
    // True for the first upload of a run and after each change, such as 3000 sent and 3500 now.
    // Settings that cannot be read count as unchanged, so they never cause an upload without
    // cards.
    const bool settingsChanged = fluency && (sent == fluencySent_.end() || sent->second != *fluency);
    if (cards->empty() && !settingsChanged) return DownloadNext(profile);
    Json list = Json::array();
    for (const learning::SyncCard& c : *cards) list.push_back(CardJson(c));
    // With no card, the settings go up alone: the server then answers what it holds already.
    const std::int64_t last = cards->empty() ? 0 : cards->back().seq;
    Json body{{"cards", list}};
    if (fluency) body["settings"] = {{"fluency_ms", *fluency}};
    std::optional<Request> r = To(profile, "/api/v1/sync/upload", body.dump());
    if (!r) return Finish(profile, Status::NotJoined);
    // The callback gets the values as sent. If the player changes the setting while the request is
    // out, OnUpload records the old one and the next turn sees the difference.
    Post(std::move(*r),
         [this, profile, last, fluency](const Reply& reply) { OnUpload(profile, last, fluency, reply); });
}

void SyncClient::OnUpload(learning::ProfileId profile, std::int64_t lastSent,
                          std::optional<std::int64_t> fluencyMs, const Reply& reply) {
    learning::RecordStore* store = store_();
    if (!store) return Finish(profile, Status::Refused, "there is no learning record");
    const Json j = Json::parse(reply.body, nullptr, false);
    const std::optional<std::int64_t> heldField =
        j.is_object() ? Field<std::int64_t>(j, "held") : std::nullopt;
    const bool hasHeld = heldField.has_value();
    const std::int64_t held = heldField.value_or(0);
    if (reply.status == 200 && hasHeld) {
        // Must be kept before UploadNext runs again, since the store's Unsent decides the next
        // batch by what the server is known to hold.
        if (!store->Acknowledge(profile, held))
            return Finish(profile, Status::Refused,
                          "the learning record could not keep what the server holds");
        // Recorded only once the server has accepted it, so a lost answer sends it again. Without
        // this line an upload without cards would repeat endlessly.
        if (fluencyMs) fluencySent_[profile] = *fluencyMs;
        // With a batch ending at seq 120, held 120 goes on to the next batch, while held 95 ends
        // the pass below instead of sending the same cards over and over.
        if (held >= lastSent) return UploadNext(profile);
        // The server keeps a gap open before these cards: one of this device's cards is missing
        // here (a record copied after damage); sending them again would not close it.
        return Finish(profile, Status::Refused,
                      "the server holds this device's cards only up to " + std::to_string(held) + " of " +
                          std::to_string(lastSent));
    }
    if (reply.status == 409 && hasHeld) {
        // The server holds another card under one of these seqs: a record restored or copied.
        // What it holds stays as it is; this card and the later ones go under a new device id.
        const std::optional<std::int64_t> conflict = Field<std::int64_t>(j, "conflict_seq");
        auto pass = passes_.find(profile);
        // A second conflict in the same pass ends it, so uploading and renewing cannot chase each
        // other for ever.
        if (!conflict || pass == passes_.end() || pass->second.renewed)
            return Finish(profile, Status::Refused, ErrorOf(reply));
        pass->second.renewed = true;
        store->Acknowledge(profile, held);
        // The lower bound wins. With held 40 and a conflict at 45 the cards from 41 move, since
        // the server has none of them; with a conflict at 38 they move from 38, although the
        // server holds 40 under the old id.
        return RenewFrom(profile, std::min(held + 1, *conflict));
    }
    if (reply.status == 410) {
        // Kept in the store, so later passes stop in UploadNext without asking the server, even
        // after a restart.
        store->MarkLeft(profile);
        return Finish(profile, Status::Left, "the child has left the class; the record on this device stays");
    }
    if (Unreachable(reply.status)) return Finish(profile, Status::Offline);
    Finish(profile, Status::Refused, ErrorOf(reply));
}

// Asks for a new device id and token, has the store move the cards from fromSeq on to them, and
// returns to UploadNext within the same pass.
void SyncClient::RenewFrom(learning::ProfileId profile, std::int64_t fromSeq, int attempt) {
    std::optional<Request> r = To(profile, "/api/v1/sync/renew", "{}");
    if (!r) return Finish(profile, Status::NotJoined);
    Post(std::move(*r), [this, profile, fromSeq, attempt](const Reply& reply) {
        learning::RecordStore* store = store_();
        if (!store) return Finish(profile, Status::Refused, "there is no learning record");
        const Json j = Json::parse(reply.body, nullptr, false);
        const auto device = j.is_object() ? Field<std::string>(j, "device_id") : std::nullopt;
        const auto token = j.is_object() ? Field<std::string>(j, "device_token") : std::nullopt;
        if (reply.status == 201 && device && token) {
            // The store must have the new token before UploadNext runs, because To reads the
            // credential from there.
            if (!store->Renew(profile, *device, *token, fromSeq))
                return Finish(profile, Status::Refused,
                              "the learning record could not keep the new device id");
            return UploadNext(profile);
        }
        if (reply.status == 410) {
            store->MarkLeft(profile);
            return Finish(profile, Status::Left,
                          "the child has left the class; the record on this device stays");
        }
        // The server may have renewed and its answer been lost: the old token asks again and is
        // given the same new device id (a later pass would ask again too, after its upload's 409).
        if (reply.status == 0 && attempt < kRenewAttempts) return RenewFrom(profile, fromSeq, attempt + 1);
        if (Unreachable(reply.status)) return Finish(profile, Status::Offline);
        Finish(profile, Status::Refused, ErrorOf(reply));
    });
}

void SyncClient::DownloadNext(learning::ProfileId profile) {
    learning::RecordStore* store = store_();
    const auto seen = store ? store->Seen(profile) : std::nullopt;
    if (!seen) return Finish(profile, Status::Refused, "the learning record could not be read");
    Json map = Json::object();
    // For each origin device the server is told the seq this device has reached. The place is read
    // from the store each time, so no cursor has to survive between downloads or runs.
    for (const auto& [origin, seq] : *seen) map[origin] = seq;
    std::optional<Request> r =
        To(profile, "/api/v1/sync/download", Json{{"seen", map}, {"limit", kDownloadLimit}}.dump());
    if (!r) return Finish(profile, Status::NotJoined);
    Post(std::move(*r), [this, profile](const Reply& reply) { OnDownload(profile, reply); });
}

void SyncClient::OnDownload(learning::ProfileId profile, const Reply& reply) {
    learning::RecordStore* store = store_();
    if (!store) return Finish(profile, Status::Refused, "there is no learning record");
    if (reply.status == 410) {
        store->MarkLeft(profile);
        return Finish(profile, Status::Left, "the child has left the class; the record on this device stays");
    }
    if (Unreachable(reply.status)) return Finish(profile, Status::Offline);
    const Json j = Json::parse(reply.body, nullptr, false);
    auto cards = j.is_object() ? j.find("cards") : j.end();
    // The object test comes before the iterator is used. A 200 without a cards array also ends
    // here, logged as "HTTP 200" unless the body names an error.
    if (reply.status != 200 || !j.is_object() || cards == j.end() || !cards->is_array())
        return Finish(profile, Status::Refused, ErrorOf(reply));
    std::vector<learning::SyncCard> got;
    // The whole answer is read before any of it is stored, so one card that is not understood
    // leaves the store as it was.
    for (const Json& c : *cards) {
        std::optional<learning::SyncCard> card = CardFromJson(c);
        if (!card) return Finish(profile, Status::Refused, "a downloaded card was not understood");
        got.push_back(std::move(*card));
    }
    const std::optional<int> added = got.empty() ? std::optional<int>(0) : store->AddDownloaded(profile, got);
    if (!added)
        return Finish(profile, Status::Refused, "the learning record could not keep the downloaded cards");
    const bool more = Field<bool>(j, "more").value_or(false);
    // Progress is required as well as "more". An answer that added 500 cards asks again, but one
    // whose cards were all here already would bring the same request and the same answer without
    // end.
    if (more && *added > 0) return DownloadNext(profile);
    Finish(profile, Status::UpToDate);
}

}  // namespace classsync
