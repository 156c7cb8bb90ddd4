// Start-up and idle cost of the desktop game on SDL's offscreen driver: the time from spawning the
// process to its first presented frame, against a minimal SDL2 + SDL_ttf program that opens the same
// window and draws one text; and the CPU the game uses over idle seconds on the title screen.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;
};

/// Starts `path` with `args` on the offscreen video and dummy audio drivers, standard output on a pipe.
Child Spawn(const std::string& path, const std::vector<std::string>& args) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

bool Finish(Child& c) {
    close(c.out);
    int status = 0;
    if (c.pid <= 0 || waitpid(c.pid, &status, 0) != c.pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Seconds from spawning to the first presented frame's byte on the pipe.
void TimeToFirstFrame(benchmark::State& state, const std::string& path, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Child c = Spawn(path, args);
        char byte = 0;
        const bool presented = c.pid > 0 && read(c.out, &byte, 1) == 1;
        const auto end = std::chrono::steady_clock::now();
        if (!Finish(c) || !presented) {
            state.SkipWithError(("no first frame from " + path).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_FirstFrame_Game(benchmark::State& state) { TimeToFirstFrame(state, FC_STARTUP_GAME, {"first"}); }
void BM_FirstFrame_MinimalSdlTtf(benchmark::State& state) { TimeToFirstFrame(state, FC_STARTUP_MINIMAL, {}); }

void BM_IdleCpu_TitleScreen10s(benchmark::State& state) {
    for (auto _ : state) {
        Child c = Spawn(FC_STARTUP_GAME, {"idle", "10"});
        std::string out;
        char buffer[128];
        for (ssize_t n; (n = read(c.out, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        double cpu = 0, wall = 0;
        if (!Finish(c) || std::sscanf(out.c_str(), "%lf %lf", &cpu, &wall) != 2 || wall <= 0) {
            state.SkipWithError("the idle run reported nothing");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    }
}

}  // namespace

BENCHMARK(BM_FirstFrame_MinimalSdlTtf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstFrame_Game)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_IdleCpu_TitleScreen10s)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
