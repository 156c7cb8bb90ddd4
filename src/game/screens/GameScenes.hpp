#pragma once
// The registry of the game's scenes: "Title Screen" (menus/), "Main" with its card view and summary
// panel (game_screen/, menus/), "Progress" (progress/) and "Path" (path_screen/), each built beside its
// behaviours. A new screen adds its builder's header here and its line to RegisterGameScenes.
#include "game_screen/MainScene.hpp"
#include "menus/GameOverPanel.hpp"
#include "menus/TitleScreenScene.hpp"
#include "path_screen/PathScene.hpp"
#include "progress/ProgressScene.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneNames.hpp"

/// Registers the game's scenes with the host. Call once before loading any.
void RegisterGameScenes();
