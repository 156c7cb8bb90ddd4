#pragma once
// Drives the replay tool the way another program would: one command at a time, collecting every line
// printed up to the command's answer. The same player works on an in-process session and on the
// executable behind two pipes, and it reads the screen only through `dump`.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/ReplaySession.hpp"

namespace e2e {

/// One command's output: the lines printed before the answer, and the answer ("ok" / "fail: ...").
struct Reply {
    std::vector<std::string> lines;
    std::string answer;
    bool Ok() const { return answer == "ok"; }
};

class Tool {
  public:
    virtual ~Tool() = default;
    /// Sends one command and reads up to its answer. An answer of "<ended>" means the tool stopped;
    /// comments and blank lines get no answer (an empty one here).
    virtual Reply Send(const std::string& command) = 0;
};

/// The interpreter in this process, on the game's scenes.
class InProcessTool : public Tool {
  public:
    /// `setup` runs on the engine before the first scene, as the tool's own services do.
    explicit InProcessTool(const std::function<void(host::Engine&)>& setup = {});
    Reply Send(const std::string& command) override;
    platform::ReplaySession& Session() { return *session_; }

  private:
    std::ostringstream out_;
    std::unique_ptr<platform::ReplaySession> session_;
};

/// The flashcards-headless executable, fed through a pipe.
class ChildTool : public Tool {
  public:
    explicit ChildTool(const std::string& path, const std::vector<std::string>& args = {});
    ~ChildTool() override;
    Reply Send(const std::string& command) override;
    /// Ends the tool at once with SIGKILL, as a crash or a killed process would, and reaps it.
    void Kill();
    /// Closes the tool's input and waits for it; returns its exit status and the lines it printed
    /// after the last answer (none once CloseOutput was called).
    int Finish(std::vector<std::string>* rest = nullptr);
    /// Stops reading the tool's output, as a reader that goes away does.
    void CloseOutput();
    /// Writes one line to the tool without waiting for an answer; false once the tool has stopped
    /// reading.
    bool Feed(const std::string& line);

  private:
    std::optional<std::string> ReadLine();
    int pid_ = -1;
    FILE* in_ = nullptr;   // the tool's standard input
    FILE* out_ = nullptr;  // its standard output
};

/// The dump as lines of one object each.
class Screen {
  public:
    explicit Screen(const std::vector<std::string>& dumpLines) : lines_(dumpLines) {}
    /// Every line of the object at this path (a path can repeat: many card views).
    std::vector<std::string> All(const std::string& path) const;
    bool Has(const std::string& path) const { return !All(path).empty(); }
    /// An attribute of the first (or, with `last`, the last) object at this path; "" when absent.
    std::string Attr(const std::string& path, const std::string& name, bool last = false) const;
    std::string Text(const std::string& path) const { return Attr(path, "text"); }
    /// The answer of the newest card view: its operands and operator read off the screen.
    int CurrentAnswer() const;
    /// Positions (x, y) of every card view, oldest first.
    std::vector<std::pair<float, float>> CardPositions() const;

  private:
    std::vector<std::string> lines_;
};

/// Parses one `name=value` attribute of a dump line (quoted text unescaped).
std::string Attribute(const std::string& line, const std::string& name);

/// A player on top of any tool.
class Player {
  public:
    explicit Player(Tool& tool) : tool_(tool) {}
    /// Sends a command that must succeed; its printed lines are kept in Log().
    Reply Do(const std::string& command);
    Screen Look();
    /// Types `value` on the on-screen pad (clicks) or the keyboard, then submits.
    void Answer(int value, bool onScreenPad);
    /// Answers the current card right, then waits out the pause.
    void AnswerRight(bool onScreenPad);
    /// All lines printed so far, logs and dumps alike.
    const std::vector<std::string>& Log() const { return log_; }
    std::size_t Count(const std::string& prefix) const;

  private:
    Tool& tool_;
    std::vector<std::string> log_;
};

}  // namespace e2e
