/*
 * Forwards scene loads and quitting to the host engine, keeping no state of its own; a reload is a
 * load of the active scene's name.
 */
#include "scene_control/SceneUtils.hpp"

#include "host/Engine.hpp"

namespace Zintra {

void SceneUtils::LoadScene(const std::string& sceneName) {
    host::SceneManager::LoadScene(sceneName);
}

void SceneUtils::ReloadScene() {
    LoadScene(CurrentSceneName());
}

std::string SceneUtils::CurrentSceneName() {
    return host::SceneManager::ActiveSceneName();
}

void SceneUtils::CheckForQuit() {
    if (host::Input::GetKeyUp(host::Key::Escape)) host::Application::Quit();
}

}  // namespace Zintra
