// The audio manager's demo panel in a window: keys drive the manager, labels show its pools.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "AudioDemoScene.hpp"
#include "host/Engine.hpp"
#include "platform/sdl/SdlApp.hpp"

namespace {

// The sounds are generated into the build folder; a copy beside the program is taken first.
std::string SoundsFolder() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path beside = std::filesystem::path(base) / "sounds";
        SDL_free(base);
        if (std::filesystem::exists(beside / audio_demo::kSongFile)) return beside.string();
    }
    return FC_AUDIO_SOUNDS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    platform::SdlAppConfig config;
    config.growCanvas = false;  // laid out for the reference canvas
    config.title = "Audio Demo";
    // The demos have no make target of their own: the advice names the program as it was started.
    if (argc > 0 && argv[0] && *argv[0]) config.launchCommand = argv[0];
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        audio_demo::RegisterAudioDemo(audio_demo::LoadSounds(SoundsFolder()));
        engine.LoadSceneNow(audio_demo::kSceneName);
    });
}
