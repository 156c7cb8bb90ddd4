// flashcards-headless: the replay tool. Runs the game's scenes with no window at 60 frames per second
// of game time, driven by commands on standard input (see platform/headless/ReplaySession.hpp).
//
//   flashcards-headless [--record FILE] < script.txt
//
// The learning record is kept in memory, so every script replays the same, unless --record names a
// record file (SQLite, made when missing), which the run then reads and adds to.
// Exits with 0, or with 1 when standard output could not be written (the reader went away).
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "game_sound/GameSound.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "platform/headless/ReplaySession.hpp"
#include "screens/GameScenes.hpp"

namespace {
constexpr std::string_view kUsage =
    "usage: flashcards-headless [--record FILE]\n"
    "Plays the game with no window, one command a line on standard input (frames N, wait SECONDS,\n"
    "key NAME, hold NAME, release NAME, click OBJECT, type TEXT, scene NAME, ticks N, dump).\n"
    "  --record FILE  keep the learning record in this file (default: in memory, so runs repeat)\n"
    "  --help         this text\n";
}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::string recordFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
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
        if (recordFile.empty()) {
            learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
            return;
        }
        std::string warning;
        auto store = learning::OpenRecordForPlay(recordFile, warning);
        learning::LearningRecord::Install(engine, std::move(store), warning);
    });
    const int code = session.Run(std::cin);
    if (session.OutputFailed())
        std::cerr << "flashcards-headless: standard output cannot be written; stopped\n";
    return code;
}
