// flashcards-headless: the replay tool. Runs the game's scenes with no window at 60 frames per second
// of game time, driven by commands on standard input (see platform/headless/ReplaySession.hpp).
#include <iostream>

#include "game_sound/GameSound.hpp"
#include "platform/headless/ReplaySession.hpp"
#include "scenes/GameScenes.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    RegisterGameScenes();
    // The game plays its sounds on the silent backend, exactly as it would on a device.
    GameSound::SetClips(GameSound::Synthesised());
    platform::ReplaySession session(std::cout, "Title Screen");
    return session.Run(std::cin);
}
