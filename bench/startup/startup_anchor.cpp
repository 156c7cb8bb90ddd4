// The yardsticks for a window at rest: the least an SDL2 program does to keep a window open and
// responsive. It opens the game's window with a renderer and draws it once, then for S seconds after
// that first frame either
//   startup_anchor S        - polls events and sleeps to 60 frames a second, or
//   startup_anchor S wait   - blocks in SDL_WaitEvent until an event comes (a timer's, at the end).
// Writes "CPU-seconds wall-seconds wake-ups switches": the loop's wake-ups (turns of the poll loop,
// returns from SDL_WaitEvent other than the one that ends it) and the process's voluntary context
// switches over those seconds.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
long Switches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}
Uint32 PushEnd(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10.0;
    const bool wait = argc >= 3 && std::strcmp(argv[2], "wait") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return 1;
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
    const long switchesStart = Switches();
    double wall = 0;
    long wakeups = 0;
    if (wait) {
        SDL_AddTimer(static_cast<Uint32>(seconds * 1000), PushEnd, nullptr);
        for (bool running = true; running;) {
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) break;
            if (e.type == SDL_USEREVENT || e.type == SDL_QUIT)
                running = false;
            else
                ++wakeups;
            while (running && SDL_PollEvent(&e))
                if (e.type == SDL_USEREVENT || e.type == SDL_QUIT) running = false;
        }
        wall = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    } else {
        for (bool running = true; running;) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) running = false;
            wall = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
            if (wall >= seconds) break;
            ++wakeups;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
            if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000.0));
        }
    }
    std::printf("%.6f %.6f %ld %ld\n", CpuSeconds() - cpuStart, wall, wakeups, Switches() - switchesStart);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
