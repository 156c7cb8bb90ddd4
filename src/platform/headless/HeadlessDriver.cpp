/*
 * Steps the engine through frames of a set length while feeding the host clock its tick count and
 * date. Input gathers in pending_ until Frame hands it over as one batch, which is why the key and
 * tap helpers run a frame between press and release. The clock settings are made through static
 * calls, so they reach beyond this object and the destructor has to clear them.
 */
#include "platform/headless/HeadlessDriver.hpp"

#include <cmath>
#include <ctime>

#include "host/Clock.hpp"
#include "host/Widgets.hpp"

namespace platform {

namespace {
// kStartDate plus whole milliseconds of game time and whole days, computed in UTC so no time zone
// enters.
host::LocalDateTime DateAtGameTime(float seconds, std::int64_t days) {
    constexpr std::time_t kStartEpoch = 1704110400;  // HeadlessDriver::kStartDate as UTC
    // Negative, infinite or NaN times count as 0, the start date itself.
    const double t = std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
    // For example, 90.5 s is 90500 ms: 90 whole seconds and 500 ms over, so 12:01:30.500 on the
    // first day.
    const auto ms = static_cast<long long>(std::floor(t * 1000.0));
    const std::time_t whole =
        kStartEpoch + static_cast<std::time_t>(ms / 1000) + static_cast<std::time_t>(days) * 86400;
    std::tm tm{};
    gmtime_r(&whole, &tm);
    return {tm.tm_year + 1900,          tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>(ms % 1000)};
}
}  // namespace

HeadlessDriver::HeadlessDriver(float frameSeconds, uint32_t ticks) : frameSeconds_(frameSeconds) {
    host::Clock::SetTickCount(ticks);
    // The lambda reads daysAhead_ on every call, so AddDays shows at once. It holds this and must
    // not outlive the driver.
    host::Clock::SetDateTimeSource([this] { return DateAtGameTime(host::Clock::Time(), daysAhead_); });
}

HeadlessDriver::~HeadlessDriver() {
    host::Clock::SetTickSource(nullptr);
    host::Clock::SetDateTimeSource(nullptr);
}

void HeadlessDriver::Frame() {
    host::InputEvents events;
    // Emptied before the engine runs, so an event queued during the frame waits for the next one.
    events.swap(pending_);
    engine_.Frame(events, frameSeconds_);
}

void HeadlessDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void HeadlessDriver::RunSeconds(float seconds) {
    // The small tolerance in the loop test absorbs rounding in the summed float time, which could
    // otherwise cost one frame too many.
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
        // This second search only words the reason; the click has already failed.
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
