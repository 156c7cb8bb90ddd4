#pragma once
// The fading loader's demo: two small scenes that load each other behind the fade (W the other one,
// E this one again, Escape quits). The first also carries the arithmetic drill prototype, which logs
// its line each time that scene starts.
#include <string>

#include "host/Math.hpp"

namespace scene_demo {

inline const std::string kFirstScene = "First Scene";
inline const std::string kSecondScene = "Second Scene";

/// Backdrop colours, so a person (and a screenshot) can tell the scenes apart.
inline constexpr host::Color kFirstBackdrop{0.80f, 0.90f, 1.00f, 1.0f};
inline constexpr host::Color kSecondBackdrop{1.00f, 0.88f, 0.75f, 1.0f};
/// The fade's colour and the length of each half of the fade, in seconds.
inline constexpr host::Color kFadeColor{0.12f, 0.10f, 0.22f, 1.0f};
inline constexpr float kHalfFadeSeconds = 0.5f;

/// Registers both scenes. Each holds "Backdrop", "Title", "Legend", "Scene Keys" (the
/// SceneUtilsDemo) and its own fading loader "Fade" with the child image "Fade Image"; the copy of
/// the loader in a scene loaded later removes itself. The first scene also holds "Logic".
void RegisterSceneDemo();

}  // namespace scene_demo
