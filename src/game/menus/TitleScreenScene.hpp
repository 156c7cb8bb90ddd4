#pragma once
// "Title Screen", with the players' panel over it.
#include "host/Scene.hpp"

namespace scenes {

/// The title screen, with "Practise", "Progress" and the hidden "Practice Message" beside the play
/// buttons.
void BuildTitleScreen(host::Scene& scene);

}  // namespace scenes
