#pragma once
// The browser frame loop: a host::Engine driven by the page's animation frames, drawing on the
// page's <canvas>, fed with its pointer and keyboard events, sounding through Web Audio, reading
// aloud through the Web Speech API, told the browser's languages, and mirroring its widgets into the
// page's accessibility tree (the page's lang attribute follows the game's language). The game's
// main() is one call to RunWebApp. Emscripten builds only.
#include <functional>
#include <vector>

#include "host/Engine.hpp"
#include "platform/web/WebSession.hpp"

namespace platform::web {

struct WebAppConfig {
    /// The live region's text after each frame (see WebSession::Announcer); empty: no announcements.
    WebSession::Announcer announce;
    /// The widget keyboard focus moves to (see WebSession::FocusTarget); empty: focus is left alone.
    WebSession::FocusTarget focus;
};

/// One part of a game's start (take the language, open the record, load the first scene...).
using SetupStep = std::function<void(host::Engine&)>;

/// Creates the engine, runs the setup steps on it in order (register scenes, load the first one) and
/// starts the animation-frame loop; returns at once, leaving the engine running for the page's
/// lifetime (until the game quits). A step that throws logs one error, shows it on the page and
/// starts nothing more.
///
/// Each step runs in a task of its own, and so does the game's work of the first frame, which the
/// first animation frame then paints: a page is not answering its input while one task runs, and a
/// phone compiles the game's code as it first runs, so the start is cut into pieces that each keep
/// well within a frame's worth of a slow phone's time. The frames themselves run as always.
void RunWebApp(WebAppConfig config, std::vector<SetupStep> steps);
/// The same with one step.
void RunWebApp(WebAppConfig config, const SetupStep& setup);

}  // namespace platform::web
