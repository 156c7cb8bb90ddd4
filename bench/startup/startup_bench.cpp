// What the desktop game costs a user over a whole run, each figure beside its yardstick in the same
// run, the two programs taking turns (game, yardstick, yardstick, game, ...) so that a busy moment of
// the machine falls on both alike. Every program runs on SDL's offscreen video and dummy audio drivers.
//
//   BM_Startup            spawn to first presented frame, the process's CPU time and its peak RSS,
//                         against a minimal SDL2 + SDL_ttf program that shows the same window with one
//                         text (startup_minimal); each as the median ratio game / minimal with the
//                         lowest and highest ratio of a pair.
//   BM_IdleCpu            CPU over idle seconds on the title screen, against a program that only
//                         polls SDL's events and sleeps to 60 frames a second (startup_anchor).
//   BM_AfterRightAnswer   frames presented and CPU from 3 to 5 seconds after a right answer (the
//                         flung card long gone), against the same window on the title screen at rest.
//   BM_AtRest/0, /1       the title screen (0) or a card waiting for its answer (1) at rest for two
//                         seconds: the loop's wake-ups a second, the process's voluntary context
//                         switches a second and its CPU, against a loop that polls and sleeps to 60
//                         frames a second and one that blocks in SDL_WaitEvent (startup_anchor), the
//                         three taking turns. On an X server of their own (Xvfb, when installed) as
//                         a desktop has one: SDL's offscreen driver cannot block, and its
//                         SDL_WaitEvent polls every millisecond (x11 = 0 in the counters then).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    std::string out;       // what it wrote on standard output
    double firstByte = 0;  // seconds from spawn to its first byte on standard output
    double cpu = 0;        // user + system seconds of the whole process
    double peakRssMb = 0;  // peak resident set
};

