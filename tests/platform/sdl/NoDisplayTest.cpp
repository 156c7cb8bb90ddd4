// The game and the demos started where there is no display: each says so in one line of its own,
// naming itself and how to start it under Xvfb, and stops with the no-display code. No line of SDL's
// probes (a Wayland library complaining about XDG_RUNTIME_DIR) may come first.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/SdlApp.hpp"

namespace {

struct Outcome {
    int status = -1;
    std::vector<std::string> lines;  // standard output and error together
};

/// Runs `program` with exactly this environment (plus the sanitizers' settings, which the sanitizer
/// build needs), collecting what it prints; gives up after 30 s.
Outcome RunWith(const std::string& program, std::vector<std::string> env) {
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "PATH"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    // The leak checker of the sanitizer build: libdbus keeps some memory to the end (see the file).
    const char* lsan = std::getenv("LSAN_OPTIONS");
    env.push_back(std::string("LSAN_OPTIONS=") + (lsan && *lsan ? std::string(lsan) + ":" : "") +
                  "suppressions=" FC_LSAN_SUPPRESSIONS ":print_suppressions=0");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    close(out[1]);
    Outcome o;
    std::string text;
    char buf[4096];
    while (true) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 30'000) <= 0) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << program << " did not stop";
            break;
        }
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        o.lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return o;
}

/// An X display number with no server behind it on this machine.
std::string DeadDisplay() {
    for (int n = 4242;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

TEST(NoDisplay, TheGameAndEachDemoSayOneLineOfTheirOwn) {
    const struct {
        std::string path, title, command;
    } programs[] = {
        {FC_GAME, "Flash Cards", "make run"},
        {FC_AUDIO_DEMO, "Audio Demo", FC_AUDIO_DEMO},
        {FC_PROJECTILE_DEMO, "Projectile Demo", FC_PROJECTILE_DEMO},
        {FC_SCENE_DEMO, "Scene Demo", FC_SCENE_DEMO},
    };
    const std::vector<std::vector<std::string>> environments = {
        {},                            // no display named at all
        {"DISPLAY="},                  // named but empty
        {"DISPLAY=" + DeadDisplay()},  // a server that is not there (once sent SDL on to Wayland)
    };
    for (const auto& p : programs) {
        for (const auto& env : environments) {
            SCOPED_TRACE(p.title + " with " + (env.empty() ? std::string("no DISPLAY") : env[0]));
            const Outcome o = RunWith(p.path, env);
            EXPECT_EQ(o.status, platform::kSdlExitNoDisplay);
            ASSERT_EQ(o.lines.size(), 1u) << ::testing::PrintToString(o.lines);
            const std::string expected = "[error] " + p.title +
                                         " needs a display and found none; on a machine without one, run it "
                                         "as: xvfb-run " +
                                         p.command;
            // SDL's reason may follow in brackets.
            EXPECT_EQ(o.lines[0].substr(0, expected.size()), expected);
            const std::string rest = o.lines[0].substr(std::min(expected.size(), o.lines[0].size()));
            EXPECT_TRUE(rest.empty() || (rest.rfind(" (", 0) == 0 && rest.back() == ')')) << rest;
        }
    }
}

}  // namespace
