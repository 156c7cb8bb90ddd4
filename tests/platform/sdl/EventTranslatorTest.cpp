// SDL events to host input: the key table, repeats, the mouse and one finger as the pointer, quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/KeyboardLayouts.hpp"
#include "platform/sdl/EventTranslator.hpp"

namespace {

using host::InputEvent;
using host::Key;
using platform::EventTranslator;

// One row pairs what the key types (keycode) with where it sits (scancode), because KeyFromSdl
// takes both and the two can disagree.
struct KeyCase {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    Key expected;
};

// Most rows are keys whose keycode and scancode agree. The rows where they differ settle the
// precedence: a keycode that names a host key wins, otherwise the scancode decides. The last two
// rows are keys that neither value maps, which must give Key::None.
const KeyCase kKeyCases[] = {
    {SDLK_0, SDL_SCANCODE_0, Key::Alpha0},
    {SDLK_7, SDL_SCANCODE_7, Key::Alpha7},
    {SDLK_9, SDL_SCANCODE_9, Key::Alpha9},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, Key::Keypad9},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Return},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, Key::Delete},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, Key::Minus},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
    {SDLK_TAB, SDL_SCANCODE_TAB, Key::Tab},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Down},
    {SDLK_a, SDL_SCANCODE_A, Key::A},
    {SDLK_z, SDL_SCANCODE_Z, Key::Z},
    // AZERTY: the key at Q's place types 'a', and the host follows what is typed.
    {SDLK_a, SDL_SCANCODE_Q, Key::A},
    // A Cyrillic layout reports the letter itself: the key's position decides.
    {0x0439, SDL_SCANCODE_Q, Key::Q},
    // AZERTY digit row types punctuation without shift: still the digit key.
    {'&', SDL_SCANCODE_1, Key::Alpha1},
    {SDLK_F1, SDL_SCANCODE_F1, Key::None},
    {SDLK_LCTRL, SDL_SCANCODE_LCTRL, Key::None},
};

// A failed row prints its keycode and scancode, since the loop alone would not show which one
// broke.
TEST(SdlKeys, MapsKeycodesThenScancodes) {
    for (const auto& c : kKeyCases)
        EXPECT_EQ(platform::KeyFromSdl(c.keycode, c.scancode), c.expected)
            << "keycode " << c.keycode << " scancode " << c.scancode;
}

// SDL's scancode for a browser `code` of the layout table.
SDL_Scancode ScancodeOf(std::string_view code) {
    // SDL numbers the digit scancodes 1 to 9 and puts 0 after 9, so 0 needs its own branch.
    // "Digit7" gives SDL_SCANCODE_1 + 6, which is SDL_SCANCODE_7.
    if (code.size() == 6 && code.substr(0, 5) == "Digit")
        return code[5] == '0' ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (code[5] - '1'));
    // The keypad scancodes have the same order, with 0 after 9. Codes such as "NumpadEnter" are
    // longer than seven characters and fall through to the named table.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return code[6] == '0' ? SDL_SCANCODE_KP_0
                              : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (code[6] - '1'));
    // Letter scancodes run from A to Z without gaps: "KeyQ" gives SDL_SCANCODE_A + 16. The letter
    // is the position on a US keyboard, not what the layout types there.
    if (code.size() == 4 && code.substr(0, 3) == "Key")
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (code[3] - 'A'));
    const std::pair<std::string_view, SDL_Scancode> named[] = {
        {"Minus", SDL_SCANCODE_MINUS},
        {"Slash", SDL_SCANCODE_SLASH},
        {"Quote", SDL_SCANCODE_APOSTROPHE},
        {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"Enter", SDL_SCANCODE_RETURN},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"F5", SDL_SCANCODE_F5},
        {"ControlLeft", SDL_SCANCODE_LCTRL},
    };
    for (const auto& [name, sc] : named)
        if (name == code) return sc;
    // ADD_FAILURE marks the test failed but does not stop it, so the remaining layout rows are
    // still checked. A new code in the layout table needs an entry here.
    ADD_FAILURE() << "no scancode for " << code;
    return SDL_SCANCODE_UNKNOWN;
}

