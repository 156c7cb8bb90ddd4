// Devices keep uploading while the server is killed (SIGKILL, no chance to finish anything) and
// restarted, or while PostgreSQL stops and starts again; each retries what the server has not
// acknowledged. In the end the server holds exactly the cards the devices made: none lost, none
// twice, and no acknowledged card forgotten.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "server/Fixture.hpp"
#include "server/StoreBackends.hpp"

namespace servertest {
namespace {

// 16 devices of 120 cards make 1920 in all, and a device needs at least twelve batches of ten.
constexpr int kDevices = 16;
constexpr int kCardsEach = 120;
constexpr int kBatch = 10;

// While the uploads run, only the device's own thread touches its entry, so the plain fields need
// no lock. The card with seq s is at index s − 1.
struct SimDevice {
    Device credential;
    std::vector<json> cards;
    std::int64_t acknowledged = 0;
    /// A reply whose held fell below what was acknowledged before: a card the server forgot.
    bool forgot = false;
};

// The parameter names the store. Subclasses supply the fault; the set-up, the uploads and the
// final check are shared.
class FaultTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // For SQLite `database` stays empty, which makes Args leave out the option. Skipping here
        // also keeps the test body from running.
        if (std::string(GetParam()) == "postgresql") {
            database = PostgresDatabase();
            if (database.empty()) GTEST_SKIP() << "PostgreSQL is not available here";
        }
        ASSERT_EQ(RunServer(Args({"add-teacher", "ms.lee"}), "correct horse\n").code, 0);
        Start();
        auto r =
            Call({"POST", "/api/v1/login", json{{"login", "ms.lee"}, {"password", "correct horse"}}.dump()});
        ASSERT_EQ(r.status, 200) << r.body;
        std::string cookie = r.Header("set-cookie");
        // Only the name=value part of the cookie goes back; the attributes after the first
        // semicolon are for the client.
        teacherHeaders = {{"Cookie", cookie.substr(0, cookie.find(';'))},
                          {"X-CSRF-Token", json::parse(r.body)["csrf"].get<std::string>()}};
        HttpCall make{"POST", "/api/v1/classes", json{{"name", "3B"}}.dump()};
        make.headers = teacherHeaders;
        classId = json::parse(Call(make).body)["id"].get<std::int64_t>();
        HttpCall code{"POST", "/api/v1/classes/" + std::to_string(classId) + "/join-codes", "{}"};
        code.headers = teacherHeaders;
        std::string joinCode = json::parse(Call(code).body)["code"];
        devices.resize(kDevices);
        // All devices join with the one code, and each gets its own child, device id and token.
        for (int d = 0; d < kDevices; ++d) {
            auto j = json::parse(Call({"POST", "/api/v1/join", json{{"code", joinCode}}.dump()}).body);
            devices[d].credential = Device{j["child_id"], j["device_id"], j["device_token"]};
            // The device number goes in as the salt, so event ids differ between devices even
            // where the seqs are the same.
            for (int i = 1; i <= kCardsEach; ++i) devices[d].cards.push_back(CardJson(Uuid(i, d + 1), i));
        }
    }

    // Puts the store's options before every command, so the teacher is added to the same data that
    // each start of the server opens.
    std::vector<std::string> Args(std::vector<std::string> tail) {
        std::vector<std::string> a{"--data", data.Path()};
        if (!database.empty()) a.insert(a.end(), {"--database", database});
        a.insert(a.end(), tail.begin(), tail.end());
        return a;
    }

