// The yardstick for idle CPU: the least an SDL2 program does to keep a window open and responsive.
// It opens the game's window with a renderer, draws it once, then polls events and sleeps to 60
// frames a second. Writes "CPU-seconds wall-seconds" for S seconds of that after its first frame.
//   startup_anchor S
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Flash Cards", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480,
                                          854, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 230, 242, 252, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    const double cpuStart = CpuSeconds();
    double wall = 0;
    for (bool running = true; running;) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        wall = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (wall >= seconds) break;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000.0));
    }
    std::printf("%.6f %.6f\n", CpuSeconds() - cpuStart, wall);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
