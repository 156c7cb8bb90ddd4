/*
 * Sends each log line to stderr, if the console is on, and then to the registered sinks, in the
 * order they were added. The sinks, the handle counter and the console flag live in one
 * process-wide state. LogCapture is itself such a sink, registered for exactly its own lifetime.
 */
#include "host/Log.hpp"

#include <cstdio>
#include <map>

namespace host {
namespace {
struct LogState {
    std::map<std::size_t, Log::Sink> sinks;
    std::size_t next = 1;
    bool console = true;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    const std::string line(text);
    auto& s = State();
    if (s.console) {
        // One write of the whole line (no printf: the browser build links none).
        const std::string out = std::string("[") + LogLevelName(level) + "] " + line + "\n";
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
    // A sink may remove itself while it runs, so walk a copy of the handles.
    std::vector<std::size_t> handles;
    handles.reserve(s.sinks.size());
    for (const auto& [h, sink] : s.sinks) handles.push_back(h);
    for (std::size_t h : handles) {
        // Looked up again because an earlier sink may have removed this one, which is then
        // skipped. A sink added during the loop is not among the copied handles and first gets the
        // next line.
        auto it = s.sinks.find(h);
        if (it != s.sinks.end()) it->second(level, line);
    }
}

std::size_t Log::AddSink(Sink sink) {
    auto& s = State();
    const std::size_t h = s.next++;
    s.sinks.emplace(h, std::move(sink));
    return h;
}
void Log::RemoveSink(std::size_t handle) {
    State().sinks.erase(handle);
}
void Log::SetConsoleEnabled(bool enabled) {
    State().console = enabled;
}
bool Log::ConsoleEnabled() {
    return State().console;
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this object, so the destructor has to remove it, and the object
    // can't be copied.
    handle_ = Log::AddSink([this](LogLevel level, const std::string& text) {
        lines_.push_back({level, text});
    });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(handle_);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}
std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}
bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text == text) return true;
    return false;
}
std::size_t LogCapture::CountStartingWith(std::string_view prefix) const {
    std::size_t n = 0;
    // substr stops at the end of a shorter text, so the line "ab" compares as "ab" against the
    // prefix "abc" and is not counted. An empty prefix counts every line.
    for (const auto& l : lines_)
        if (std::string_view(l.text).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

}  // namespace host
