// The contract every store of the server keeps, run against each: the same calls give the same answers
// on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <tuple>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/Metrics.hpp"
#include "server/ServerProcess.hpp"
#include "server/StoreBackends.hpp"
#include "server/store/SqliteStore.hpp"
#include "server/store/Store.hpp"

namespace servertest {
namespace {

using server::Card;
using server::Millis;
using server::Store;

// Builds a card from its event id and seq alone, so two calls with the same arguments give equal
// cards, which the repeat-upload tests depend on. The first submission is wrong; the second is
// marked right and holds first minus the card's second, so the default 3 gives 3 - 2 = 1. The
// device and child ids are left unset.
Card MakeCard(const std::string& event, std::int64_t seq, std::int32_t first = 3) {
    Card c;
    c.eventId = event;
    c.seq = seq;
    c.first = first;
    c.op = 1;
    c.second = 2;
    c.shownAt = 1700000000000 + seq;
    c.submissions = {{0, false, 1500}, {first - 2, true, 2400}};
    c.gameId = 42;
    c.gameKind = 2;
    return c;
}

// Runs each test once per backend name, on a new database that already holds one teacher, one
// class and one child with device d1. The times passed to the store are small made-up numbers, so
// expiry is tested without waiting.
class StoreContract : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        backend = MakeBackend(GetParam());
        // A skip in SetUp also keeps the test body from running, so no test has to check for a
        // null store.
        if (!backend) GTEST_SKIP() << GetParam() << " is not available in this build";
        store = backend->Open();
        teacher = *store->AddTeacher("ms.lee", "hash", 0);
        cls = store->AddClass(teacher, "3B", 0);
        store->AddJoinCode("JOINCODE", cls, 0, 1000);
        ASSERT_TRUE(store->JoinClass("JOINCODE", 10, child, "d1", "token-hash-1"));
        // This is a copy taken before any upload. It doesn't follow later changes in the store, so
        // tests that need the current state look the device up again by its token hash.
        device = *store->FindDevice("token-hash-1");
    }

    std::int64_t Held() { return store->FindDevice("token-hash-1")->held; }
    // Reads the count of the class's first child, so it suits only tests where the fixture's child
    // is alone in the class. With no child it gives -1, which can't be mistaken for a child with 0
    // cards.
    std::int64_t CardCount() {
        auto kids = store->Children(cls);
        return kids.empty() ? -1 : kids[0].cards;
    }

    // Declared before the store so that it is destroyed after it: the SQLite backend owns the temp
    // folder that the open store's file lies in.
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Store> store;
    std::int64_t teacher = 0, cls = 0;
    const std::string child = "c0ffee00c0ffee00c0ffee00c0ffee00";
    server::DeviceInfo device;
};

// A session's end time is exclusive: one that ends at 200 is found at 199 and gone at 200. Logins
// are matched by exact case, and a second teacher with a taken login is refused without changing
// the first one's hash.
TEST_P(StoreContract, TeachersAreUniqueAndSessionsExpire) {
    EXPECT_FALSE(store->AddTeacher("ms.lee", "other", 1));
    EXPECT_EQ(store->FindTeacher("ms.lee")->passwordHash, "hash");
    EXPECT_FALSE(store->FindTeacher("MS.LEE"));
    store->AddSession("s1", teacher, "csrf1", 100, 200);
    EXPECT_EQ(store->FindSession("s1", 199)->csrf, "csrf1");
    EXPECT_EQ(store->FindSession("s1", 199)->login, "ms.lee");
    EXPECT_FALSE(store->FindSession("s1", 200));
    store->DeleteSession("s1");
    // 150 lies inside the session's 100 to 200 lifetime, so only the delete can explain that it is
    // gone.
    EXPECT_FALSE(store->FindSession("s1", 150));
}

