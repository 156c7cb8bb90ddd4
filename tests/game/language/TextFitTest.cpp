// Breaking captions into lines: the balanced two lines and the filled lines read as they always
// have. The reference below measures every candidate line on its own, the plain way; the game's
// breaking must agree with it byte for byte on every text, including the ties and rounding that
// come with texts of many equal widths, malformed UTF-8 and sizes no caption uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "language/TextFit.hpp"

namespace {

using language::EstimatedWidth;

namespace reference {

std::string InTwoLines(std::string_view text, float width, float fontSize, bool bold) {
    if (EstimatedWidth(text, fontSize, bold) <= width) return std::string(text);
    std::size_t best = std::string_view::npos;
    float bestLonger = 0.0f;
    for (std::size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', at + 1)) {
        const float longer = std::max(EstimatedWidth(text.substr(0, at), fontSize, bold),
                                      EstimatedWidth(text.substr(at + 1), fontSize, bold));
        if (best == std::string_view::npos || longer < bestLonger) {
            best = at;
            bestLonger = longer;
        }
    }
    if (best == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, best)) + "\n" + std::string(text.substr(best + 1));
}

std::string InLines(std::string_view text, float width, float fontSize, bool bold, int maxLines) {
    const std::string two = InTwoLines(text, width, fontSize, bold);
    const std::size_t cut = two.find('\n');
    if (EstimatedWidth(std::string_view(two).substr(0, cut), fontSize, bold) <= width &&
        (cut == std::string::npos ||
         EstimatedWidth(std::string_view(two).substr(cut + 1), fontSize, bold) <= width))
        return two;
    std::string out, line;
    int lines = 1;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        at = space + 1;
        std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (line.empty() || EstimatedWidth(joined, fontSize, bold) <= width) {
            line = std::move(joined);
            continue;
        }
        if (lines == maxLines) {
            line = std::move(joined);
            continue;
        }
        out += language::Ellipsized(line, width, fontSize, bold) + "\n";
        ++lines;
        line = std::string(word);
    }
    return out + language::Ellipsized(line, width, fontSize, bold);
}

}  // namespace reference

// Texts with many equal widths (so many equally good breaks, decided by float rounding), spaces in
// runs and at the ends, accents, marks, symbols, and now and then a malformed byte.
std::vector<std::string> RandomTexts(std::size_t count, std::size_t maxLength, unsigned seed) {
    static constexpr const char* kPieces[] = {"a", "b",        "i",      "W",     "M",  " ",  " ",
                                              " ", "é",        "\u0301", "✓",     "ab", "ba", "déjà",
                                              "Ü", "\xE2\x82", "\xC3",   "\xF0 ", "."};
    std::mt19937 rng(seed);
    std::vector<std::string> texts;
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, maxLength)(rng);
        const bool clean = t % 4 != 0;
        std::string text;
        while (text.size() < length) {
            const std::size_t limit = clean ? 14 : std::size(kPieces);
            text += kPieces[std::uniform_int_distribution<std::size_t>(0, limit - 1)(rng)];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

struct Size {
    float fontSize;
    bool bold;
};

TEST(TextFit, BreaksAsTheReferenceOnEveryText) {
    std::vector<std::string> texts = {
        "",
        "a",
        " ",
        "  ",
        "No voice for this language",
        "Pick a number and an operator",
        "ab c ab",
        "a b a b a b a b",
        "  leading and trailing  ",
        "a  b   c",
        "Aucune voix pour cette langue",
        "Für diese Sprache gibt es keine Stimme",
        "Wähle eine Zahl und eine Rechenart",
        "e\u0301te\u0301 e\u0301te\u0301",
        "Supercalifragilisticexpialidocious word",
        "\xE0 a b",
        "x\xF0 yz w",
        "end \xC3",
    };
    for (std::string& t : RandomTexts(400, 120, 7)) texts.push_back(std::move(t));
    const Size sizes[] = {{20, true}, {13.5f, false}, {0, true}, {-4, false}};
    const int maxLines[] = {0, 1, 2, 3, 6};
    for (const std::string& text : texts)
        for (const Size& s : sizes) {
            // Widths a line can exactly fill are where a sum rounded differently shows.
            std::vector<float> widths = {-1, 0, 9, 37, 80, 150, 300, 1e9f};
            for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1))
                if (at % 3 == 0)
                    widths.push_back(
                        EstimatedWidth(std::string_view(text).substr(0, at), s.fontSize, s.bold));
            for (float w : widths) {
                ASSERT_EQ(language::InTwoLines(text, w, s.fontSize, s.bold),
                          reference::InTwoLines(text, w, s.fontSize, s.bold))
                    << '"' << text << "\" width " << w << " size " << s.fontSize;
                for (int lines : maxLines)
                    ASSERT_EQ(language::InLines(text, w, s.fontSize, s.bold, lines),
                              reference::InLines(text, w, s.fontSize, s.bold, lines))
                        << '"' << text << "\" width " << w << " size " << s.fontSize << " lines " << lines;
            }
        }
}

// Long texts are where sums rounded as floats drift furthest from the true sums: the break must
// still fall where measuring each line alone puts it.
TEST(TextFit, LongTextsBreakAsTheReference) {
    for (const std::string& text : RandomTexts(12, 6000, 11))
        for (const Size& s : {Size{20, true}, Size{17.3f, false}}) {
            ASSERT_EQ(language::InTwoLines(text, 300, s.fontSize, s.bold),
                      reference::InTwoLines(text, 300, s.fontSize, s.bold))
                << text.size() << " bytes";
            ASSERT_EQ(language::InLines(text, 300, s.fontSize, s.bold, 3),
                      reference::InLines(text, 300, s.fontSize, s.bold, 3))
                << text.size() << " bytes";
        }
}

TEST(TextFit, CaptionsReadAsBefore) {
    const float noVoice = EstimatedWidth("No voice for this language", 20, true);
    EXPECT_EQ(language::InTwoLines("No voice for this language", noVoice, 20, true),
              "No voice for this language");
    EXPECT_EQ(language::InTwoLines("No voice for this language", noVoice - 1, 20, true),
              "No voice for\nthis language");
    EXPECT_EQ(language::InTwoLines("Unbreakable", 10, 20, true), "Unbreakable");
    const float threeWords = EstimatedWidth("one two three", 20, true);
    const std::string cut = language::InLines("one two three four five six seven", threeWords, 20, true, 2);
    EXPECT_EQ(cut.substr(0, cut.find('\n')), "one two three");
    EXPECT_EQ(cut.substr(cut.size() - std::string("…").size()), "…");
}

}  // namespace
