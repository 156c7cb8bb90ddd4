// The store contract on each native store: every scenario on a fresh store, and a filled record read
// back after the store is opened again (for the SQLite file: closed and reopened from disk), giving
// the same answers as before.
#include <gtest/gtest.h>

#include <memory>

#include "learning/LearningTestKit.hpp"
#include "learning/MemoryStore.hpp"
#include "learning/SqliteStore.hpp"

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

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(Param{"Memory", [] { return std::unique_ptr<StoreKind>(new Memory); }},
                      Param{"Sqlite", [] { return std::unique_ptr<StoreKind>(new Sqlite); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
