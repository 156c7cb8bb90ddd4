#include "rules/Families.hpp"

#include <algorithm>
#include <array>

namespace rules {

namespace {

// Each row: the family, and the rule that takes an unordered fact (lo <= hi) of the grid. A fact
// belongs to the first row of its operator that takes it, so later rules need not repeat earlier
// ones. + and − share the addition rules, × and ÷ the multiplication ones.
using Rule = bool (*)(std::int32_t lo, std::int32_t hi);

constexpr bool Has(std::int32_t lo, std::int32_t hi, std::int32_t n) {
    return lo == n || hi == n;
}
// The families up to 10 × 10 leave 11 and 12 to their own families, which only a player who takes
// them sees.
constexpr bool UpToTen(std::int32_t hi) {
    return hi <= kMaxFactor;
}

struct Row {
    Family family;
    Rule takes;
};

// clang-format off
constexpr std::array kAdditionRules{
    Rule{[](std::int32_t lo, std::int32_t) { return lo == 0; }},
    Rule{[](std::int32_t lo, std::int32_t) { return lo == 1; }},
    Rule{[](std::int32_t lo, std::int32_t) { return lo == 2; }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return lo == hi; }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return lo + hi == 10; }},
    Rule{[](std::int32_t, std::int32_t hi) { return hi == 10; }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return hi - lo == 1; }},
    Rule{[](std::int32_t, std::int32_t hi) { return hi == 9 || hi == 8; }},
    Rule{[](std::int32_t, std::int32_t) { return true; }},
};

// Once ×0/×1 to ×9 have taken theirs, 6 × 7, 6 × 8 and 7 × 8 are left: each of the last three
// families takes the one its strategy fits best (6 × 7 = 5 × 7 + 7; 6 × 8 = double 4 × 6;
// 7 × 8 = 56), so none of them is empty.
constexpr std::array kMultiplicationRules{
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && lo <= 1; }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 2); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 10); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 5); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 3); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 4); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && lo == hi; }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 9); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 6) && !Has(lo, hi, 8); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 8) && !Has(lo, hi, 7); }},
    Rule{[](std::int32_t lo, std::int32_t hi) { return UpToTen(hi) && Has(lo, hi, 7); }},
    Rule{[](std::int32_t, std::int32_t hi) { return hi == 11; }},
    Rule{[](std::int32_t, std::int32_t hi) { return hi == 12; }},
    Rule{[](std::int32_t, std::int32_t) { return true; }},
};

// The one table: the families of each operator in teaching order.
constexpr std::array kFamilies{
    Family{FamilyId::AddZero, 0, "add.zero"},
    Family{FamilyId::AddOne, 0, "add.one"},
    Family{FamilyId::AddTwo, 0, "add.two"},
    Family{FamilyId::AddDoubles, 0, "add.doubles"},
    Family{FamilyId::AddPairsToTen, 0, "add.pairs_to_ten"},
    Family{FamilyId::AddTenPlus, 0, "add.ten_plus"},
    Family{FamilyId::AddNearDoubles, 0, "add.near_doubles"},
    Family{FamilyId::AddMakeTen, 0, "add.make_ten"},
    Family{FamilyId::AddRest, 0, "add.rest"},
    Family{FamilyId::SubZero, 1, "sub.zero"},
    Family{FamilyId::SubOne, 1, "sub.one"},
    Family{FamilyId::SubTwo, 1, "sub.two"},
    Family{FamilyId::SubDoubles, 1, "sub.doubles"},
    Family{FamilyId::SubPairsToTen, 1, "sub.pairs_to_ten"},
    Family{FamilyId::SubTenPlus, 1, "sub.ten_plus"},
    Family{FamilyId::SubNearDoubles, 1, "sub.near_doubles"},
    Family{FamilyId::SubMakeTen, 1, "sub.make_ten"},
    Family{FamilyId::SubRest, 1, "sub.rest"},
    Family{FamilyId::MulZeroOne, 2, "mul.zero_one"},
    Family{FamilyId::MulTwo, 2, "mul.two"},
    Family{FamilyId::MulTen, 2, "mul.ten"},
    Family{FamilyId::MulFive, 2, "mul.five"},
    Family{FamilyId::MulThree, 2, "mul.three"},
    Family{FamilyId::MulFour, 2, "mul.four"},
    Family{FamilyId::MulSquares, 2, "mul.squares"},
    Family{FamilyId::MulNine, 2, "mul.nine"},
    Family{FamilyId::MulSix, 2, "mul.six"},
    Family{FamilyId::MulEight, 2, "mul.eight"},
    Family{FamilyId::MulSeven, 2, "mul.seven"},
    Family{FamilyId::MulEleven, 2, "mul.eleven"},
    Family{FamilyId::MulTwelve, 2, "mul.twelve"},
    Family{FamilyId::MulRest, 2, "mul.rest"},
    Family{FamilyId::DivZeroOne, 3, "div.zero_one"},
    Family{FamilyId::DivTwo, 3, "div.two"},
    Family{FamilyId::DivTen, 3, "div.ten"},
    Family{FamilyId::DivFive, 3, "div.five"},
    Family{FamilyId::DivThree, 3, "div.three"},
    Family{FamilyId::DivFour, 3, "div.four"},
    Family{FamilyId::DivSquares, 3, "div.squares"},
    Family{FamilyId::DivNine, 3, "div.nine"},
    Family{FamilyId::DivSix, 3, "div.six"},
    Family{FamilyId::DivEight, 3, "div.eight"},
    Family{FamilyId::DivSeven, 3, "div.seven"},
    Family{FamilyId::DivEleven, 3, "div.eleven"},
    Family{FamilyId::DivTwelve, 3, "div.twelve"},
    Family{FamilyId::DivRest, 3, "div.rest"},
};
// clang-format on

