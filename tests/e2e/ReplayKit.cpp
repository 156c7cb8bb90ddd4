/*
 * Drives the replay tool with text commands and reads back what it prints, either inside the test
 * process or as a child process over two pipes. A command goes out as one line, and the lines that
 * come back up to "ok" or "fail: ..." belong to it, so commands and answers must stay in step.
 * Player sends through a tool, keeps the printed lines in a log and wraps a dump in a Screen,
 * which finds views by path and reads their attributes. What Screen works out from the card shown
 * is then typed back as the next answer.
 */
#include "ReplayKit.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "screens/GameScenes.hpp"

namespace e2e {

namespace {
bool IsAnswer(const std::string& line) {
    return line == "ok" || line.rfind("fail: ", 0) == 0;
}
// Blank lines and # lines get no answer from the tool, so waiting for one would last until the
// timeout.
bool IsComment(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}
}  // namespace

InProcessTool::InProcessTool(const std::function<void(host::Engine&)>& setup) {
    // The scenes are registered first because the session is given its opening scene by name.
    RegisterGameScenes();
    session_ = std::make_unique<platform::ReplaySession>(out_, "Title Screen", setup);
}

Reply InProcessTool::Send(const std::string& command) {
    session_->Execute(command);
    // Taken and emptied, so a long session does not copy all it has printed on every command.
    std::istringstream fresh(out_.str());
    out_.str(std::string());
    Reply r;
    std::string line;
    while (std::getline(fresh, line)) {
        // Only the first answer line counts as the answer. Lines printed after it are kept too,
        // unlike in ChildTool, which stops reading there.
        if (IsAnswer(line) && r.answer.empty()) {
            r.answer = line;
            continue;
        }
        r.lines.push_back(line);
    }
    // The same mark ChildTool gives when the tool has quit, so callers need not know which kind
    // they hold.
    if (r.answer.empty() && !IsComment(command)) r.answer = "<ended>";
    return r;
}

ChildTool::ChildTool(const std::string& path, const std::vector<std::string>& args) {
    std::signal(SIGPIPE, SIG_IGN);  // writing to a tool that has quit must not end the test
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child keeps the pipes only as its input and output. Were its copy of toChild's
        // writing end left open, it would never see the end of its own input.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent drops the child's ends. While it held fromChild's writing end, reading would not
    // come to an end after the child had quit.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
}

ChildTool::~ChildTool() {
    if (pid_ > 0) Finish();
}

// Gives the next line without its \n, or nullopt at the end of output or after the timeout. An
// empty line is a value, not nullopt. A last line without \n is still returned once.
std::optional<std::string> ChildTool::ReadLine() {
    // A tool that stops answering fails the test instead of hanging it.
    constexpr int kPatienceMs = 60'000;
    std::string line;
    while (true) {
        pollfd p{fileno(out_), POLLIN, 0};
        if (poll(&p, 1, kPatienceMs) <= 0) {
            ADD_FAILURE() << "the replay tool sent nothing for " << kPatienceMs / 1000 << " s";
            kill(pid_, SIGKILL);
            return std::nullopt;
        }
        char c;
        // Read byte by byte from the descriptor, past the FILE's buffer: buffered reading could
        // take several lines at once, and poll would then wait for data that had already arrived.
        const ssize_t n = read(p.fd, &c, 1);
        if (n <= 0) break;
        if (c == '\n') return line;
        line += c;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

Reply ChildTool::Send(const std::string& command) {
    Reply r;
    std::fputs((command + "\n").c_str(), in_);
    // Without the flush the command would stay in this process while both sides wait for each
    // other.
    std::fflush(in_);
    if (IsComment(command)) return r;  // the tool answers nothing to these
    while (auto line = ReadLine()) {
        if (IsAnswer(*line)) {
            r.answer = *line;
            return r;
        }
        r.lines.push_back(*line);
    }
    r.answer = "<ended>";
    return r;
}

// For a test where the reader goes away. Only Feed, Finish and Kill may follow, since Send would
// read from the closed stream.
void ChildTool::CloseOutput() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

// Sends without reading the answer and tells whether the write succeeded. Unread answers stay in
// the pipe, and a later Send would take the first of them for its own.
bool ChildTool::Feed(const std::string& line) {
    return std::fputs((line + "\n").c_str(), in_) >= 0 && std::fflush(in_) == 0;
}

void ChildTool::Kill() {
    if (pid_ <= 0) return;
    // SIGKILL cannot be caught, so the tool gets no chance to save or tidy up. Waiting for it here
    // means its files are closed when Kill returns.
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    std::fclose(in_);
    if (out_) std::fclose(out_);
    out_ = nullptr;
}

int ChildTool::Finish(std::vector<std::string>* rest) {
    if (pid_ <= 0) return -1;
    // The end of its input tells the tool to stop. Its output is then read to the end before
    // waiting, because a tool blocked on a full pipe would never exit.
    std::fclose(in_);
    if (out_) {
        while (auto line = ReadLine())
            if (rest) rest->push_back(*line);
        std::fclose(out_);
        out_ = nullptr;
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Attribute(const std::string& line, const std::string& name) {
    // The space in front keeps "pos" from matching the end of a longer name. A match therefore
    // never leaves at at 0, which can stand for not found.
    const std::string key = " " + name + "=";
    std::size_t at = 0;
    // Skip matches inside quoted text.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
        if (!quoted && line.compare(i, key.size(), key) == 0) {
            at = i + key.size();
            break;
        }
    }
    if (at == 0) return "";
    // An unquoted value runs to the next space or the end of the line; a quoted one is unescaped
    // below, so \" gives a quote and \n a line break.
    if (line[at] != '"') return line.substr(at, line.find(' ', at) - at);
    std::string text;
    for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            text += line[i];
        }
    }
    return text;
}

std::vector<std::string> Screen::All(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.compare(0, path.size(), path) != 0) continue;
        if (l.size() == path.size()) {
            out.push_back(l);
            continue;
        }
        // The path must end here: what follows is an attribute, not more of a name.
        if (l[path.size()] != ' ') continue;
        // Names may hold spaces. For the path "Title Screen/Play", the rest "Again text=..." has a
        // space before its first =, so it is a longer name and is passed over; "text=..." has the
        // = first and matches.
        const std::size_t eq = l.find('=', path.size() + 1);
        const std::size_t sp = l.find(' ', path.size() + 1);
        if (eq != std::string::npos && (sp == std::string::npos || eq < sp)) out.push_back(l);
    }
    return out;
}

