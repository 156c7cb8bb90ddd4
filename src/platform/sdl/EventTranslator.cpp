/*
 * Turns raw SDL events into host input in two stages. Translate appends to a pending list,
 * converting keys to host keys and mouse or finger positions to canvas points through the
 * letterbox last given to SetWindowMapping. TakeFrameEvents then cuts that list so a frame gets at
 * most one key press, leaving the rest for later frames. The translator carries state between
 * calls: the mapping, which has to be set again after a resize before positions are translated,
 * and the finger that currently drives the pointer.
 */
#include "platform/sdl/EventTranslator.hpp"

namespace platform {

namespace {

using host::Key;

// One host key under both of SDL's names for it. KeyFromSdl searches the keycodes first and turns
// to the scancodes only when the typed character matched nothing.
struct KeyEntry {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    Key key;
};

// Letters are absent because they are computed by offset. The digit row entries match by keycode
// when a key outside the row types a digit; the row itself is caught earlier by position.
constexpr KeyEntry kKeys[] = {
    {SDLK_0, SDL_SCANCODE_0, Key::Alpha0},
    {SDLK_1, SDL_SCANCODE_1, Key::Alpha1},
    {SDLK_2, SDL_SCANCODE_2, Key::Alpha2},
    {SDLK_3, SDL_SCANCODE_3, Key::Alpha3},
    {SDLK_4, SDL_SCANCODE_4, Key::Alpha4},
    {SDLK_5, SDL_SCANCODE_5, Key::Alpha5},
    {SDLK_6, SDL_SCANCODE_6, Key::Alpha6},
    {SDLK_7, SDL_SCANCODE_7, Key::Alpha7},
    {SDLK_8, SDL_SCANCODE_8, Key::Alpha8},
    {SDLK_9, SDL_SCANCODE_9, Key::Alpha9},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDLK_KP_1, SDL_SCANCODE_KP_1, Key::Keypad1},
    {SDLK_KP_2, SDL_SCANCODE_KP_2, Key::Keypad2},
    {SDLK_KP_3, SDL_SCANCODE_KP_3, Key::Keypad3},
    {SDLK_KP_4, SDL_SCANCODE_KP_4, Key::Keypad4},
    {SDLK_KP_5, SDL_SCANCODE_KP_5, Key::Keypad5},
    {SDLK_KP_6, SDL_SCANCODE_KP_6, Key::Keypad6},
    {SDLK_KP_7, SDL_SCANCODE_KP_7, Key::Keypad7},
    {SDLK_KP_8, SDL_SCANCODE_KP_8, Key::Keypad8},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, Key::Keypad9},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Return},
    {SDLK_RETURN2, SDL_SCANCODE_RETURN2, Key::Return},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, Key::Delete},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, Key::Minus},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, Key::Space},
    {SDLK_TAB, SDL_SCANCODE_TAB, Key::Tab},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, Key::Right},
    {SDLK_UP, SDL_SCANCODE_UP, Key::Up},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, Key::Down},
};

// Needs Key::A to Key::Z to be consecutive, as SDLK_a to SDLK_z are: SDLK_c lies 2 past SDLK_a and
// gives Key::A + 2.
Key LetterFromKeycode(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    return Key::None;
}

// The same offset by position, which needs the same unbroken run of host letters. SDL names
// positions after the US layout, so a key that types a Cyrillic letter still yields a Latin one.
Key LetterFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    return Key::None;
}

Key DigitRowFromScancode(SDL_Scancode s) {
    // SDL numbers the row 1 ... 9, 0.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    // SDL places 0 after 9, so the offset from Key::Alpha1 cannot cover it and it is matched on
    // its own.
    if (s == SDL_SCANCODE_0) return Key::Alpha0;
    return Key::None;
}

}  // namespace

