#include "platform/headless/ReplaySession.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"

namespace platform {
namespace {

std::string Number(float v) {
    if (std::isnan(v)) return "nan";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s(buf);
    // Trim trailing zeros and a bare point: 0.850 -> 0.85, 1.000 -> 1.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

std::string ColorText(const host::Color& c) {
    return Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + "," + Number(c.a);
}

void DumpObject(const host::SceneObject& o, std::ostringstream& out) {
    if (!o.ActiveSelf()) return;
    out << o.Path();
    for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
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

bool ParseInt(const std::string& s, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

/// The text of a `type` line: backslash escapes \\ \t \n and \xHH (one byte, so a script can type
/// what a keyboard cannot, such as a control character or a broken UTF-8 sequence). False for an
/// unknown or unfinished escape.
bool Unescape(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'x': {
                if (in.size() - i < 3) return false;  // two hex digits must follow
                const unsigned char a = static_cast<unsigned char>(in[i + 1]), b = static_cast<unsigned char>(in[i + 2]);
                if (!std::isxdigit(a) || !std::isxdigit(b)) return false;
                out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool ParseFloat(const std::string& s, float& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

}  // namespace

ReplaySession::ReplaySession(std::ostream& out, const std::string& firstScene,
                             const std::function<void(host::Engine&)>& setup)
    : out_(out) {
    host::Log::SetConsoleEnabled(false);
    sink_ = host::Log::AddSink([this](host::LogLevel level, const std::string& text) {
        out_ << "[" << host::LogLevelName(level) << "] " << text << "\n";
        out_.flush();
    });
    if (setup) setup(driver_.Engine());
    driver_.Engine().LoadSceneNow(firstScene);
}

ReplaySession::~ReplaySession() {
    host::Log::RemoveSink(sink_);
    host::Log::SetConsoleEnabled(true);
}

void ReplaySession::Answer(const std::string& text) {
    out_ << text << "\n";
    out_.flush();
}

void ReplaySession::Frame() {
    if (quit_) return;
    driver_.Frame();
    auto& e = driver_.Engine();
    if (auto r = e.TakeDisplayRequest()) {
        out_ << "[display] " << r->width << "x" << r->height << (r->fullscreen ? " fullscreen" : " windowed") << "\n";
        out_.flush();
    }
    if (e.QuitRequested()) {
        quit_ = true;
        out_ << "[quit]\n";
        out_.flush();
    }
}

std::string ReplaySession::Dump() {
    std::ostringstream out;
    for (host::Scene* s : driver_.Engine().LiveScenes())
        for (std::size_t i = 0; i < s->RootCount(); ++i) DumpObject(*s->Root(i), out);
    return out.str();
}

bool ReplaySession::Execute(const std::string& rawLine) {
    if (quit_) return false;
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return true;
    line = line.substr(start);
    const auto space = line.find(' ');
    const std::string cmd = line.substr(0, space);
    std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
    arg.erase(0, arg.find_first_not_of(" \t"));

    auto finish = [&](const std::string& answer) {
        Answer(answer);
        return !quit_;
    };
    auto keyOf = [&](host::Key& k) {
        auto key = host::KeyFromName(arg);
        if (!key) return false;
        k = *key;
        return true;
    };

    if (cmd == "frames") {
        long long n = 0;
        if (!ParseInt(arg, n) || n < 0 || n > 10'000'000) return finish("fail: frames takes a whole number of frames");
        for (long long i = 0; i < n && !quit_; ++i) Frame();
        return finish("ok");
    }
    if (cmd == "wait") {
        float s = 0;
        if (!ParseFloat(arg, s) || s < 0 || s > 1e6f) return finish("fail: wait takes a number of seconds");
        const long long n = static_cast<long long>(std::ceil(s / driver_.FrameSeconds() - 1e-4));
        for (long long i = 0; i < n && !quit_; ++i) Frame();
        return finish("ok");
    }
    if (cmd == "key" || cmd == "hold" || cmd == "release") {
        host::Key k;
        if (!keyOf(k)) return finish("fail: unknown key '" + arg + "'");
        if (cmd != "release") {
            driver_.Queue(host::InputEvent::KeyDown(k));
            Frame();
        }
        if (cmd != "hold") {
            driver_.Queue(host::InputEvent::KeyUp(k));
            Frame();
        }
        return finish("ok");
    }
    if (cmd == "click") {
        if (arg.empty()) return finish("fail: click takes a widget name");
        auto* ui = driver_.Engine().FindService<host::UiService>();
        host::SceneObject* o = driver_.Engine().Find(arg);
        host::Widget* w = ui ? ui->FindWidget(arg) : nullptr;
        if (!w) {
            // Say whether the object is there but hidden, or not there at all.
            bool hidden = false;
            for (host::Scene* s : driver_.Engine().LiveScenes())
                if (s->Find(arg)) hidden = true;
            if (o || hidden) return finish("fail: widget not active");
            return finish("fail: no such widget");
        }
        const host::Vec2 p = w->ScreenCenter();
        driver_.Queue(host::InputEvent::PointerMove(p));
        driver_.Queue(host::InputEvent::PointerDown(p));
        Frame();
        driver_.Queue(host::InputEvent::PointerUp(p));
        Frame();
        return finish("ok");
    }
    if (cmd == "type") {
        std::string text;
        if (!Unescape(arg, text) || text.empty()) return finish("fail: type takes text (escapes: \\\\ \\t \\n \\xHH)");
        if (!host::TextInput::Active()) return finish("fail: no text entry is open");
        driver_.Queue(host::InputEvent::Typed(std::move(text)));
        Frame();
        return finish("ok");
    }
    if (cmd == "scene") {
        if (!host::Engine::HasScene(arg)) return finish("fail: unknown scene '" + arg + "'");
        driver_.Engine().LoadSceneNow(arg);
        return finish("ok");
    }
    if (cmd == "ticks") {
        long long n = 0;
        if (!ParseInt(arg, n) || n < 0 || n > 0xFFFFFFFFLL) return finish("fail: ticks takes a whole number");
        host::Clock::SetTickCount(static_cast<uint32_t>(n));
        return finish("ok");
    }
    if (cmd == "dump") {
        out_ << Dump();
        return finish("ok");
    }
    return finish("fail: unknown command '" + cmd + "'");
}

int ReplaySession::Run(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (!Execute(line)) break;
    }
    return 0;
}

}  // namespace platform
