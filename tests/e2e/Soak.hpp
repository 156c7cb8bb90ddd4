#pragma once
// The random-input soak: from a seed, a script of replay-tool commands that plays the game as a
// restless child would (right and wrong answers by pad and keyboard, submissions during the pause,
// clicks during fades, play again, main menu and quit in the middle of animations, bursts of clicks,
// resize and sound toggles, the odd damaged command), written as it goes from what each `dump`
// shows, with the game's invariants checked on every dump and every log line. The commands sent are
// recorded, so a failing seed comes with the script that reproduces it in flashcards-headless.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ReplayKit.hpp"

namespace soak {

struct SeedResult {
    uint32_t seed = 0;
    /// Every line sent, in order. Piped into a fresh flashcards-headless it replays the run exactly.
    std::vector<std::string> script;
    /// What the tool printed for each line: its lines, then its answer (none for a comment).
    std::vector<std::string> transcript;
    uint64_t games = 0;   ///< games played to their summary panel
    std::string failure;  ///< the first broken invariant; empty when all held
};

struct Options {
    std::size_t maxCommands = 1500;  ///< the script stops after about this many lines
    /// Called with each line just before it is sent: a crash still leaves the script up to it.
    std::function<void(const std::string&)> onLine;
};

/// Plays one seed on `tool`, which must be freshly started on the title screen.
SeedResult PlaySeed(uint32_t seed, e2e::Tool& tool, const Options& options = {});

/// PlaySeed on a new in-process tool, after giving the process-wide state (the game's settings, the
/// deck's generator) the values a freshly started tool process has, so the script replays the same.
SeedResult PlaySeedInProcess(uint32_t seed, const Options& options = {});

/// The script of a result as a file: a comment saying what it is and how to run it, then the lines.
std::string ScriptText(const SeedResult& result);

}  // namespace soak
