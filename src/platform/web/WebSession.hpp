#pragma once
// One running game in a page, without the browser: the page's events queue up here, each animation
// frame runs Engine::Frame on them, and what the page must change afterwards (the canvas, the
// accessibility mirror, the live announcement, the page's language, the text entry's editor, a file
// to download, a display request, the end of the game) comes back
// as one FrameResult. The Emscripten glue (WebApp.cpp) only moves data between this and the page.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "host/TextInput.hpp"
#include "platform/web/AccessibilityTree.hpp"
#include "platform/web/DrawEncoding.hpp"

namespace platform::web {

/// Leave: the pointer went away (a finger lifted, a mouse left the canvas): nothing stays hovered.
enum class PointerPhase { Move = 0, Down = 1, Up = 2, Cancel = 3, Leave = 4 };

struct FrameResult {
    bool drawChanged = false;           ///< Drawing() differs from the picture last reported
    bool accessibilityChanged = false;  ///< AccessibilityJson() differs from the list last reported
    bool announcementChanged = false;   ///< Announcement() differs from the text last reported
    bool focusChanged = false;          ///< FocusId() differs from the node last reported
    bool languageChanged =
        false;  ///< Language() differs from the one last reported (the first frame reports it)
    bool textEntryChanged = false;  ///< TextEntry() opened, closed, moved or changed its text
    std::optional<host::DisplayRequest> display;
    /// A file the game offers the player (a download), taken from host::FileOffer.
    std::optional<host::OfferedFile> file;
    bool quit = false;  ///< the game asked to quit: no further frames should run
};

class WebSession {
  public:
    /// The text the live region should hold after a frame ("7 times 3"), or "" for none. Asked once
    /// per frame; the page only speaks it when it changes.
    using Announcer = std::function<std::string(host::Engine&)>;
    /// The widget that keyboard focus should move to after a frame (the answer, once a game shows),
    /// or nullptr for none. Asked once per frame; the page moves the focus when the widget changes.
    using FocusTarget = std::function<host::Widget*(host::Engine&)>;

    WebSession(host::Engine& engine, Announcer announcer = {}, FocusTarget focus = {});

    /// A pointer (mouse, touch or pen) event at a point in canvas units (origin bottom-left, y up).
    /// A cancelled touch releases the pointer off the canvas, so it presses nothing. Non-finite
    /// coordinates are dropped.
    void Pointer(PointerPhase phase, float x, float y);
    /// A keyboard event by DOM `code` and `key` (see WebKeys.hpp). Returns whether the key is one the
    /// host knows (the page then keeps the browser from acting on it). Repeats of a held key and
    /// releases of a key that is not held are ignored, so a lost keyup cannot leave a key stuck twice.
    /// The host sees keys once per frame, so each press goes to a frame of its own, in the order
    /// typed: a press that comes while another still waits for its frame is held back, with every
    /// event after it, for the frame after. Quick double presses count twice and "11", Enter, "1"
    /// reaches the game as typed, however the frames fall between the keys' downs and ups.
    bool KeyEvent(bool down, std::string_view code, std::string_view key);
    /// The whole text of the page's own editor over the game's text entry (the phone's keyboard, its
    /// input methods and emoji all end up here); ignored when no entry is open.
    void TextSet(std::string_view text);
    /// Releases every held key, for a page that lost focus and will not see their keyup.
    void ReleaseAllKeys();
    /// Presses the widget behind accessible node `id` of the last reported list, as a tap at its
    /// centre in the next frame. False (and nothing queued) for an unknown or disabled node.
    bool Activate(std::uint32_t id);
    /// The next frame reports the picture as changed even when it is the same (after a resize).
    void Invalidate() { forceDraw_ = true; }
    /// The page's shape in canvas units: the canvas is kCanvasWidth wide and `height` tall (held by
    /// the engine within kCanvasHeight ... kMaxCanvasHeight), so a tall phone is filled.
    void SetCanvasHeight(float height);

    /// Runs one frame of `dt` seconds with the queued events. After a quit, frames do nothing.
    /// `afterSleep`: the page stopped its frames because the game was at rest (host::Engine::Frame).
    FrameResult Frame(float dt, bool afterSleep = false);
    /// Whether the page may stop asking for frames: the game is at rest, no events wait for a frame
    /// and the picture on the page is the game's last one.
    bool AtRest() const {
        return !quit_ && !forceDraw_ && batches_.size() == 1 && batches_.front().empty() && engine_.AtRest();
    }

    const EncodedDrawList& Drawing() const { return shown_; }
    std::string AccessibilityJson() const { return accessibility_.ToJson(); }
    const std::vector<AccessibleNode>& AccessibleNodes() const { return accessibility_.Nodes(); }
    const std::string& Announcement() const { return announcement_; }
    /// The game's text entry, which the page shows its own editor for while it is open.
    const host::TextInput::State& TextEntry() const;
    /// The accessible node that should have keyboard focus, 0 for none.
    std::uint32_t FocusId() const { return focusId_; }
    /// The language the game shows (host::Locale::Current), for the page's lang attribute.
    const std::string& Language() const;
    bool Quit() const { return quit_; }

  private:
    host::Engine& engine_;
    Announcer announcer_;
    FocusTarget focus_;
    std::uint32_t focusId_ = 0;
    host::Ref<host::Widget> focusWidget_;
    /// Events for the coming frames: the first batch goes to the next frame.
    std::vector<host::InputEvents> batches_{1};
    host::InputEvents& Queue() { return batches_.back(); }
    std::vector<host::Key> held_;
    AccessibilityTree accessibility_;
    host::DrawList list_, shownList_;  // the frame's list, the one the page shows
    EncodedDrawList shown_;
    std::string announcement_;
    std::uint64_t languageGeneration_ = 0;   // host::Locale's generation last reported; 0: none yet
    std::uint64_t textEntryGeneration_ = 0;  // host::TextInput's generation last reported
    bool forceDraw_ = true;
    bool quit_ = false;
};

}  // namespace platform::web
