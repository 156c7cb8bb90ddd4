#pragma once
// The fading loader that the first scene brings and that survives every load; each later scene adds
// a copy that removes itself while the first one is alive.
#include "host/Scene.hpp"

namespace scenes {

/// The fading loader "Fade" with its full-screen child image "Fade Image".
void AddFadeLoader(host::Scene& scene);

}  // namespace scenes