TEST_P(StoreContract, JoinCodesExpireAndAreRevokedOnlyInTheirClass) {
    auto other = store->AddClass(teacher, "4A", 0);
    EXPECT_FALSE(store->JoinClass("JOINCODE", 1000, "aa", "d2", "h2")) << "expired at 1000";
    EXPECT_FALSE(store->RevokeJoinCode(other, "JOINCODE", 20));
    EXPECT_TRUE(store->RevokeJoinCode(cls, "JOINCODE", 20));
    // At 30 the code is still far from its expiry at 1000, so this refusal comes from the
    // revocation. The checks below show that refused joins leave neither a child nor a device
    // behind.
    EXPECT_FALSE(store->JoinClass("JOINCODE", 30, "aa", "d2", "h2"));
    EXPECT_EQ(store->Children(cls).size(), 1u);
    EXPECT_FALSE(store->FindDevice("h2"));
    EXPECT_EQ(store->Classes(teacher), (std::vector<server::ClassInfo>{{cls, "3B", 0}, {other, "4A", 0}}));
    EXPECT_EQ(store->ClassTeacher(other), teacher);
}

TEST_P(StoreContract, ALinkCodeIsSpentOnceAndExpires) {
    store->AddLinkCode("LINKCODE", child, 0, 500);
    // A second code that is never spent, so that its refusal at 500 can only be due to expiry.
    // LINKCODE is tried again at 101, well before its end, so there the cause is that it was
    // spent.
    store->AddLinkCode("LATECODE", child, 0, 500);
    EXPECT_EQ(store->LinkDevice("LINKCODE", 100, "d2", "h2"), child);
    EXPECT_FALSE(store->LinkDevice("LINKCODE", 101, "d3", "h3"));
    EXPECT_FALSE(store->LinkDevice("LATECODE", 500, "d3", "h3"));
    EXPECT_EQ(store->FindDevice("h2")->childId, child);
    EXPECT_FALSE(store->FindDevice("h3"));
    EXPECT_EQ(store->Devices(child).size(), 2u);
    EXPECT_TRUE(store->RevokeDevice("d2", 200));
    EXPECT_TRUE(store->FindDeviceById("d2")->revoked);
    EXPECT_FALSE(store->FindDeviceById("d1")->revoked);
    EXPECT_FALSE(store->RevokeDevice("nope", 200));
}

// A renewal is pending from ReplaceDevice until FirstUse. While it is pending the old token still
// works, and asking again keeps the id d2 but swaps its token hash from h2 to h3, so the id d3
// offered in the second call is never created.
TEST_P(StoreContract, ARenewalAskedAgainGivesTheSameIdAndTheOldTokenEndsAtTheNewOnesFirstUse) {
    EXPECT_EQ(store->ReplaceDevice("d1", "d2", "h2", 20), "d2");
    EXPECT_EQ(store->ReplaceDevice("d1", "d3", "h3", 21), "d2") << "asked again before d2 was used";
    EXPECT_FALSE(store->FindDevice("h2")) << "its first token is replaced";
    EXPECT_EQ(store->FindDevice("h3")->replaces, "d1");
    EXPECT_FALSE(store->FindDevice("token-hash-1")->revoked);
    EXPECT_FALSE(store->FindDeviceById("d3"));

    store->FirstUse("d2", 30);
    EXPECT_TRUE(store->FindDevice("token-hash-1")->revoked);
    EXPECT_EQ(store->FindDevice("h3")->replaces, "");
    EXPECT_FALSE(store->ReplaceDevice("d1", "d4", "h4", 31));
    // The two are d1 and d2: a revoked device stays in the child's list, and the refused renewal
    // d4 added nothing.
    EXPECT_EQ(store->Devices(child).size(), 2u);

    // Revoking a device also revokes its renewal before that is used.
    EXPECT_EQ(store->ReplaceDevice("d2", "d5", "h5", 40), "d5");
    EXPECT_TRUE(store->RevokeDevice("d2", 41));
    EXPECT_TRUE(store->FindDevice("h5")->revoked);
}

