/*
 * Turns a typed name into the form to be stored, or into the reason it is refused. Next decodes
 * the text one code point at a time, white space and unwanted characters collapse into single
 * spaces, and Append encodes the rest again, so length is counted in code points, not bytes.
 * CodePointCount uses the same decoder but carries on past bad bytes, where CheckProfileName
 * stops.
 */
#include "learning/ProfileName.hpp"

#include <cstdint>
#include <optional>

namespace learning {
namespace {

// Decodes one code point at `i`, advancing it; none for a byte sequence that is not UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> Next(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t cp;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    // i is still at the lead byte, so the last byte needed is at i + extra: with 2 bytes in all, i
    // = 0 and extra = 2, the test 2 >= 2 refuses before the loop reads past the end.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Each length has a minimum so that a character has one spelling: C0 80 decodes to 0, below
    // the 0x80 needed for two bytes, and is refused.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that would move or hide text around the name where it is shown: C0 and C1 controls,
// DEL, line and paragraph separators, and the direction embeddings, overrides and isolates.
bool BecomesSpace(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x00A0 || cp == 0x3000;
}

}  // namespace

std::size_t CodePointCount(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // A failed decode leaves i unmoved, so the bad byte is stepped over here and counts as
        // one; otherwise the loop would not end.
        if (!Next(utf8, i)) ++i;
        ++n;
    }
    return n;
}

NameCheck CheckProfileName(std::string_view typed, const std::vector<Profile>& existing, ProfileId renaming) {
    std::string cleaned;
    std::size_t count = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < typed.size();) {
        const std::optional<char32_t> cp = Next(typed, i);
        if (!cp) return {"", NameProblem::NotText};
        if (*cp == ' ' || BecomesSpace(*cp)) {
            // The space is only noted here and written once another character follows, so "  a   b
            // " becomes "a b" with a count of 3.
            pendingSpace = !cleaned.empty();
            continue;
        }
        if (pendingSpace) {
            cleaned += ' ';
            ++count;
            pendingSpace = false;
        }
        Append(cleaned, *cp);
        ++count;
    }
    if (cleaned.empty()) return {"", NameProblem::Empty};
    if (count > kMaxProfileNameLength) return {"", NameProblem::TooLong};
    // Names are compared byte for byte, so "Ann" and "ann" count as different.
    for (const Profile& p : existing)
        if (p.id != renaming && p.name == cleaned) return {"", NameProblem::Taken};
    return {cleaned, NameProblem::None};
}

const char* NameProblemText(NameProblem problem) {
    switch (problem) {
        case NameProblem::None:
            return "";
        case NameProblem::Empty:
            return "Type a name first.";
        case NameProblem::TooLong:
            // The 40 is spelled out, so it must change together with kMaxProfileNameLength.
            return "A name has at most 40 letters.";
        case NameProblem::NotText:
            return "That name has characters that cannot be kept.";
        case NameProblem::Taken:
            return "Another player already has that name.";
    }
    return "";
}

}  // namespace learning
