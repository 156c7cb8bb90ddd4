// The fading scene loader's demo in a window: W fades to the other scene, E reloads this one, Escape
// quits.
#include "SceneDemoScenes.hpp"
#include "host/Engine.hpp"
#include "platform/sdl/SdlApp.hpp"

int main(int argc, char** argv) {
    platform::SdlAppConfig config;
    config.growCanvas = false;  // laid out for the reference canvas
    config.title = "Scene Demo";
    // The demos have no make target of their own: the advice names the program as it was started.
    if (argc > 0 && argv[0] && *argv[0]) config.launchCommand = argv[0];
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        scene_demo::RegisterSceneDemo();
        engine.LoadSceneNow(scene_demo::kFirstScene);
    });
}
