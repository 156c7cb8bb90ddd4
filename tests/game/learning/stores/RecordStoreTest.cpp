// The store contract on each native store: every scenario on a fresh store, and a filled record read
// back after the store is opened again (for the SQLite file: closed and reopened from disk), giving
// the same answers as before; and a damaged record, whose reads answer whole or say they failed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "learning/LearningTestKit.hpp"
#include "learning/stores/DamagedRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

using learning_test::GTestChecker;
using learning_test::TempDir;

// Makes fresh stores and opens the last one again.
class StoreKind {
  public:
    virtual ~StoreKind() = default;
    virtual std::unique_ptr<learning::RecordStore> Fresh() = 0;
    /// The same record opened again (the store passed in is closed first).
    virtual std::unique_ptr<learning::RecordStore> Reopen(std::unique_ptr<learning::RecordStore> store) = 0;
};

class Memory : public StoreKind {
  public:
    std::unique_ptr<learning::RecordStore> Fresh() override {
        return std::make_unique<learning::MemoryStore>();
    }
    std::unique_ptr<learning::RecordStore> Reopen(std::unique_ptr<learning::RecordStore> store) override {
        return store;
    }
};

class Sqlite : public StoreKind {
  public:
    std::unique_ptr<learning::RecordStore> Fresh() override {
        path_ = dir_.File("record-" + std::to_string(++n_) + ".db");
        return Open();
    }
    std::unique_ptr<learning::RecordStore> Reopen(std::unique_ptr<learning::RecordStore> store) override {
        store.reset();
        return Open();
    }

  private:
    std::unique_ptr<learning::RecordStore> Open() {
        learning::SqliteOpenResult r = learning::OpenSqliteStore(path_);
        EXPECT_TRUE(r.store) << r.message;
        EXPECT_EQ(r.message, "");
        return std::move(r.store);
    }
    TempDir dir_;
    std::string path_;
    int n_ = 0;
};

struct Param {
    const char* name;
    std::unique_ptr<StoreKind> (*make)();
};

class StoreContract : public ::testing::TestWithParam<Param> {};

TEST_P(StoreContract, EveryScenarioHoldsAndSurvivesReopening) {
    auto kind = GetParam().make();
    for (const contract::Case& c : contract::Cases()) {
        SCOPED_TRACE(c.name);
        auto store = kind->Fresh();
        ASSERT_TRUE(store);
        GTestChecker checker;
        c.run(*store, checker);
        const std::string before = contract::Dump(*store);
        store = kind->Reopen(std::move(store));
        ASSERT_TRUE(store);
        EXPECT_EQ(contract::Dump(*store), before);
    }
}

TEST_P(StoreContract, AFilledRecordReadsBackAfterReopening) {
    auto kind = GetParam().make();
    auto store = kind->Fresh();
    GTestChecker checker;
    contract::Fill(*store, checker);
    store = kind->Reopen(std::move(store));
    ASSERT_TRUE(store);
    contract::CheckFilled(*store, checker);
}

// Both stores answer alike: the same scenario leaves the same dump.
TEST(StoreContractAcrossStores, MemoryAndSqliteDumpAlike) {
    Memory memory;
    Sqlite sqlite;
    for (const contract::Case& c : contract::Cases()) {
        SCOPED_TRACE(c.name);
        auto a = memory.Fresh(), b = sqlite.Fresh();
        GTestChecker checker;
        c.run(*a, checker);
        c.run(*b, checker);
        EXPECT_EQ(contract::Dump(*a), contract::Dump(*b));
    }
}

// A record of a few hundred cards over many facts and games: each table spans several pages.
void FillLong(learning::RecordStore& store) {
    using Op = FlashCard::OperatorType;
    const learning::ProfileId child = store.AddProfile("Mia").value();
    const learning::ProfileId other = store.AddProfile("Sam").value();
    ASSERT_TRUE(store.SetCurrentProfile(child));
    learning::LocalMillis at = 19'723LL * 86'400'000;
    for (int game = 0; game < 12; ++game) {
        const learning::GameId g =
            store.BeginGame(game % 4 == 3 ? other : child, learning::GameKind::Normal, at).value();
        for (int i = 0; i < 30; ++i, at += 4'000) {
            const learning::Fact fact{1 + (game + i) % 12, static_cast<Op>(i % 3), i % 13};
            learning::CardRecord card{
                g, fact, at, {{-1, false, 0.8}, {learning::AnswerOf(fact), true, 1.0 + i % 7}}, 1.5 + i % 7};
            ASSERT_TRUE(store.RecordCard(card));
        }
        ASSERT_TRUE(store.EndGame(g, at));
    }
}

struct Damage {
    const char* name;
    /// Damages the record of `store` (an open store of `path`, or the one in memory) and gives the
    /// store to read it with.
    std::function<std::unique_ptr<learning::RecordStore>(std::unique_ptr<learning::RecordStore>,
                                                         const std::string& path)>
        apply;
};

std::unique_ptr<learning::RecordStore> OpenToRead(const std::string& path) {
    learning::SqliteOpenOptions read;
    read.forPlay = false;
    learning::SqliteOpenResult r = learning::OpenSqliteStore(path, read);
    EXPECT_TRUE(r.store) << r.message;
    return std::move(r.store);
}

Damage PageOf(const char* name, const char* table) {
    return {name, [table](std::unique_ptr<learning::RecordStore> store, const std::string& path) {
                store.reset();  // closed: the journal is folded into the file
                learning_test::DamageLastPageOf(path, table);
                return OpenToRead(path);
            }};
}

class DamagedRecord : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecord, EveryReadAnswersWholeOrSaysItFailed) {
    TempDir dir;
    const std::string path = dir.File("record.db");
    std::unique_ptr<learning::RecordStore> store;
    if (std::string(GetParam().name) == "Memory")
        store = std::make_unique<learning::MemoryStore>();
    else
        store = learning::OpenSqliteStore(path).store;
    ASSERT_TRUE(store);
    FillLong(*store);
    const contract::Shape shape = contract::ShapeOf(*store);
    const contract::Answers before = contract::Ask(*store, shape);
    store = GetParam().apply(std::move(store), path);
    ASSERT_TRUE(store);
    GTestChecker checker;
    contract::CheckWholeOrFailed(before, *store, shape, checker);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecord,
    ::testing::Values(Damage{"Memory",
                             [](std::unique_ptr<learning::RecordStore> store, const std::string&) {
                                 static_cast<learning::MemoryStore&>(*store).FailReads(
                                     learning::MemoryStore::FailedReads::All, "a test's failure");
                                 return store;
                             }},
                      PageOf("SqliteCards", "cards"), PageOf("SqliteGames", "games")),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(Param{"Memory", [] { return std::unique_ptr<StoreKind>(new Memory); }},
                      Param{"Sqlite", [] { return std::unique_ptr<StoreKind>(new Sqlite); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
