// The game as its main() starts it, stopped at a chosen point for the start-up benchmark:
//   startup_game first  - writes one byte to standard output once the first frame is presented;
//   startup_game idle S - waits until the title screen's fade-in is over, then stays idle for S
//                         seconds and writes the CPU seconds it used in that time.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/Engine.hpp"
#include "host/Widgets.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/GameScenes.hpp"

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool FadeIdle(host::Engine& engine) {
    host::SceneObject* o = engine.Find("Fade Image");
    auto* image = o ? o->GetComponent<host::Image>() : nullptr;
    return image && image->color.a == 0.0f;
}
}  // namespace

int main(int argc, char** argv) {
    const bool idle = argc >= 2 && std::strcmp(argv[1], "idle") == 0;
    const double idleSeconds = argc >= 3 ? std::atof(argv[2]) : 10.0;
    RegisterGameScenes();
    platform::SdlAppConfig config;
    double cpuStart = -1, wallStart = 0;
    config.afterFrame = [&](platform::SdlAppFrame& f) {
        if (!idle) {
            if (!f.presented) return true;
            const char presented = '1';
            return write(STDOUT_FILENO, &presented, 1) != 1;  // stop once it is out
        }
        if (cpuStart < 0) {
            if (!FadeIdle(f.engine)) return true;
            cpuStart = CpuSeconds();
            wallStart = static_cast<double>(SDL_GetTicks64()) / 1000.0;
            return true;
        }
        const double wall = static_cast<double>(SDL_GetTicks64()) / 1000.0 - wallStart;
        if (wall < idleSeconds) return true;
        std::printf("%.6f %.6f\n", CpuSeconds() - cpuStart, wall);
        return false;
    };
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene)) throw std::runtime_error("no title screen");
    });
}
