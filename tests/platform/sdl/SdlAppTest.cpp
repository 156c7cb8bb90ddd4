// The desktop frame loop on SDL's offscreen video driver with the game's scenes: the window, what it
// shows, letterboxing and mouse and touch through it, display requests, quitting, idle frames that
// draw nothing, and the failures that stop the game or only silence it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/sdl/CanvasMapping.hpp"
#include "platform/sdl/Screenshot.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/SceneKit.hpp"
#include "screens/GameScenes.hpp"

#include "ScreenshotKit.hpp"

namespace {

using host::Vec2;
using platform::Rgba;
using platform::RgbaImage;
using platform::SdlAppFrame;
using screenshot_test::Pixel;

/// What the window shows now, read back from the renderer.
RgbaImage ReadWindow(SDL_Renderer* renderer) {
    RgbaImage img;
    SDL_GetRendererOutputSize(renderer, &img.width, &img.height);
    img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4) !=
        0)
        return {};
    return img;
}

host::Widget* FindWidget(host::Engine& engine, const std::string& name) {
    host::SceneObject* o = engine.Find(name);
    return o ? o->GetComponent<host::Widget>() : nullptr;
}

bool FadeIdle(host::Engine& engine) {
    auto* fade = dynamic_cast<host::Image*>(FindWidget(engine, "Fade Image"));
    return fade && fade->color.a == 0.0f;
}

bool IsOn(host::Engine& engine, const std::string& name) {
    host::SceneObject* o = engine.Find(name);
    auto* t = o ? o->GetComponent<host::Toggle>() : nullptr;
    return t && t->isOn;
}

void PushMouse(Uint32 type, Vec2 windowPoint) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<int>(windowPoint.x);
        e.motion.y = static_cast<int>(windowPoint.y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(windowPoint.x);
        e.button.y = static_cast<int>(windowPoint.y);
    }
    SDL_PushEvent(&e);
}

/// A whole tap of one finger at a canvas point of a window of this size.
void PushFingerTap(SDL_Window* window, Vec2 canvasPoint, SDL_FingerID finger) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const Vec2 p = platform::CanvasMapping::For(w, h).ToPixels(canvasPoint);
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = p.x / static_cast<float>(w);
        e.tfinger.y = p.y / static_cast<float>(h);
        e.tfinger.pressure = 1.0f;
        SDL_PushEvent(&e);
    }
}

/// A whole mouse click on the widget named `name`, through the window's `mapping`.
void PushClick(const platform::CanvasMapping& mapping, host::Engine& engine, const std::string& name) {
    const Vec2 at = mapping.ToPixels(FindWidget(engine, name)->ScreenCenter());
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
}

void PushKey(Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

class SdlApp : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterGameScenes();
        // SDL's own renderer on every machine: the same pixels whether or not a GL driver is there
        // (and none of a GL driver's allocations that it never frees).
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        config.audio = false;
        config.sleepAtRest = false;  // these step the screen frame by frame, at rest or not
    }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    /// Runs the game from the title screen with `step` after each frame, at most `maxFrames`.
    int Run(const std::function<bool(SdlAppFrame&)>& step, uint64_t maxFrames = 2000) {
        config.afterFrame = [&, step, maxFrames](SdlAppFrame& f) {
            ++frames;
            return f.index < maxFrames && step(f);
        };
        return platform::RunSdlApp(config, [](host::Engine& engine) {
            ASSERT_TRUE(engine.LoadSceneNow(scenes::kTitleScreenScene));
        });
    }

    struct MouseClick {
        RgbaImage shown;  // the window as the title screen first rests
        bool clicked = false;
        bool turnedOn = false;  // within ten frames of the click
    };
    /// Runs the title screen until it rests, lets `atRest` look at that frame, reads the window, then
    /// clicks "Number 3" with the mouse through `mapping` and runs until the toggle is on or ten
    /// frames have passed.
    MouseClick ClickNumberThree(const platform::CanvasMapping& mapping,
                                const std::function<void(SdlAppFrame&)>& atRest) {
        MouseClick r;
        uint64_t clickedAt = 0;
        Run([&](SdlAppFrame& f) {
            if (!FadeIdle(f.engine)) return true;
            if (!r.clicked) {
                atRest(f);
                r.shown = ReadWindow(f.renderer);
                PushClick(mapping, f.engine, "Number 3");
                r.clicked = true;
                clickedAt = f.index;
                return true;
            }
            const bool on = IsOn(f.engine, "Number 3");
            r.turnedOn = on && f.index < clickedAt + 10;
            return !on && f.index < clickedAt + 10;
        });
        return r;
    }

    platform::SdlAppConfig config;
    host::LogCapture log;
    uint64_t frames = 0;
};

