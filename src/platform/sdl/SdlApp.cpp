#include "platform/sdl/SdlApp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "host/Audio.hpp"
#include "host/Locale.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "host/TextInput.hpp"
#include "platform/sdl/EventTranslator.hpp"

#if defined(FC_HAVE_MIXER)
#include "platform/mixer/MixerAudioBackend.hpp"
#endif

namespace platform {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMaxWindowSide = 16384;

bool Same(const host::DrawRect& a, const host::DrawRect& b) {
    return a.center == b.center && a.size == b.size && a.rotation == b.rotation && a.color == b.color &&
           a.cornerRadius == b.cornerRadius && a.fill == b.fill && a.fillOrigin == b.fillOrigin &&
           a.outline == b.outline && a.outlineWidth == b.outlineWidth;
}
bool Same(const host::DrawText& a, const host::DrawText& b) {
    return a.center == b.center && a.box == b.box && a.text == b.text && a.size == b.size &&
           a.color == b.color && a.align == b.align && a.rotation == b.rotation && a.bold == b.bold;
}
bool Same(const host::DrawPolyline& a, const host::DrawPolyline& b) {
    return a.points == b.points && a.width == b.width && a.color == b.color;
}

class Clock {
  public:
    Clock()
        : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
          start_(SDL_GetPerformanceCounter()) {}
    double Now() const { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_; }

  private:
    double frequency_;
    Uint64 start_;
};

/// Everything SDL gives the loop, released in reverse order whatever way the run ends.
struct SdlSession {
    bool video = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DrawListRenderer> drawer;
    bool audio = false;
    ~SdlSession() {
        if (audio) host::Audio::SetBackend(nullptr);
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::string NoDisplayMessage(const SdlAppConfig& config) {
    return config.title + " needs a display and found none; on a machine without one, run it as: xvfb-run " +
           config.launchCommand;
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

bool IsInvisibleDriver(const char* driver) {
    const std::string name = driver ? driver : "";
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool VideoDriverChosen() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the SDL_VIDEODRIVER variable too
    return hint && *hint;
}

void OpenAudio(SdlSession& s) {
#if defined(FC_HAVE_MIXER)
    // The warning for a missing driver or device comes from the backend; the game then stays silent.
    // The device itself opens with the first sound, so a silent screen keeps no audio thread busy.
    if (auto backend = MixerAudioBackend::OpenOnFirstPlay()) {
        host::Audio::SetBackend(std::move(backend));
        s.audio = true;
    }
#else
    (void)s;
    host::Log::Warning("This build has no sound device support; the game runs silently");
#endif
}

}  // namespace

bool SameDrawList(const host::DrawList& a, const host::DrawList& b) {
    if (!(a.clearColor == b.clearColor) || a.commands.size() != b.commands.size()) return false;
    for (std::size_t i = 0; i < a.commands.size(); ++i) {
        const bool same = std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                const T* y = std::get_if<T>(&b.commands[i]);
                return y && Same(x, *y);
            },
            a.commands[i]);
        if (!same) return false;
    }
    return true;
}

/// What SDL was last told about the game's text entry.
struct TextEntrySync {
    bool active = false;
    std::uint64_t generation = 0;
    /// The engine's text entry service once it exists (services live as long as their engine), so a
    /// frame does not look it up by type.
    const host::TextInput* input = nullptr;
};

/// Text input (and an input method's candidate window, or a touch keyboard) runs only while the game
/// has a text entry open, placed by the field it types into.
void FollowTextEntry(host::Engine& engine, const CanvasMapping& window, TextEntrySync& sync) {
    if (!sync.input) sync.input = engine.FindService<host::TextInput>();
    const host::TextInput* input = sync.input;
    const bool active = input && input->Entry().active;
    if (active && input->Generation() != sync.generation) {
        const host::Rect& r = input->Entry().rect;
        const host::Vec2 a = window.ToPixels({r.center.x - r.size.x / 2, r.center.y + r.size.y / 2});
        const host::Vec2 b = window.ToPixels({r.center.x + r.size.x / 2, r.center.y - r.size.y / 2});
        SDL_Rect rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                      static_cast<int>(b.y - a.y)};
        SDL_SetTextInputRect(&rect);
        sync.generation = input->Generation();
    }
    if (active == sync.active) return;
    sync.active = active;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void ApplyDisplayRequest(SDL_Window* window, const host::DisplayRequest& r) {
    if (r.fullscreen) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window, 0);
    if (r.width <= 0 || r.height <= 0) {
        host::Log::Warning("Ignored a window size of " + std::to_string(r.width) + " x " +
                           std::to_string(r.height));
        return;
    }
    SDL_SetWindowSize(window, std::min(r.width, kMaxWindowSide), std::min(r.height, kMaxWindowSide));
}

