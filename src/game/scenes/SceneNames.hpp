#pragma once
// Every screen of the game, one line each: the constant behaviours name it by (so a screen's name is
// written once), the name it is registered and loaded by, and its builder, which sits beside the
// screen's behaviours in the screen's own folder (a CMake `fc_screen` library). The registry
// (screens/GameScenes.cpp) registers each line and links every `fc_screen`; a new screen is its
// folder, its line here and its texts.
#include <string>

#include "host/Scene.hpp"

#define FC_GAME_SCREENS(SCREEN)                                 \
    SCREEN(kTitleScreenScene, "Title Screen", BuildTitleScreen) \
    SCREEN(kMainScene, "Main", BuildMain)                       \
    SCREEN(kProgressScene, "Progress", BuildProgress)           \
    SCREEN(kPathScene, "Path", BuildPath)

namespace scenes {

#define FC_DECLARE_SCREEN(constant, name, builder) \
    inline const std::string constant = name;      \
    void builder(host::Scene& scene);
FC_GAME_SCREENS(FC_DECLARE_SCREEN)
#undef FC_DECLARE_SCREEN

}  // namespace scenes
