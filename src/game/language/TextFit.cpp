#include "language/TextFit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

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
        static constexpr std::string_view kSigns = "+<=>~";  // the arithmetic signs are wider than a digit
        const char a = static_cast<char>(c);
        if (kNarrowest.find(a) != std::string_view::npos) return 0.40f;
        if (kNarrow.find(a) != std::string_view::npos) return 0.54f;
        if (kWide.find(a) != std::string_view::npos) return 1.13f;
        if (kSigns.find(a) != std::string_view::npos) return 0.96f;
        if (a >= 'A' && a <= 'Z') return 0.88f;
        return 0.74f;
    }
    if (c == 0xA0) return 0.54f;                            // no-break space
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return 0.88f;  // capitals with accents
    if (c == 0xD7 || c == 0xF7) return 0.96f;               // "×" and "÷", as wide as "+"
    if (c >= 0xDF && c <= 0xFF) return 0.76f;               // small letters with accents
    if (c == 0x2026) return 1.02f;                          // "…"
    if (c >= 0x25B0 && c <= 0x25C5) return 0.82f;           // the arrows the panels draw
    if (c < 0x2000) return 0.9f;                            // other letters and alphabets
    return 1.3f;  // symbols, ideographs, emoji (drawn from a wider fallback font)
}

/// A width in em as drawn at `fontSize`; the regular face is about an eighth narrower than the bold one.
float Scaled(float em, float fontSize, bool bold) {
    return em * fontSize * (bold ? 1.0f : 0.88f);
}

/// A text as the line breaking measures it: each code point's width once, and where its spaces are.
/// Every width the breaking compares is the sum of a run of these, added from the run's start as
/// EstimatedWidth adds them, so a line measures to the same float as it does on its own.
struct Measured {
    std::vector<float> em;               // per code point
    std::vector<std::size_t> spaceByte;  // each ' ', by byte
    std::vector<std::size_t> spaceAt;    // each ' ', by code point
    // No character's bytes run over a space or past the end (always so in UTF-8): a piece between
    // spaces then decodes alone as it does within the whole, which the sums above rely on.
    bool piecesDecodeAlone = true;
};

Measured Measure(std::string_view text) {
    Measured m;
    m.em.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80           ? 1
                              : (c >> 5) == 0x6  ? 2
                              : (c >> 4) == 0xE  ? 3
                              : (c >> 3) == 0x1E ? 4
                                                 : 1;
        // Next() trusts a lead byte's length without looking at what follows, so a lead byte cut
        // short by a space or the end would read differently in a piece than in the whole.
        if (n > 1 && (i + n > text.size() || text.substr(i + 1, n - 1).find(' ') != std::string_view::npos))
            m.piecesDecodeAlone = false;
        if (c == ' ') {
            m.spaceByte.push_back(i);
            m.spaceAt.push_back(m.em.size());
        }
        m.em.push_back(EmWidth(Next(text, i)));
    }
    return m;
}

float Sum(const std::vector<float>& em, std::size_t from, std::size_t to) {
    float sum = 0.0f;
    for (std::size_t i = from; i < to; ++i) sum += em[i];
    return sum;
}

