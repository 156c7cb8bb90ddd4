#pragma once
// The names the game's scenes are registered and loaded by. Behaviours that leave for another screen
// name it through these, so a screen's name is written once.
#include <string>

namespace scenes {

inline const std::string kTitleScreenScene = "Title Screen";
inline const std::string kMainScene = "Main";
inline const std::string kProgressScene = "Progress";
inline const std::string kPathScene = "Path";

}  // namespace scenes
