#include "language/TextFit.hpp"

#include <algorithm>

namespace language {

namespace {

/// The next code point of `text` from `i` (advanced past it); U+FFFD for a byte that starts none.
char32_t Next(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += n;
    return cp;
}

/// Em widths by class, each at or above the widest of its class in DejaVu Sans Bold (the regular
/// face is narrower).
float EmWidth(char32_t c) {
    if ((c >= 0x300 && c <= 0x36F) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return 0.0f;  // marks
    if (c < 0x80) {
        static constexpr std::string_view kNarrowest = "'.,:;Iijl|";
        static constexpr std::string_view kNarrow = " !\"()-/[]frt";
        static constexpr std::string_view kWide = "%&@MWmw";
        const char a = static_cast<char>(c);
        if (kNarrowest.find(a) != std::string_view::npos) return 0.40f;
        if (kNarrow.find(a) != std::string_view::npos) return 0.54f;
        if (kWide.find(a) != std::string_view::npos) return 1.13f;
        if (a >= 'A' && a <= 'Z') return 0.88f;
        return 0.74f;
    }
    if (c == 0xA0) return 0.54f;                            // no-break space
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return 0.88f;  // capitals with accents
    if (c >= 0xDF && c <= 0xFF) return 0.76f;               // small letters with accents
    if (c == 0x2026) return 1.02f;                          // "…"
    if (c >= 0x25B0 && c <= 0x25C5) return 0.82f;           // the arrows the panels draw
    if (c < 0x2000) return 0.9f;                            // other letters and alphabets
    return 1.3f;  // symbols, ideographs, emoji (drawn from a wider fallback font)
}

}  // namespace

float EstimatedWidth(std::string_view text, float fontSize, bool bold) {
    float em = 0.0f;
    for (std::size_t i = 0; i < text.size();) em += EmWidth(Next(text, i));
    // The regular face is about an eighth narrower than the bold one.
    return em * fontSize * (bold ? 1.0f : 0.88f);
}

std::string Ellipsized(std::string_view text, float width, float fontSize, bool bold) {
    if (EstimatedWidth(text, fontSize, bold) <= width) return std::string(text);
    const float room = width - EstimatedWidth("…", fontSize, bold);
    float used = 0.0f;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        used += EmWidth(Next(text, i)) * fontSize * (bold ? 1.0f : 0.88f);
        if (used > room) break;
        end = i;
    }
    std::string out(text.substr(0, end));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "…";
}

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

std::string InTwoLinesCut(std::string_view text, float width, float fontSize, bool bold) {
    const std::string two = InTwoLines(text, width, fontSize, bold);
    const std::size_t cut = two.find('\n');
    if (cut == std::string::npos) return Ellipsized(two, width, fontSize, bold);
    return Ellipsized(std::string_view(two).substr(0, cut), width, fontSize, bold) + "\n" +
           Ellipsized(std::string_view(two).substr(cut + 1), width, fontSize, bold);
}

std::string InLines(std::string_view text, float width, float fontSize, bool bold, int maxLines) {
    // Two lines that hold it read best balanced.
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
            line = std::move(joined);  // the rest goes on the last line, cut below
            continue;
        }
        out += Ellipsized(line, width, fontSize, bold) + "\n";
        ++lines;
        line = std::string(word);
    }
    return out + Ellipsized(line, width, fontSize, bold);
}

}  // namespace language
