/*
 * Checks how arithmetic facts are sorted into families. A table first pins the family of chosen
 * facts, above all those that would fit several. Two sweeps then walk the families of each
 * operator, 0 to 3 for +, −, × and ÷: one shows that they share out the grid with no gap or
 * overlap, the other that keys, lookups and fact lists agree.
 */
#include "rules/Families.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using rules::FamilyId;

// For − and ÷, `first` is the number taken from or divided, so the order of the two matters.
struct Case {
    std::int32_t op, first, second;
    FamilyId expected;
};

class FamilyOfTest : public ::testing::TestWithParam<Case> {};

// A fact may fit several families and the earliest wins: 10 + 10 is both a double and a ten-plus
// fact, and must come out as AddDoubles.
TEST_P(FamilyOfTest, TakesTheFirstFamilyInTeachingOrder) {
    const Case& c = GetParam();
    EXPECT_EQ(rules::FamilyOf(c.op, c.first, c.second).id, c.expected)
        << c.op << ": " << c.first << ", " << c.second << " -> "
        << rules::FamilyOf(c.op, c.first, c.second).key;
}

// The rest families take what has no place elsewhere: a negative number, 3 − 7 which falls below
// zero, 7 ÷ 2 which is not whole, and 5 ÷ 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FamilyOfTest,
    ::testing::Values(Case{0, 0, 7, FamilyId::AddZero}, Case{0, 7, 0, FamilyId::AddZero},
                      Case{0, 1, 1, FamilyId::AddOne}, Case{0, 9, 2, FamilyId::AddTwo},
                      Case{0, 6, 6, FamilyId::AddDoubles}, Case{0, 3, 7, FamilyId::AddPairsToTen},
                      Case{0, 10, 4, FamilyId::AddTenPlus}, Case{0, 10, 10, FamilyId::AddDoubles},
                      Case{0, 6, 7, FamilyId::AddNearDoubles}, Case{0, 9, 5, FamilyId::AddMakeTen},
                      Case{0, 4, 8, FamilyId::AddMakeTen}, Case{0, 3, 6, FamilyId::AddRest},
                      Case{0, 13, 5, FamilyId::AddRest}, Case{0, -1, 2, FamilyId::AddRest},
                      // − as think-addition: 13 − 6 thinks 7 + 6
                      Case{1, 13, 6, FamilyId::SubNearDoubles}, Case{1, 12, 6, FamilyId::SubDoubles},
                      Case{1, 10, 3, FamilyId::SubPairsToTen}, Case{1, 7, 7, FamilyId::SubZero},
                      Case{1, 3, 7, FamilyId::SubRest}, Case{2, 7, 1, FamilyId::MulZeroOne},
                      Case{2, 0, 9, FamilyId::MulZeroOne}, Case{2, 2, 10, FamilyId::MulTwo},
                      Case{2, 10, 7, FamilyId::MulTen}, Case{2, 5, 9, FamilyId::MulFive},
                      Case{2, 7, 3, FamilyId::MulThree}, Case{2, 3, 7, FamilyId::MulThree},
                      Case{2, 4, 8, FamilyId::MulFour}, Case{2, 6, 6, FamilyId::MulSquares},
                      Case{2, 9, 9, FamilyId::MulSquares}, Case{2, 9, 7, FamilyId::MulNine},
                      Case{2, 6, 7, FamilyId::MulSix}, Case{2, 8, 6, FamilyId::MulEight},
                      Case{2, 8, 7, FamilyId::MulSeven}, Case{2, 2, 11, FamilyId::MulEleven},
                      Case{2, 12, 11, FamilyId::MulTwelve}, Case{2, 13, 2, FamilyId::MulRest},
                      // ÷ as × reversed: 56 ÷ 8 thinks 7 × 8
                      Case{3, 56, 8, FamilyId::DivSeven}, Case{3, 56, 7, FamilyId::DivSeven},
                      Case{3, 0, 5, FamilyId::DivZeroOne}, Case{3, 18, 2, FamilyId::DivTwo},
                      Case{3, 144, 12, FamilyId::DivTwelve}, Case{3, 7, 2, FamilyId::DivRest},
                      Case{3, 5, 0, FamilyId::DivRest}));

// Counts how often each fact turns up over all families of an operator. The size of the map shows
// that none is missing, and a count of 1 that no two families share one.
TEST(Families, EveryFactOfTheGridHasExactlyOneFamilyOfItsOperator) {
    for (std::int32_t op = 0; op <= 3; ++op) {
        for (const std::int32_t top : {rules::kMaxFactor, rules::kMaxFactorWithTwelve}) {
            std::map<std::pair<std::int32_t, std::int32_t>, int> seen;
            for (const rules::Family& f : rules::FamiliesOf(op)) {
                EXPECT_EQ(f.op, op) << f.key;
                for (const auto& fact : rules::FactsOf(f.id, top)) ++seen[fact];
            }
            // Operands run from 0 to the maximum, hence the + 1. For + and − `top` plays no part
            // in the expected size, so both passes expect the same number.
            const std::int32_t n = op <= 1 ? rules::kMaxAddend + 1 : top + 1;
            // ÷ leaves out the divisor 0.
            const std::size_t expected = static_cast<std::size_t>(op == 3 ? n * (n - 1) : n * n);
            EXPECT_EQ(seen.size(), expected) << "op " << op << " up to " << top;
            for (const auto& [fact, count] : seen)
                EXPECT_EQ(count, 1) << "op " << op << ": " << fact.first << ", " << fact.second;
        }
    }
}

// `keys` lives outside the loop over operators, so a key must be unique among all the families and
// not just within its own operator.
TEST(Families, BothOrdersFallInOneFamilyAndEveryTaughtFamilyHasFacts) {
    std::set<std::string> keys;
    for (std::int32_t op = 0; op <= 3; ++op) {
        const auto families = rules::FamiliesOf(op);
        for (std::size_t i = 0; i < families.size(); ++i) {
            EXPECT_TRUE(keys.insert(families[i].key).second) << families[i].key;
            // Addresses are compared, so both functions must refer to the same stored families; a
            // list of copies would fail here.
            EXPECT_EQ(&rules::FamilyById(families[i].id), &families[i]);
            const auto facts = rules::FactsOf(families[i].id, rules::kMaxFactorWithTwelve);
            // The ×/÷ "rest" only takes facts outside the grid.
            if (op <= 1 || i + 1 < families.size()) {
                EXPECT_FALSE(facts.empty()) << families[i].key;
            }
            // Swapping is tried for + and × only, as 13 − 6 and 6 − 13 are different facts.
            for (const auto& [a, b] : facts) {
                if (op == 0 || op == 2) {
                    EXPECT_EQ(rules::FamilyOf(op, b, a).id, families[i].id);
                }
            }
        }
    }
    // In the smaller grid a family may be empty, which is why the loop above asks for the larger
    // one. An unknown operator gives an empty list.
    EXPECT_TRUE(rules::FactsOf(FamilyId::MulEleven, rules::kMaxFactor).empty());
    EXPECT_TRUE(rules::FamiliesOf(4).empty());
}

}  // namespace
