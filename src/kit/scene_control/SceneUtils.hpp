#pragma once
// Plain scene changes with no fade, and the Escape-to-quit check shared by the library's demo screens.
#include <string>

namespace Zintra {

class SceneUtils {
  public:
    SceneUtils() = delete;

    /// Loads the named scene at the end of this frame, replacing the current one. An unknown name
    /// logs the host's error line and changes nothing.
    static void LoadScene(const std::string& sceneName);
    /// Loads the active scene again by its name.
    static void ReloadScene();
    /// The name of the active scene ("" when none is loaded).
    static std::string CurrentSceneName();
    /// Quits the application when Escape was released during this frame.
    static void CheckForQuit();
};

}  // namespace Zintra
