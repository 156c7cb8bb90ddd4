#include "platform/headless/HeadlessDriver.hpp"

#include "host/Clock.hpp"
#include "host/Widgets.hpp"

namespace platform {

HeadlessDriver::HeadlessDriver(float frameSeconds, uint32_t ticks) : frameSeconds_(frameSeconds) {
    host::Clock::SetTickCount(ticks);
}

HeadlessDriver::~HeadlessDriver() { host::Clock::SetTickSource(nullptr); }

void HeadlessDriver::Frame() {
    host::InputEvents events;
    events.swap(pending_);
    engine_.Frame(events, frameSeconds_);
}

void HeadlessDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void HeadlessDriver::RunSeconds(float seconds) {
    const float end = host::Clock::Time() + seconds;
    do {
        Frame();
    } while (host::Clock::Time() + 1e-5f < end);
}

void HeadlessDriver::PressKey(host::Key key) {
    Queue(host::InputEvent::KeyDown(key));
    Frame();
    Queue(host::InputEvent::KeyUp(key));
    Frame();
}

void HeadlessDriver::Tap(host::Vec2 p) {
    Queue(host::InputEvent::PointerMove(p));
    Queue(host::InputEvent::PointerDown(p));
    Frame();
    Queue(host::InputEvent::PointerUp(p));
    Frame();
}

bool HeadlessDriver::Click(const std::string& nameOrPath, std::string* why) {
    auto* ui = engine_.FindService<host::UiService>();
    host::Widget* w = ui ? ui->FindWidget(nameOrPath) : nullptr;
    if (!w) {
        bool exists = false;
        for (host::Scene* s : engine_.LiveScenes())
            if (s->Find(nameOrPath)) exists = true;
        if (why) *why = exists ? "widget not active" : "no such widget";
        return false;
    }
    Tap(w->ScreenCenter());
    return true;
}

host::DrawList HeadlessDriver::Draw() {
    host::DrawList list;
    engine_.BuildDrawList(list);
    return list;
}

}  // namespace platform
