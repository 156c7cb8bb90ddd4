#pragma once
// The game's scene data: "Title Screen", "Main" and "Progress" (scenes/ProgressScene.hpp), the card
// view and game-over panel templates, and the fading loader that the first scene brings and that
// survives every load.
#include <string>

#include "host/Scene.hpp"

namespace scenes {

inline const std::string kTitleScreenScene = "Title Screen";
inline const std::string kMainScene = "Main";

/// The title screen, with "Practise", "Progress" and the hidden "Practice Message" beside the play
/// buttons.
void BuildTitleScreen(host::Scene& scene);
void BuildMain(host::Scene& scene);
/// The card view: "Flash Card" with a Rigidbody2D and a BoxCollider2D on its root and the
/// world-space children "Flash", "Background", "First Number", "Operator", "Second Number", "Line",
/// "Answer", "Wrong Mark" and "Caption".
host::Template FlashCardViewTemplate();
/// The summary panel "Game Over" with "Title", the captions "Time", "Cards" and "Wrong Answers"
/// beside the values "Game Time", "Total Cards" and "Cards Retried", "Hard Cards Caption" and three
/// "Hard Cards" lines, "Newly Fluent" (the facts the game made fluent), "Play Again" and "Main Menu".
host::Template GameOverPanelTemplate();
/// The fading loader "Fade" with its full-screen child image "Fade Image".
void AddFadeLoader(host::Scene& scene);

}  // namespace scenes

/// Registers the game's scenes with the host. Call once before loading any.
void RegisterGameScenes();