TEST_P(StoreContract, UploadsAreIdempotentAndAConflictKeepsNothing) {
    auto r = store->Upload(device, {MakeCard("e1", 1), MakeCard("e2", 2), MakeCard("e4", 4)}, 50);
    EXPECT_FALSE(r.conflict);
    EXPECT_EQ(r.stored, 3);
    // held is the highest seq reached without a gap, not the highest stored. Cards 1, 2 and 4 give
    // 2; once card 3 arrives below, 4 counts as well and held jumps to 4.
    EXPECT_EQ(r.held, 2);
    r = store->Upload(device, {MakeCard("e2", 2), MakeCard("e3", 3)}, 51);
    // Only e3 is new. e2 comes again with the same event id and seq, which counts as a repeat and
    // not as a conflict.
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.held, 4);

    struct Conflict {
        const char* what;
        std::vector<Card> batch;
        std::int64_t seq;
    };
    // In both batches a good card comes before the bad one, so the store must undo a card it could
    // already have written. The reported seq is the one sent: e1 is held at 1 but arrives as 9, so
    // 9 is expected.
    for (const auto& c :
         {Conflict{"seq held under another event id", {MakeCard("e5", 5), MakeCard("x3", 3)}, 3},
          Conflict{"event id held at another seq", {MakeCard("e6", 6), MakeCard("e1", 9)}, 9}}) {
        SCOPED_TRACE(c.what);
        r = store->Upload(device, c.batch, 52);
        EXPECT_TRUE(r.conflict);
        EXPECT_EQ(r.conflictSeq, c.seq);
        EXPECT_EQ(r.held, 4);
        // The count is needed besides held: a leftover e6 at seq 6 would not raise held, because
        // seq 5 is missing.
        EXPECT_EQ(CardCount(), 4) << "the batch's good card is not kept";
        EXPECT_EQ(Held(), 4);
    }
}

// The teacher's pages read what a card says of its fact (right first time, how fast) from the
// store, and only for the class and children asked about; the child's fluency time stays with it.
TEST_P(StoreContract, ClassCardsSummariseEachCardOfTheAskedChildrenOnly) {
    Card quick = MakeCard("e1", 1);
    quick.submissions = {{1, true, 1200}};
    store->Upload(device, {quick, MakeCard("e2", 2)}, 50);
    store->AddJoinCode("OTHERONE", cls, 0, 1000);
    const std::string other = "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f";
    ASSERT_TRUE(store->JoinClass("OTHERONE", 10, other, "d2", "token-hash-2"));
    store->Upload(*store->FindDevice("token-hash-2"), {MakeCard("f1", 1)}, 50);

    auto cards = store->ClassCards(cls, {other, child});
    ASSERT_EQ(cards.size(), 3u);
    // Sorted here so that the checks below don't depend on the order in which the store returns
    // the rows.
    std::sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) {
        return std::tie(a.child, a.seq) < std::tie(b.child, b.seq);
    });
    // child is an index into the list of ids that was asked for, not an id: 0 is other and 1 is
    // the fixture's child, as passed to ClassCards above.
    EXPECT_EQ(cards[0].child, 0);
    EXPECT_EQ(cards[1].child, 1);
    EXPECT_TRUE(cards[1].rightFirst);
    EXPECT_EQ(cards[1].firstMs, 1200);
    // With a single submission the first and last times are the same 1200. Card e2 has two, so its
    // first is 1500 and its last 2400.
    EXPECT_EQ(cards[1].lastMs, 1200);
    EXPECT_FALSE(cards[2].rightFirst);
    EXPECT_EQ(cards[2].firstMs, 1500);
    EXPECT_EQ(cards[2].lastMs, 2400);
    EXPECT_EQ(cards[2].seq, 2);
    EXPECT_EQ(cards[1].device, cards[2].device);
    EXPECT_NE(cards[0].device, cards[1].device);
    EXPECT_EQ(store->ClassCards(cls, {child}).size(), 2u);
    EXPECT_TRUE(store->ClassCards(cls + 1, {child}).empty()) << "another class's id reads nothing";
    // An empty device id leaves no device out, and the empty map means that nothing has been seen
    // yet.
    EXPECT_EQ(store->CardsSince(child, "", {}, SIZE_MAX).size(), 2u)
        << "all of them, as a parent's export asks";

    auto fluencyOf = [&](const std::string& id) {
        for (const auto& c : store->Children(cls)) {
            if (c.id == id) return c.fluencyMs;
        }
        // No child has a fluency time of -1 here, so an id missing from the class fails the
        // comparison.
        return -1;
    };
    // 3000 is what a child has before anything is set; the other child still has it after this one
    // is changed to 4500.
    EXPECT_EQ(fluencyOf(child), 3000);
    EXPECT_TRUE(store->SetFluencyMs(child, 4500));
    EXPECT_FALSE(store->SetFluencyMs("nobody", 4500));
    EXPECT_EQ(fluencyOf(child), 4500);
    EXPECT_EQ(fluencyOf(other), 3000);
}

