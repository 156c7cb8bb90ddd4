#pragma once
// The random-input soak: from a seed, a script of replay-tool commands that plays the game as a
// restless child would (right and wrong answers by pad and keyboard, submissions during the pause,
// clicks during fades, play again, main menu and quit in the middle of animations, bursts of clicks,
// resize and sound toggles, the odd damaged command) and uses everything around the game (the players'
// panel with names typed as a child or a cat on the keyboard would, the Progress screen, Practise,
// "Same as last time", the language and read-aloud switches), written as it goes from what each
// `dump` shows, with the game's invariants checked on every dump and every log line. Run in this
// process it also checks where every widget is drawn and what the learning record kept, and some
// seeds keep the record in a SQLite file that is closed and opened again as a restarted game would.
// The commands sent are recorded, so a failing seed comes with the script that reproduces it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ReplayKit.hpp"

namespace learning {
class LearningRecord;
}

namespace soak {

struct SeedResult {
    uint32_t seed = 0;
    /// Every line sent, in order. Piped into a fresh flashcards-headless it replays the run exactly,
    /// unless the seed was `prepared`.
    std::vector<std::string> script;
    /// What the tool printed for each line: its lines, then its answer (none for a comment).
    std::vector<std::string> transcript;
    uint64_t games = 0;       ///< games played to their summary panel
    uint64_t restarts = 0;    ///< times the game was closed and started again on its record file
    bool recordFile = false;  ///< the record was a SQLite file
    /// The run began on something the tool cannot make from a script: a record with a history or
    /// several players, a record file, a tall canvas. `flashcards-soak --script SEED` replays it.
    bool prepared = false;
    /// How often the script reached each part around the game ("player deleted", "practice round"...),
    /// so a generator that stops reaching one shows in the figures.
    std::map<std::string, uint64_t> reached;
    std::string failure;  ///< the first broken invariant; empty when all held
};

struct Options {
    std::size_t maxCommands = 1500;  ///< the script stops after about this many lines
    /// Called with each line just before it is sent: a crash still leaves the script up to it.
    std::function<void(const std::string&)> onLine;

    // What a run in this process sees beyond the tool's output (all empty for a tool behind a pipe).
    /// The engine the tool runs on: where its widgets are drawn.
    std::function<host::Engine*()> engine;
    /// The learning record the game writes to.
    std::function<learning::LearningRecord*()> record;
    /// Why a text of this frame's drawing runs past the canvas's sides in the game's font; "" when none
    /// does. Empty where no font can measure (then only widgets are checked).
    std::function<std::string(const host::DrawList&)> textOffCanvas;
    /// Ends the tool and starts a new one on the same record file, as a game closed and started again
    /// does; returns the new tool (owned by the caller of PlaySeed), or nullptr when it cannot.
    std::function<e2e::Tool*()> reopen;
};

/// How PlaySeedInProcess keeps a seed's learning record: in memory or in a SQLite file in a folder of
/// its own (reopened between runs), and whether it starts empty, with a long history of one child,
/// or with more players than the panel shows at once; and the shape of the screen it plays on.
struct RecordPlan {
    bool file = false;
    bool largeHistory = false;
    bool manyPlayers = false;
    bool Prepared() const { return file || largeHistory || manyPlayers || canvasHeight != 854.0f; }
    /// The canvas's height: the 854 of the reference screen, or taller, as a tall phone's is.
    float canvasHeight = 854.0f;
};
RecordPlan PlanFor(uint32_t seed);

/// The check for Options::textOffCanvas in the game's own font (DejaVu through SDL_ttf), when this
/// build has the SDL platform; empty otherwise.
std::function<std::string(const host::DrawList&)> FontTextCheck();

/// Plays one seed on `tool`, which must be freshly started on the title screen.
SeedResult PlaySeed(uint32_t seed, e2e::Tool& tool, const Options& options = {});

/// PlaySeed on a new in-process tool, after giving the process-wide state (the game's settings, the
/// deck's generator) the values a freshly started tool process has, so the script replays the same.
SeedResult PlaySeedInProcess(uint32_t seed, const Options& options = {});

/// The script of a result as a file: a comment saying what it is and how to run it, then the lines.
/// For a prepared seed it says that `flashcards-soak --script SEED` is the way to replay it.
std::string ScriptText(const SeedResult& result);

}  // namespace soak
