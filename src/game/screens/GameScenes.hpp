#pragma once
// The registry of the game's scenes: every line of FC_GAME_SCREENS (scenes/SceneNames.hpp), each
// screen built beside its behaviours in its own folder. Apps and tests that build the summary panel
// alone find it here too.
#include "game_screen/GameOverPanel.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneNames.hpp"

/// Registers the game's scenes with the host. Call once before loading any.
void RegisterGameScenes();
