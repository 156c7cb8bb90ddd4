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

/// `text` broken into at most `maxLines` lines of at most `width`, at spaces: a word too long for a
/// line is cut with "…", and so is the last line when the text goes on beyond it. A text that fits
/// two lines is balanced as by InTwoLines.
std::string Wrapped(std::string_view text, float width, float fontSize, bool bold, int maxLines);

}  // namespace language
