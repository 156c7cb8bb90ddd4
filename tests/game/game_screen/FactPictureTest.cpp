// Which picture a missed fact gets: ten frames filled in order for a sum up to 20, an open number
// line counting up through the ten for a difference, an array for a product and groups of the
// divisor for a quotient; and the facts no picture suits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"

namespace {

using fact_picture::Jump;
using fact_picture::Kind;
using fact_picture::PictureOf;

struct PictureCase {
    int32_t first, op, second;
    Kind kind;
    // Ten frames: the dots of each number; array and groups: rows, columns, rest.
    int32_t x = 0, y = 0, z = 0;
    std::vector<int32_t> marks = {};
    std::vector<Jump> jumps = {};
};

TEST(FactPicture, EachFactGetsThePictureOfItsOperation) {
    const PictureCase cases[] = {
        // Sums: the frames, while two of them hold the dots; past that, one jump up.
        {8, 0, 5, Kind::TenFrames, 8, 5},
        {0, 0, 0, Kind::TenFrames, 0, 0},
        {10, 0, 10, Kind::TenFrames, 10, 10},
        {12, 0, 9, Kind::NumberLine, 0, 0, 0, {12, 21}, {{12, 21}}},
        {-3, 0, 4, Kind::NumberLine, 0, 0, 0, {-3, 1}, {{-3, 1}}},
        // Differences: counting up from the number taken away, through the ten between.
        {15, 1, 8, Kind::NumberLine, 0, 0, 0, {8, 10, 15}, {{8, 10}, {10, 15}}},
        {12, 1, 2, Kind::NumberLine, 0, 0, 0, {2, 10, 12}, {{2, 10}, {10, 12}}},
        {10, 1, 4, Kind::NumberLine, 0, 0, 0, {4, 10}, {{4, 10}}},
        {20, 1, 10, Kind::NumberLine, 0, 0, 0, {10, 20}, {{10, 20}}},
        {7, 1, 7, Kind::NumberLine, 0, 0, 0, {7}, {}},
        // A negative answer is a jump back from the first number.
        {3, 1, 5, Kind::NumberLine, 0, 0, 0, {-2, 3}, {{3, -2}}},
        // Products: rows of columns.
        {3, 2, 7, Kind::Array, 3, 7},
        {0, 2, 5, Kind::Array, 0, 5},
        {12, 2, 12, Kind::Array, 12, 12},
        {13, 2, 2, Kind::None},
        {-2, 2, 3, Kind::None},
        // Quotients: groups of the divisor, and what is left over.
        {56, 3, 8, Kind::Groups, 7, 8, 0},
        {7, 3, 2, Kind::Groups, 3, 2, 1},
        {5, 3, 0, Kind::None},
        {-6, 3, 2, Kind::None},
        {130, 3, 10, Kind::None},
        // Not an operator.
        {1, 7, 1, Kind::None},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " op" + std::to_string(c.op) + " " + std::to_string(c.second));
        const fact_picture::Picture p = PictureOf(c.first, c.op, c.second);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == Kind::TenFrames) {
            EXPECT_EQ(p.firstDots, c.x);
            EXPECT_EQ(p.secondDots, c.y);
        }
        if (c.kind == Kind::Array || c.kind == Kind::Groups) {
            EXPECT_EQ(p.rows, c.x);
            EXPECT_EQ(p.columns, c.y);
            EXPECT_EQ(p.rest, c.z);
        }
        EXPECT_EQ(p.marks, c.marks);
        EXPECT_EQ(p.jumps, c.jumps);
    }
}

TEST(FactPicture, TheFactIsWrittenWithItsAnswer) {
    const struct {
        int32_t first, op, second;
        const char* text;
    } cases[] = {
        {7, 0, 8, "7 + 8 = 15"},         {3, 1, 5, "3 - 5 = -2"},       {6, 2, 9, "6 x 9 = 54"},
        {56, 3, 8, "56 \xC3\xB7 8 = 7"}, {5, 3, 0, "5 \xC3\xB7 0 = 0"}, {-7, 3, 2, "-7 \xC3\xB7 2 = -3"},
    };
    for (const auto& c : cases) EXPECT_EQ(fact_picture::FactText(c.first, c.op, c.second), c.text);
}

}  // namespace
