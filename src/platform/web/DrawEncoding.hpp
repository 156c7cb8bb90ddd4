#pragma once
// The draw list in the flat form the page's canvas code reads in one call per frame: every number in
// one float array and every text in one byte string, so a frame crosses from wasm to JavaScript
// without a call per command. Two frames that draw the same picture encode to equal buffers, which
// is how the page knows when it may skip a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "host/DrawList.hpp"

namespace platform::web {

/// Opcodes and record lengths (opcode included) of the float array. Its header (kHeaderFloats) is
/// the clear colour, the canvas height, and the edge colour that the page around the canvas takes
/// (host::EdgeColor). Colours are r, g, b, a in 0..1; positions are canvas units (origin bottom-left).
///  Rect:     1, cx, cy, w, h, rotation, r, g, b, a, corner, fill, fillOrigin, or, og, ob, oa, outlineWidth
///  Text:     2, cx, cy, boxW, boxH, size, r, g, b, a, align, rotation, bold, textIndex
///  Polyline: 3, width, r, g, b, a, n, x0, y0, ..., x(n-1), y(n-1)
enum class DrawOp : int { Rect = 1, Text = 2, Polyline = 3 };
inline constexpr int kHeaderFloats = 9;
inline constexpr int kRectFloats = 18;
inline constexpr int kTextFloats = 14;
inline constexpr int kPolylineHeader = 7;

struct EncodedDrawList {
    std::vector<float> numbers;
    /// The texts in order of appearance, each followed by a NUL byte; textIndex counts them from 0.
    std::string texts;
    bool operator==(const EncodedDrawList&) const = default;
};

/// Encodes `list` into `out`, reusing its storage. Texts are sent as they are (UTF-8, '\n' kept);
/// a NUL inside a text would split it, so the text is cut at its first NUL.
void EncodeDrawList(const host::DrawList& list, EncodedDrawList& out);

}  // namespace platform::web
