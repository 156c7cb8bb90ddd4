#pragma once
// The host's key enumeration and the platform input events that make a frame's input.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Math.hpp"

namespace host {

enum class Key {
    None,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    Return,
    Backspace,
    Delete,
    Minus,
    Escape,
    Space,
    Tab,
    LeftShift,
    RightShift,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};

/// Name of a key as the replay tool reads it: "0".."9", "Keypad0".."Keypad9", "KeypadMinus",
/// "KeypadPlus", "KeypadEnter", "Return", "Backspace", "Delete", "Minus", "Escape", "Space", "Tab",
/// "LeftShift", "RightShift", "Left", "Right", "Up", "Down", "A".."Z".
std::string_view KeyName(Key key);
/// The key of a name (exact, case-sensitive; "Enter" is accepted for Return); nullopt when unknown.
std::optional<Key> KeyFromName(std::string_view name);

/// One platform event. Pointer positions are in canvas units (origin bottom-left, y up); mouse and
/// touch are the same pointer. Text events carry UTF-8 for an open text entry (host/TextInput.hpp):
/// Text is what was typed (added at the end), TextSet the whole text of a platform's own editor.
struct InputEvent {
    enum class Type { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, Quit, Text, TextSet };
    Type type = Type::KeyDown;
    Key key = Key::None;
    Vec2 position;
    std::string text;
    /// A pointer event made for assistive technology pressing a widget by name (a screen reader):
    /// the player has already heard what the widget is.
    bool assistive = false;

    static InputEvent KeyDown(Key k) { return {Type::KeyDown, k, {}, {}}; }
    static InputEvent KeyUp(Key k) { return {Type::KeyUp, k, {}, {}}; }
    static InputEvent PointerMove(Vec2 p) { return {Type::PointerMove, Key::None, p, {}}; }
    static InputEvent PointerDown(Vec2 p) { return {Type::PointerDown, Key::None, p, {}}; }
    static InputEvent PointerUp(Vec2 p) { return {Type::PointerUp, Key::None, p, {}}; }
    static InputEvent QuitRequest() { return {Type::Quit, Key::None, {}, {}}; }
    static InputEvent Typed(std::string utf8) { return {Type::Text, Key::None, {}, std::move(utf8)}; }
    static InputEvent TextSet(std::string utf8) { return {Type::TextSet, Key::None, {}, std::move(utf8)}; }
};

using InputEvents = std::vector<InputEvent>;

}  // namespace host