static_assert(kAdditionRules.size() * 2 + kMultiplicationRules.size() * 2 == kFamilies.size());

constexpr std::size_t kAddCount = kAdditionRules.size();
constexpr std::size_t kMulCount = kMultiplicationRules.size();

// Where each operator's rows start in kFamilies, and how many it has.
constexpr std::size_t StartOf(std::int32_t op) {
    switch (op) {
        case 1:
            return kAddCount;
        case 2:
            return 2 * kAddCount;
        case 3:
            return 2 * kAddCount + kMulCount;
        default:
            return 0;
    }
}
constexpr std::size_t CountOf(std::int32_t op) {
    return op >= 2 ? kMulCount : kAddCount;
}

// The position within its operator's families of the first rule that takes (lo, hi).
template <std::size_t N>
std::size_t FirstTaking(const std::array<Rule, N>& rules, std::int32_t lo, std::int32_t hi) {
    for (std::size_t i = 0; i < N; ++i)
        if (rules[i](lo, hi)) return i;
    return N - 1;
}

// The addition fact behind a fact of + or −, or none outside the grid.
bool AdditionFact(std::int32_t op, std::int32_t first, std::int32_t second, std::int32_t& lo,
                  std::int32_t& hi) {
    std::int64_t a = first, b = second;
    if (op == 1) a = std::int64_t{first} - second;  // (a + b) − b thinks a + b
    if (a < 0 || b < 0 || a > kMaxAddend || b > kMaxAddend) return false;
    lo = static_cast<std::int32_t>(std::min(a, b));
    hi = static_cast<std::int32_t>(std::max(a, b));
    return true;
}

// The multiplication fact behind a fact of × or ÷, or none outside the grid.
bool MultiplicationFact(std::int32_t op, std::int32_t first, std::int32_t second, std::int32_t& lo,
                        std::int32_t& hi) {
    std::int64_t a = first, b = second;
    if (op == 3) {  // (a × b) ÷ b thinks a × b
        if (second <= 0 || first < 0 || first % second != 0) return false;
        a = first / second;
    }
    if (a < 0 || b < 0 || a > kMaxFactorWithTwelve || b > kMaxFactorWithTwelve) return false;
    lo = static_cast<std::int32_t>(std::min(a, b));
    hi = static_cast<std::int32_t>(std::max(a, b));
    return true;
}

}  // namespace

std::span<const Family> FamiliesOf(std::int32_t op) {
    if (op < 0 || op > 3) return {};
    return std::span<const Family>(kFamilies).subspan(StartOf(op), CountOf(op));
}

const Family& FamilyOf(std::int32_t op, std::int32_t first, std::int32_t second) {
    if (op < 0 || op > 3) op = 0;
    const auto families = FamiliesOf(op);
    std::int32_t lo = 0, hi = 0;
    if (op <= 1) {
        if (!AdditionFact(op, first, second, lo, hi)) return families.back();
        return families[FirstTaking(kAdditionRules, lo, hi)];
    }
    if (!MultiplicationFact(op, first, second, lo, hi)) return families.back();
    return families[FirstTaking(kMultiplicationRules, lo, hi)];
}

const Family& FamilyById(FamilyId id) {
    const auto i = static_cast<std::size_t>(id);
    return i < kFamilies.size() ? kFamilies[i] : kFamilies[0];
}

std::vector<std::pair<std::int32_t, std::int32_t>> FactsOf(FamilyId id, std::int32_t maxFactor) {
    const Family& family = FamilyById(id);
    const std::int32_t op = family.op;
    const std::int32_t top = op <= 1 ? kMaxAddend : std::clamp(maxFactor, 0, kMaxFactorWithTwelve);
    std::vector<std::pair<std::int32_t, std::int32_t>> facts;
    for (std::int32_t a = 0; a <= top; ++a) {
        for (std::int32_t b = 0; b <= top; ++b) {
            std::pair<std::int32_t, std::int32_t> fact{a, b};
            if (op == 1) fact = {a + b, b};
            if (op == 3) {
                if (b == 0) continue;
                fact = {a * b, b};
            }
            if (FamilyOf(op, fact.first, fact.second).id == id) facts.push_back(fact);
        }
    }
    return facts;
}

std::vector<std::pair<std::int32_t, std::int32_t>> GridOf(std::int32_t op, std::int32_t maxFactor) {
    std::vector<std::pair<std::int32_t, std::int32_t>> all;
    for (const Family& f : FamiliesOf(op)) {
        auto facts = FactsOf(f.id, maxFactor);
        all.insert(all.end(), facts.begin(), facts.end());
    }
    return all;
}

}  // namespace rules
