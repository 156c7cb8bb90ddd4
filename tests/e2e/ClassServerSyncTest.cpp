// The device's sync against the real flashcards-server, started on 127.0.0.1 port 0 in a temp
// folder: joining, batches, a lost reply, a week offline, a record restored from a backup (409 and
// a new device id), the child's fluency time, a child erased (410), a second device of the same
// child, and HTTPS with the certificate checked against the fingerprint shown with the code.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ClassServer.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "sync/CurlTransport.hpp"
#include "sync/SyncClient.hpp"

namespace {

using classsync::JoinOutcome;
using classsync::Status;
using learning::MemoryStore;
using nlohmann::json;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kHour = 3'600'000;

learning::LocalMillis Now() {
    return learning::LocalNow();
}

// Wraps the real transport to lose answers or the network, as a child's tablet does.
class Unreliable : public classsync::Transport {
  public:
    // An offline request is never sent: its callback waits for Deliver, so a failure arrives
    // later, as a real reply does, and not from inside Post.
    void Post(classsync::Request request, std::function<void(classsync::Reply)> done) override {
        ++posted;
        if (offline) {
            failed_.push_back(std::move(done));
            return;
        }
        const bool route = loseOnly.empty() || request.url.find(loseOnly) != std::string::npos;
        // The order of the tests matters: loseNext goes down only for a request on the chosen
        // route, and never below 0. With loseNext at 1 the first matching request loses its answer
        // and the second keeps it.
        const bool lose = route && loseNext > 0 && loseNext-- > 0;
        // The request itself still goes out and the server acts on it. Only the answer is
        // replaced, by status 0, and whether to do so was settled when the request was posted.
        real_.Post(std::move(request), [lose, done = std::move(done)](classsync::Reply r) {
            if (lose) r = classsync::Reply{0, "", "the reply was lost", ""};
            done(std::move(r));
        });
    }
    void Deliver() override {
        // The list is moved out before any callback runs, because a callback may post again while
        // offline and so add to failed_ during the loop. Such a request fails at the next Deliver.
        auto failed = std::move(failed_);
        failed_.clear();
        for (auto& d : failed) d(classsync::Reply{0, "", "no network", ""});
        real_.Deliver();
    }
    bool WaitForReply(std::chrono::milliseconds timeout) override {
        // A queued failure counts as a reply already there, so the caller need not sit out the
        // timeout.
        return !failed_.empty() || real_.WaitForReply(timeout);
    }

    // Stops new requests only: those already given to the real transport still get their answers.
    bool offline = false;
    int loseNext = 0;      // the answers to this many requests (which the server did get) are lost
    std::string loseOnly;  // when set, only requests to a route holding it count for loseNext
    // Counts every request, offline ones included. Tests compare it before and after a pass to see
    // how many requests the pass made.
    int posted = 0;

  private:
    classsync::CurlTransport real_;
    std::vector<std::function<void(classsync::Reply)>> failed_;
};

// One device: its record, a player on it, and its sync.
struct Device {
    // The client's batch size of 2 is small on purpose for these tests: a handful of cards already
    // needs several uploads.
    explicit Device(std::unique_ptr<learning::RecordStore> s = std::make_unique<MemoryStore>())
        : store(std::move(s)),
          client([this] { return store.get(); }, transport, 2),
          profile(store->AddProfile("Mia").value()),
          game(store->BeginGame(profile, learning::GameKind::Normal, Now() - kHour).value()) {}

