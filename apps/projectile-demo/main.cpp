// The projectile kit's demo in a window: hold the mouse button (or a finger) to aim and preview, release
// to fire; drag to move the sight line's target.
#include "DemoScenes.hpp"
#include "host/Engine.hpp"
#include "platform/sdl/SdlApp.hpp"

int main(int argc, char** argv) {
    platform::SdlAppConfig config;
    config.growCanvas = false;  // laid out for the reference canvas
    config.title = "Projectile Demo";
    // The demos have no make target of their own: the advice names the program as it was started.
    if (argc > 0 && argv[0] && *argv[0]) config.launchCommand = argv[0];
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        projectile_demo::RegisterProjectileDemo();
        engine.LoadSceneNow(projectile_demo::kSceneName);
    });
}