/// The first index in [0, n) where `holds` (false, then true for good) is true, else n, looked for
/// outwards from `guess`: a few calls when the guess is close.
template <class Holds>
std::size_t FirstHolding(std::size_t n, std::size_t guess, Holds holds) {
    if (n == 0) return 0;
    std::ptrdiff_t lo, hi;  // holds(lo) is false (or lo == -1), holds(hi) is true (or hi == n)
    std::ptrdiff_t g = static_cast<std::ptrdiff_t>(std::min(guess, n - 1));
    const auto size = static_cast<std::ptrdiff_t>(n);
    if (holds(static_cast<std::size_t>(g))) {
        hi = g;
        for (std::ptrdiff_t step = 1;; step *= 2) {
            if (hi - step < 0) {
                lo = -1;
                break;
            }
            if (!holds(static_cast<std::size_t>(hi - step))) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    } else {
        lo = g;
        for (std::ptrdiff_t step = 1;; step *= 2) {
            if (lo + step >= size) {
                hi = size;
                break;
            }
            if (holds(static_cast<std::size_t>(lo + step))) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    }
    while (hi - lo > 1) {
        const std::ptrdiff_t mid = lo + (hi - lo) / 2;
        (holds(static_cast<std::size_t>(mid)) ? hi : lo) = mid;
    }
    return static_cast<std::size_t>(hi);
}

/// The space of `text` where the longer of the two lines is shortest (the first of equals); npos
/// when it has none. Each line is measured as EstimatedWidth measures it alone.
std::size_t BalancedBreakDirect(std::string_view text, float fontSize, bool bold) {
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
    return best;
}

/// The same break without measuring the text once per space. The first line only grows and the
/// second only shrinks from space to space (in floats too: adding widths of zero or more never
/// lowers a sum), so the longer of the two shrinks while the second is the longer and grows after:
/// the best break is the last space where the second line is still the longer, or the first after
/// it. The first line's widths come from running sums; the second line's, which a running sum
/// would round differently, are summed afresh at the few spaces a search around the crossing visits.
std::size_t BalancedBreak(std::string_view text, const Measured& m, float fontSize, bool bold) {
    // The reasoning above needs widths that grow with their sum: no negative or undefined size.
    if (!m.piecesDecodeAlone || !std::isfinite(fontSize) || fontSize < 0)
        return BalancedBreakDirect(text, fontSize, bold);
    const std::size_t spaces = m.spaceByte.size();
    if (spaces == 0) return std::string_view::npos;

    std::vector<float> first(spaces);
    std::vector<double> exact(m.em.size() + 1, 0.0);  // running sums without rounding, for the guess
    float sum = 0.0f;
    for (std::size_t i = 0, s = 0; i < m.em.size(); ++i) {
        if (s < spaces && m.spaceAt[s] == i) first[s++] = Scaled(sum, fontSize, bold);
        sum += m.em[i];
        exact[i + 1] = exact[i] + m.em[i];
    }
    std::vector<std::optional<float>> second(spaces);
    const auto Second = [&](std::size_t s) {
        if (!second[s]) second[s] = Scaled(Sum(m.em, m.spaceAt[s] + 1, m.em.size()), fontSize, bold);
        return *second[s];
    };
    std::size_t guess = 0;
    while (guess < spaces &&
           first[guess] <
               Scaled(static_cast<float>(exact.back() - exact[m.spaceAt[guess] + 1]), fontSize, bold))
        ++guess;

    // The first space where the first line is at least as long as the second.
    const std::size_t cross =
        FirstHolding(spaces, guess, [&](std::size_t s) { return first[s] >= Second(s); });
    if (cross == 0) return m.spaceByte[0];
    const float secondBefore = Second(cross - 1);
    // Equal widths go to the earliest space that has them.
    const std::size_t before =
        FirstHolding(cross, cross - 1, [&](std::size_t s) { return Second(s) <= secondBefore; });
    if (cross == spaces || secondBefore <= first[cross]) return m.spaceByte[before];
    return m.spaceByte[cross];
}

}  // namespace

float EstimatedWidth(std::string_view text, float fontSize, bool bold) {
    float em = 0.0f;
    for (std::size_t i = 0; i < text.size();) em += EmWidth(Next(text, i));
    return Scaled(em, fontSize, bold);
}

std::string Ellipsized(std::string_view text, float width, float fontSize, bool bold) {
    if (EstimatedWidth(text, fontSize, bold) <= width) return std::string(text);
    const float room = width - EstimatedWidth("…", fontSize, bold);
    float used = 0.0f;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        used += Scaled(EmWidth(Next(text, i)), fontSize, bold);
        if (used > room) break;
        end = i;
    }
    std::string out(text.substr(0, end));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out + "…";
}

