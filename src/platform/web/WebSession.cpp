#include "platform/web/WebSession.hpp"

#include <algorithm>
#include <cmath>

#include "host/Locale.hpp"
#include "host/UiService.hpp"
#include "platform/web/WebKeys.hpp"

namespace platform::web {

WebSession::WebSession(host::Engine& engine, Announcer announcer, FocusTarget focus)
    : engine_(engine), announcer_(std::move(announcer)), focus_(std::move(focus)) {
    // The page shows its own editor over a text entry, and hands offered files over as downloads.
    engine_.Service<host::TextInput>().SetPlatformDrawsText(true);
    engine_.Service<host::FileOffer>().SetAvailable(true);
}

void WebSession::SetCanvasHeight(float height) {
    if (!std::isfinite(height)) return;
    engine_.SetCanvasHeight(height);
    forceDraw_ = true;
}

void WebSession::Pointer(PointerPhase phase, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const host::Vec2 p{x, y};
    switch (phase) {
        case PointerPhase::Move:
            Queue().push_back(host::InputEvent::PointerMove(p));
            break;
        case PointerPhase::Down:
            Queue().push_back(host::InputEvent::PointerMove(p));
            Queue().push_back(host::InputEvent::PointerDown(p));
            break;
        case PointerPhase::Up:
            Queue().push_back(host::InputEvent::PointerUp(p));
            break;
        case PointerPhase::Cancel:
            // Released where no widget lies, so the press that began is abandoned.
            Queue().push_back(host::InputEvent::PointerUp({-host::kCanvasWidth, -host::kCanvasHeight}));
            break;
        case PointerPhase::Leave:
            // A finger that lifted leaves no hover shade behind on the key it pressed.
            Queue().push_back(host::InputEvent::PointerMove({-host::kCanvasWidth, -host::kCanvasHeight}));
            break;
    }
}

bool WebSession::KeyEvent(bool down, std::string_view code, std::string_view key) {
    const std::optional<host::Key> k = KeyFromDom(code, key);
    if (!k) return false;
    const auto it = std::find(held_.begin(), held_.end(), *k);
    if (down) {
        if (it != held_.end()) return true;
        held_.push_back(*k);
        // The host sees a frame's presses as a set, and a game reads them in its own order (a number
        // pad takes digits before Enter), so two presses sharing a frame could swap. Each press gets a
        // frame of its own: a press queued behind another waits, with everything after it, for the
        // next frame.
        const host::InputEvents& q = Queue();
        const bool pressQueued = std::any_of(q.begin(), q.end(), [](const host::InputEvent& e) {
            return e.type == host::InputEvent::Type::KeyDown;
        });
        if (pressQueued) batches_.emplace_back();
        Queue().push_back(host::InputEvent::KeyDown(*k));
    } else {
        if (it == held_.end()) return true;
        held_.erase(it);
        Queue().push_back(host::InputEvent::KeyUp(*k));
    }
    return true;
}

void WebSession::TextSet(std::string_view text) {
    Queue().push_back(host::InputEvent::TextSet(std::string(text)));
}

const host::TextInput::State& WebSession::TextEntry() const {
    return engine_.Service<host::TextInput>().Entry();
}

void WebSession::ReleaseAllKeys() {
    for (host::Key k : held_) Queue().push_back(host::InputEvent::KeyUp(k));
    held_.clear();
}

bool WebSession::Activate(std::uint32_t id) {
    for (const AccessibleNode& n : accessibility_.Nodes()) {
        if (n.id != id) continue;
        if (n.role == AccessibleRole::Text || n.disabled) return false;
        // Told apart from a tap: the screen reader has already said what it presses.
        for (host::InputEvent e :
             {host::InputEvent::PointerMove(n.rect.center), host::InputEvent::PointerDown(n.rect.center),
              host::InputEvent::PointerUp(n.rect.center)}) {
            e.assistive = true;
            Queue().push_back(e);
        }
        return true;
    }
    return false;
}

const std::string& WebSession::Language() const {
    return host::Locale::Current();
}

FrameResult WebSession::Frame(float dt, bool afterSleep) {
    FrameResult r;
    if (quit_) {
        batches_.assign(1, {});
        return r;
    }
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    host::InputEvents events;
    events.swap(batches_.front());
    batches_.erase(batches_.begin());
    if (batches_.empty()) batches_.emplace_back();
    engine_.Frame(events, dt, afterSleep);
    r.display = engine_.TakeDisplayRequest();
    if (engine_.QuitRequested()) {
        quit_ = r.quit = true;
        return r;
    }

    list_.Clear();
    engine_.BuildDrawList(list_);
    // Encoded only when it will be painted: a still screen costs one comparison a frame.
    if (forceDraw_ || !host::LooksTheSame(list_, shownList_)) {
        EncodeDrawList(list_, shown_);
        std::swap(list_, shownList_);
        r.drawChanged = true;
        forceDraw_ = false;
    }
    r.accessibilityChanged = accessibility_.Update(engine_.Service<host::UiService>());
    if (const host::TextInput& text = engine_.Service<host::TextInput>();
        text.Generation() != textEntryGeneration_) {
        textEntryGeneration_ = text.Generation();
        r.textEntryChanged = true;
    }
    r.file = engine_.Service<host::FileOffer>().Take();
    if (host::Locale::Generation() != languageGeneration_) {
        languageGeneration_ = host::Locale::Generation();
        r.languageChanged = true;
    }
    if (announcer_) {
        std::string text = announcer_(engine_);
        if (text != announcement_) {
            announcement_ = std::move(text);
            r.announcementChanged = true;
        }
    }
    if (focus_) {
        // Focus moves when the target becomes another widget, not every frame, so a player who
        // tabs away is left where they went.
        host::Widget* target = focus_(engine_);
        if (target != focusWidget_.Get()) {
            const std::uint32_t id = target ? accessibility_.NodeIdOf(*target) : 0;
            if (!target || id != 0) {
                focusWidget_ = target;
                if (id != focusId_) {
                    focusId_ = id;
                    r.focusChanged = true;
                }
            }
        }
    }
    return r;
}

}  // namespace platform::web
