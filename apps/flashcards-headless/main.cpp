// flashcards-headless: the replay tool. Runs the game's scenes with no window at 60 frames per second
// of game time, driven by commands on standard input (see platform/headless/ReplaySession.hpp).
//
//   flashcards-headless [--record FILE] [--sync] < script.txt
//
// The learning record is kept in memory, so every script replays the same, unless --record names a
// record file (SQLite, made when missing), which the run then reads and adds to. With --sync the
// players' panel joins classes over the network as the desktop game does, and "sync SECONDS" waits
// (in real time: the server answers at its own pace) until the player now playing is up to date.
// Exits with 0, or with 1 when standard output could not be written (the reader went away).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "game_sound/GameSound.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "platform/headless/ReplaySession.hpp"
#include "screens/GameScenes.hpp"
#ifdef FC_HAVE_CURL
#include "sync/CurlTransport.hpp"
#include "sync/SyncService.hpp"
#endif

namespace {
constexpr std::string_view kUsage =
    "usage: flashcards-headless [--record FILE] [--sync]\n"
    "Plays the game with no window, one command a line on standard input (frames N, wait SECONDS,\n"
    "key NAME, hold NAME, release NAME, click OBJECT, type TEXT, scene NAME, ticks N, days N, dump).\n"
    "  --record FILE  keep the learning record in this file (default: in memory, so runs repeat)\n"
    "  --sync         join classes and sync with their server as the desktop game does; adds the\n"
    "                 command sync SECONDS: runs frames until the player now playing is up to date\n"
    "                 with the class, at most SECONDS of real time\n"
    "  --help         this text\n";

// The argument of "sync SECONDS" when `line` is that command, "" when the line is another command.
std::optional<std::string> SyncArgument(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 4, "sync") != 0) return std::nullopt;
    start += 4;
    if (start < line.size() && line[start] != ' ' && line[start] != '\t' && line[start] != '\r')
        return std::nullopt;
    const std::size_t from = line.find_first_not_of(" \t\r", start);
    if (from == std::string::npos) return std::string();
    const std::size_t to = line.find_last_not_of(" \t\r");
    return line.substr(from, to - from + 1);
}

#ifdef FC_HAVE_CURL
std::string Sync(platform::ReplaySession& session, const std::string& argument) {
    // SECONDS as "wait" reads it: no sign, no hexadecimal, no "inf" or "nan".
    char* end = nullptr;
    const double seconds = std::strtod(argument.c_str(), &end);
    if (argument.empty() || argument.find_first_not_of("0123456789.eE+-") != std::string::npos ||
        (argument[0] != '.' && (argument[0] < '0' || argument[0] > '9')) || *end != '\0')
        return "fail: sync needs SECONDS (digits with an optional fraction and exponent)";
    if (!(seconds <= 3600)) return "fail: sync takes 0 to 3600 seconds";
    classsync::SyncService* sync = classsync::SyncService::Find();
    if (!sync) return "fail: no sync service";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        session.Driver().Frame();
        if (!sync->Busy() && sync->CurrentStatus() == classsync::Status::UpToDate) return "ok";
        if (std::chrono::steady_clock::now() >= deadline)
            return std::string("fail: the class is ") + classsync::StatusName(sync->CurrentStatus());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
#endif
}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::string recordFile;
    bool syncing = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--sync") {
#ifdef FC_HAVE_CURL
            syncing = true;
            continue;
#else
            std::cerr << "flashcards-headless: built without libcurl, so it cannot sync\n";
            return 2;
#endif
        }
        if (arg == "--record" && i + 1 < argc && argv[i + 1][0] != '\0') {
            recordFile = argv[++i];
            continue;
        }
        std::cerr << "flashcards-headless: "
                  << (arg == "--record" ? "--record needs a file name"
                                        : "unknown option '" + std::string(arg) + "'")
                  << "\n"
                  << kUsage;
        return 2;
    }
    RegisterGameScenes();
    // The game plays its sounds on the silent backend, exactly as it would on a device.
    GameSound::SetClips(GameSound::Synthesised());
    platform::ReplaySession session(std::cout, scenes::kTitleScreenScene, [&](host::Engine& engine) {
#ifdef FC_HAVE_CURL
        // Nothing is sent for a player who has not joined a class.
        if (syncing) classsync::SyncService::Install(engine, std::make_unique<classsync::CurlTransport>());
#endif
        if (recordFile.empty()) {
            learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
            return;
        }
        std::string warning;
        auto store = learning::OpenRecordForPlay(recordFile, warning);
        learning::LearningRecord::Install(engine, std::move(store), warning);
    });
    std::string line;
    while (!session.Quit() && !session.OutputFailed() && std::getline(std::cin, line)) {
        const std::optional<std::string> argument = syncing ? SyncArgument(line) : std::nullopt;
        if (!argument) {
            if (!session.Execute(line)) break;
            continue;
        }
#ifdef FC_HAVE_CURL
        std::cout << Sync(session, *argument) << std::endl;
        if (!std::cout) break;
#endif
    }
    const int code = session.OutputFailed() || !std::cout ? platform::ReplaySession::kExitOutputFailed
                                                          : platform::ReplaySession::kExitOk;
    if (session.OutputFailed())
        std::cerr << "flashcards-headless: standard output cannot be written; stopped\n";
    return code;
}
