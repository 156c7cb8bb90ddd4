#include "platform/web/WebApp.hpp"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/Audio.hpp"
#include "host/FileOffer.hpp"
#include "host/Locale.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "host/Speech.hpp"
#include "host/TextInput.hpp"
#include "platform/web/WebAudioBackend.hpp"
#include "platform/web/WebSpeechBackend.hpp"

// The page's side (web_platform.js).
extern "C" {
void fc_js_log(const char* level, const char* text);
void fc_js_draw(const float* numbers, int count, const char* texts, int textBytes);
void fc_js_accessibility(const char* json);
void fc_js_announce(const char* text);
void fc_js_focus(unsigned id);
void fc_js_display(int width, int height, int fullscreen);
void fc_js_quit();
void fc_js_fatal(const char* message);
void fc_js_start();
void fc_js_language(const char* tag);
void fc_js_text_entry(int active, float x, float y, float w, float h, const char* text, const char* label,
                      int maxLength);
void fc_js_offer_file(const char* name, const char* type, const char* contents, int bytes);
}

namespace platform::web {
namespace {

struct App {
    std::unique_ptr<host::Engine> engine;
    std::unique_ptr<WebSession> session;
    WebAppConfig config;
    std::vector<SetupStep> steps;
    std::size_t nextStep = 0;
    /// The first frame, run in a task of its own and painted in the next one.
    std::optional<FrameResult> first;
    double lastTime = -1;
    // At rest the page asks for no animation frames: Wake asks again on input, on any call from the
    // page, on posted work and at the engine's next deadline (`timer`).
    bool looping = false;
    bool slept = false;
    long timer = 0;
};
App* g_app = nullptr;

/// Hands a frame's changes to the page. False once the game has quit.
bool Report(App& app, const FrameResult& r) {
    if (r.display) fc_js_display(r.display->width, r.display->height, r.display->fullscreen ? 1 : 0);
    if (r.quit) {
        fc_js_quit();
        return false;
    }
    if (r.drawChanged) {
        const EncodedDrawList& d = app.session->Drawing();
        fc_js_draw(d.numbers.data(), static_cast<int>(d.numbers.size()), d.texts.data(),
                   static_cast<int>(d.texts.size()));
    }
    if (r.accessibilityChanged) fc_js_accessibility(app.session->AccessibilityJson().c_str());
    if (r.announcementChanged) fc_js_announce(app.session->Announcement().c_str());
    if (r.focusChanged) fc_js_focus(app.session->FocusId());
    if (r.languageChanged) fc_js_language(app.session->Language().c_str());
    if (r.textEntryChanged) {
        const host::TextInput::State& t = app.session->TextEntry();
        fc_js_text_entry(t.active ? 1 : 0, t.rect.center.x, t.rect.center.y, t.rect.size.x, t.rect.size.y,
                         t.text.c_str(), t.label.c_str(), static_cast<int>(t.maxLength));
    }
    if (r.file)
        fc_js_offer_file(r.file->name.c_str(), r.file->type.c_str(), r.file->contents.data(),
                         static_cast<int>(r.file->contents.size()));
    return true;
}

void WakeAtDeadline(void*);

EM_BOOL Tick(double timeMs, void*) {
    App& app = *g_app;
    const double dt = app.lastTime < 0 ? 0.0 : (timeMs - app.lastTime) / 1000.0;
    app.lastTime = timeMs;
    const FrameResult r = app.session->Frame(static_cast<float>(dt), std::exchange(app.slept, false));
    if (!Report(app, r)) {
        app.looping = false;
        return EM_FALSE;
    }
    if (r.drawChanged || !app.session->AtRest()) return EM_TRUE;
    // Nothing can change before input or the next deadline: the page paints nothing meanwhile.
    app.looping = false;
    app.slept = true;
    const double wait = app.engine->NextDeadline() - app.engine->Time();
    // A browser's timers take at most 2^31 - 1 ms; a later deadline wakes the page once on the way.
    if (std::isfinite(wait))
        app.timer =
            emscripten_set_timeout(WakeAtDeadline, std::min(std::ceil(wait * 1000.0), 2147483647.0), nullptr);
    return EM_FALSE;
}

/// Asks for animation frames again after the loop stopped at rest.
void Wake() {
    App* app = g_app;
    if (!app || !app->session || app->first || app->session->Quit()) return;
    if (app->timer) {
        emscripten_clear_timeout(app->timer);
        app->timer = 0;
    }
    if (app->looping) return;
    app->looping = true;
    emscripten_request_animation_frame_loop(Tick, nullptr);
}

void WakeAtDeadline(void*) {
    if (g_app) g_app->timer = 0;
    Wake();
}

/// Runs the next setup step, and after the last one the first frame, each in a task of its own.
void Continue(void*) {
    App& app = *g_app;
    if (app.nextStep < app.steps.size()) {
        try {
            app.steps[app.nextStep++](*app.engine);
        } catch (const std::exception& e) {
            const std::string message = std::string("Flash Cards could not start: ") + e.what();
            host::Log::Error(message);
            fc_js_fatal(message.c_str());
            return;
        }
        emscripten_set_timeout(Continue, 0, nullptr);
        return;
    }
    if (!app.session) {
        app.steps.clear();
        app.session = std::make_unique<WebSession>(*app.engine, std::move(app.config.announce),
                                                   std::move(app.config.focus));
        fc_js_start();
        app.first = app.session->Frame(0.0f);
        emscripten_set_timeout(Continue, 0, nullptr);
        return;
    }
    // The first frame's picture is painted in a task of its own, and its accessibility list,
    // announcement and language reach the page in the next; from then on the frames run.
    FrameResult& first = *app.first;
    if (first.drawChanged) {
        FrameResult picture;
        picture.drawChanged = true;
        first.drawChanged = false;
        Report(app, picture);
        emscripten_set_timeout(Continue, 0, nullptr);
        return;
    }
    const FrameResult rest = first;
    app.first.reset();
    if (Report(app, rest)) {
        app.looping = true;
        emscripten_request_animation_frame_loop(Tick, nullptr);
    }
}

}  // namespace

void RunWebApp(WebAppConfig config, const SetupStep& setup) {
    RunWebApp(std::move(config), std::vector<SetupStep>{setup});
}

void RunWebApp(WebAppConfig config, std::vector<SetupStep> steps) {
    // Each log entry reaches the console in one call, however many lines it has: on stderr every
    // line of the deck's JSON would be a call of its own, thousands of them for a big deck.
    static const bool logToPage = [] {
        host::Log::SetConsoleEnabled(false);
        host::Log::AddSink([](host::LogLevel level, const std::string& text) {
            fc_js_log(host::LogLevelName(level), text.c_str());
        });
        return true;
    }();
    (void)logToPage;
    if (g_app) {
        host::Log::Error("The web app is already running");
        return;
    }
    if (auto audio = WebAudioBackend::Open()) host::Audio::SetBackend(std::move(audio));
    if (auto speech = WebSpeechBackend::Open()) host::Speech::SetBackend(std::move(speech));
    host::SetLoopWaker(Wake);
    host::Locale::SetPreferred(BrowserLanguages());
    auto app = std::make_unique<App>();
    app->engine = std::make_unique<host::Engine>();
    // A page cannot resize the phone it is shown on; on a desktop it only limits the canvas.
    app->engine->SetWindowResizable(false);
    // Known before the first scene is built: the page edits text itself and offers downloads.
    app->engine->Service<host::TextInput>().SetPlatformDrawsText(true);
    app->engine->Service<host::FileOffer>().SetAvailable(true);
    app->config = std::move(config);
    app->steps = std::move(steps);
    g_app = app.release();  // lives as long as the page
    emscripten_set_timeout(Continue, 0, nullptr);
}

}  // namespace platform::web

