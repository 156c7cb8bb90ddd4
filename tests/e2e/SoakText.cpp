// A name field and the record's names, written here from their rules (not taken from the game's own
// code), so the soak can say what a field must hold and what a profile must be called.
#include <cstdio>
#include <optional>

#include "SoakDriver.hpp"

namespace soak::driver {
namespace {

/// One code point of strict UTF-8 at `i` (advancing it past the sequence); none, advancing one byte,
/// for a byte that does not begin a whole, shortest, non-surrogate sequence.
std::optional<char32_t> DecodeAt(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte, or 0xF8 and above, gives 0.
    const int n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        ++i;
        return std::nullopt;
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For C3 A9 that leaves 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t cp = n == 1 ? b0 : b0 & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Only one byte is skipped, so the byte that broke the sequence is tried as a start
        // itself.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Indexed by length, the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += static_cast<std::size_t>(n);
    return cp;
}

// The inverse of DecodeAt. It checks nothing, so it must be given code points that were already
// decoded.
std::string Utf8(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Bytes that do not decode are dropped from the result and reported only through `valid`, which
// may be null.
std::vector<char32_t> CodePoints(const std::string& s, bool* valid) {
    std::vector<char32_t> out;
    if (valid) *valid = true;
    for (std::size_t i = 0; i < s.size();) {
        if (auto cp = DecodeAt(s, i))
            out.push_back(*cp);
        else if (valid)
            *valid = false;
    }
    return out;
}

std::string FieldAfterTyping(const std::string& field, const std::string& typed) {
    std::vector<char32_t> kept;
    // Field and typed text are joined before decoding, so a sequence split between them still
    // counts as one character. The limit is in code points, not bytes, and dropped control
    // characters use none of it.
    for (char32_t c : CodePoints(field + typed)) {
        if (kept.size() == kNameLength) break;
        if (c == '\t' || c == '\n' || c == '\r')
            kept.push_back(' ');
        else if (!(c < 0x20 || (c >= 0x7F && c <= 0x9F)))
            kept.push_back(c);
    }
    return Utf8(kept);
}

std::string FieldAfterBackspace(const std::string& field) {
    std::vector<char32_t> cps = CodePoints(field);
    // Removes a whole code point, up to four bytes. An empty field stays empty.
    if (!cps.empty()) cps.pop_back();
    return Utf8(cps);
}

std::string NameFor(const std::string& field) {
    std::vector<char32_t> out;
    bool space = false;
    for (char32_t c : CodePoints(field)) {
        const bool blank = c == ' ' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0x3000 ||
                           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
                           (c >= 0x2066 && c <= 0x2069);
        if (blank) {
            // A blank is only remembered, and written when a further character follows. Leading
            // and trailing blanks vanish and runs shrink to one space: "  A \t B " becomes "A B".
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return Utf8(out);
}

std::string TextProblem(const std::string& text) {
    bool valid = true;
    const std::vector<char32_t> cps = CodePoints(text, &valid);
    if (!valid) return "is not UTF-8";
    for (char32_t c : cps)
        if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) return "holds a control character";
    return "";
}

std::string TypeLine(const std::string& bytes) {
    bool valid = true;
    // Validity is judged for the whole string. One bad byte makes every byte from 0x80 up go out
    // as hex, even those of good sequences.
    CodePoints(bytes, &valid);
    std::string line = "type ";
    // A space at either end is written as \x20 so it stays visible as part of the text, while
    // inner spaces stay as they are.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        if (b == '\\')
            line += "\\\\";
        else if (b == '\t')
            line += "\\t";
        else if (b == '\n')
            line += "\\n";
        else if (b < 0x20 || b == 0x7F || (b >= 0x80 && !valid) ||
                 (b == ' ' && (i == 0 || i + 1 == bytes.size())))
            line += hex;
        else
            line += static_cast<char>(b);
    }
    return line;
}

}  // namespace soak::driver