Key KeyFromSdl(SDL_Keycode keycode, SDL_Scancode scancode) {
    // The digit row types its digit on every layout: a child presses the key printed with the digit,
    // though AZERTY makes "&", "-" or "é" there without shift (the browser goes by position too).
    if (Key k = DigitRowFromScancode(scancode); k != Key::None) return k;
    // Goes before the position lookup: on AZERTY the key at the US Q position types "a" and has to
    // give Key::A, not Key::Q.
    if (Key k = LetterFromKeycode(keycode); k != Key::None) return k;
    for (const auto& e : kKeys)
        if (e.keycode == keycode) return e.key;
    // The keycode is a character the host does not know (a Cyrillic letter, an AZERTY digit row's
    // punctuation): fall back to the key's position.
    if (Key k = LetterFromScancode(scancode); k != Key::None) return k;
    for (const auto& e : kKeys)
        if (e.scancode == scancode) return e.key;
    return Key::None;
}

// SDL gives finger positions as fractions of the window, so they are scaled to window units first:
// in a 480 x 854 window, (0.5, 0.5) becomes (240, 427) before the letterbox is undone.
host::Vec2 EventTranslator::FingerToCanvas(float x, float y) const {
    return mapping_.ToCanvas({x * mapping_.pixelWidth, y * mapping_.pixelHeight});
}

void EventTranslator::Translate(const SDL_Event& e, host::InputEvents& out) {
    switch (e.type) {
        case SDL_QUIT:
            out.push_back(host::InputEvent::QuitRequest());
            break;
        case SDL_TEXTINPUT:
            out.push_back(host::InputEvent::Typed(e.text.text));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key keeps sending SDL_KEYDOWN with repeat set. Each one let through would
            // count as a press in TakeFrameEvents and hold back the events behind it by a frame.
            if (e.key.repeat) break;
            const Key k = KeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
            if (k == Key::None) break;
            out.push_back(e.type == SDL_KEYDOWN ? host::InputEvent::KeyDown(k) : host::InputEvent::KeyUp(k));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(host::InputEvent::PointerMove(
                mapping_.ToCanvas({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)})));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const host::Vec2 p =
                mapping_.ToCanvas({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? host::InputEvent::PointerDown(p)
                                                        : host::InputEvent::PointerUp(p));
            break;
        }
        case SDL_FINGERDOWN:
            // A second finger is not stored, so its motion and lift fail the id checks below. If
            // it stays down after the first lifts, it still does not take over; a new touch has to
            // begin.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_) break;
            finger_ = e.tfinger.fingerId;
            touch_ = e.tfinger.touchId;
            // A touch can land anywhere without motion before it, so the move goes first and the
            // host sees the pointer at the new point before the press.
            out.push_back(host::InputEvent::PointerMove(FingerToCanvas(e.tfinger.x, e.tfinger.y)));
            out.push_back(host::InputEvent::PointerDown(FingerToCanvas(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERMOTION:
            if (!finger_ || *finger_ != e.tfinger.fingerId || touch_ != e.tfinger.touchId) break;
            out.push_back(host::InputEvent::PointerMove(FingerToCanvas(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERUP:
            // Clearing finger_ is enough to end the touch; touch_ keeps its old value, but it is
            // compared only while finger_ is set.
            if (!finger_ || *finger_ != e.tfinger.fingerId || touch_ != e.tfinger.touchId) break;
            finger_.reset();
            out.push_back(host::InputEvent::PointerUp(FingerToCanvas(e.tfinger.x, e.tfinger.y)));
            break;
        default:
            break;
    }
}

// With pending holding down 1, up 1, down 2, up 2, the loop stops at index 2: the frame gets the
// first two events and the last two stay. An empty list gives an empty frame.
host::InputEvents TakeFrameEvents(host::InputEvents& pending) {
    std::size_t cut = 0;
    bool pressed = false;
    for (; cut < pending.size(); ++cut) {
        // Releases, pointer events and typed text do not count towards the limit, but those behind
        // a second press wait with it so the order is kept.
        if (pending[cut].type != host::InputEvent::Type::KeyDown) continue;
        if (pressed) break;
        pressed = true;
    }
    host::InputEvents frame(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(cut));
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(cut));
    return frame;
}

}  // namespace platform