    // Deals 7 x 2 up to 7 x 11 and then starts over, each answered right, with cards 5 s apart
    // from `at`. The played count runs on between calls, so a second call goes on with the next
    // fact.
    void Play(int cards, learning::LocalMillis at) {
        for (int i = 0; i < cards; ++i) {
            const learning::Fact f{7, Op::multiply, 2 + (played % 10)};
            ASSERT_TRUE(store->RecordCard({game, f, at + i * 5000, {{f.first * f.second, true, 1.5}}, 1.6}));
            ++played;
        }
    }
    // Runs the transport until the client has its answers.
    void Pump() {
        // A delivered answer may make the client post its next request, so waiting and delivering
        // repeat until it is idle. The 20 s limit turns an answer that never comes into a failed
        // test instead of a hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (client.Busy() && std::chrono::steady_clock::now() < until) {
            transport.WaitForReply(std::chrono::milliseconds(200));
            transport.Deliver();
        }
        ASSERT_FALSE(client.Busy()) << "no answer in time";
    }
    // The callback writes to locals of this method, which works because Pump runs it before the
    // method returns. The called flag tells a real NotJoined from a callback that never ran.
    Status Sync() {
        Status got = Status::NotJoined;
        bool called = false;
        client.Sync(profile, [&](Status s) { got = s, called = true; });
        Pump();
        EXPECT_TRUE(called);
        return got;
    }
    classsync::JoinResult Join(const classsync::JoinRequest& r) {
        classsync::JoinResult got;
        client.Join(profile, r, [&](classsync::JoinResult j) { got = std::move(j); });
        Pump();
        return got;
    }
    std::vector<learning::SyncCard> Cards() { return store->SyncCards(profile).value(); }
    // The outer value is the read's success and the inner one the enrolment, so this throws for a
    // profile that has not joined.
    learning::Enrolment Enrolment() { return store->EnrolmentOf(profile).value().value(); }

    // Members are built in this order and the constructor needs it: the client refers to the
    // transport, the profile is added to the store, and the game belongs to the profile. On
    // destruction the client goes before the transport and the store it uses.
    std::unique_ptr<learning::RecordStore> store;
    Unreliable transport;
    classsync::SyncClient client;
    learning::ProfileId profile;
    learning::GameId game;
    int played = 0;
};

// Gives each test its own server on an empty data folder, with one teacher logged in and one class
// made. Tests act as the child's device through Device and as the teacher through AsTeacher, and
// compare what the two sides hold.
class SyncTest : public ::testing::Test {
  protected:
    void SetUp() override { StartServer({}); }