int RunSdlApp(const SdlAppConfig& config, const std::function<void(host::Engine&)>& setup) {
    const Clock clock;
    SdlSession s;
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    const bool driverChosen = VideoDriverChosen();
#if defined(__linux__) && !defined(__ANDROID__)
    // Without an X or Wayland server SDL's probes print their own complaints before failing (or fall
    // back to the invisible driver), so say the one thing that helps and stop before probing.
    const bool x11 = IsSet("DISPLAY"), wayland = IsSet("WAYLAND_DISPLAY");
    if (!driverChosen && !x11 && !wayland) {
        host::Log::Error(NoDisplayMessage(config));
        return kSdlExitNoDisplay;
    }
    // Only one kind of server is named: probe only its driver. A dead X server would otherwise send
    // SDL on to the Wayland probe, whose library prints a line of its own before ours.
    const bool pinned = !driverChosen && x11 != wayland;
    if (pinned) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (pinned) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#else
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
#endif
    if (init != 0) {
        host::Log::Error(NoDisplayMessage(config) + " (" + SDL_GetError() + ")");
        return kSdlExitNoDisplay;
    }
    s.video = true;
    // With no display SDL falls back to its invisible offscreen driver; a game nobody can see would
    // run forever, so that counts as no display unless the driver was asked for by name (tests do).
    if (!driverChosen && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        host::Log::Error(NoDisplayMessage(config));
        return kSdlExitNoDisplay;
    }

    s.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::clamp(config.width, 1, kMaxWindowSide),
                                std::clamp(config.height, 1, kMaxWindowSide),
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        host::Log::Error(config.title + " could not open its window: " + SDL_GetError());
        return kSdlExitNoRenderer;
    }
    const Uint32 vsyncFlag = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        host::Log::Error(config.title + " could not create a renderer: " + SDL_GetError());
        return kSdlExitNoRenderer;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    s.drawer = DrawListRenderer::Create(s.renderer, config.fonts);
    if (!s.drawer) return kSdlExitNoFont;
    if (config.audio) OpenAudio(s);
    // The languages the desktop prefers, for a game that follows them (LANGUAGE, LC_ALL, LANG...).
    host::Locale::SetPreferred(host::PreferredLanguagesFromEnvironment(
        [](const char* name) -> const char* { return std::getenv(name); }));

    int exitCode = kSdlExitOk;
    {
        host::Engine engine;
        engine.SetWindowResizable(true);
        try {
            if (setup) setup(engine);
        } catch (const std::exception& e) {
            host::Log::Error(config.title + " could not start: " + e.what());
            return kSdlExitSetupFailed;
        }

        EventTranslator translator;
        TextEntrySync textEntry;
        SDL_StopTextInput();                // typed text is taken only while a text entry is open
        host::InputEvents events, pending;  // pending: presses that wait for a frame of their own
        host::DrawList shown, next;
        bool dirty = true;  // the window needs drawing whatever the list says
        int lastOutputW = -1, lastOutputH = -1;
        // A driver may claim vsync and still return at once; then the loop sleeps instead.
        bool paceBySleep = (info.flags & SDL_RENDERER_PRESENTVSYNC) == 0;
        int measured = 0;
        double measuredSeconds = 0;
        double last = clock.Now();
        // Work posted from another thread (speech found its voices) wakes a loop asleep at rest.
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent != static_cast<Uint32>(-1))
            host::SetLoopWaker([wakeEvent] {
                SDL_Event wake{};
                wake.type = wakeEvent;
                SDL_PushEvent(&wake);
            });
        struct WakerEnd {
            ~WakerEnd() { host::SetLoopWaker({}); }
        } wakerEnd;
        bool slept = false;
        // What the window's size, flags and drawable size are, asked of SDL again only after a window
        // event or a display request (SDL reports every change of them as a window event), so a frame
        // at rest does not call into the window system for them.
        bool mapped = false, surfaceKnown = false;
        Uint32 windowFlags = 0;
        int ow = 0, oh = 0;
        auto windowChanged = [&] { mapped = surfaceKnown = false; };
        // A window taller than the reference shape gets a taller canvas (the same width), so the
        // game fills it instead of leaving bars above and below.
        auto mapWindow = [&] {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(s.window, &ww, &wh);
            if (config.growCanvas) engine.SetCanvasHeight(CanvasMapping::FillingCanvasHeight(ww, wh));
            translator.SetWindowMapping(CanvasMapping::For(ww, wh, engine.CanvasSize().y));
        };

        for (uint64_t index = 0;; ++index) {
            const double frameStart = clock.Now();
            if (!mapped) {
                mapWindow();
                mapped = true;
            }
            SDL_Event e;
            bool closed = false;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_WINDOWEVENT) {
                    dirty = true;
                    windowChanged();
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) mapWindow();
                }
                // The renderer lost its targets or its device: what was on screen is gone.
                if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
                    dirty = true;
                    windowChanged();
                }
                if (e.type == SDL_QUIT) closed = true;
                translator.Translate(e, pending);
            }
            events = TakeFrameEvents(pending);

            engine.Frame(events, static_cast<float>(frameStart - last), std::exchange(slept, false));
            last = frameStart;
            if (auto request = engine.TakeDisplayRequest()) {
                ApplyDisplayRequest(s.window, *request);
                dirty = true;
                windowChanged();
            }
            if (closed || engine.QuitRequested()) break;
            FollowTextEntry(engine, translator.WindowMapping(), textEntry);

            bool presented = false;
            if (!surfaceKnown) {
                windowFlags = SDL_GetWindowFlags(s.window);
                SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
                surfaceKnown = true;
            }
            if ((windowFlags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0) {
                engine.BuildDrawList(next);
                if (ow != lastOutputW || oh != lastOutputH) dirty = true;
                if (dirty || !host::LooksTheSame(next, shown)) {
                    s.drawer->Render(next);
                    SDL_RenderPresent(s.renderer);
                    std::swap(shown, next);
                    lastOutputW = ow;
                    lastOutputH = oh;
                    dirty = false;
                    presented = true;
                }
            }

            if (config.afterFrame) {
                SdlAppFrame frame{s.window, s.renderer, engine, index, presented};
                if (!config.afterFrame(frame)) break;
            }

            // At rest nothing changes until input, a window event, posted work or the engine's next
            // deadline: block until one of them instead of running frames that draw the same picture.
            // A frame that changed the picture is followed by one more, which shows it has settled.
            if (config.sleepAtRest && !presented && pending.empty() && !dirty && engine.AtRest()) {
                const double wait = engine.NextDeadline() - engine.Time();
                if (wait > 0) {
                    // Whole milliseconds, rounded up, so the frame that wakes is at or past the deadline.
                    const double ms = std::ceil(wait * 1000.0);
                    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
                        SDL_WaitEvent(nullptr);
                    else
                        SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
                    slept = true;
                    continue;
                }
            }

            const double spent = clock.Now() - frameStart;
            if (presented && !paceBySleep && measured < 30) {
                measuredSeconds += spent;
                if (++measured == 30 && measuredSeconds / 30 < kFrameSeconds * 0.6) paceBySleep = true;
            }
            if ((paceBySleep || !presented) && spent < kFrameSeconds) {
                SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
            }
        }
    }
    return exitCode;
}

}  // namespace platform