namespace {

std::string BrokenAt(std::string_view text, std::size_t at) {
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, at)) + "\n" + std::string(text.substr(at + 1));
}

bool FitsInTwo(std::string_view two, float width, float fontSize, bool bold) {
    const std::size_t cut = two.find('\n');
    return EstimatedWidth(two.substr(0, cut), fontSize, bold) <= width &&
           (cut == std::string_view::npos || EstimatedWidth(two.substr(cut + 1), fontSize, bold) <= width);
}

/// As many words on a line as fit, measured one line at a time from its start.
std::string FilledLinesDirect(std::string_view text, float width, float fontSize, bool bold, int maxLines) {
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

/// The same lines with each word added to the running width of its line instead of the line being
/// measured again: a line is always a run of the text from its first word, summed from there.
std::string FilledLines(std::string_view text, const Measured& m, float width, float fontSize, bool bold,
                        int maxLines) {
    if (!m.piecesDecodeAlone) return FilledLinesDirect(text, width, fontSize, bold, maxLines);
    std::string out;
    std::size_t lineStart = 0, lineEnd = 0;  // the line is text[lineStart, lineEnd)
    float lineEm = 0.0f;
    int lines = 1;
    std::size_t wordAt = 0;  // the word's first code point
    for (std::size_t at = 0, s = 0; at <= text.size(); ++s) {
        const std::size_t space = s < m.spaceByte.size() ? m.spaceByte[s] : text.size();
        const std::size_t wordEnd = s < m.spaceAt.size() ? m.spaceAt[s] : m.em.size();
        if (lineEnd == lineStart) {
            lineStart = at;
            lineEnd = space;
            lineEm = Sum(m.em, wordAt, wordEnd);
        } else if (lines == maxLines) {
            lineEnd = space;  // the rest goes on the last line, cut below
        } else {
            float joined = lineEm + m.em[wordAt - 1];  // the space before the word
            for (std::size_t i = wordAt; i < wordEnd; ++i) joined += m.em[i];
            if (Scaled(joined, fontSize, bold) <= width) {
                lineEnd = space;
                lineEm = joined;
            } else {
                out += Ellipsized(text.substr(lineStart, lineEnd - lineStart), width, fontSize, bold) + "\n";
                ++lines;
                lineStart = at;
                lineEnd = space;
                lineEm = Sum(m.em, wordAt, wordEnd);
            }
        }
        at = space + 1;
        wordAt = wordEnd + 1;
    }
    return out + Ellipsized(text.substr(lineStart, lineEnd - lineStart), width, fontSize, bold);
}

}  // namespace

std::string InTwoLines(std::string_view text, float width, float fontSize, bool bold) {
    if (EstimatedWidth(text, fontSize, bold) <= width) return std::string(text);
    return BrokenAt(text, BalancedBreak(text, Measure(text), fontSize, bold));
}

std::string InTwoLinesCut(std::string_view text, float width, float fontSize, bool bold) {
    const std::string two = InTwoLines(text, width, fontSize, bold);
    const std::size_t cut = two.find('\n');
    if (cut == std::string::npos) return Ellipsized(two, width, fontSize, bold);
    return Ellipsized(std::string_view(two).substr(0, cut), width, fontSize, bold) + "\n" +
           Ellipsized(std::string_view(two).substr(cut + 1), width, fontSize, bold);
}

std::string InLines(std::string_view text, float width, float fontSize, bool bold, int maxLines) {
    const Measured m = Measure(text);
    // Two lines that hold it read best balanced.
    const std::string two = EstimatedWidth(text, fontSize, bold) <= width
                                ? std::string(text)
                                : BrokenAt(text, BalancedBreak(text, m, fontSize, bold));
    if (FitsInTwo(two, width, fontSize, bold)) return two;
    return FilledLines(text, m, width, fontSize, bold, maxLines);
}

}  // namespace language
