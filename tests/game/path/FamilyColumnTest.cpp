// The family column the game's exports add to the record's CSV.
#include "path/FamilyColumn.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "learning/stores/memory/MemoryStore.hpp"

namespace {

using Op = FlashCard::OperatorType;

// Records one correct card per table row in an in-memory store, then checks that the exported
// CSV's header and rows end with the family column, and that the streamed export matches the
// string exactly.
TEST(FamilyColumn, EachRowEndsWithItsFactsFamily) {
    struct Row {
        learning::Fact fact;
        std::string family;
    };
    // 56 / 8 is filed under its quotient, 7, but 20 / 5 under its divisor, 5.
    const std::vector<Row> table = {
        {{56, Op::divide, 8}, "div.seven"}, {{20, Op::divide, 5}, "div.five"},
        {{7, Op::add, 7}, "add.doubles"},   {{6, Op::add, 7}, "add.near_doubles"},
        {{7, Op::add, 0}, "add.zero"},      {{4, Op::multiply, 3}, "mul.three"},
        {{13, Op::add, 5}, "add.rest"},
    };
    learning::MemoryStore store;
    const auto p = *store.AddProfile("Mia");
    const learning::LocalMillis at = learning::ToLocalMillis({2024, 3, 5, 16, 7, 9, 25});
    const auto g = *store.BeginGame(p, learning::GameKind::Normal, at);
    // Every card shares one time, so the row checks below rely on the export keeping recording
    // order.
    for (const Row& row : table)
        ASSERT_TRUE(store.RecordCard({g, row.fact, at, {{learning::AnswerOf(row.fact), true, 1.0}}, 1.0}));

    const std::string csv = learning::ProfileCsv(store, p, path::FamilyColumn());
    std::istringstream lines(csv);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(
        line,
        "date and time,profile,first number,operator,second number,typed value,result,seconds,game id,game "
        "kind,family\r");
    for (const Row& row : table) {
        ASSERT_TRUE(std::getline(lines, line));
        // getline removes only the \n of each CRLF ending, so the \r is still expected.
        const std::string end = ",normal," + row.family + "\r";
        // Without this, a shorter line would wrap the unsigned subtraction and make substr throw.
        ASSERT_GE(line.size(), end.size());
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "one row per submission";

    std::ostringstream streamed;
    // The returned count leaves out the header: 7 for 8 lines.
    EXPECT_EQ(learning::WriteProfileCsv(store, p, streamed, path::FamilyColumn()), table.size());
    EXPECT_EQ(streamed.str(), csv) << "the desktop tool writes what the panel offers";
}

}  // namespace
