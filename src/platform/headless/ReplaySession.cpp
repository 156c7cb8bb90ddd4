/*
 * Interprets text commands as input events, frames and clock changes on a headless driver, and
 * answers on an output stream. Run feeds lines to Execute, which trims and splits each one, checks
 * its argument before it touches the game and replies through Answer. Frames all pass through
 * Frame, which also reports display and quit requests, and output all passes through Write. Those
 * two set quit_ and outputFailed_, and Running reads both to stop further work. Log lines reach
 * the same stream through a sink, so whatever a command logs while it runs appears before its
 * answer.
 */
#include "platform/headless/ReplaySession.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"

namespace platform {
namespace {

std::string Number(float v) {
    // Some C libraries print a sign on NaN, so one spelling is fixed here to keep dumps
    // comparable.
    if (std::isnan(v)) return "nan";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s(buf);
    // Trim trailing zeros and a bare point: 0.850 -> 0.85, 1.000 -> 1.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.0001 prints as -0.000 and is trimmed to -0; it should read the
    // same as zero.
    if (s == "-0") s = "0";
    return s;
}

// Keeps a label's text inside its quotes and on one line of the dump. Bytes other than these four,
// UTF-8 included, pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ColorText(const host::Color& c) {
    return Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + "," + Number(c.a);
}

void DumpObject(const host::SceneObject& o, std::ostringstream& out) {
    // Returning here drops the whole branch: children of an inactive object are not listed even
    // when they are active themselves.
    if (!o.ActiveSelf()) return;
    out << o.Path();
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        // The first matching type decides what is printed, so a type derived from another one in
        // this chain would have to be tested ahead of it.
        if (auto* l = dynamic_cast<const host::Label*>(c.get())) {
            out << " text=\"" << Escape(l->text) << "\" color=" << ColorText(l->color);
        } else if (auto* i = dynamic_cast<const host::Image*>(c.get())) {
            out << " color=" << ColorText(i->color) << " fill=" << Number(i->fillAmount);
        } else if (auto* t = dynamic_cast<const host::Toggle*>(c.get())) {
            out << " interactable=" << (t->interactable ? 1 : 0) << " on=" << (t->isOn ? 1 : 0);
        } else if (auto* b = dynamic_cast<const host::Button*>(c.get())) {
            out << " interactable=" << (b->interactable ? 1 : 0);
        }
    }
    if (o.GetComponent<host::Rigidbody2D>()) {
        const host::Vec3 p = o.Position();
        out << " pos=" << Number(p.x) << "," << Number(p.y);
    }
    out << "\n";
    for (std::size_t i = 0; i < o.ChildCount(); ++i) DumpObject(*o.Child(i), out);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The text of a `type` line: backslash escapes \\ \t \n and \xHH (one byte, so a script can type
/// what a keyboard cannot, such as a control character or a broken UTF-8 sequence). False for an
/// unknown or unfinished escape.
bool Unescape(const std::string& in, std::string& out) {
    // On a false return this holds whatever was decoded up to the bad escape, so callers must not
    // use it then.
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none.
        if (++i >= in.size()) return false;
        switch (in[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'x': {
                // Here i stands on the x, so x and its digits need three characters. For \x4 only
                // two remain and the escape is refused.
                if (in.size() - i < 3) return false;  // two hex digits must follow
                const unsigned char a = static_cast<unsigned char>(in[i + 1]),
                                    b = static_cast<unsigned char>(in[i + 2]);
                if (!std::isxdigit(a) || !std::isxdigit(b)) return false;
                // Both digits were checked above, so stoi cannot throw; \x41 gives the byte 0x41,
                // an A.
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// N: decimal digits only, at most `max`.
bool ParseWhole(const std::string& s, unsigned long long max, unsigned long long& v) {
    if (s.empty()) return false;
    unsigned long long n = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        // This is n * 10 + d <= max rearranged so that nothing overflows. With max 36500 and n
        // 3650, a digit 0 passes (3650 against 3650) but a 1 fails (3650 against 3649). It needs
        // max to be at least 9, or the subtraction would wrap.
        if (n > (max - d) / 10) return false;  // beyond max, and never past the type's range
        n = n * 10 + d;
    }
    // Written only on success, so a refused number leaves the caller's value alone.
    v = n;
    return true;
}

// SECONDS: digits with an optional fraction and exponent, checked by hand so that nothing the C
// library would also take (a sign, hexadecimal, "inf", "nan", leading blanks) gets through.
bool ParseSeconds(const std::string& s, double max, double& v) {
    std::size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
    // Digits on either side of the point count together, so ".5" and "2." pass while "." alone
    // does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    if (i != s.size()) return false;
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);  // locale-independent
    // A value like 1e999 passes the shape check but comes back as out of range. The negated
    // comparison would refuse a NaN as well.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(d <= max)) return false;
    v = d;
    return true;
}

// The first byte below 0x20 (other than a tab) or 0x7F, if any.
std::optional<unsigned char> ControlCharacter(const std::string& line) {
    for (char ch : line) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c == 0x7F) return c;
    }
    return std::nullopt;
}

std::string Hex(unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

ReplaySession::ReplaySession(std::ostream& out, const std::string& firstScene,
                             const std::function<void(host::Engine&)>& setup)
    : out_(out) {
    host::Log::SetConsoleEnabled(false);
    // Added before setup and the first scene load, so that their log lines are printed too.
    sink_ = host::Log::AddSink([this](host::LogLevel level, const std::string& text) {
        Write("[" + std::string(host::LogLevelName(level)) + "] " + text + "\n");
    });
    if (setup) setup(driver_.Engine());
    driver_.Engine().LoadSceneNow(firstScene);
}

ReplaySession::~ReplaySession() {
    // The sink's lambda holds this, so it must go before the session does. Members are destroyed
    // after this body, so anything logged while the driver shuts down no longer reaches the sink.
    host::Log::RemoveSink(sink_);
    host::Log::SetConsoleEnabled(true);
}

void ReplaySession::Write(const std::string& text) {
    if (outputFailed_) return;
    out_ << text;
    // Flushing also brings a write error to light now instead of when the buffer next fills.
    out_.flush();
    // A reader that has gone (a closed pipe with SIGPIPE ignored) fails the write: there is no one
    // left to answer, so the session stops instead of running the rest of its input unheard.
    if (!out_) outputFailed_ = true;
}

// The result says whether the session goes on, not whether the command worked: a "fail:" answer
// still returns true.
bool ReplaySession::Answer(const std::string& text) {
    Write(text + "\n");
    return Running();
}

void ReplaySession::Frame() {
    // Lets commands ask for several frames without checking in between: if the press of a key
    // quits the game, the frame for its release does nothing.
    if (!Running()) return;
    driver_.Frame();
    auto& e = driver_.Engine();
    if (auto r = e.TakeDisplayRequest()) {
        Write("[display] " + std::to_string(r->width) + "x" + std::to_string(r->height) +
              (r->fullscreen ? " fullscreen" : " windowed") + "\n");
    }
    if (e.QuitRequested()) {
        // Write looks only at outputFailed_, so the command that caused the quit still gets its
        // answer after the "[quit]" line; Execute then returns false.
        quit_ = true;
        Write("[quit]\n");
    }
}

std::string ReplaySession::Dump() {
    std::ostringstream out;
    for (host::Scene* s : driver_.Engine().LiveScenes())
        for (std::size_t i = 0; i < s->RootCount(); ++i) DumpObject(*s->Root(i), out);
    return out.str();
}

bool ReplaySession::Execute(const std::string& rawLine) {
    if (!Running()) return false;
    std::string line = rawLine;
    // The flag is cleared by the first call whatever the line holds, so a mark on a later line
    // stays and becomes part of the command word.
    if (std::exchange(firstLine_, false) && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    // The carriage return goes first: left in place it would shield the blanks before it from
    // trimming, and the line would then be refused for a control character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    // Tested before the control character check, so a comment may hold any bytes.
    if (start == line.size() || line[start] == '#') return true;
    if (auto c = ControlCharacter(line)) return Answer("fail: control character " + Hex(*c) + " in the line");
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string cmd = line.substr(start, end - start);
    while (end < line.size() && IsBlank(line[end])) ++end;
    // With nothing after the command, end equals the line's size and substr gives an empty string.
    // "click  Number 10" splits into "click" and "Number 10".
    const std::string arg = line.substr(end);

    auto keyOf = [&](host::Key& k) {
        auto key = host::KeyFromName(arg);
        if (!key) return false;
        k = *key;
        return true;
    };

    if (cmd == "frames") {
        unsigned long long n = 0;
        if (!ParseWhole(arg, 10'000'000, n)) return Answer("fail: frames takes a whole number of frames");
        // Testing Running here ends the loop at once after a quit, instead of spinning through up
        // to ten million calls that do nothing.
        for (unsigned long long i = 0; i < n && Running(); ++i) Frame();
        return Answer("ok");
    }
    if (cmd == "wait") {
        double seconds = 0;
        if (!ParseSeconds(arg, 1e6, seconds)) return Answer("fail: wait takes a number of seconds");
        const float s = static_cast<float>(seconds);
        // Part of a frame counts as a whole one: at 60 frames a second, 0.51 s is 30.6 and runs
        // 31. The subtraction keeps a quotient a hair above 30, from float division, from becoming
        // 31. A wait of 0 runs no frame.
        const long long n = static_cast<long long>(std::ceil(s / driver_.FrameSeconds() - 1e-4));
        for (long long i = 0; i < n && Running(); ++i) Frame();
        return Answer("ok");
    }
    if (cmd == "key" || cmd == "hold" || cmd == "release") {
        host::Key k;
        if (!keyOf(k)) return Answer("fail: unknown key '" + arg + "'");
        // "hold" takes only this block, "release" only the next one, and "key" both, so the press
        // and the release fall in separate frames.
        if (cmd != "release") {
            driver_.Queue(host::InputEvent::KeyDown(k));
            Frame();
        }
        if (cmd != "hold") {
            driver_.Queue(host::InputEvent::KeyUp(k));
            Frame();
        }
        return Answer("ok");
    }
    if (cmd == "click") {
        if (arg.empty()) return Answer("fail: click takes a widget name");
        auto* ui = driver_.Engine().FindService<host::UiService>();
        host::SceneObject* o = driver_.Engine().Find(arg);
        host::Widget* w = ui ? ui->FindWidget(arg) : nullptr;
        if (!w) {
            // Say whether the object is there but hidden, or not there at all.
            bool hidden = false;
            for (host::Scene* s : driver_.Engine().LiveScenes())
                if (s->Find(arg)) hidden = true;
            if (o || hidden) return Answer("fail: widget not active");
            return Answer("fail: no such widget");
        }
        // Read once before any frame runs, so the release lands where the press did even if the
        // widget moves in between.
        const host::Vec2 p = w->ScreenCenter();
        driver_.Queue(host::InputEvent::PointerMove(p));
        driver_.Queue(host::InputEvent::PointerDown(p));
        Frame();
        driver_.Queue(host::InputEvent::PointerUp(p));
        Frame();
        return Answer("ok");
    }
    if (cmd == "type") {
        std::string text;
        // Empty text is refused as well, which covers a missing argument.
        if (!Unescape(arg, text) || text.empty())
            return Answer("fail: type takes text (escapes: \\\\ \\t \\n \\xHH)");
        // Checked before anything is queued, so a refused line leaves no event behind for a later
        // frame.
        if (!host::TextInput::Active()) return Answer("fail: no text entry is open");
        driver_.Queue(host::InputEvent::Typed(std::move(text)));
        Frame();
        return Answer("ok");
    }
    if (cmd == "scene") {
        if (!host::Engine::HasScene(arg)) return Answer("fail: unknown scene '" + arg + "'");
        driver_.Engine().LoadSceneNow(arg);
        return Answer("ok");
    }
    if (cmd == "ticks") {
        unsigned long long n = 0;
        // The limit is the largest 32-bit value, so the cast below loses nothing.
        if (!ParseWhole(arg, 0xFFFFFFFFull, n)) return Answer("fail: ticks takes a whole number");
        host::Clock::SetTickCount(static_cast<uint32_t>(n));
        return Answer("ok");
    }
    if (cmd == "days") {
        unsigned long long n = 0;
        if (!ParseWhole(arg, 36'500, n))
            return Answer("fail: days takes a whole number of days (0 to 36500)");
        driver_.AddDays(static_cast<std::int64_t>(n));
        return Answer("ok");
    }
    if (cmd == "dump") {
        if (!arg.empty()) return Answer("fail: dump takes no argument");
        // The answer that follows marks the end of the dump for a program reading along.
        Write(Dump());
        return Answer("ok");
    }
    return Answer("fail: unknown command '" + cmd + "'");
}

int ReplaySession::Run(std::istream& in) {
    std::string line;
    // Running is tested first, so an ended session does not block waiting for another line of
    // input.
    while (Running() && std::getline(in, line)) {
        if (!Execute(line)) break;
    }
    // Only a failed output changes the exit code; a quit or commands answered with "fail:" still
    // give kExitOk.
    return outputFailed_ ? kExitOutputFailed : kExitOk;
}

}  // namespace platform
