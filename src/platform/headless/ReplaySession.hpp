#pragma once
// The replay tool's interpreter: runs scenes on the headless driver at a fixed 60 frames per second of
// game time and takes one command a line, answering each with "ok" or "fail: <reason>", flushed at once
// so another program can drive it interactively.
//
//   frames N        run N frames                  wait SECONDS   run frames for that much game time
//   key NAME        key down for one frame, then up for one (two frames)
//   hold NAME       key down (one frame)          release NAME   key up (one frame)
//   click NAME      pointer down then up (two frames) on the centre of the first active widget whose
//                   object has that name or '/'-path, through the real hit test
//   type TEXT       the rest of the line typed into the open text entry in one frame (UTF-8, as a
//                   keyboard would: "type Léa"), with the escapes \\ \t \n and \xHH for one byte;
//                   "key Backspace" takes a character back and "key Return" confirms, as on a keyboard
//   scene NAME      load that scene at once, without a fade
//   ticks N         the tick count the host reports from now on
//   dump            one line per active object of the live scenes (see Dump)
// Empty lines and lines starting with '#' are comments and get no answer.
// Log lines are printed as they happen: "[info] ", "[warning] " or "[error] " and the text; a display
// request as "[display] WxH windowed" (or "fullscreen"); a quit request as "[quit]", after which the
// session ends.
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/headless/HeadlessDriver.hpp"

namespace platform {

class ReplaySession {
public:
    /// Runs `setup` on the engine (services the program installs), then loads `firstScene` (an error
    /// line when it is unknown; the session still runs). Log lines of `setup` are printed too.
    ReplaySession(std::ostream& out, const std::string& firstScene,
                  const std::function<void(host::Engine&)>& setup = {});
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    /// Runs one command line. Returns false once the game asked to quit.
    bool Execute(const std::string& line);
    /// Reads commands until the input ends or the game quits. Returns the process exit code (0).
    int Run(std::istream& in);

    /// The dump: for each active object of the live scenes, depth-first in creation order, its path of
    /// names joined by '/', then for each widget `text="…"` (escaped), `color=r,g,b,a`, `fill=f`,
    /// `interactable=0|1`, `on=0|1`, and `pos=x,y` for objects with a 2D body.
    std::string Dump();

    HeadlessDriver& Driver() { return driver_; }
    bool Quit() const { return quit_; }

private:
    void Frame();
    void Answer(const std::string& text);

    std::ostream& out_;
    HeadlessDriver driver_;
    std::size_t sink_ = 0;
    bool quit_ = false;
};

}  // namespace platform
