/*
 * Ties each scene name to the function that builds it; the builders are passed as pointers, not
 * called here.
 */
#include "screens/GameScenes.hpp"

#include "host/Engine.hpp"

void RegisterGameScenes() {
    host::Engine::RegisterScene(scenes::kTitleScreenScene, &scenes::BuildTitleScreen);
    host::Engine::RegisterScene(scenes::kMainScene, &scenes::BuildMain);
    host::Engine::RegisterScene(scenes::kProgressScene, &scenes::BuildProgress);
    host::Engine::RegisterScene(scenes::kPathScene, &scenes::BuildPath);
}