// Called by the page's event handlers; every call wakes a loop stopped at rest, since the page
// calls only when something may have changed.
extern "C" {
EMSCRIPTEN_KEEPALIVE void fc_web_pointer(int phase, float x, float y) {
    using platform::web::PointerPhase;
    platform::web::Wake();
    if (!platform::web::g_app || !platform::web::g_app->session || phase < 0 || phase > 4) return;
    platform::web::g_app->session->Pointer(static_cast<PointerPhase>(phase), x, y);
}
EMSCRIPTEN_KEEPALIVE int fc_web_key(int down, const char* code, const char* key) {
    platform::web::Wake();
    if (!platform::web::g_app || !platform::web::g_app->session || !code || !key) return 0;
    return platform::web::g_app->session->KeyEvent(down != 0, code, key) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void fc_web_text_set(const char* text) {
    platform::web::Wake();
    if (platform::web::g_app && platform::web::g_app->session && text)
        platform::web::g_app->session->TextSet(text);
}
EMSCRIPTEN_KEEPALIVE void fc_web_release_keys() {
    platform::web::Wake();
    if (platform::web::g_app && platform::web::g_app->session)
        platform::web::g_app->session->ReleaseAllKeys();
}
EMSCRIPTEN_KEEPALIVE int fc_web_activate(unsigned id) {
    platform::web::Wake();
    if (!platform::web::g_app || !platform::web::g_app->session) return 0;
    return platform::web::g_app->session->Activate(id) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void fc_web_invalidate() {
    platform::web::Wake();
    if (platform::web::g_app && platform::web::g_app->session) platform::web::g_app->session->Invalidate();
}
EMSCRIPTEN_KEEPALIVE void fc_web_canvas_height(float height) {
    platform::web::Wake();
    if (platform::web::g_app && platform::web::g_app->session)
        platform::web::g_app->session->SetCanvasHeight(height);
}
// The browser listed its voices: the title asks again whether there is one for its language.
EMSCRIPTEN_KEEPALIVE void fc_web_voices_changed() {
    host::Speech::NoteVoicesChanged();
}
}
