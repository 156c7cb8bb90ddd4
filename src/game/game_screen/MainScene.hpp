#pragma once
// "Main", the game screen, and the card view its deck deals.
#include "host/Scene.hpp"

namespace scenes {

void BuildMain(host::Scene& scene);
/// The card view: "Flash Card" with a Rigidbody2D and a BoxCollider2D on its root and the
/// world-space children "Flash", "Background", "First Number", "Operator", "Second Number", "Line",
/// "Answer", "Wrong Mark" and "Caption".
host::Template FlashCardViewTemplate();

}  // namespace scenes