    // The steps build on each other: the teacher's account is added before the server starts, the
    // login yields the cookie and token that AsTeacher sends, and only then can the class be made.
    // Any extra arguments are taken to mean HTTPS, so pass none but the certificate options.
    void StartServer(std::vector<std::string> extra) {
        ASSERT_EQ(classserver::Run({"--data", data.Path(), "add-teacher", "ms.lee"}, "correct horse\n").code,
                  0);
        server = std::make_unique<classserver::Server>();
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--data", data.Path(), "--threads", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(server->Start(args)) << server->FirstLine();
        // Set before the first Call, which picks the scheme and the trusted certificate by it.
        https = !extra.empty();
        auto r =
            Call("POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "correct horse"}}.dump());
        ASSERT_EQ(r.status, 200) << r.body;
        const std::string cookie = r.Header("set-cookie");
        // Only the part before the first semicolon is sent back: "a=b; Path=/" becomes "a=b". The
        // rest are attributes meant for the browser.
        cookie_ = cookie.substr(0, cookie.find(';'));
        csrf_ = json::parse(r.body)["csrf"];
        r = AsTeacher("POST", "/api/v1/classes", json{{"name", "3B"}}.dump());
        ASSERT_EQ(r.status, 201) << r.body;
        classId = json::parse(r.body)["id"];
    }

    classserver::Reply Call(const std::string& method, const std::string& target,
                            const std::string& body = "", std::vector<std::string> headers = {}) {
        const std::string base =
            (https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(server->Port());
        return classserver::Call(method, base + target, body, headers,
                                 https ? data.Path() + "/tls/ca.crt" : "");
    }
    classserver::Reply AsTeacher(const std::string& method, const std::string& target,
                                 const std::string& body = "") {
        return Call(method, target, body, {"Cookie: " + cookie_, "X-CSRF-Token: " + csrf_});
    }
    // Asks the server for a new code, of a class or of a child depending on the target, and
    // returns the whole answer, since over HTTPS it carries the certificate's fingerprint as well.
    json Code(const std::string& target) {
        auto r = AsTeacher("POST", target, "{}");
        EXPECT_EQ(r.status, 201) << r.body;
        return r.status == 201 ? json::parse(r.body) : json::object();
    }
    std::string JoinCode() {
        return Code("/api/v1/classes/" + std::to_string(classId) + "/join-codes")["code"];
    }
    std::string Address() const {
        return (https ? "https://127.0.0.1:" : "127.0.0.1:") + std::to_string(server->Port());
    }
    // Joins with a class code. The false says that it is no link code, and the empty string that
    // no fingerprint was given. A failed assertion here ends only this helper, not the test that
    // called it.
    void Join(Device& d) {
        const classsync::JoinResult r = d.Join({Address(), JoinCode(), false, ""});
        ASSERT_EQ(r.outcome, JoinOutcome::Joined) << r.detail;
    }
    // Every card the server holds of the child: (origin device, seq, event id).
    std::vector<std::tuple<std::string, std::int64_t, std::string>> Held(const std::string& child) {
        // Keeps the order of the server's answer, which the first test relies on when it expects
        // seq 1 to 5 in turn.
        auto r = AsTeacher("GET", "/api/v1/children/" + child + "/cards");
        EXPECT_EQ(r.status, 200) << r.body;
        std::vector<std::tuple<std::string, std::int64_t, std::string>> out;
        if (r.status != 200) return out;
        const json body = json::parse(r.body);
        for (const json& c : body["cards"])
            out.emplace_back(c["device_id"].get<std::string>(), c["seq"].get<std::int64_t>(),
                             c["event_id"].get<std::string>());
        return out;
    }
    // A set hides duplicates, so tests that must rule them out check the number of cards as well.
    static std::set<std::string> Events(const std::vector<learning::SyncCard>& cards) {
        std::set<std::string> out;
        for (const auto& c : cards) out.insert(c.eventId);
        return out;
    }
    static std::set<std::string> Events(
        const std::vector<std::tuple<std::string, std::int64_t, std::string>>& held) {
        std::set<std::string> out;
        for (const auto& h : held) out.insert(std::get<2>(h));
        return out;
    }

    // Declared before the server so that it is destroyed after it: the server process works in
    // this folder.
    classserver::TempDir data;
    std::unique_ptr<classserver::Server> server;
    bool https = false;
    std::int64_t classId = 0;

  private:
    std::string cookie_, csrf_;
};

TEST_F(SyncTest, JoiningSendsTheCardsAlreadyPlayedAndALostReplyIsSentAgainWithoutADuplicate) {
    Device tablet;
    // These three are played before joining, so they have to be numbered and sent afterwards like
    // any others. With the two below that makes five cards, in batches of 2, 2 and 1.
    tablet.Play(3, Now() - kHour);
    EXPECT_EQ(tablet.client.StatusOf(tablet.profile), Status::NotJoined);
    Join(tablet);
    const learning::Enrolment e = tablet.Enrolment();
    EXPECT_EQ(e.server, "http://" + Address());
    EXPECT_EQ(e.certificate, "");
    EXPECT_EQ(tablet.client.StatusOf(tablet.profile), Status::Waiting);
    tablet.Play(2, Now() - kHour / 2);

    // The first batch reaches the server but its answer is lost on the way back.
    tablet.transport.loseNext = 1;
    EXPECT_EQ(tablet.Sync(), Status::Offline);
    // The server has the batch of two, but the device counts cards as held only from an answer and
    // stays at 0. The next pass therefore sends cards 1 and 2 again, and the server must know
    // them.
    EXPECT_EQ(Held(e.childId).size(), 2u);
    EXPECT_EQ(tablet.Enrolment().held, 0);

    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    const auto held = Held(e.childId);
    ASSERT_EQ(held.size(), 5u) << "each card once";
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(std::get<0>(held[i]), e.deviceId);
        EXPECT_EQ(std::get<1>(held[i]), static_cast<std::int64_t>(i + 1));
    }
    EXPECT_EQ(Events(held), Events(tablet.Cards()));
    EXPECT_EQ(tablet.Enrolment().held, 5);
    EXPECT_EQ(tablet.client.StatusOf(tablet.profile), Status::UpToDate);
    // Nothing left to send: a pass now only asks for the other devices' cards.
    const int before = tablet.transport.posted;
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(tablet.transport.posted, before + 1);
}

TEST_F(SyncTest, AWeekOfflineLosesNothingAndGoesUpWhenTheNetworkIsBack) {
    Device tablet;
    Join(tablet);
    tablet.transport.offline = true;
    // Three cards a day for seven days, oldest first, make the 21 unsent cards expected below. The
    // failed pass after each day must not drop or mark any.
    for (int day = 7; day >= 1; --day) {
        tablet.Play(3, Now() - day * 24 * kHour);
        EXPECT_EQ(tablet.Sync(), Status::Offline);
    }
    EXPECT_EQ(tablet.client.StatusOf(tablet.profile), Status::Offline);
    EXPECT_EQ(tablet.store->Unsent(tablet.profile, 100).value().size(), 21u);
    tablet.transport.offline = false;
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(Events(Held(tablet.Enrolment().childId)), Events(tablet.Cards()));
    EXPECT_EQ(tablet.store->Unsent(tablet.profile, 100).value().size(), 0u);
}

TEST_F(SyncTest, ARecordRestoredFromABackupTakesANewDeviceIdAndTheServerKeepsEveryCard) {
    // The device owns the store. The plain pointer is kept to copy the contents out and back, and
    // is good for as long as the tablet lives.
    auto* memory = new MemoryStore;
    Device tablet{std::unique_ptr<learning::RecordStore>(memory)};
    tablet.Play(2, Now() - 3 * kHour);
    Join(tablet);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    // Copies the whole record, enrolment included, at the point where the server holds two cards.
    // The two played next are on the server but not in the backup.
    const MemoryStore backup = *memory;
    tablet.Play(2, Now() - 2 * kHour);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    const std::string first = tablet.Enrolment().deviceId, child = tablet.Enrolment().childId;
    const std::set<std::string> lost = Events(tablet.Cards());

    // The backup comes back: it knows cards 1 and 2; its next card is numbered 3 again, under a new
    // event id the server does not know.
    *memory = backup;
    // One pass has to do it all: the new card 3 clashes with the server's card 3, the device takes
    // a new id, sends the card under it and downloads the two cards it lacks.
    tablet.Play(1, Now() - kHour);
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    const learning::Enrolment renewed = tablet.Enrolment();
    EXPECT_NE(renewed.deviceId, first);
    // The held count starts afresh with the new id, under which only one card has gone up.
    EXPECT_EQ(renewed.held, 1);
    const std::vector<learning::SyncCard> cards = tablet.Cards();
    ASSERT_EQ(cards.size(), 5u) << "its own three and the two the backup lacked, downloaded";
    EXPECT_EQ(std::make_pair(cards[0].origin, cards[0].seq), std::make_pair(first, std::int64_t{1}));
    EXPECT_EQ(std::make_pair(cards[1].origin, cards[1].seq), std::make_pair(first, std::int64_t{2}));
    EXPECT_EQ(std::make_pair(cards[2].origin, cards[2].seq),
              std::make_pair(renewed.deviceId, std::int64_t{1}));
    // Downloaded cards come after the device's own: the full order is 1 and 2 of the first id, 1
    // of the new id, then 3 and 4 of the first.
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ(std::make_pair(cards[i].origin, cards[i].seq), std::make_pair(first, std::int64_t{i}));
    const auto held = Held(child);
    EXPECT_EQ(held.size(), 5u);
    EXPECT_EQ(Events(held), Events(cards));
    for (const std::string& id : lost) EXPECT_TRUE(Events(cards).count(id));
}

TEST_F(SyncTest, ARenewalWhoseAnswerIsLostIsAskedAgainAndTheOldTokenEndsWhenTheNewOneIsUsed) {
    auto* memory = new MemoryStore;
    Device tablet{std::unique_ptr<learning::RecordStore>(memory)};
    tablet.Play(1, Now() - 3 * kHour);
    Join(tablet);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    const MemoryStore backup = *memory;
    tablet.Play(1, Now() - 2 * kHour);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    const learning::Enrolment before = tablet.Enrolment();

    // The backup's next card collides with card 2: the device renews, and that answer is lost.
    *memory = backup;
    tablet.Play(1, Now() - kHour);
    // Without the route the loss would fall on the upload that comes first, and the renewal would
    // get its answer.
    tablet.transport.loseOnly = "/api/v1/sync/renew";
    tablet.transport.loseNext = 1;
    // Up to date after a single call: the client asks for the renewal again within the same pass
    // instead of going offline.
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(tablet.transport.loseNext, 0) << "the renewal's answer was lost";
    const learning::Enrolment renewed = tablet.Enrolment();
    EXPECT_NE(renewed.deviceId, before.deviceId);
    EXPECT_EQ(renewed.held, 1);
    EXPECT_EQ(Events(Held(before.childId)), Events(tablet.Cards()));
    // Card 1 from the backup, the card played since, and card 2 downloaded from the server.
    EXPECT_EQ(tablet.Cards().size(), 3u);

    // Asked twice, the server made one new credential; the new token was used, so the old one is done.
    auto devices = AsTeacher("GET", "/api/v1/children/" + before.childId + "/devices");
    ASSERT_EQ(devices.status, 200) << devices.body;
    // Two entries and no third show that the repeated request was given the same new device. The
    // old one keeps its count of 2 but is revoked.
    EXPECT_EQ(json::parse(devices.body)["devices"],
              (json{{{"id", before.deviceId}, {"held", 2}, {"revoked", true}},
                    {{"id", renewed.deviceId}, {"held", 1}, {"revoked", false}}}));
    for (const char* route : {"/api/v1/sync/upload", "/api/v1/sync/renew", "/api/v1/sync/download"}) {
        EXPECT_EQ(Call("POST", route, "{\"cards\": []}", {"Authorization: Bearer " + before.token}).status,
                  401)
            << route;
    }
    tablet.Play(1, Now());
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(tablet.Enrolment().held, 2);
}

TEST_F(SyncTest, TheChildsFluencyTimeGoesUpWithTheCardsAndAloneWhenItChanges) {
    Device tablet;
    // Gives -1 unless the class has exactly one child, so a failed request cannot match an
    // expected time.
    auto fluencyOnServer = [&] {
        auto r = AsTeacher("GET", "/api/v1/classes/" + std::to_string(classId) + "/children");
        EXPECT_EQ(r.status, 200) << r.body;
        const json children = r.status == 200 ? json::parse(r.body)["children"] : json::array();
        EXPECT_EQ(children.size(), 1u) << r.body;
        return children.size() == 1 ? children[0]["fluency_ms"].get<std::int64_t>() : -1;
    };
    // Reads the settings first and changes one field, so the others are saved as they were.
    auto setFluency = [&](std::int64_t ms) {
        learning::ProfileSettings settings = tablet.store->Settings(tablet.profile).value();
        settings.fluencyMillis = ms;
        ASSERT_TRUE(tablet.store->SaveSettings(tablet.profile, settings));
    };
    setFluency(4500);
    tablet.Play(3, Now() - kHour);
    Join(tablet);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(fluencyOnServer(), 4500) << "with the cards";

    // A change with no new card: one upload of the settings alone, then the download.
    setFluency(2500);
    int before = tablet.transport.posted;
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(fluencyOnServer(), 2500);
    EXPECT_EQ(tablet.transport.posted, before + 2);
    EXPECT_EQ(Held(tablet.Enrolment().childId).size(), 3u);
    before = tablet.transport.posted;
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(tablet.transport.posted, before + 1) << "nothing changed: only the download";

    // The settings alone reach the server but the answer is lost: the next pass sends them again.
    setFluency(6000);
    tablet.transport.loseNext = 1;
    EXPECT_EQ(tablet.Sync(), Status::Offline);
    // The server already has 6000 from the pass whose answer was lost, but the device cannot know
    // that. So this pass again makes two requests, the settings and the download.
    before = tablet.transport.posted;
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(tablet.transport.posted, before + 2);
    EXPECT_EQ(fluencyOnServer(), 6000);
}

TEST_F(SyncTest, AChildErasedOnTheServerHasLeftTheClassAndTheRecordStays) {
    Device tablet;
    tablet.Play(2, Now() - kHour);
    Join(tablet);
    ASSERT_EQ(tablet.Sync(), Status::UpToDate);
    // Leaves one card unsent when the child is erased, so the next pass has something to upload
    // and learns of the erasure.
    tablet.Play(1, Now() - kHour / 2);
    ASSERT_EQ(AsTeacher("DELETE", "/api/v1/children/" + tablet.Enrolment().childId).status, 204);

    EXPECT_EQ(tablet.Sync(), Status::Left);
    EXPECT_TRUE(tablet.Enrolment().left);
    // All three cards stay on the device, the unsent one too: leaving the class only marks the
    // enrolment.
    EXPECT_EQ(tablet.Cards().size(), 3u);
    EXPECT_EQ(tablet.client.StatusOf(tablet.profile), Status::Left);
    // Nothing more goes to the server for this child.
    const int before = tablet.transport.posted;
    EXPECT_EQ(tablet.Sync(), Status::Left);
    EXPECT_EQ(tablet.transport.posted, before);
}

TEST_F(SyncTest, ASecondDeviceLinkedToTheChildDownloadsTheFirstsCardsAndNeverSendsThemBack) {
    Device phone, laptop;
    phone.Play(3, Now() - 2 * kHour);
    Join(phone);
    ASSERT_EQ(phone.Sync(), Status::UpToDate);
    const learning::Enrolment pe = phone.Enrolment();
    // A link code is made for a child and not for a class: it adds a device to that child, where a
    // join code would enrol a new one. The true in the join request below says which kind it is.
    const std::string link = Code("/api/v1/children/" + pe.childId + "/link-codes")["code"];
    // The laptop has a card of its own from before linking, so its first pass must both send one
    // and fetch three.
    laptop.Play(1, Now() - 3 * kHour);
    const classsync::JoinResult joined = laptop.Join({Address(), link, true, ""});
    ASSERT_EQ(joined.outcome, JoinOutcome::Joined) << joined.detail;
    const learning::Enrolment le = laptop.Enrolment();
    EXPECT_EQ(le.childId, pe.childId);
    EXPECT_NE(le.deviceId, pe.deviceId);

    EXPECT_EQ(laptop.Sync(), Status::UpToDate);
    const std::vector<learning::SyncCard> cards = laptop.Cards();
    ASSERT_EQ(cards.size(), 4u);
    // The laptop's own card comes first, and the phone's three follow with their origin, numbers
    // and event ids unchanged. Those are what tell a downloaded card from one still to be sent.
    EXPECT_EQ(std::make_pair(cards[0].origin, cards[0].seq), std::make_pair(le.deviceId, std::int64_t{1}));
    const std::vector<learning::SyncCard> phones = phone.Cards();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cards[1 + i].origin, pe.deviceId);
        EXPECT_EQ(cards[1 + i].seq, i + 1);
        EXPECT_EQ(cards[1 + i].eventId, phones[i].eventId);
    }
    EXPECT_EQ(laptop.store->Unsent(laptop.profile, 100).value().size(), 0u);
    // The laptop's record answers with the phone's meetings too, latest shown first.
    const auto meetings = laptop.store->LastMeetings(laptop.profile, {7, Op::multiply, 2}, 5).value();
    ASSERT_EQ(meetings.size(), 2u);
    EXPECT_GT(meetings[0].shownAt, meetings[1].shownAt);

    // The exchange also works the other way: the phone fetches the laptop's one card and both end
    // with four.
    EXPECT_EQ(phone.Sync(), Status::UpToDate);
    EXPECT_EQ(phone.Cards().size(), 4u);
    EXPECT_EQ(Held(pe.childId).size(), 4u) << "no card went up twice";
    EXPECT_EQ(laptop.Sync(), Status::UpToDate);
    EXPECT_EQ(laptop.Cards().size(), 4u);
}