// At rest the loop runs no frames: work posted from another thread wakes it for one frame in which
// the work runs, and a key is answered in the frame it wakes (Escape on the title quits).
TEST_F(SdlApp, AtRestTheLoopSleepsUntilPostedWorkOrAKeyWakesIt) {
    config.sleepAtRest = true;
    std::atomic<bool> ended{false}, forced{false};
    std::thread poker;
    bool ran = false;
    uint64_t restedAt = 0, ranAt = 0, last = 0;
    const int code = Run([&](SdlAppFrame& f) {
        last = f.index;
        if (ran && ranAt == 0) ranAt = f.index;
        if (poker.joinable() || !FadeIdle(f.engine) || f.presented || !f.engine.AtRest()) return true;
        restedAt = f.index;
        poker = std::thread([&] {
            SDL_Delay(300);
            host::PostToLoop([&] { ran = true; });
            SDL_Delay(300);
            PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            // A loop that slept through the key would never end the test: close its window instead.
            for (int i = 0; i < 300 && !ended; ++i) SDL_Delay(10);
            if (!ended) {
                forced = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        return true;
    });
    ended = true;
    if (poker.joinable()) poker.join();
    EXPECT_EQ(code, platform::kSdlExitOk);
    ASSERT_GT(restedAt, 0u) << "the title came to rest";
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranAt, restedAt + 1)
        << "no frame ran while it slept; the posted work ran in the one it woke for";
    EXPECT_FALSE(forced) << "the key woke it and quit the game";
    EXPECT_LE(last - ranAt, 6u) << "within a few frames of the wake";
}

TEST_F(SdlApp, OpensTheResizablePortraitWindowOnTheTitleScreen) {
    RgbaImage shown;
    const int code = Run([&](SdlAppFrame& f) {
        if (f.index == 0) {
            EXPECT_STREQ(SDL_GetWindowTitle(f.window), "Flash Cards");
            int w = 0, h = 0;
            SDL_GetWindowSize(f.window, &w, &h);
            EXPECT_EQ(w, 480);
            EXPECT_EQ(h, 854);
            const Uint32 flags = SDL_GetWindowFlags(f.window);
            EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
            EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
            EXPECT_TRUE(f.presented);
            EXPECT_EQ(f.engine.ActiveScene()->Name(), scenes::kTitleScreenScene);
        }
        if (!FadeIdle(f.engine) || !f.presented) return true;
        shown = ReadWindow(f.renderer);
        return false;
    });
    EXPECT_EQ(code, platform::kSdlExitOk);
    ASSERT_FALSE(shown.Empty());
    EXPECT_TRUE(platform::SavePng(shown, screenshot_test::ShotPath("game", "window_title_screen")));
    // The backdrop fills the window, and the title is inked in its place.
    EXPECT_EQ(shown.AtCanvas({6, 6}), Pixel(scenes::palette::kBackdrop));
    int ink = 0;
    for (int x = 60; x < 420; ++x)
        for (int y = 30; y < 80; ++y)
            if (shown.At(x, y).r < 100) ++ink;
    EXPECT_GT(ink, 1000);
}

TEST_F(SdlApp, AWideWindowIsLetterboxedAndTheMouseHitsThroughTheBars) {
    // Opened wide rather than resized: the offscreen driver's GL surface keeps its first size.
    config.width = 1000;
    const platform::CanvasMapping wide = platform::CanvasMapping::For(1000, 854);
    const MouseClick click = ClickNumberThree(wide, [](SdlAppFrame& f) {
        int w = 0, h = 0;
        SDL_GetWindowSize(f.window, &w, &h);
        EXPECT_EQ(w, 1000);
    });
    const RgbaImage& shown = click.shown;
    ASSERT_EQ(shown.width, 1000);
    // One background from edge to edge: the bars take the backdrop's colour.
    EXPECT_EQ(shown.At(5, 427), Pixel(scenes::palette::kBackdrop));
    EXPECT_EQ(shown.At(995, 427), Pixel(scenes::palette::kBackdrop));
    EXPECT_EQ(shown.At(static_cast<int>(wide.offsetX) + 6, 6), Pixel(scenes::palette::kBackdrop));
    EXPECT_TRUE(click.clicked);
    EXPECT_TRUE(click.turnedOn) << "the click on \"Number 3\" did not turn it on";
}

// A name typed on the desktop keyboard: SDL's text input runs only while the name field is open,
// what the keyboard types (SDL_TEXTINPUT, after its layout) goes into the field, Backspace takes a
// character back and Return keeps the name.
TEST_F(SdlApp, ANameIsTypedOnTheKeyboard) {
    const platform::CanvasMapping window = platform::CanvasMapping::For(480, 854);
    auto click = [&](host::Engine& engine, const std::string& name) { PushClick(window, engine, name); };
    auto type = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
        SDL_PushEvent(&e);
    };
    int phase = 0;
    uint64_t at = 0;
    bool inputBefore = true, inputWhileNaming = false, inputAfter = true;
    std::string kept;
    const int code = platform::RunSdlApp(
        [&] {
            platform::SdlAppConfig c = config;
            c.afterFrame = [&](SdlAppFrame& f) {
                if (f.index > 1500) return false;
                if (!FadeIdle(f.engine) || f.index < at + 20) return true;  // let the panel slide in
                at = f.index;
                auto* record = learning::LearningRecord::Find();
                switch (phase++) {
                    case 0:
                        inputBefore = SDL_IsTextInputActive();
                        click(f.engine, "Player Chip");
                        return true;
                    case 1:
                        click(f.engine, "Add Player");
                        return true;
                    case 2:
                        inputWhileNaming = SDL_IsTextInputActive();
                        type("Zo");
                        type("\xC3\xABx");  // "ëx", as a layout with a dead key sends it
                        PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
                        PushKey(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
                        return true;
                    case 3:
                        PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
                        PushKey(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
                        return true;
                    default:
                        kept = record ? record->Current().name : "";
                        inputAfter = SDL_IsTextInputActive();
                        return false;
                }
            };
            return c;
        }(),
        [](host::Engine& engine) {
            learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
            ASSERT_TRUE(engine.LoadSceneNow(scenes::kTitleScreenScene));
        });
    EXPECT_EQ(code, platform::kSdlExitOk);
    EXPECT_FALSE(inputBefore) << "no text input while no field is open";
    EXPECT_TRUE(inputWhileNaming);
    EXPECT_EQ(kept, "Zoë");
    EXPECT_FALSE(inputAfter);
}

// A window taller than the reference shape gets a canvas as tall as it asks: the title screen spreads
// over it (its title at the very top, no bars), and the mouse lands where the widgets are drawn.
TEST_F(SdlApp, ATallWindowGetsATallerCanvasThatTheMouseHits) {
    config.height = 1000;  // opened tall rather than resized: the offscreen driver keeps its first size
    const platform::CanvasMapping tall = platform::CanvasMapping::For(480, 1000, 1000);
    const MouseClick click =
        ClickNumberThree(tall, [](SdlAppFrame& f) { EXPECT_EQ(f.engine.CanvasSize().y, 1000.0f); });
    const RgbaImage& shown = click.shown;
    ASSERT_EQ(shown.height, 1000);
    EXPECT_TRUE(click.turnedOn) << "the click on \"Number 3\" did not turn it on";
    // The title's ink in the top 80 pixels: the top group moved up with the taller canvas.
    int ink = 0;
    for (int x = 30; x < 300; ++x)
        for (int y = 0; y < 80; ++y)
            if (shown.At(x, y).r < 100) ++ink;
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(shown.At(240, 2), Pixel(scenes::palette::kBackdrop)) << "no bar above";
    EXPECT_EQ(shown.At(240, 997), Pixel(scenes::palette::kBackdrop)) << "no bar below";
}

TEST_F(SdlApp, TouchStartsAGameAndAnswersACard) {
    int phase = 0;
    bool answered = false;
    Run([&](SdlAppFrame& f) {
        if (!FadeIdle(f.engine)) return true;
        host::Engine& e = f.engine;
        switch (phase) {
            case 0:
                PushFingerTap(f.window, FindWidget(e, "Number 2")->ScreenCenter(), 7);
                PushFingerTap(f.window, FindWidget(e, "Add")->ScreenCenter(), 7);
                ++phase;
                return true;
            case 1:
                if (!IsOn(e, "Add")) return true;
                EXPECT_TRUE(IsOn(e, "Number 2"));
                PushFingerTap(f.window, FindWidget(e, "Play")->ScreenCenter(), 8);
                ++phase;
                return true;
            case 2: {
                host::SceneObject* deckObject = e.Find("Deck");
                auto* deck = deckObject ? deckObject->GetComponent<FlashCardDeckBehavior>() : nullptr;
                if (!deck || !deck->WaitingForAnswer()) return true;
                const int answer = deck->CurrentFlashCard()->Answer();  // 2 + 0 .. 2 + 12
                for (char c : std::to_string(answer))
                    PushFingerTap(f.window, FindWidget(e, std::string("Key ") + c)->ScreenCenter(), 9);
                PushFingerTap(f.window, FindWidget(e, "Key Submit")->ScreenCenter(), 9);
                ++phase;
                return true;
            }
            default: {
                host::SceneObject* deckObject = e.Find("Deck");
                auto* deck = deckObject ? deckObject->GetComponent<FlashCardDeckBehavior>() : nullptr;
                answered = deck && deck->saveStats->Count() == 1;
                return !answered;
            }
        }
    });
    EXPECT_EQ(phase, 3);
    EXPECT_TRUE(answered);
}

TEST_F(SdlApp, DisplayRequestsResizeTheWindow) {
    Run([&](SdlAppFrame& f) {
        if (f.index == 0) f.engine.RequestDisplay({240, 426, false});
        if (f.index == 2) {
            int w = 0, h = 0;
            SDL_GetWindowSize(f.window, &w, &h);
            EXPECT_EQ(w, 240);
            EXPECT_EQ(h, 426);
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(f.renderer, &ow, &oh);
            EXPECT_EQ(ow, 240);
            EXPECT_EQ(oh, 426);
        }
        return f.index < 2;
    });

    // Straight to a window: bad sizes are refused with a warning, huge ones clamped.
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 480, 854, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr);
    struct Case {
        host::DisplayRequest request;
        int width, height, warnings;
    };
    const Case cases[] = {
        {{0, 426, false}, 480, 854, 1},
        {{-240, -426, false}, 480, 854, 1},
        {{240, 426, false}, 240, 426, 0},
        {{100000, 100000, false}, 16384, 16384, 0},
    };
    for (const Case& c : cases) {
        SDL_SetWindowSize(window, 480, 854);
        log.Clear();
        platform::ApplyDisplayRequest(window, c.request);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, c.width) << c.request.width;
        EXPECT_EQ(h, c.height) << c.request.height;
        EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), static_cast<std::size_t>(c.warnings));
    }
    platform::ApplyDisplayRequest(window, {0, 0, true});
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    platform::ApplyDisplayRequest(window, {480, 854, false});
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    SDL_DestroyWindow(window);
}