TEST_P(StoreContract, CardsSinceGivesOtherDevicesCardsAfterWhatWasSeen) {
    store->AddLinkCode("LINKCODE", child, 0, 500);
    ASSERT_TRUE(store->LinkDevice("LINKCODE", 100, "d2", "h2"));
    auto laptop = *store->FindDevice("h2");
    // Each card gets a different first operand, so fields mixed up between cards would show in the
    // comparison below.
    std::vector<Card> mine{MakeCard("e1", 1, 5), MakeCard("e2", 2, 6), MakeCard("e3", 3, 7)};
    store->Upload(device, mine, 60);
    store->Upload(laptop, {MakeCard("f1", 1)}, 60);

    auto got = store->CardsSince(child, "d2", {}, 10);
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        Card want = mine[i];
        // The cards were sent without these two ids; the store fills them in from the uploading
        // device, so the expected card needs them too.
        want.deviceId = "d1";
        want.childId = child;
        EXPECT_EQ(got[i], want) << "every field comes back as it was sent";
    }
    // The map gives the last seq seen per device. After d1's seq 1, both e2 and e3 remain, and the
    // limit of 1 must keep the lower one, or the caller would skip e2 for good.
    got = store->CardsSince(child, "d2", {{"d1", 1}}, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].eventId, "e2");
    got = store->CardsSince(child, "d1", {}, 10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].eventId, "f1");
}

// Erasing removes the child's name, cards and class entry, but keeps a tombstone and the revoked
// device. These let a late upload be answered as erased instead of bringing the child back.
TEST_P(StoreContract, ErasingKeepsATombstoneUntilItIsDropped) {
    store->Upload(device, {MakeCard("e1", 1)}, 60);
    store->SetDisplayName(child, "Ada");
    EXPECT_EQ(store->Children(cls)[0].displayName, "Ada");
    EXPECT_TRUE(store->EraseChild(child, 1000));
    EXPECT_FALSE(store->EraseChild(child, 1001));
    EXPECT_TRUE(store->IsErased(child));
    EXPECT_TRUE(store->Children(cls).empty());
    EXPECT_TRUE(store->CardsSince(child, "", {}, 10).empty());
    EXPECT_FALSE(store->FindChild(child));
    EXPECT_TRUE(store->FindDevice("token-hash-1")->revoked);
    auto late = store->Upload(device, {MakeCard("e2", 2)}, 1002);
    EXPECT_TRUE(late.erased) << "a batch that arrives after the erase";
    EXPECT_EQ(late.stored, 0);
    // The limit is exclusive: a tombstone made at 1000 stays when dropping those before 1000 and
    // goes with 1001. The device goes along with it.
    EXPECT_EQ(store->DropTombstones(1000), 0);
    EXPECT_EQ(store->DropTombstones(1001), 1);
    EXPECT_FALSE(store->IsErased(child));
    EXPECT_FALSE(store->FindDevice("token-hash-1"));
}

TEST_P(StoreContract, WhatIsStoredOutlivesReopening) {
    store->Upload(device, {MakeCard("e1", 1)}, 60);
    // The first store is closed before the second is opened, so the answers below can't come from
    // anything the old object kept in memory.
    store.reset();
    store = backend->Open();
    EXPECT_EQ(store->FindDevice("token-hash-1")->held, 1);
    EXPECT_EQ(store->Upload(device, {MakeCard("e1", 1)}, 61).stored, 0);
    EXPECT_EQ(CardCount(), 1);
}

