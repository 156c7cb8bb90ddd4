#pragma once
// The host's clock: game time as of the current frame, the frame's duration, the fixed physics step,
// the local date and time and a millisecond tick count. The platform (or a test) drives it.
#include <cstdint>
#include <ctime>
#include <functional>

namespace host {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
  public:
    /// Seconds since the program started, as of the start of the current frame.
    static float Time();
    /// Duration of the current frame in seconds (already clamped by the frame loop).
    static float DeltaTime();
    /// Length of one fixed physics step in seconds (0.02 by default).
    static float FixedDeltaTime();
    /// Milliseconds since the system started, as the platform reports it.
    static uint32_t TickCount();
    /// The local date and time.
    static LocalDateTime Now();

    // Setters used by the frame loop, the platforms and tests.
    static void SetTime(float seconds);
    static void SetDeltaTime(float seconds);
    /// A step that is not a finite number of at least 0.0001 s is refused with a warning (the frame
    /// loop would otherwise never finish its steps); the old step stays.
    static void SetFixedDeltaTime(float seconds);
    /// Fixes the tick count at a value (repeatable runs); a null function returns to the system's.
    static void SetTickSource(std::function<uint32_t()> source);
    static void SetTickCount(uint32_t ticks);
    /// Fixes the local date and time (repeatable runs); a null function returns to the system's.
    static void SetDateTimeSource(std::function<LocalDateTime()> source);
    /// Back to time 0, the default step and the system's tick count and date.
    static void Reset();
};

}  // namespace host
