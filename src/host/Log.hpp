#pragma once
// The one console log of the program: information, warning and error lines. The level travels beside
// the text, never inside it. Sinks are pluggable: the console sink is on by default, and a
// LogCapture collects lines for tests and tools.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

/// "info", "warning" or "error".
const char* LogLevelName(LogLevel level);

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Adds a sink; returns a handle for RemoveSink.
    static std::size_t AddSink(Sink sink);
    static void RemoveSink(std::size_t handle);
    /// Turns the console sink (stderr, "[level] text") on or off.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

/// Collects every line logged while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// The texts only, in order.
    std::vector<std::string> Texts() const;
    /// Lines at one level, texts only.
    std::vector<std::string> Texts(LogLevel level) const;
    /// True when some line's text equals `text` exactly.
    bool Contains(std::string_view text) const;
    /// Number of lines whose text starts with `prefix`.
    std::size_t CountStartingWith(std::string_view prefix) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    std::size_t handle_;
};

}  // namespace host