TEST_P(StoreContract, TwoConnectionsUploadingTheSameBatchStoreItOnce) {
    // A retry racing its original on another connection (or another server process on one database).
    auto second = backend->Open();
    std::int64_t seq = 0;
    for (int round = 0; round < 20; ++round) {
        std::vector<Card> batch;
        for (int i = 0; i < 5; ++i) {
            ++seq;
            batch.push_back(MakeCard("r" + std::to_string(seq), seq));
        }
        server::UploadResult a, b;
        std::thread t([&] { a = store->Upload(device, batch, 70); });
        b = second->Upload(device, batch, 70);
        t.join();
        EXPECT_FALSE(a.conflict || b.conflict);
        // Which of the two stores the cards is left to chance, and they may even share them out;
        // only the sum is fixed. The thread is joined first because it writes a.
        EXPECT_EQ(a.stored + b.stored, 5) << "round " << round;
        EXPECT_EQ(std::max(a.held, b.held), seq);
    }
    EXPECT_EQ(CardCount(), seq);
    EXPECT_EQ(Held(), seq);
}

// Batches arriving together are written in one transaction; each keeps its own outcome: a refused
// one leaves nothing of itself and takes nothing of the others down.
TEST_P(StoreContract, BatchesWrittenTogetherKeepEachTheirOwnOutcome) {
    // Devices 0, 2 and 4 send good batches, 1 and 3 send a conflicting one, and 5 belongs to an
    // erased child. The id is appended as one digit to 31 letters, which keeps child ids at 32
    // characters, so this must stay at 10 or below.
    constexpr int kDevices = 6;
    store->AddJoinCode("GRPCODE2", cls, 0, 1000);
    std::vector<server::DeviceInfo> devices;
    for (int i = 0; i < kDevices; ++i) {
        const std::string id = std::to_string(i);
        ASSERT_TRUE(store->JoinClass("GRPCODE2", 10, std::string(31, 'a') + id, "g" + id, "token-g" + id));
        devices.push_back(*store->FindDevice("token-g" + id));
        // Card 1 is stored beforehand so that an odd device's later card x at seq 1 meets a
        // different event id there.
        ASSERT_EQ(store->Upload(devices.back(), {MakeCard("g" + id + "-1", 1)}, 20).stored, 1);
    }
    ASSERT_TRUE(store->EraseChild(devices[5].childId, 30));
    // Even devices send their cards 2 and 3; odd ones a card 2 and a card 1 under another event id.
    std::vector<std::vector<Card>> batches;
    for (int i = 0; i < kDevices; ++i) {
        const std::string id = std::to_string(i);
        batches.push_back(i % 2 == 0
                              ? std::vector<Card>{MakeCard("g" + id + "-2", 2), MakeCard("g" + id + "-3", 3)}
                              : std::vector<Card>{MakeCard("g" + id + "-2", 2), MakeCard("x" + id, 1)});
    }
    // On a file, another connection holds the write lock a moment, so that the batches queue behind
    // the first one and go in one group.
    sqlite3* holder = nullptr;
    if (!backend->File().empty()) {
        ASSERT_EQ(sqlite3_open(backend->File().c_str(), &holder), SQLITE_OK);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, while a plain BEGIN would wait until
        // the first write.
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The counters keep running totals, so the test compares their growth from here on, after the
    // setup uploads.
    const auto groups = server::Metrics().groups.load(), grouped = server::Metrics().groupedBatches.load();
    // Sized before the threads start: each one writes only its own element, and the vector must
    // not reallocate meanwhile. The index is captured by value because the loop goes on changing
    // it.
    std::vector<server::UploadResult> results(kDevices);
    std::vector<std::thread> threads;
    for (int i = 0; i < kDevices; ++i)
        threads.emplace_back([&, i] { results[i] = store->Upload(devices[i], batches[i], 40); });
    if (holder) {
        // Gives the threads time to reach the store and queue up; the COMMIT then releases the
        // lock they wait for.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    for (auto& t : threads) t.join();
    if (!backend->File().empty()) {
        // If each batch had its own transaction, both differences would be equal. Six batches in
        // two groups, for example, give 2 < 6.
        EXPECT_LT(server::Metrics().groups.load() - groups, server::Metrics().groupedBatches.load() - grouped)
            << "some batches shared a transaction";
    }
    for (int i = 0; i < kDevices; ++i) {
        SCOPED_TRACE(i);
        const auto held = store->CardsSince(devices[i].childId, "", {}, 100).size();
        // Device 5 also sends a batch of the conflicting kind, but the erased child is what must
        // be reported.
        if (i == 5) {
            EXPECT_TRUE(results[i].erased);
            EXPECT_EQ(held, 0u);
        } else if (i % 2 == 0) {
            EXPECT_FALSE(results[i].conflict);
            EXPECT_EQ(results[i].stored, 2);
            EXPECT_EQ(results[i].held, 3);
            EXPECT_EQ(held, 3u);
        } else {
            EXPECT_TRUE(results[i].conflict);
            EXPECT_EQ(results[i].conflictSeq, 1);
            EXPECT_EQ(results[i].held, 1);
            EXPECT_EQ(held, 1u) << "the refused batch's good card is not kept";
            // Read again from the store, since the result only shows what the upload answered, not
            // what was kept.
            EXPECT_EQ(store->FindDeviceById(devices[i].id)->held, 1);
        }
    }
}

// The check is made from outside: plain SQLite calls create the file and count its tables
// afterwards, because the store itself refuses to open it.
TEST(SqliteStoreTest, AFileFromANewerServerIsRefusedAndLeftAsItIs) {
    TempDir dir;
    std::string path = dir.Path() + "/newer.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE future (x); PRAGMA user_version = 99;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    try {
        server::SqliteStore store(path);
        ADD_FAILURE() << "opened a file of schema version 99";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Starts at a value no count can have, so a query that fails to run also fails the test.
    int tables = -1;
    sqlite3_exec(
        db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'",
        [](void* out, int, char** v, char**) {
            *static_cast<int*>(out) = std::atoi(v[0]);
            // A nonzero return would make sqlite3_exec abort the query with an error.
            return 0;
        },
        &tables, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(tables, 1) << "no table of this server was added";
}

// The store checkpoints on a connection of its own: the WAL's pages reach the database file while the
// store is open, or the WAL grows without end and every read looks its pages up there.
TEST(SqliteStoreTest, TheWalReachesTheDatabaseFileWhileTheStoreIsOpen) {
    TempDir dir;
    const std::string path = dir.Path() + "/store.sqlite";
    server::SqliteStore store(path);
    auto teacher = *store.AddTeacher("ms.lee", "hash", 0);
    auto cls = store.AddClass(teacher, "3B", 0);
    store.AddJoinCode("JOINCODE", cls, 0, 1000);
    ASSERT_TRUE(store.JoinClass("JOINCODE", 10, "c0ffee00c0ffee00c0ffee00c0ffee00", "d1", "token-hash-1"));
    // Measured after the setup writes, so that growth from here on comes from the uploads or from
    // setup pages still in the WAL.
    const auto before = std::filesystem::file_size(path);
    std::int64_t seq = 0;
    // Well past the checkpoint's threshold of 1,000 WAL pages.
    for (int batch = 0; batch < 150; ++batch) {
        std::vector<Card> cards;
        for (int i = 0; i < 50; ++i, ++seq)
            cards.push_back(MakeCard(
                "event-" + std::to_string(seq * 7919 % 100003) + "-" + std::to_string(seq), seq + 1));
        ASSERT_EQ(store.Upload(*store.FindDevice("token-hash-1"), cards, 50).stored, 50);
    }
    // The checkpoint runs apart from the uploads and may finish after the last one returns, so the
    // size is polled. The loop ends as soon as the file grows, and the limit only bounds a failing
    // run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::file_size(path) <= before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(std::filesystem::file_size(path), before) << "no page of the WAL was checkpointed";
}

// Both names are always listed, and SetUp skips the ones that can't run, so a missing PostgreSQL
// shows up as skipped tests. The last argument ends the test names in sqlite or postgresql instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace servertest
