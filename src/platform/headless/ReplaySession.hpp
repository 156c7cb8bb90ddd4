#pragma once
// The replay tool's interpreter: runs scenes on the headless driver at a fixed 60 frames per second of
// game time and takes one command a line, answering each with "ok" or "fail: <reason>", flushed at once
// so another program can drive it interactively.
//
//   frames N        run N frames (0 to 10000000)
//   wait SECONDS    run frames for that much game time (0 to 1000000 s)
//   key NAME        key down for one frame, then up for one (two frames)
//   hold NAME       key down (one frame)          release NAME   key up (one frame)
//   click NAME      pointer down then up (two frames) on the centre of the first active widget whose
//                   object has that name or '/'-path, through the real hit test
//   type TEXT       the rest of the line typed into the open text entry in one frame (UTF-8, as a
//                   keyboard would: "type Léa"), with the escapes \\ \t \n and \xHH for one byte;
//                   "key Backspace" takes a character back and "key Return" confirms, as on a keyboard
//   scene NAME      load that scene at once, without a fade
//   ticks N         the tick count the host reports from now on (0 to 4294967295)
//   days N          the local calendar moves N days on (0 to 36500; the moves add up): the record
//                   sees a later day, the game clock is unchanged
//   dump            one line per active object of the live scenes (see Dump)
//
// How a line is read:
// - The command word comes first; blanks (spaces and tabs alike) separate it from its argument.
//   Blanks before the command, between the two and at the end of the line are ignored, and so is a
//   final carriage return; blanks inside the argument are kept ("click Number 10"). Command words,
//   key names, widget and scene names are case-sensitive.
// - N is one or more decimal digits. SECONDS is decimal digits with an optional fraction and an
//   optional exponent ("2", "0.25", ".5", "2.", "1e3"). No sign, no hexadecimal, no "inf" or "nan".
// - dump takes no argument; the others take one.
// - A line holding a control character other than a tab (a NUL byte, an escape) is refused whole:
//   "fail: control character 0xNN in the line".
// - Empty lines and lines whose first non-blank character is '#' are comments and get no answer.
// - A UTF-8 byte-order mark at the start of the first line is skipped.
// Anything else gets a "fail: ..." answer naming what is wrong, and changes nothing.
//
// Log lines are printed as they happen: "[info] ", "[warning] " or "[error] " and the text; a display
// request as "[display] WxH windowed" (or "fullscreen"); a quit request as "[quit]", after which the
// session ends. When the output can no longer be written (the reader has gone), the session ends too.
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

    /// Exit codes of Run.
    static constexpr int kExitOk = 0;
    static constexpr int kExitOutputFailed = 1;  ///< a write to the output failed; the session stopped

    /// Runs one command line. Returns false once the game asked to quit or the output failed.
    bool Execute(const std::string& line);
    /// Reads commands until the input ends, the game quits or the output fails. Returns the process
    /// exit code: kExitOk, or kExitOutputFailed when the output could not be written.
    int Run(std::istream& in);

    /// The dump: for each active object of the live scenes, depth-first in creation order, its path of
    /// names joined by '/', then for each widget `text="…"` (escaped), `color=r,g,b,a`, `fill=f`,
    /// `interactable=0|1`, `on=0|1`, and `pos=x,y` for objects with a 2D body.
    std::string Dump();

    HeadlessDriver& Driver() { return driver_; }
    bool Quit() const { return quit_; }
    /// True once a write to the output has failed; nothing more is run or written.
    bool OutputFailed() const { return outputFailed_; }

  private:
    bool Running() const { return !quit_ && !outputFailed_; }
    void Frame();
    /// Writes and flushes; a failed write stops the session.
    void Write(const std::string& text);
    bool Answer(const std::string& text);

    std::ostream& out_;
    HeadlessDriver driver_;
    std::size_t sink_ = 0;
    bool quit_ = false;
    bool outputFailed_ = false;
    bool firstLine_ = true;
};

}  // namespace platform