std::string Screen::Attr(const std::string& path, const std::string& name, bool last) const {
    const auto all = All(path);
    if (all.empty()) return "";
    return Attribute(last ? all.back() : all.front(), name);
}

// Works from the last card in the dump, the newest. The division sign is compared as its two UTF-8
// bytes, and a divisor of 0 gives 0 instead of a crash.
int Screen::CurrentAnswer() const {
    const int a = std::atoi(Attr("Flash Card/First Number", "text", true).c_str());
    const int b = std::atoi(Attr("Flash Card/Second Number", "text", true).c_str());
    const std::string op = Attr("Flash Card/Operator", "text", true);
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "x") return a * b;
    if (op == "\xC3\xB7") return b == 0 ? 0 : a / b;
    ADD_FAILURE() << "no card on screen";
    return 0;
}

std::vector<std::pair<float, float>> Screen::CardPositions() const {
    std::vector<std::pair<float, float>> out;
    for (const auto& l : All("Flash Card")) {
        const std::string p = Attribute(l, "pos");
        const auto comma = p.find(',');
        out.emplace_back(std::strtof(p.substr(0, comma).c_str(), nullptr),
                         std::strtof(p.substr(comma + 1).c_str(), nullptr));
    }
    return out;
}

Reply Player::Do(const std::string& command) {
    Reply r = tool_.Send(command);
    // An EXPECT, so the test runs on after a failed command. Dumps pass through here as well, so
    // their lines are in the log that Count searches.
    EXPECT_EQ(r.answer, "ok") << "command: " << command;
    log_.insert(log_.end(), r.lines.begin(), r.lines.end());
    return r;
}

Screen Player::Look() {
    return Screen(Do("dump").lines);
}

void Player::Answer(int value, bool onScreenPad) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    for (char d : digits) Do(onScreenPad ? std::string("click Key ") + d : std::string("key ") + d);
    // The minus is pressed after the digits: -12 goes in as 1, 2, Minus, Submit.
    if (value < 0) Do(onScreenPad ? "click Key Minus" : "key Minus");
    Do(onScreenPad ? "click Key Submit" : "key Return");
}

void Player::AnswerRight(bool onScreenPad) {
    Answer(Look().CurrentAnswer(), onScreenPad);
    // Time for the answered card to give way, so that the next Look reads the following one.
    Do("wait 2.1");
}

std::size_t Player::Count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& l : log_)
        if (l.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace e2e