TEST_F(SdlApp, EscapeOnTheTitleScreenAndClosingTheWindowQuit) {
    struct Case {
        const char* what;
        std::function<void()> push;
    };
    const Case cases[] = {
        {"Escape released",
         [] {
             PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
             PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
         }},
        {"window closed",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
         }},
    };
    for (const Case& c : cases) {
        frames = 0;
        bool pushed = false;
        const int code = Run(
            [&](SdlAppFrame& f) {
                if (!pushed && FadeIdle(f.engine)) {
                    c.push();
                    pushed = true;
                }
                return true;
            },
            600);
        EXPECT_EQ(code, platform::kSdlExitOk) << c.what;
        EXPECT_TRUE(pushed) << c.what;
        EXPECT_LT(frames, 600u) << c.what << " did not end the loop";
    }
}

TEST_F(SdlApp, AnIdleScreenIsNotRedrawnUntilSomethingChanges) {
    int idleFrames = 0;
    bool redrawnOnHover = false;
    uint64_t movedAt = 0;
    Run([&](SdlAppFrame& f) {
        if (!FadeIdle(f.engine)) return true;
        if (movedAt == 0) {
            if (f.presented) {
                idleFrames = 0;
                return true;
            }
            if (++idleFrames < 20) return true;
            // The pointer over a button changes its look: that frame is drawn.
            PushMouse(SDL_MOUSEMOTION, platform::CanvasMapping::For(480, 854).ToPixels(
                                           FindWidget(f.engine, "Quick Play")->ScreenCenter()));
            movedAt = f.index;
            return true;
        }
        redrawnOnHover = redrawnOnHover || f.presented;
        return f.index < movedAt + 5;
    });
    EXPECT_EQ(idleFrames, 20);
    EXPECT_TRUE(redrawnOnHover);
}

