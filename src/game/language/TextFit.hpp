#pragma once
// Fitting a text that the game does not know in advance (a player's name) into a box: its width as
// the game's font draws it, estimated from each character's class on the generous side (DejaVu Sans,
// the desktop's font, is wider than the phones' own), so text cut to fit this estimate fits the
// real font too.
#include <string>
#include <string_view>

namespace language {

/// About the width, in the units of `fontSize`, of one line of UTF-8 `text` in the game's font
/// (bold or not), never narrower than it draws.
float EstimatedWidth(std::string_view text, float fontSize, bool bold);

/// `text` as it fits `width` in one line: itself when it fits, else cut at a character boundary
/// with "…" at its end.
std::string Ellipsized(std::string_view text, float width, float fontSize, bool bold);

/// `text` as one line when it fits `width`, else broken at the space that best balances two lines
/// ("No voice for\nthis language"); a text without a space stays one line.
std::string InTwoLines(std::string_view text, float width, float fontSize, bool bold);

/// `text` as by InTwoLines, with each line that still does not fit cut with "…" (a long name in a
/// sentence).
std::string InTwoLinesCut(std::string_view text, float width, float fontSize, bool bold);

/// `text` broken at spaces into lines of at most `width`, as many words on a line as fit; past
/// `maxLines` lines, and for a word longer than a line, cut with "…".
std::string InLines(std::string_view text, float width, float fontSize, bool bold, int maxLines);

}  // namespace language
