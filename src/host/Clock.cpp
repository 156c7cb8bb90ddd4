/*
 * Keeps the host's time values in one shared state that the static methods read and replace. Time,
 * frame duration and fixed step are plain numbers that change only when a setter or Reset is
 * called. Tick count and date are instead worked out at each call, from an installed source
 * function or else from the system clocks, so SetTime does not move them.
 */
#include "host/Clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/Log.hpp"

namespace host {
namespace {
struct ClockState {
    float time = 0.0f;
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    std::function<uint32_t()> tickSource;
    std::function<LocalDateTime()> dateSource;
};
ClockState& State() {
    // Built on first use, so static initialisers in other source files can already use the clock.
    static ClockState state;
    return state;
}
uint32_t SystemTicks() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
LocalDateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime d;
    // The C library counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return d;
}
}  // namespace

float Clock::Time() { return State().time; }
float Clock::DeltaTime() { return State().deltaTime; }
float Clock::FixedDeltaTime() { return State().fixedDeltaTime; }
uint32_t Clock::TickCount() { return State().tickSource ? State().tickSource() : SystemTicks(); }
LocalDateTime Clock::Now() { return State().dateSource ? State().dateSource() : SystemNow(); }
void Clock::SetTime(float seconds) { State().time = seconds; }
void Clock::SetDeltaTime(float seconds) { State().deltaTime = seconds; }
void Clock::SetFixedDeltaTime(float seconds) {
    // Written as a negated test so that NaN is refused along with infinities and small steps.
    // Engine::Frame caps a frame at 0.1 s, so the smallest step allows about 1000 steps a frame.
    if (!(std::isfinite(seconds) && seconds >= 0.0001f)) {
        // %g is what a stream prints a number as by default; stdio keeps streams out of the browser build.
        char text[128];
        std::snprintf(text, sizeof text, "Clock.SetFixedDeltaTime: %g s is not a usable fixed step; it stays %g s",
                      static_cast<double>(seconds), static_cast<double>(State().fixedDeltaTime));
        Log::Warning(text);
        return;
    }
    State().fixedDeltaTime = seconds;
}
void Clock::SetTickSource(std::function<uint32_t()> source) { State().tickSource = std::move(source); }
void Clock::SetTickCount(uint32_t ticks) {
    State().tickSource = [ticks] { return ticks; };
}
void Clock::SetDateTimeSource(std::function<LocalDateTime()> source) { State().dateSource = std::move(source); }
void Clock::Reset() { State() = ClockState{}; }

}  // namespace host
