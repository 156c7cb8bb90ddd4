#pragma once
// Key-driven demo of the fading loader: W released loads `sceneToLoad`, E released reloads the active
// scene, Escape released quits.
#include <string>

#include "host/Scene.hpp"

class SceneUtilsDemo : public host::Component {
  public:
    /// The scene that W loads.
    std::string sceneToLoad;

    void Update() override;
};
