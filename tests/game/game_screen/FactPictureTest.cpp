// Which picture a missed fact gets: ten frames filled in order for a sum up to 20, an open number
// line counting up through the ten for a difference, an array for a product and groups of the
// divisor for a quotient; and the facts no picture suits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"
#include "language/Language.hpp"
#include "language/TextFit.hpp"
#include "language/Texts.hpp"
#include "rules/Families.hpp"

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

namespace {

using language::Language;
using language::NumberForm;

TEST(FactPicture, EachFamilyHasItsOwnLineWithTheNumbersFilledIn) {
    const struct {
        int32_t first, op, second;
        Language language;
        NumberForm form;
        const char* line;
    } cases[] = {
        {7, 0, 8, Language::English, NumberForm::Digits, "Double 7 is 14, and one more is 15"},
        {8, 0, 7, Language::English, NumberForm::Digits, "Double 7 is 14, and one more is 15"},
        {9, 0, 6, Language::English, NumberForm::Digits, "9 and 1 make 10, and 5 more is 15"},
        {0, 0, 4, Language::English, NumberForm::Digits, "4 and 0 is still 4"},
        {3, 0, 7, Language::English, NumberForm::Digits, "3 and 7 make 10"},
        {6, 0, 3, Language::English, NumberForm::Digits, "Start at 6 and count on 3: 9"},
        {-3, 0, 4, Language::English, NumberForm::Digits, "Start at -3 and count on 4: 1"},
        {15, 1, 8, Language::English, NumberForm::Digits, "8 and 7 make 15: double 7, and one more"},
        {14, 1, 9, Language::English, NumberForm::Digits, "From 9 up to 10 is 1, and 4 more to 14: 5"},
        {14, 1, 7, Language::English, NumberForm::Digits, "Double 7 is 14, so half of 14 is left"},
        {9, 2, 6, Language::English, NumberForm::Digits, "10 \xC3\x97 6 is 60, take away 6: 54"},
        {6, 2, 9, Language::English, NumberForm::Digits, "10 \xC3\x97 6 is 60, take away 6: 54"},
        {7, 2, 8, Language::English, NumberForm::Digits, "5 \xC3\x97 8 is 40, and 2 \xC3\x97 8 is 16: 56"},
        {6, 2, 7, Language::English, NumberForm::Digits, "5 \xC3\x97 7 is 35, and one more 7 is 42"},
        {4, 2, 6, Language::English, NumberForm::Digits, "Double 6 is 12, and double again is 24"},
        {0, 2, 5, Language::English, NumberForm::Digits, "Times 0 is always 0"},
        {9, 2, 1, Language::English, NumberForm::Digits, "Times 1 keeps the number: 9"},
        {56, 3, 8, Language::English, NumberForm::Digits, "7 groups of 8 make 56"},
        {7, 0, 8, Language::French, NumberForm::Digits, "Le double de 7 est 14, et un de plus fait 15"},
        {9, 2, 6, Language::English, NumberForm::Words, "ten times six is sixty, take away six: fifty-four"},
        {1, 7, 1, Language::English, NumberForm::Digits, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fact_picture::StrategyLine(c.language, c.first, c.op, c.second, c.form), c.line)
            << c.first << " op" << c.op << " " << c.second;
}

// Every fact of every family, in every language, has a line of its own family with nothing left
// unfilled, short enough for two lines on the card.
TEST(FactPicture, EveryFactHasAWholeLineInEveryLanguage) {
    for (int32_t op = 0; op <= 3; ++op)
        for (const rules::Family& family : rules::FamiliesOf(op))
            for (auto [first, second] : rules::FactsOf(family.id, rules::kMaxFactorWithTwelve))
                for (Language l : language::kAllLanguages) {
                    SCOPED_TRACE(std::string(family.key) + " " + std::to_string(first) + ", " +
                                 std::to_string(second) + " " + std::string(language::Code(l)));
                    const std::string key = fact_picture::StrategyKey(first, op, second);
                    EXPECT_EQ(key.rfind(std::string("picture.") + family.key, 0), 0u) << key;
                    EXPECT_NE(language::TextCatalog::Embedded().Find(l, key), nullptr) << key;
                    const std::string line =
                        fact_picture::StrategyLine(l, first, op, second, NumberForm::Digits);
                    EXPECT_EQ(line.find('{'), std::string::npos) << line;
                    // The card's line box: 6.6 m wide at 0.46 m a letter, two lines at most.
                    EXPECT_EQ(language::InLines(line, 6.6f, 0.46f, false, 2).find("\xE2\x80\xA6"),
                              std::string::npos)
                        << line;
                }
}

}  // namespace
