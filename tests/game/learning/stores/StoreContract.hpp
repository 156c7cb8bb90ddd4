#pragma once
// What every learning-record store must do, written once and run against each store: natively on
// MemoryStore and the SQLite file (RecordStoreTest.cpp), and in Chromium on the browser's IndexedDB
// store (web/tests/record-contract). It needs no test framework: each check that fails is reported
// through a Checker, which the native tests turn into GoogleTest failures and the browser runner
// into a list the page returns.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "learning/RecordStore.hpp"

namespace contract {

class Checker {
  public:
    virtual ~Checker() = default;
    virtual void Fail(const std::string& what, const char* file, int line) = 0;
};

/// One scenario, run on a fresh, empty store.
struct Case {
    const char* name;
    std::function<void(learning::RecordStore&, Checker&)> run;
};
/// Every scenario.
const std::vector<Case>& Cases();

/// Everything a store answers about its whole record, as one text: two stores (or one store before
/// and after it is opened again) that hold the same record give the same text.
std::string Dump(learning::RecordStore& store);

/// What a record holds to be asked about: its profiles, games and facts met.
struct Shape {
    std::vector<learning::ProfileId> profiles;
    std::vector<learning::GameId> games;
    std::vector<std::pair<learning::ProfileId, learning::Fact>> facts;
};
Shape ShapeOf(learning::RecordStore& store);

/// One read ("Cards(3)") with its answer as text, or none and what LastError said when it failed.
struct Answer {
    std::string read;
    std::optional<std::string> answer;
    std::string error;
};
using Answers = std::vector<Answer>;
/// Every read of the store about `shape`.
Answers Ask(learning::RecordStore& store, const Shape& shape);

/// A store whose record was damaged after `before` was asked (of the healthy record): every read
/// answers whole, as before, or reports that it failed and says why; never the rows read up to the
/// damage as if they were all. At least one read must meet the damage.
void CheckWholeOrFailed(const Answers& before, learning::RecordStore& damaged, const Shape& shape,
                        Checker& c);

/// Writes a record touching every kind of row; after the store is opened again, CheckFilled finds
/// every value as written.
void Fill(learning::RecordStore& store, Checker& c);
void CheckFilled(learning::RecordStore& store, Checker& c);

}  // namespace contract
