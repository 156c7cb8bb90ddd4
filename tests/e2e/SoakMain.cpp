// flashcards-soak: the random-input soak for as many seeds as asked (make soak SEEDS=N), spread over
// worker processes. Prints the figures (seeds, commands, games finished, failures) and, for each
// failing seed, the script that reproduces it in flashcards-headless, also saved under --out.
//
//   flashcards-soak [--seeds N] [--first S] [--jobs J] [--commands M] [--out DIR]
//   flashcards-soak --script SEED      prints the script of one seed (and what went wrong, if anything)
//
// With SOAK_TRACE set in the environment, every line sent and everything the game answered goes to
// standard error as it happens (for following one seed with --script).
//
// A seed that crashes its worker (a sanitizer finding aborts it) is run again alone, its lines
// written to disk as they go, so its script survives the crash.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Soak.hpp"

namespace {

struct Args {
    uint64_t seeds = 100;
    uint32_t first = 1;
    int jobs = 0;
    std::size_t commands = soak::Options{}.maxCommands;
    std::string out = "soak-failures";
    std::optional<uint32_t> script;
};

bool ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        char* end = nullptr;
        const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
        const bool number = !v.empty() && *end == '\0';
        if (k == "--seeds" && number)
            a.seeds = n;
        else if (k == "--first" && number && n <= 0xFFFFFFFFull)
            a.first = static_cast<uint32_t>(n);
        else if (k == "--jobs" && number && n > 0 && n <= 256)
            a.jobs = static_cast<int>(n);
        else if (k == "--commands" && number && n > 0)
            a.commands = n;
        else if (k == "--out")
            a.out = v;
        else if (k == "--script" && number && n <= 0xFFFFFFFFull)
            a.script = static_cast<uint32_t>(n);
        else
            return false;
    }
    return true;
}

std::string ScriptPath(const Args& a, uint32_t seed) {
    return a.out + "/seed-" + std::to_string(seed) + ".txt";
}

void Report(const Args& a, const soak::SeedResult& r) {
    std::filesystem::create_directories(a.out);
    const std::string text = soak::ScriptText(r);
    std::ofstream(ScriptPath(a, r.seed)) << text;
    std::cout << "soak: seed " << r.seed << " failed: " << r.failure << "\n"
              << "soak: its script, saved as " << ScriptPath(a, r.seed) << ":\n"
              << text << std::flush;
}

/// A worker: runs every `stride`-th seed from position `from` and writes one line per seed to `fd`:
/// "start SEED" before it; after it "reached WHAT<TAB>N" for each part around the game it reached, then
/// "done SEED COMMANDS GAMES FAILED FILE".
[[noreturn]] void Worker(const Args& a, uint64_t from, uint64_t stride, int fd) {
    FILE* to = fdopen(fd, "w");
    for (uint64_t i = from; i < a.seeds; i += stride) {
        const auto seed = static_cast<uint32_t>(a.first + i);
        std::fprintf(to, "start %u\n", seed);
        std::fflush(to);
        soak::Options options;
        options.maxCommands = a.commands;
        const soak::SeedResult r = soak::PlaySeedInProcess(seed, options);
        if (!r.failure.empty()) Report(a, r);
        for (const auto& [what, n] : r.reached)
            std::fprintf(to, "reached %s\t%llu\n", what.c_str(), static_cast<unsigned long long>(n));
        std::fprintf(to, "done %u %zu %llu %d %d\n", seed, r.script.size(),
                     static_cast<unsigned long long>(r.games), r.failure.empty() ? 0 : 1,
                     r.recordFile ? 1 : 0);
        std::fflush(to);
    }
    std::fclose(to);
    std::exit(0);
}

