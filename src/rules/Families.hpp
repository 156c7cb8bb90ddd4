#pragma once
// The strategy families: the facts of each operation grouped by the way a child works them out, in
// the order they are taught. The order is one table (Families.cpp); the path, its screen, the
// pictures, Progress, the export and the class server's grid all read it here.
//
// A fact belongs to the first family of its operation, in teaching order, whose rule takes it, so
// every fact of the grid has exactly one family. Both orders of a fact (3 × 7 and 7 × 3) fall in the
// same family, that of the easier order: the rules look at the smaller and the larger number.
//
// Grids: + a + b for a, b in 0..10 (sums to 20); − the same facts read as think-addition, (a + b) − b;
// × a × b for a, b in 0..maxFactor (10, or 12 when the player takes 11 and 12); ÷ the same facts
// reversed, think-multiplication: (a × b) ÷ b with b at least 1. A fact outside its grid (13 + 5,
// 7 ÷ 2) falls in the operation's last family, "the rest".
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace rules {

enum class FamilyId : std::int32_t {
    AddZero,
    AddOne,
    AddTwo,
    AddDoubles,
    AddPairsToTen,
    AddTenPlus,
    AddNearDoubles,
    AddMakeTen,
    AddRest,
    SubZero,
    SubOne,
    SubTwo,
    SubDoubles,
    SubPairsToTen,
    SubTenPlus,
    SubNearDoubles,
    SubMakeTen,
    SubRest,
    MulZeroOne,
    MulTwo,
    MulTen,
    MulFive,
    MulThree,
    MulFour,
    MulSquares,
    MulNine,
    MulSix,
    MulEight,
    MulSeven,
    MulEleven,
    MulTwelve,
    MulRest,
    DivZeroOne,
    DivTwo,
    DivTen,
    DivFive,
    DivThree,
    DivFour,
    DivSquares,
    DivNine,
    DivSix,
    DivEight,
    DivSeven,
    DivEleven,
    DivTwelve,
    DivRest,
};

struct Family {
    FamilyId id;
    /// The operator: 0 +, 1 −, 2 ×, 3 ÷ (the values of FlashCard::OperatorType).
    std::int32_t op;
    /// The stem of the family's language keys and its name in the export: "add.doubles".
    const char* key;
};

/// The addends of + and −; the factors of × and ÷ run to 10, or to this with 11 and 12.
inline constexpr std::int32_t kMaxAddend = 10;
inline constexpr std::int32_t kMaxFactor = 10;
inline constexpr std::int32_t kMaxFactorWithTwelve = 12;

/// The families of an operator in teaching order (empty for an operator outside 0..3). The last one
/// is "the rest", which also takes the facts outside the grid.
std::span<const Family> FamiliesOf(std::int32_t op);

/// The family of one fact (first and second numbers as the card shows them). An operator outside
/// 0..3 is read as +.
const Family& FamilyOf(std::int32_t op, std::int32_t first, std::int32_t second);

/// The family of an id.
const Family& FamilyById(FamilyId id);

/// The facts of the grid in a family, each order its own fact, as (first, second). `maxFactor` bounds
/// × and ÷ (10 or 12); + and − always run to 10. Families of 11 and 12 are empty at 10.
std::vector<std::pair<std::int32_t, std::int32_t>> FactsOf(FamilyId id, std::int32_t maxFactor);

/// Every fact of an operator's grid, in teaching order of their families.
std::vector<std::pair<std::int32_t, std::int32_t>> GridOf(std::int32_t op, std::int32_t maxFactor);

}  // namespace rules
