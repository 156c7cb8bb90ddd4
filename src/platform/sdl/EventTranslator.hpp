#pragma once
// Turns SDL events into the host's input events: the digit row by position (scancode), other keys by
// what they type (keycode) with the position as the fallback for layouts whose keys SDL reports as
// other characters, typed text (SDL_TEXTINPUT, after the keyboard layout and any input method) for a
// text entry, the left mouse button and one finger as the single pointer, and the window's close as
// a quit request. The browser (platform/web/WebKeys) maps keys by the same rules.
#include <SDL.h>

#include <optional>

#include "host/Keys.hpp"
#include "platform/sdl/CanvasMapping.hpp"

namespace platform {

/// The host key of an SDL key; Key::None when the host has no such key. In order: the digit row by
/// position; a Latin letter by what it types; a key the host names by what it types; a letter or
/// named key by position.
host::Key KeyFromSdl(SDL_Keycode keycode, SDL_Scancode scancode);

/// Moves the next frame's events out of `pending`, oldest first: everything up to the second key
/// press, which waits for the following frame. A frame's presses are read as a set (the number pad
/// takes digits before Enter), so two presses typed in one slow frame must not share it.
host::InputEvents TakeFrameEvents(host::InputEvents& pending);

class EventTranslator {
  public:
    /// The letterbox of the window in SDL's window coordinates, the units of mouse events (on a
    /// high-DPI screen these are points, not the renderer's pixels). Finger events are scaled by it too.
    void SetWindowMapping(const CanvasMapping& mapping) { mapping_ = mapping; }
    const CanvasMapping& WindowMapping() const { return mapping_; }

    /// Appends what `event` means to the host (nothing for events the host does not use). Key repeats
    /// are dropped; mouse events that SDL synthesises from touches (and the reverse) are dropped so a
    /// touch is seen once. Only the first finger of a touch drives the pointer, until it lifts.
    void Translate(const SDL_Event& event, host::InputEvents& out);

  private:
    host::Vec2 FingerToCanvas(float x, float y) const;

    CanvasMapping mapping_ = CanvasMapping::For(480, 854);
    std::optional<SDL_FingerID> finger_;
    SDL_TouchID touch_ = 0;
};

}  // namespace platform