// SDL's keycode for what the key types: a printable key's keycode is its character (the Unicode
// code point of the UTF-8 text); the keypad's keys have keycodes of their own.
SDL_Keycode KeycodeOf(std::string_view key, SDL_Scancode scancode) {
    // This must come before the lookup by text. The keypad's Enter and digits type the same text
    // as the main keys, so "Enter" would otherwise become SDLK_RETURN instead of SDLK_KP_ENTER.
    if (scancode >= SDL_SCANCODE_KP_MINUS && scancode <= SDL_SCANCODE_KP_PERIOD)
        return SDL_SCANCODE_TO_KEYCODE(scancode);
    const std::pair<std::string_view, SDL_Keycode> named[] = {
        {"Enter", SDLK_RETURN}, {"Backspace", SDLK_BACKSPACE}, {"Escape", SDLK_ESCAPE},
        {"F5", SDLK_F5},        {"Control", SDLK_LCTRL},
    };
    // Names are tried before the text is read as a character: "F5" is two bytes long and would
    // otherwise be decoded below as a two-byte UTF-8 sequence, giving 437.
    for (const auto& [name, k] : named)
        if (name == key) return k;
    // Read as unsigned, because UTF-8 bytes above 0x7F would turn negative where char is signed.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    if (key.size() == 1) return b(0);
    // A two-byte sequence carries 5 bits in its first byte and 6 in its second. For "й", bytes D0
    // B9, that is 0x10 << 6 | 0x39 = 0x439, the keycode of the Cyrillic row in kKeyCases. Longer
    // sequences, from U+0800 up, reach the failure below.
    if (key.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    ADD_FAILURE() << "no keycode for " << key;
    return SDLK_UNKNOWN;
}

// The same table as the browser's key test: a key means the same in the window and in the browser.
TEST(SdlKeys, KeyboardLayoutsGiveTheBrowsersKeys) {
    // The table holds browser codes and key texts, so each row is first turned into the scancode
    // and keycode SDL would report. The scancode comes first because KeycodeOf needs it to tell
    // keypad keys apart.
    for (const auto& k : key_layouts::kLayoutKeys) {
        const SDL_Scancode scancode = ScancodeOf(k.code);
        EXPECT_EQ(platform::KeyFromSdl(KeycodeOf(k.key, scancode), scancode), k.expected)
            << k.layout << " code '" << k.code << "' key '" << k.key << "'";
    }
}

// SDL_Event is a union, so type must match the member that is filled in. A non-zero repeat marks a
// press generated by holding the key down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}

// Positions are window coordinates with y growing downwards. Passing SDL_TOUCH_MOUSEID as which
// marks an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, not pixels. SDL_MOUSE_TOUCHID as the touch
// device marks a finger that SDL made from a mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.touchId = touch;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The expected position is in canvas units, where y grows upwards. The tolerance absorbs float
// rounding in the mapping.
void ExpectEvent(const InputEvent& e, InputEvent::Type type, host::Vec2 at) {
    EXPECT_EQ(e.type, type);
    EXPECT_NEAR(e.position.x, at.x, 1e-3);
    EXPECT_NEAR(e.position.y, at.y, 1e-3);
}

TEST(SdlEvents, KeysGoDownAndUpAndRepeatsAreDropped) {
    EventTranslator t;
    host::InputEvents out;
    t.Translate(KeyEvent(SDL_KEYDOWN, SDLK_5, SDL_SCANCODE_5), out);
    t.Translate(KeyEvent(SDL_KEYDOWN, SDLK_5, SDL_SCANCODE_5, 1), out);
    // F5 has no host key, so its press must leave nothing in the list, not an event carrying
    // Key::None.
    t.Translate(KeyEvent(SDL_KEYDOWN, SDLK_F5, SDL_SCANCODE_F5), out);
    t.Translate(KeyEvent(SDL_KEYUP, SDLK_5, SDL_SCANCODE_5), out);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(out[0].key, Key::Alpha5);
    EXPECT_EQ(out[1].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(out[1].key, Key::Alpha5);
}

// What a keyboard types, after its layout and any input method, reaches a text entry as it is.
TEST(SdlEvents, TypedTextBecomesTextEvents) {
    EventTranslator t;
    host::InputEvents out;
    for (const char* typed : {"é", "🦊", "ab"}) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array, so the copy is bounded and always terminated.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        t.Translate(e, out);
    }
    // One event per SDL event, not per character or byte: "ab" stays whole, and so does the
    // four-byte emoji.
    ASSERT_EQ(out.size(), 3u);
    for (const InputEvent& e : out) EXPECT_EQ(e.type, InputEvent::Type::Text);
    EXPECT_EQ(out[0].text, "é");
    EXPECT_EQ(out[1].text, "🦊");
    EXPECT_EQ(out[2].text, "ab");
}

TEST(SdlEvents, QuitBecomesAQuitRequest) {
    EventTranslator t;
    host::InputEvents out;
    SDL_Event e{};
    e.type = SDL_QUIT;
    t.Translate(e, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::Quit);
}

TEST(SdlEvents, MouseMapsThroughTheLetterbox) {
    EventTranslator t;
    // 1000 x 854: the canvas sits between bars 260 pixels wide.
    t.SetWindowMapping(platform::CanvasMapping::For(1000, 854));
    host::InputEvents out;
    t.Translate(MouseMotion(260, 0), out);
    // The scale is 1, so x is 500 - 260 = 240 and y is flipped: 854 - 427 = 427.
    t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 500, 427), out);
    t.Translate(MouseButton(SDL_MOUSEBUTTONUP, 740, 854), out);
    t.Translate(MouseMotion(0, 427), out);  // over the left bar: outside the canvas
    ASSERT_EQ(out.size(), 4u);
    ExpectEvent(out[0], InputEvent::Type::PointerMove, {0, 854});
    ExpectEvent(out[1], InputEvent::Type::PointerDown, {240, 427});
    ExpectEvent(out[2], InputEvent::Type::PointerUp, {480, 0});
    // Positions outside the canvas are passed on as they are, neither clamped to the edge nor
    // dropped.
    ExpectEvent(out[3], InputEvent::Type::PointerMove, {-260, 427});
}