/// Runs one seed that crashed a worker again in a process of its own, writing each line to its script
/// file before sending it.
void Rerun(const Args& a, uint32_t seed) {
    std::filesystem::create_directories(a.out);
    const std::string path = ScriptPath(a, seed);
    const pid_t pid = fork();
    if (pid == 0) {
        std::ofstream file(path);
        file << "# soak seed " << seed << ": crashed the soak; the last line is the one it crashed on\n"
             << "# replay: build/apps/flashcards-headless/flashcards-headless < this-file\n";
        soak::Options options;
        options.maxCommands = a.commands;
        options.onLine = [&](const std::string& line) { file << line << "\n" << std::flush; };
        soak::PlaySeedInProcess(seed, options);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(path);
    std::cout << "soak: seed " << seed << " crashed its worker; its script, saved as " << path << ":\n"
              << in.rdbuf() << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (!ParseArgs(argc, argv, a)) {
        std::cerr << "usage: flashcards-soak [--seeds N] [--first S] [--jobs J] [--commands M] [--out DIR]\n"
                     "       flashcards-soak --script SEED\n";
        return 2;
    }
    if (a.script) {
        soak::Options options;
        options.maxCommands = a.commands;
        const soak::SeedResult r = soak::PlaySeedInProcess(*a.script, options);
        std::cout << soak::ScriptText(r);
        std::cerr << "soak: seed " << r.seed << ": " << r.script.size() << " commands, " << r.games
                  << " games finished" << (r.failure.empty() ? "" : ", failed: " + r.failure) << "\n";
        return r.failure.empty() ? 0 : 1;
    }
    const int jobs = static_cast<int>(std::min<uint64_t>(
        a.seeds == 0 ? 1 : a.seeds, a.jobs > 0 ? a.jobs : std::max(1u, std::thread::hardware_concurrency())));
    std::cout << "soak: seeds " << a.first << " to " << a.first + a.seeds - 1 << " on " << jobs << " workers"
              << std::endl;

    struct Child {
        pid_t pid;
        int fd;
        std::string pending;
        std::optional<uint32_t> running;
    };
    std::vector<Child> children;
    const auto stride = static_cast<uint64_t>(jobs);
    auto spawn = [&](uint64_t from) {
        int p[2];
        if (pipe(p) != 0) return false;
        std::cout.flush();
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            for (const Child& c : children)
                if (c.fd >= 0) close(c.fd);
            Worker(a, from, stride, p[1]);
        }
        close(p[1]);
        children.push_back({pid, p[0], "", std::nullopt});
        return true;
    };
    for (int j = 0; j < jobs; ++j)
        if (!spawn(static_cast<uint64_t>(j))) return 1;

    const auto started = std::chrono::steady_clock::now();
    uint64_t seeds = 0, commands = 0, games = 0, failures = 0, files = 0;
    std::map<std::string, uint64_t> reached;
    std::vector<uint32_t> crashed;
    std::size_t open = children.size();
    while (open > 0) {
        // Indices, not references: a crashed worker's successor is added while walking the list.
        std::vector<pollfd> fds;
        for (const Child& c : children) fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            Child& c = children[i];
            if (c.fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n > 0) {
                c.pending.append(buf, static_cast<std::size_t>(n));
                for (std::size_t nl; (nl = c.pending.find('\n')) != std::string::npos;) {
                    std::istringstream line(c.pending.substr(0, nl));
                    c.pending.erase(0, nl + 1);
                    std::string what;
                    uint32_t seed = 0;
                    line >> what;
                    if (what != "reached") line >> seed;
                    if (what == "reached") {
                        // "reached WHAT\tN": the name has spaces, the count follows the tab.
                        const std::string rest = line.str().substr(8);
                        const auto tab = rest.rfind('\t');
                        if (tab != std::string::npos)
                            reached[rest.substr(0, tab)] +=
                                std::strtoull(rest.c_str() + tab + 1, nullptr, 10);
                    } else if (what == "start") {
                        c.running = seed;
                    } else if (what == "done") {
                        uint64_t cmds = 0, g = 0;
                        int failed = 0, file = 0;
                        line >> cmds >> g >> failed >> file;
                        files += static_cast<uint64_t>(file);
                        ++seeds;
                        commands += cmds;
                        games += g;
                        failures += static_cast<uint64_t>(failed);
                        c.running.reset();
                    }
                }
                continue;
            }
            close(c.fd);
            c.fd = -1;
            --open;
            int status = 0;
            waitpid(c.pid, &status, 0);
            if (c.running || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                ++failures;
                const std::string how = WIFSIGNALED(status)
                                            ? "was killed by signal " + std::to_string(WTERMSIG(status))
                                            : "exited with " + std::to_string(WEXITSTATUS(status));
                std::cout << "soak: a worker " << how
                          << (c.running ? " during seed " + std::to_string(*c.running) : std::string())
                          << std::endl;
                if (c.running) {
                    const uint32_t seed = *c.running;
                    crashed.push_back(seed);
                    ++seeds;
                    // The rest of its seeds go to a new worker.
                    const uint64_t next = static_cast<uint64_t>(seed - a.first) + stride;
                    if (next < a.seeds && spawn(next)) ++open;
                }
            }
        }
    }
    for (uint32_t seed : crashed) Rerun(a, seed);
    std::cout << "soak: reached";
    for (const auto& [what, n] : reached) std::cout << " " << what << " " << n << ";";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "\nsoak: seeds " << seeds << " (" << files << " on a record file), commands " << commands
              << ", games finished " << games << ", failures " << failures << ", " << std::fixed
              << std::setprecision(1) << seconds << " s" << std::endl;
    return failures == 0 && seeds == a.seeds ? 0 : 1;
}
