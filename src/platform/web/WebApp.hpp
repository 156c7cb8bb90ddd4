#pragma once
// The browser frame loop: a host::Engine driven by the page's animation frames, drawing on the
// page's <canvas>, fed with its pointer and keyboard events, sounding through Web Audio, reading
// aloud through the Web Speech API, told the browser's languages, and mirroring its widgets into the
// page's accessibility tree (the page's lang attribute follows the game's language). The game's
// main() is one call to RunWebApp. Emscripten builds only.
#include <functional>

#include "host/Engine.hpp"
#include "platform/web/WebSession.hpp"

namespace platform::web {

struct WebAppConfig {
    /// The live region's text after each frame (see WebSession::Announcer); empty: no announcements.
    WebSession::Announcer announce;
    /// The widget keyboard focus moves to (see WebSession::FocusTarget); empty: focus is left alone.
    WebSession::FocusTarget focus;
};

/// Creates the engine, runs `setup` on it (register scenes, load the first one) and starts the
/// animation-frame loop; returns at once, leaving the engine running for the page's lifetime (until
/// the game quits). A setup that throws logs one error, shows it on the page and starts nothing.
void RunWebApp(WebAppConfig config, const std::function<void(host::Engine&)>& setup);

}  // namespace platform::web