TEST(SdlEvents, OnlyTheLeftButtonOfARealMouseIsThePointer) {
    EventTranslator t;
    host::InputEvents out;
    t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), out);
    t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), out);
    t.Translate(MouseMotion(10, 10, SDL_TOUCH_MOUSEID), out);
    // A touch also arrives as finger events, so accepting its mouse copy would report the same
    // press twice.
    EXPECT_TRUE(out.empty());
}

TEST(SdlEvents, FirstFingerDrivesThePointerUntilItLifts) {
    EventTranslator t;
    // A high-DPI window reports 480 x 854 points; fingers are fractions of the window.
    t.SetWindowMapping(platform::CanvasMapping::For(480, 1000));  // bars of 73 points top and bottom
    host::InputEvents out;
    // The fraction is scaled to the window first, 0.5 x 1000 = 500, then mapped: 854 - (500 - 73)
    // = 427. A finger going down yields a move and then the press, so the pointer is in place
    // before it is pressed.
    t.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), out);  // a second finger: ignored
    t.Translate(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), out);
    t.Translate(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.073f), out);
    // The ignored finger lifting must not release the pointer that finger 7 still holds.
    t.Translate(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), out);
    t.Translate(Finger(SDL_FINGERUP, 7, 1.0f, 0.927f), out);
    t.Translate(Finger(SDL_FINGERDOWN, 8, 0.0f, 0.5f), out);                     // now free to take over
    t.Translate(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), out);  // synthesised from a mouse
    // Two events for each accepted touch-down, one for finger 7's move and one for its lift.
    ASSERT_EQ(out.size(), 6u);
    ExpectEvent(out[0], InputEvent::Type::PointerMove, {240, 427});
    ExpectEvent(out[1], InputEvent::Type::PointerDown, {240, 427});
    ExpectEvent(out[2], InputEvent::Type::PointerMove, {120, 854});
    ExpectEvent(out[3], InputEvent::Type::PointerUp, {480, 0});
    ExpectEvent(out[4], InputEvent::Type::PointerMove, {0, 427});
    ExpectEvent(out[5], InputEvent::Type::PointerDown, {0, 427});
}

TEST(SdlEvents, EachKeyPressGetsAFrameOfItsOwnInTheOrderTyped) {
    // "1", "1", Enter typed within one slow frame, with a pointer move among them.
    host::InputEvents pending = {InputEvent::KeyDown(Key::Alpha1),  InputEvent::KeyUp(Key::Alpha1),
                                 InputEvent::PointerMove({10, 20}), InputEvent::KeyDown(Key::Alpha1),
                                 InputEvent::KeyUp(Key::Alpha1),    InputEvent::KeyDown(Key::Return),
                                 InputEvent::KeyUp(Key::Return)};
    std::vector<std::size_t> sizes;
    std::vector<Key> presses;
    // TakeFrameEvents removes what it returns from pending, and this loop ends only because of
    // that.
    while (!pending.empty()) {
        const host::InputEvents frame = platform::TakeFrameEvents(pending);
        sizes.push_back(frame.size());
        for (const InputEvent& e : frame)
            if (e.type == InputEvent::Type::KeyDown) presses.push_back(e.key);
    }
    // A frame is cut just before its second KeyDown. The first takes down, up and the pointer
    // move; the next two take one down and up each. Nothing is lost or reordered: 3 + 2 + 2 is all
    // seven events.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 2, 2}));
    EXPECT_EQ(presses, (std::vector<Key>{Key::Alpha1, Key::Alpha1, Key::Return}));
    // With nothing pending, a frame is simply empty.
    EXPECT_TRUE(platform::TakeFrameEvents(pending).empty());
}

}  // namespace
