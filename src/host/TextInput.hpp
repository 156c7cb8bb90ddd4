#pragma once
// Typing text (a player's name) into a field of the game. A field asks for an entry with Begin and
// reads Text() every frame; the platform feeds what is typed as input events (InputEvent::Text for
// characters typed, InputEvent::TextSet when an editor of the platform's own holds the whole text)
// and may show an editor of its own over the field (the browser's input, so a phone's keyboard, its
// input methods and emoji, and screen readers work). Backspace while an entry is open takes back
// the last character. The text is valid UTF-8 without control characters (a tab or line break
// becomes a space), at most the entry's maxLength characters (code points): what a platform hands
// over beyond that is cut off.
//
//   host::TextInput::Begin("Player 1", field.ScreenRect(), 40, "Name");
//   ...  label.text = host::TextInput::Text();     // every frame
//   host::TextInput::End();
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Engine.hpp"
#include "host/Math.hpp"

namespace host {

class TextInput : public EngineService {
  public:
    // The game's side, on Engine::Current().
    /// Opens an entry holding `text` (cleaned as above) for a field at `rect` (canvas units), at most
    /// `maxLength` characters; `label` names the field for a screen reader. An open entry is replaced.
    static void Begin(std::string_view text, Rect rect, std::size_t maxLength, std::string label);
    /// Closes the entry; its text stays readable until the next Begin.
    static void End();
    static bool Active();
    static const std::string& Text();
    /// Whether the platform shows the text in an editor of its own over the field (the field then
    /// draws only its box).
    static bool PlatformDrawsText();

    // The platform's side.
    struct State {
        bool active = false;
        std::string text;
        Rect rect;
        std::size_t maxLength = 0;
        std::string label;
    };
    const State& Entry() const { return state_; }
    /// Changes whenever the entry opens, closes, moves or its text changes.
    std::uint64_t Generation() const { return generation_; }
    void SetPlatformDrawsText(bool draws) { platformDraws_ = draws; }
    bool DrawsText() const { return platformDraws_; }

    // Direct use (tests, and the static calls above).
    void Open(std::string_view text, Rect rect, std::size_t maxLength, std::string label);
    void Close();
    void OnInput(const InputEvents& events) override;

  private:
    void SetText(std::string text);

    State state_;
    std::uint64_t generation_ = 1;
    bool platformDraws_ = false;
};

/// `text` as an entry keeps it: invalid UTF-8 sequences dropped, tabs and line breaks made spaces,
/// other control characters (C0, DEL, C1) removed, at most `maxLength` code points.
std::string CleanTypedText(std::string_view text, std::size_t maxLength);
/// `text` without its last code point (of valid UTF-8).
std::string WithoutLastCharacter(std::string_view text);

}  // namespace host
