#pragma once
// The desktop frame loop: a resizable "Flash Cards" window, SDL's renderer, SDL_mixer sound, and a
// host::Engine fed with the window's events once a frame. The game's main() is one call to RunSdlApp.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/Engine.hpp"
#include "platform/sdl/DrawListRenderer.hpp"

namespace platform {

/// Exit codes of RunSdlApp.
enum SdlExit : int {
    kSdlExitOk = 0,
    kSdlExitSetupFailed = 1,  ///< the setup function threw
    kSdlExitNoDisplay = 2,    ///< SDL could not open a video driver
    kSdlExitNoRenderer = 3,   ///< no window or no renderer, accelerated or software
    kSdlExitNoFont = 4,       ///< a font file is missing
};

/// What a tool, test or benchmark sees after each frame of the loop.
struct SdlAppFrame {
    SDL_Window* window;
    SDL_Renderer* renderer;
    host::Engine& engine;
    uint64_t index;  ///< 0 for the first frame
    bool presented;  ///< false when the picture did not change and nothing was drawn
};

struct SdlAppConfig {
    /// The window's title, and the program's name in its error lines.
    std::string title = "Flash Cards";
    /// How to start the program, for the no-display line's advice ("run it as: xvfb-run <this>").
    std::string launchCommand = "make run";
    /// Window size in screen points (portrait by default).
    int width = 480;
    int height = 854;
    FontFiles fonts;
    bool vsync = true;
    /// Use the sound device, opened with the first sound (a missing one gives a warning and a silent
    /// game).
    bool audio = true;
    /// A window taller than 480 : 854 gets a canvas as tall as its shape asks (up to
    /// host::kMaxCanvasHeight) instead of bars above and below. Scenes laid out for the reference
    /// canvas alone (the library's demos) leave it off.
    bool growCanvas = true;
    /// While the engine is at rest (host::Engine::AtRest), block until input, a window event, work
    /// posted to the loop or the engine's next deadline, instead of running frames that change
    /// nothing. Tests that step a still screen frame by frame turn it off.
    bool sleepAtRest = true;
    /// Called after every frame; returning false ends the loop as a quit would. The game leaves it
    /// empty; tests and benchmarks use it to look at the window or stop after some frames.
    std::function<bool(SdlAppFrame&)> afterFrame;
};

/// Opens the window and runs frames until the engine asks to quit or the window is closed. `setup`
/// runs once the engine exists (register scenes, load the first one). Each frame: the window's events
/// become the engine's input, Engine::Frame runs, a display request resizes the window or switches
/// full screen, and the draw list is rendered (skipped when it looks the same as the one on screen,
/// host::LooksTheSame). Frames are paced by vsync, or by sleeping to 60 per second when vsync is off
/// or ineffective; at rest the loop blocks until something can change (SdlAppConfig::sleepAtRest). Failures
/// give one error line and a non-zero SdlExit code; with no usable display that line is the only output
/// (SDL's video probes are kept from adding their own).
int RunSdlApp(const SdlAppConfig& config, const std::function<void(host::Engine&)>& setup);

/// Applies a display request to a window: full screen (desktop resolution) or a windowed size in
/// points. A windowed size that is not positive leaves the size as it is and logs a warning; sizes
/// beyond 16384 are clamped.
void ApplyDisplayRequest(SDL_Window* window, const host::DisplayRequest& request);

/// Whether two draw lists would draw the same picture (every command and field equal).
bool SameDrawList(const host::DrawList& a, const host::DrawList& b);

}  // namespace platform
