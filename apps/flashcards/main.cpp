// flashcards: the game in a desktop window, starting on the title screen.
#include <stdexcept>

#include "host/Engine.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/GameScenes.hpp"

int main() {
    RegisterGameScenes();
    return platform::RunSdlApp({}, [](host::Engine& engine) {
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene))
            throw std::runtime_error("the scene \"" + scenes::kTitleScreenScene + "\" could not be loaded");
    });
}
