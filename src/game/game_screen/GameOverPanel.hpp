#pragma once
// The summary panel that "Main" shows when a game ends.
#include "host/Scene.hpp"

namespace scenes {

/// The summary panel "Game Over" with "Title", the captions "Time", "Cards" and "Wrong Answers"
/// beside the values "Game Time", "Total Cards" and "Cards Retried", "Hard Cards Caption" and three
/// "Hard Cards" lines, "Newly Fluent" (the facts the game made fluent), "Play Again" and "Main Menu".
host::Template GameOverPanelTemplate();

}  // namespace scenes
