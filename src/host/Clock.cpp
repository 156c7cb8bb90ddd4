/*
 * Keeps one process-wide record of frame times that the setters write and the getters hand back;
 * nothing here advances it, so the frame loop must set it each frame. Tick count and date are
 * instead worked out on every call, from an installed source if there is one and otherwise from
 * the system clocks. No lock guards the record, so a setter must not run alongside other calls
 * from another thread.
 */
#include "host/Clock.hpp"

#include <time.h>

#include <cmath>
#include <ctime>
#include <string>

#include "host/Log.hpp"
#include "host/NumberText.hpp"

namespace host {
namespace {
struct ClockState {
    float time = 0.0f;
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    std::function<uint32_t()> tickSource;
    std::function<LocalDateTime()> dateSource;
};
// Built on first use, so the clock also works during static initialisation of other files.
ClockState& State() {
    static ClockState state;
    return state;
}
// clock_gettime directly: std::chrono's clocks report a failure by throwing std::system_error, which
// brings the C library's whole table of error texts into the browser build.
uint32_t SystemTicks() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The cast keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms (about 49.7
    // days); unsigned subtraction of two counts still gives the right interval across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                                 static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}
LocalDateTime SystemNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds and milliseconds come from the same reading, so they cannot disagree around a
    // second's turn.
    const std::time_t t = now.tv_sec;
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDateTime d;
    // tm counts years from 1900 and months from 0: 124 and 11 become 2024 and 12.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return d;
}
}  // namespace

float Clock::Time() {
    return State().time;
}
float Clock::DeltaTime() {
    return State().deltaTime;
}
float Clock::FixedDeltaTime() {
    return State().fixedDeltaTime;
}
uint32_t Clock::TickCount() {
    return State().tickSource ? State().tickSource() : SystemTicks();
}
LocalDateTime Clock::Now() {
    return State().dateSource ? State().dateSource() : SystemNow();
}
void Clock::SetTime(float seconds) {
    State().time = seconds;
}
void Clock::SetDeltaTime(float seconds) {
    State().deltaTime = seconds;
}
void Clock::SetFixedDeltaTime(float seconds) {
    // With the engine's 0.1 s limit on a frame, the smallest step accepted means about 1000 fixed
    // steps a frame.
    if (!(std::isfinite(seconds) && seconds >= 0.0001f)) {
        // %g, as a stream prints a number by default.
        const std::string text = "Clock.SetFixedDeltaTime: " + GeneralText(seconds) +
                                 " s is not a usable fixed step; it stays " +
                                 GeneralText(State().fixedDeltaTime) + " s";
        Log::Warning(text);
        return;
    }
    State().fixedDeltaTime = seconds;
}
void Clock::SetTickSource(std::function<uint32_t()> source) {
    State().tickSource = std::move(source);
}
void Clock::SetTickCount(uint32_t ticks) {
    State().tickSource = [ticks] { return ticks; };
}
void Clock::SetDateTimeSource(std::function<LocalDateTime()> source) {
    State().dateSource = std::move(source);
}
void Clock::Reset() {
    State() = ClockState{};
}

}  // namespace host