/// Runs `path` with `args` to its end on the `video` driver (offscreen unless said) and the dummy
/// audio driver.
Run RunProgram(const std::string& path, const std::vector<std::string>& args,
               const char* video = "offscreen") {
    setenv("SDL_VIDEODRIVER", video, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Run r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The programs' own log would bury the benchmark's table.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[256];
    bool first = true;
    for (ssize_t n; spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        if (first)
            r.firstByte = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        first = false;
        r.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (!spawned) return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !first;
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Median, lowest and highest of the ratios, as counters named `name`, `name_lo`, `name_hi`.
void Ratio(benchmark::State& state, const std::string& name, const std::vector<double>& ratios) {
    state.counters[name] = Median(ratios);
    state.counters[name + "_lo"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters[name + "_hi"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}

/// Runs one pair, the order turning every pair so neither side always goes first.
template <class A, class B>
void Pair(benchmark::IterationCount i, A&& a, B&& b) {
    if (i % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

void BM_Startup(benchmark::State& state) {
    std::vector<double> frame, cpu, rss, gameFrame, minimalFrame, gameRss, minimalRss;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        Run game, minimal;
        Pair(
            i++, [&] { game = RunProgram(FC_STARTUP_GAME, {"first"}); },
            [&] { minimal = RunProgram(FC_STARTUP_MINIMAL, {}); });
        if (!game.ok || !minimal.ok) {
            state.SkipWithError("a program gave no first frame");
            return;
        }
        state.SetIterationTime(game.firstByte + minimal.firstByte);
        frame.push_back(game.firstByte / minimal.firstByte);
        cpu.push_back(game.cpu / std::max(minimal.cpu, 1e-6));
        rss.push_back(game.peakRssMb / minimal.peakRssMb);
        gameFrame.push_back(game.firstByte * 1000);
        minimalFrame.push_back(minimal.firstByte * 1000);
        gameRss.push_back(game.peakRssMb);
        minimalRss.push_back(minimal.peakRssMb);
    }
    Ratio(state, "first_frame_ratio", frame);
    Ratio(state, "cpu_ratio", cpu);
    Ratio(state, "peak_rss_ratio", rss);
    state.counters["game_first_frame_ms"] = Median(gameFrame);
    state.counters["minimal_first_frame_ms"] = Median(minimalFrame);
    state.counters["game_peak_rss_mb"] = Median(gameRss);
    state.counters["minimal_peak_rss_mb"] = Median(minimalRss);
}

/// "CPU wall [presented frames]" from a program's window line; false when it wrote none.
bool Window(const Run& r, double& cpu, double& wall, int* presented = nullptr, int* frames = nullptr) {
    int p = 0, f = 0;
    const int n = std::sscanf(r.out.c_str(), "%lf %lf %d %d", &cpu, &wall, &p, &f);
    if (presented) *presented = p;
    if (frames) *frames = f;
    return r.ok && n >= 2 && wall > 0;
}

void BM_IdleCpu(benchmark::State& state) {
    const std::string seconds = std::to_string(state.range(0));
    std::vector<double> ratios, gamePercent, anchorPercent;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        Run game, anchor;
        Pair(
            i++,
            [&] {
                game = RunProgram(FC_STARTUP_GAME, {"idle", seconds});
            },
            [&] { anchor = RunProgram(FC_STARTUP_ANCHOR, {seconds}); });
        double gc = 0, gw = 0, ac = 0, aw = 0;
        if (!Window(game, gc, gw) || !Window(anchor, ac, aw)) {
            state.SkipWithError("an idle run reported nothing");
            return;
        }
        state.SetIterationTime(gw + aw);
        gamePercent.push_back(100 * gc / gw);
        anchorPercent.push_back(100 * ac / aw);
        ratios.push_back((gc / gw) / std::max(ac / aw, 1e-9));
    }
    Ratio(state, "cpu_ratio", ratios);
    state.counters["game_cpu_percent"] = Median(gamePercent);
    state.counters["anchor_cpu_percent"] = Median(anchorPercent);
}

void BM_AfterRightAnswer(benchmark::State& state) {
    std::vector<double> ratios, answerPercent, titlePercent;
    int presentedMost = 0, framesFewest = 1 << 30, titlePresentedMost = 0;
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        Run answer, title;
        Pair(
            i++, [&] { answer = RunProgram(FC_STARTUP_GAME, {"answer"}); },
            [&] { title = RunProgram(FC_STARTUP_GAME, {"title"}); });
        double ac = 0, aw = 0, tc = 0, tw = 0;
        int ap = 0, af = 0, tp = 0, tf = 0;
        if (!Window(answer, ac, aw, &ap, &af) || !Window(title, tc, tw, &tp, &tf)) {
            state.SkipWithError("a run reported nothing");
            return;
        }
        state.SetIterationTime(aw + tw);
        presentedMost = std::max(presentedMost, ap);
        framesFewest = std::min(framesFewest, af);
        titlePresentedMost = std::max(titlePresentedMost, tp);
        answerPercent.push_back(100 * ac / aw);
        titlePercent.push_back(100 * tc / tw);
        ratios.push_back((ac / aw) / std::max(tc / tw, 1e-9));
    }
    state.counters["presented_after_answer_most"] = presentedMost;
    state.counters["frames_in_window_fewest"] = framesFewest;
    state.counters["presented_title_most"] = titlePresentedMost;
    Ratio(state, "cpu_ratio", ratios);
    state.counters["answer_cpu_percent"] = Median(answerPercent);
    state.counters["title_cpu_percent"] = Median(titlePercent);
}

/// An X server of the benchmark's own on a display of its own (no TCP), for the programs that must
/// block as on a desktop. Stopped by its pid.
struct XServer {
    pid_t pid = -1;
    std::string display;
    std::string previous;  // DISPLAY before
    bool hadDisplay = false;
    bool Start() {
        for (int n = 90; n < 100 && pid < 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st {};
            if (stat(socket.c_str(), &st) == 0) continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> args{"Xvfb", name, "-screen", "0", "1024x1024x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            pid_t child = -1;
            const bool spawned = posix_spawnp(&child, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
            posix_spawn_file_actions_destroy(&actions);
            if (!spawned) return false;
            for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i) usleep(50000);
            if (stat(socket.c_str(), &st) != 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
                continue;
            }
            pid = child;
            display = name;
        }
        if (pid < 0) return false;
        const char* d = std::getenv("DISPLAY");
        hadDisplay = d != nullptr;
        previous = d ? d : "";
        setenv("DISPLAY", display.c_str(), 1);
        return true;
    }
    ~XServer() {
        if (pid < 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (hadDisplay)
            setenv("DISPLAY", previous.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
};

/// "CPU wall wake-ups switches" of an anchor, or "CPU wall presented frames switches" of the game.
struct Rest {
    double cpu = 0, wall = 0, wakeups = 0, switches = 0;
    bool Read(const Run& r, bool game) {
        int presented = 0;
        long frames = 0, switchCount = 0;
        const int n = game
                          ? std::sscanf(r.out.c_str(), "%lf %lf %d %ld %ld", &cpu, &wall, &presented, &frames,
                                        &switchCount)
                          : std::sscanf(r.out.c_str(), "%lf %lf %ld %ld", &cpu, &wall, &frames, &switchCount);
        wakeups = static_cast<double>(frames) / std::max(wall, 1e-9);
        switches = static_cast<double>(switchCount) / std::max(wall, 1e-9);
        return r.ok && n == (game ? 5 : 4) && wall > 0;
    }
    double Percent() const { return 100 * cpu / wall; }
};

void BM_AtRest(benchmark::State& state) {
    const bool card = state.range(0) == 1;
    XServer x;
    const char* video = x.Start() ? "x11" : "offscreen";
    std::vector<double> game[3], poll[3], wait[3], ratio;  // wake-ups/s, switches/s, CPU %
    benchmark::IterationCount i = 0;
    for (auto _ : state) {
        Run g, p, w;
        auto runGame = [&] { g = RunProgram(FC_STARTUP_GAME, {card ? "card" : "title"}, video); };
        auto runPoll = [&] { p = RunProgram(FC_STARTUP_ANCHOR, {"2"}, video); };
        auto runWait = [&] { w = RunProgram(FC_STARTUP_ANCHOR, {"2", "wait"}, video); };
        // Each of the three goes first, second and third in turn.
        switch (i++ % 3) {
            case 0:
                runGame(), runPoll(), runWait();
                break;
            case 1:
                runPoll(), runWait(), runGame();
                break;
            default:
                runWait(), runGame(), runPoll();
        }
        Rest rg, rp, rw;
        if (!rg.Read(g, true) || !rp.Read(p, false) || !rw.Read(w, false)) {
            state.SkipWithError("a run at rest reported nothing");
            return;
        }
        state.SetIterationTime(rg.wall + rp.wall + rw.wall);
        for (auto [into, r] : {std::pair{game, &rg}, std::pair{poll, &rp}, std::pair{wait, &rw}}) {
            into[0].push_back(r->wakeups);
            into[1].push_back(r->switches);
            into[2].push_back(r->Percent());
        }
        ratio.push_back(rg.cpu / rg.wall / std::max(rp.cpu / rp.wall, 1e-9));
    }
    const char* names[3] = {"wakeups_per_s", "switches_per_s", "cpu_percent"};
    for (int k = 0; k < 3; ++k) {
        state.counters[std::string("game_") + names[k]] = Median(game[k]);
        state.counters[std::string("poll_") + names[k]] = Median(poll[k]);
        state.counters[std::string("wait_") + names[k]] = Median(wait[k]);
    }
    Ratio(state, "cpu_ratio_to_poll", ratio);
    state.counters["x11"] = video == std::string("x11") ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_AtRest)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(6);
BENCHMARK(BM_Startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_IdleCpu)->Arg(5)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(8);
BENCHMARK(BM_AfterRightAnswer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(4);

BENCHMARK_MAIN();
