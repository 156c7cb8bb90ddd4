#pragma once
// Drives the host with no window: the caller decides each frame's duration and input, so runs are
// repeatable. Tests and the replay tool use it; a screenshot of its draw list can be taken through the
// SDL platform's software renderer.
#include <string>

#include "host/Clock.hpp"
#include "host/Engine.hpp"

namespace platform {

class HeadlessDriver {
  public:
    /// `frameSeconds`: the duration of every frame (60 frames per second of game time by default).
    /// The tick count is fixed (`ticks`) so seeded-from-ticks generators replay identically, and the
    /// local date and time is kStartDate at game time 0 and moves with the game clock, whatever the
    /// machine's clock and time zone. The destructor gives both back to the system.
    explicit HeadlessDriver(float frameSeconds = 1.0f / 60.0f, uint32_t ticks = 1000);
    /// 2024-01-01 12:00:00.000.
    static constexpr host::LocalDateTime kStartDate{2024, 1, 1, 12, 0, 0, 0};
    ~HeadlessDriver();

    host::Engine& Engine() { return engine_; }

    /// Queues an event for the next frame.
    void Queue(const host::InputEvent& e) { pending_.push_back(e); }
    /// Runs one frame with the queued events.
    void Frame();
    void Frames(int count);
    /// Runs frames until `seconds` of game time have passed (at least one frame).
    void RunSeconds(float seconds);
    /// Runs frames until `done()` holds, at most `maxFrames`; returns whether it held.
    template <class F>
    bool RunUntil(F done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    /// Key down in the next frame, up in the one after.
    void PressKey(host::Key key);
    /// Pointer down at `canvasPoint` in the next frame, up in the one after.
    void Tap(host::Vec2 canvasPoint);
    /// Taps the centre of the first active widget on the object with this name or path. Returns
    /// false (and does nothing) when there is none.
    bool Click(const std::string& nameOrPath, std::string* why = nullptr);

    host::DrawList Draw();
    float FrameSeconds() const { return frameSeconds_; }
    /// Moves the local calendar the game sees (the learning record's days) by `days`, on top of any
    /// earlier move; the game clock and the tick count are unchanged, so a replay can play a week of
    /// days without running a week of frames.
    void AddDays(std::int64_t days) { daysAhead_ += days; }
    std::int64_t DaysAhead() const { return daysAhead_; }
    void SetFrameSeconds(float s) { frameSeconds_ = s; }

  private:
    host::Engine engine_;
    host::InputEvents pending_;
    float frameSeconds_;
    std::int64_t daysAhead_ = 0;
};

}  // namespace platform