    // Port 0 lets the system choose, so a restarted server may listen elsewhere. The new port is
    // stored only once the start has succeeded.
    void Start() {
        server = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server->Start(Args({"--listen", "127.0.0.1:0", "--threads", "4"})))
            << server->FirstLine();
        port = server->Port();
    }

    // Reads the port afresh on each call, so a device's retry finds the restarted server.
    HttpReply Call(const HttpCall& c) { return Http("127.0.0.1", port.load(), c); }

    // Each device uploads what the server has not acknowledged, a batch at a time, and retries after
    // any failure (no answer, a 5xx) until the server holds all of its cards.
    void RunDevices() {
        std::vector<std::thread> threads;
        for (auto& dev : devices) {
            // The thread keeps a reference into `devices`, so the vector must not change size
            // before the join.
            threads.emplace_back([this, &dev] {
                // A server that does not come back ends the loop after a minute, and the
                // acknowledged count then fails the test.
                auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (dev.acknowledged < kCardsEach && std::chrono::steady_clock::now() < deadline) {
                    json batch = json::array();
                    // With 20 acknowledged this sends seqs 21 to 30; near the end the batch stops
                    // at 120.
                    for (std::int64_t s = dev.acknowledged + 1;
                         s <= std::min<std::int64_t>(dev.acknowledged + kBatch, kCardsEach); ++s)
                        batch.push_back(dev.cards[static_cast<std::size_t>(s - 1)]);
                    HttpCall c{"POST", "/api/v1/sync/upload", json{{"cards", batch}}.dump()};
                    c.headers = {{"Authorization", "Bearer " + dev.credential.token}};
                    auto r = Call(c);
                    // Only a 200 moves the device on. A batch may have been stored though its
                    // answer was lost, and it is then sent again, so the server has to recognise
                    // cards it already holds.
                    if (r.status == 200) {
                        std::int64_t held = json::parse(r.body)["held"].get<std::int64_t>();
                        // Compared before the old count is overwritten, or the drop would go
                        // unseen.
                        if (held < dev.acknowledged) dev.forgot = true;
                        acknowledgedTotal += held - dev.acknowledged;
                        dev.acknowledged = held;
                    } else {
                        ++failures;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            });
        }
        // The fault comes once a third of the cards are in, while the rest are on their way.
        while (acknowledgedTotal < kDevices * kCardsEach / 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A third of 1920 is 640, so up to 1280 cards are still to come. This runs on the test's
        // own thread while the devices go on uploading.
        InjectFault();
        // After the join the devices' fields can be read without a lock.
        for (auto& t : threads) t.join();
    }

    virtual void InjectFault() = 0;

    void ExpectEveryCardHeldOnce() {
        for (const auto& dev : devices) {
            EXPECT_FALSE(dev.forgot) << "an acknowledged card was forgotten";
            EXPECT_EQ(dev.acknowledged, kCardsEach);
            HttpCall c{"GET", "/api/v1/children/" + dev.credential.childId + "/cards"};
            // These headers date from before the fault, so the teacher's session has to outlast it
            // too.
            c.headers = teacherHeaders;
            auto r = Call(c);
            ASSERT_EQ(r.status, 200) << r.body;
            std::set<std::pair<std::string, std::int64_t>> held, made;
            auto cards = json::parse(r.body)["cards"];
            for (const auto& card : cards) held.emplace(card["event_id"], card["seq"]);
            for (const auto& card : dev.cards) made.emplace(card["event_id"], card["seq"]);
            // The raw list is counted because the sets below would hide a card returned twice.
            EXPECT_EQ(cards.size(), made.size()) << "no card is held twice";
            EXPECT_EQ(held, made) << "the server holds exactly the device's cards";
        }
    }

    // Declared before `server`, so it is destroyed after it and the directory outlives the process
    // object.
    TempDir data;
    std::string database;
    std::unique_ptr<ServerProcess> server;
    // Written by Start on the test's thread during the fault while the device threads read it.
    std::atomic<unsigned short> port{0};
    std::map<std::string, std::string> teacherHeaders;
    std::int64_t classId = 0;
    std::vector<SimDevice> devices;
    std::atomic<std::int64_t> acknowledgedTotal{0};
    std::atomic<int> failures{0};
};

// The server is gone for at least 200 ms, while devices pause about 23 ms after a failure, so
// uploads run into the gap.
class KilledServer : public FaultTest {
    void InjectFault() override {
        server->Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Start();
    }
};

// The server process and its port stay as they are; it has to find its way back to the database by
// itself.
class StoppedPostgres : public FaultTest {
    void InjectFault() override {
        ASSERT_TRUE(StopPostgres());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(StartPostgres());
    }
};

TEST_P(KilledServer, DevicesRetryAndTheServerHoldsExactlyTheirCards) {
    RunDevices();
    // Without a failed upload the fault would have missed the traffic, and the check below would
    // prove nothing about retries.
    EXPECT_GT(failures.load(), 0) << "the devices met the fault";
    ExpectEveryCardHeldOnce();
}

TEST_P(StoppedPostgres, DevicesRetryAndTheServerHoldsExactlyTheirCards) {
    RunDevices();
    EXPECT_GT(failures.load(), 0) << "the devices met the fault";
    ExpectEveryCardHeldOnce();
}

// The store's name becomes the test's suffix, which must hold only characters GoogleTest allows in
// a name.
INSTANTIATE_TEST_SUITE_P(Stores, KilledServer, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });
// SQLite runs inside the server process, so there is no database server to stop.
INSTANTIATE_TEST_SUITE_P(Stores, StoppedPostgres, ::testing::Values("postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace servertest
