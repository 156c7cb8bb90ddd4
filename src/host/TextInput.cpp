/*
 * Keeps one text entry that game code opens and reads through the static calls, while input events
 * edit it. Typed or replaced text goes through CleanTypedText and then SetText, which raises the
 * generation only on a real change, so a reader can compare that number instead of the text.
 * Events are ignored while no entry is open.
 */
#include "host/TextInput.hpp"

#include <utility>

namespace host {

namespace {

/// Length of the UTF-8 sequence starting at text[i], 0 when it is not a valid one (overlong forms,
/// surrogates and code points beyond U+10FFFF included).
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so they fall through to the invalid
    // case.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::string CleanTypedText(std::string_view text, std::size_t maxLength) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < maxLength;) {
        char32_t cp = 0;
        const std::size_t n = SequenceLength(text, i, cp);
        if (n == 0) {
            // Skipping a single byte lets decoding pick up again at the next valid lead byte, so a
            // good character after a broken sequence survives.
            ++i;  // not text: dropped
            continue;
        }
        // A tab or line break pasted into a one-line field stands between two words.
        if (IsControl(cp)) {
            // Each of these counts towards maxLength, and a CR LF pair becomes two spaces; other
            // control characters use up no length.
            if (cp == '\t' || cp == '\n' || cp == '\r') {
                out += ' ';
                ++count;
            }
        } else {
            out.append(text.substr(i, n));
            ++count;
        }
        i += n;
    }
    return out;
}

std::string WithoutLastCharacter(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    // end - 1 is now the lead byte. For 61 C3 A9 the loop stops at end = 2 and one byte, 61, is
    // kept; empty text stays empty.
    return std::string(text.substr(0, end > 0 ? end - 1 : 0));
}

void TextInput::Open(std::string_view text, Rect rect, std::size_t maxLength, std::string label) {
    state_.active = true;
    state_.maxLength = maxLength;
    // The cleaned copy is complete before the assignment, so text may be a view of the current
    // state_.text.
    state_.text = CleanTypedText(text, maxLength);
    state_.rect = rect;
    state_.label = std::move(label);
    ++generation_;
}

void TextInput::Close() {
    if (!state_.active) return;
    state_.active = false;
    ++generation_;
}

void TextInput::SetText(std::string text) {
    if (text == state_.text) return;
    state_.text = std::move(text);
    ++generation_;
}

void TextInput::OnInput(const InputEvents& events) {
    if (!state_.active) return;
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::Text:
                // Cleaning the joined text applies the limit to the whole entry: at full length,
                // new characters are dropped and the old ones stay. A sequence split over two
                // events is lost, since its first half is removed before the second arrives.
                SetText(CleanTypedText(state_.text + e.text, state_.maxLength));
                break;
            case InputEvent::Type::TextSet:
                SetText(CleanTypedText(e.text, state_.maxLength));
                break;
            case InputEvent::Type::KeyDown:
                if (e.key == Key::Backspace) SetText(WithoutLastCharacter(state_.text));
                break;
            default:
                break;
        }
    }
}

void TextInput::Begin(std::string_view text, Rect rect, std::size_t maxLength, std::string label) {
    Engine::Current().Service<TextInput>().Open(text, rect, maxLength, std::move(label));
}

void TextInput::End() {
    if (Engine* e = Engine::TryCurrent())
        if (TextInput* t = e->FindService<TextInput>()) t->Close();
}

bool TextInput::Active() {
    Engine* e = Engine::TryCurrent();
    TextInput* t = e ? e->FindService<TextInput>() : nullptr;
    return t && t->state_.active;
}

const std::string& TextInput::Text() {
    // Static, so the returned reference stays valid when there is no engine or service.
    static const std::string kNone;
    Engine* e = Engine::TryCurrent();
    TextInput* t = e ? e->FindService<TextInput>() : nullptr;
    return t ? t->state_.text : kNone;
}

bool TextInput::PlatformDrawsText() {
    Engine* e = Engine::TryCurrent();
    TextInput* t = e ? e->FindService<TextInput>() : nullptr;
    return t && t->platformDraws_;
}

}  // namespace host
