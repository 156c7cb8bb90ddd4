/*
 * Turns key releases into loader calls; W wins if both load keys come up in one frame, and the
 * quit check runs regardless.
 */
#include "scene_control/SceneUtilsDemo.hpp"

#include "host/Engine.hpp"
#include "scene_control/SceneUtils.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

void SceneUtilsDemo::Update() {
    if (host::Input::GetKeyUp(host::Key::W))
        Zintra::SceneUtilsVisuals::LoadScene(sceneToLoad);
    else if (host::Input::GetKeyUp(host::Key::E))
        Zintra::SceneUtilsVisuals::ReloadScene();
    Zintra::SceneUtils::CheckForQuit();
}