TEST_F(SdlApp, AFontThatIsThereButCannotBeReadIsNotCalledMissing) {
    const std::string damaged =
        (std::filesystem::temp_directory_path() /
         ("fc_damaged_font_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".ttf"))
            .string();
    std::ofstream(damaged, std::ios::binary) << "this is not a TrueType font";
    const std::string folder = std::filesystem::temp_directory_path().string();
    const struct {
        std::string regular, bold, named;
    } cases[] = {
        {damaged, platform::kDejaVuSansBold, damaged},
        {platform::kDejaVuSans, damaged, damaged},
        {folder, platform::kDejaVuSansBold, folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regular + " / " + c.bold);
        log.Clear();
        frames = 0;
        config.fonts = {c.regular, c.bold};
        EXPECT_EQ(Run([](SdlAppFrame&) { return false; }), platform::kSdlExitNoFont);
        EXPECT_EQ(frames, 0u);
        const auto errors = log.Texts(host::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // SDL_ttf's reason follows the file's name.
        const std::string start = "Cannot read font " + c.named + ": ";
        EXPECT_EQ(errors[0].rfind(start, 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), start.size()) << errors[0];
        EXPECT_EQ(errors[0].find("install"), std::string::npos) << errors[0];
    }
    std::filesystem::remove(damaged);
}

TEST_F(SdlApp, AMissingFontStopsWithOneErrorAndAMissingSoundDeviceOnlyWarns) {
    config.fonts.regular = "/nonexistent/NoSuchFont.ttf";
    EXPECT_EQ(Run([](SdlAppFrame&) { return false; }), platform::kSdlExitNoFont);
    EXPECT_EQ(frames, 0u);
    const auto errors = log.Texts(host::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Missing font /nonexistent/NoSuchFont.ttf (install the fonts-dejavu-core package)");

    log.Clear();
    config = {};
    config.sleepAtRest = false;
    config.audio = true;
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    const int code = Run([](SdlAppFrame& f) { return f.index < 3; });
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(code, platform::kSdlExitOk);
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.Texts(host::LogLevel::Error).empty());
}

}  // namespace
