/*
 * Builds JSON by appending to one string, while a stack with one count per open container decides
 * commas, line breaks and indentation. Each value, key and opening bracket goes through
 * BeforeValue, which writes the separator; a key then sets afterKey_, so that its value gets none.
 * Callers must pair each Begin with the matching End and follow each Key with one value, since the
 * order of calls is not checked.
 */
#include "host/JsonWriter.hpp"

#include "host/NumberText.hpp"

namespace host {

void JsonWriter::NewLine(std::size_t depth) {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(depth * static_cast<std::size_t>(indent_), ' ');
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any container has nothing to be separated from and no line of its own.
    if (counts_.empty()) return;
    // Runs before Open pushes the new container's count, so a nested container counts as one
    // element of its parent. With an indent of 2, the second element of the outermost array gets a
    // comma, a newline and two spaces.
    if (counts_.back()++ > 0) out_ += ',';
    NewLine(counts_.size());
}

JsonWriter& JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    counts_.push_back(0);
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    if (counts_.empty()) return *this;
    // An empty container closes right behind its opening bracket, as {} or []. Otherwise the
    // bracket lines up with the container's own start, which is why the count is popped before
    // NewLine takes the depth.
    const bool empty = counts_.back() == 0;
    counts_.pop_back();
    if (!empty) NewLine(counts_.size());
    out_ += bracket;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    // The name goes out as an ordinary string, which brings its comma, line break and escaping.
    // The flag must be set after this, or the name itself would pass for the value of a key.
    Value(name);
    out_ += indent_ < 0 ? ":" : ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::int64_t number) {
    BeforeValue();
    out_ += ZeroPadded(number, 0);
    return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
    BeforeValue();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

namespace {
/// The bytes of the UTF-8 sequence that starts at `s[i]`: its length when it is well formed, else how
/// many bytes belong to the broken start of one (at least 1), which are replaced together, as a
/// strict decoder that starts again at the first byte it could not take.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, bool& valid) {
    const auto c = static_cast<unsigned char>(s[i]);
    valid = true;
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;   // no overlong forms
        if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        // Bytes 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and
        // F5 to FF lie past the Unicode range.
        valid = false;
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // Past the end of the text the byte reads as 0, which fits no range, so a cut-off sequence
        // is invalid. E2 82 at the very end passes k = 1, fails at k = 2 and returns 2: one
        // replacement for both bytes.
        const auto b = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
        const bool fits = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!fits) {
            valid = false;
            return k;
        }
    }
    return length;
}
}  // namespace

JsonWriter& JsonWriter::Value(std::string_view text) {
    BeforeValue();
    out_ += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char ch = text[i];
        switch (ch) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) {
                    out_ += "\\u" + HexPadded(static_cast<unsigned char>(ch), 4);
                } else {
                    bool valid = true;
                    const std::size_t n = Utf8Sequence(text, i, valid);
                    if (valid)
                        out_.append(text.substr(i, n));
                    else
                        out_ += "\xEF\xBF\xBD";
                    // n is at least 1, so the loop moves on; continue skips the ++i that serves
                    // the single-byte cases.
                    i += n;
                    continue;
                }
        }
        ++i;
    }
    out_ += '"';
    return *this;
}

}  // namespace host