TEST_F(SyncTest, AJoinThatCannotBeMadeSaysWhyAndKeepsNothing) {
    const std::string closed = "127.0.0.1:1";
    struct Case {
        const char* what;
        classsync::JoinRequest request;
        JoinOutcome outcome;
    };
    // Each row reaches a different check: the address, the missing fingerprint, the connection and
    // the code itself. The last has a real code of the wrong kind, which must be answered like an
    // unknown one.
    const Case cases[] = {
        {"plain http off the machine",
         {"http://192.168.1.20:8080", "ABCDEFGH", false, ""},
         JoinOutcome::BadAddress},
        {"https without the fingerprint",
         {"https://school.example:8443", "ABCDEFGH", false, ""},
         JoinOutcome::NeedFingerprint},
        {"no server there", {closed, "ABCDEFGH", false, ""}, JoinOutcome::Unreachable},
        {"an unknown code", {Address(), "ABCDEFGH", false, ""}, JoinOutcome::UnknownCode},
        {"a class code used as a link code", {Address(), JoinCode(), true, ""}, JoinOutcome::UnknownCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case, so that nothing an earlier attempt left behind can affect
        // the next.
        Device d;
        const classsync::JoinResult r = d.Join(c.request);
        EXPECT_EQ(r.outcome, c.outcome) << r.detail;
        EXPECT_FALSE(r.detail.empty());
        EXPECT_EQ(d.store->EnrolmentOf(d.profile).value(), std::nullopt);
        EXPECT_EQ(d.Sync(), Status::NotJoined);
    }
    Device joined;
    Join(joined);
    // The code is new and valid, so the refusal can only come from the enrolment the device
    // already has.
    EXPECT_EQ(joined.Join({Address(), JoinCode(), false, ""}).outcome, JoinOutcome::AlreadyJoined);
}

class SyncOverHttpsTest : public SyncTest {
  protected:
    // Replaces the plain start. The certificate is made first because the server is given its
    // files when it starts, and Call trusts the ca.crt in the same data folder.
    void SetUp() override {
        const auto made = classserver::Run({"--data", data.Path(), "make-certificate", "--ip", "127.0.0.1"});
        ASSERT_EQ(made.code, 0) << made.err;
        StartServer(
            {"--tls-cert", data.Path() + "/tls/server.crt", "--tls-key", data.Path() + "/tls/server.key"});
    }
};

TEST_F(SyncOverHttpsTest, TheCertificateIsTakenByItsFingerprintAndIsThenTheOnlyOneTrusted) {
    // Takes the whole answer instead of JoinCode, because the fingerprint comes with the code.
    const json issued = Code("/api/v1/classes/" + std::to_string(classId) + "/join-codes");
    const std::string fingerprint = issued["certificate_sha256"];

    Device stranger;
    std::string wrong = fingerprint;
    // Changes the first character to one that surely differs, A to B and anything else to A, and
    // keeps the length, so that only the comparison can fail.
    wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
    EXPECT_EQ(stranger.Join({Address(), issued["code"], false, wrong}).outcome, JoinOutcome::Unreachable);
    EXPECT_EQ(stranger.store->EnrolmentOf(stranger.profile).value(), std::nullopt);

    Device tablet;
    tablet.Play(2, Now() - kHour);
    // Uses the same code as the stranger did: an attempt stopped at the certificate must not have
    // spoilt it.
    const classsync::JoinResult r = tablet.Join({Address(), issued["code"], false, fingerprint});
    ASSERT_EQ(r.outcome, JoinOutcome::Joined) << r.detail;
    const learning::Enrolment e = tablet.Enrolment();
    EXPECT_EQ(classsync::CertificateFingerprint(e.certificate), fingerprint);
    EXPECT_EQ(tablet.Sync(), Status::UpToDate);
    EXPECT_EQ(Held(e.childId).size(), 2u);

    // Another server's certificate for the same address, kept instead: this server is not trusted
    // (nor does the system's store count).
    classserver::TempDir elsewhere;
    ASSERT_EQ(classserver::Run({"--data", elsewhere.Path(), "make-certificate", "--ip", "127.0.0.1"}).code,
              0);
    std::ifstream in(elsewhere.Path() + "/tls/server.crt");
    std::stringstream pem;
    pem << in.rdbuf();
    // Only the certificate differs from the working enrolment. Address and token stay valid, so
    // the failed pass below must come from the certificate check.
    learning::Enrolment other = e;
    other.certificate = pem.str();
    ASSERT_TRUE(tablet.store->Enrol(tablet.profile, other));
    tablet.Play(1, Now());
    EXPECT_EQ(tablet.Sync(), Status::Offline);
    // The teacher's own call still trusts the right certificate and so can look: the third card
    // has not reached the server.
    EXPECT_EQ(Held(e.childId).size(), 2u);
}

}  // namespace
