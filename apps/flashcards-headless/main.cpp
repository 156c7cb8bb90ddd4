// flashcards-headless: the replay tool. Runs the game's scenes with no window at 60 frames per second
// of game time, driven by commands on standard input (see platform/headless/ReplaySession.hpp).
// Exits with 0, or with 1 when standard output could not be written (the reader went away).
#include <iostream>

#include "platform/headless/ReplaySession.hpp"
#include "scenes/GameScenes.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    RegisterGameScenes();
    platform::ReplaySession session(std::cout, "Title Screen");
    const int code = session.Run(std::cin);
    if (session.OutputFailed())
        std::cerr << "flashcards-headless: standard output cannot be written; stopped\n";
    return code;
}
