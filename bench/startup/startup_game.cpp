// The game as its main() starts it, stopped at a chosen point for the start-up benchmark:
//   startup_game first    - writes one byte to standard output once the first frame is presented,
//                           then ends;
//   startup_game idle S   - waits until the title screen's fade-in is over, then stays idle for S
//                           seconds;
//   startup_game title    - the title screen at rest: the window from 3 to 5 seconds after its fade-in
//                           is over;
//   startup_game card     - a game of 13 cards: the window from 3 to 5 seconds after its first card
//                           waits for its answer with the fade-in over (a child reading the card);
//   startup_game answer   - a game of 13 cards: once the first card waits, types its answer on the
//                           keyboard (through SDL's event queue, as a player's keys arrive) and looks
//                           at the window from 3 to 5 seconds after the answer was taken.
// The last three write "CPU-seconds wall-seconds frames-presented frames switches" for their window:
// the frames are the loop's wake-ups (a loop asleep at rest runs none), the switches the process's
// voluntary context switches. Timers wake the loop at the window's start and end, so a loop that
// sleeps at rest still reaches both; the frame that closes the window is not counted.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_model/GameInfo.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Engine.hpp"
#include "host/Widgets.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "screens/GameScenes.hpp"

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

Uint32 Wake(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    return 0;
}

double Seconds() {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

bool FadeIdle(host::Engine& engine) {
    host::SceneObject* o = engine.Find("Fade Image");
    auto* image = o ? o->GetComponent<host::Image>() : nullptr;
    return image && image->color.a == 0.0f;
}

FlashCardDeckBehavior* Deck(host::Engine& engine) {
    host::SceneObject* o = engine.Find("Deck");
    return o ? o->GetComponent<FlashCardDeckBehavior>() : nullptr;
}

void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

/// Counts what happens between two moments of the run.
struct Window {
    double from = -1, to = -1;
    double cpuStart = 0, wallStart = 0;
    long switchesStart = 0;
    int presented = 0, frames = 0;
    bool open = false;

    /// Opens `wait` seconds from now for `length` seconds.
    void Set(double wait, double length) {
        from = Seconds() + wait;
        to = from + length;
        SDL_AddTimer(static_cast<Uint32>(wait * 1000) + 1, Wake, nullptr);
        SDL_AddTimer(static_cast<Uint32>((wait + length) * 1000) + 1, Wake, nullptr);
    }

    /// Called after every frame; true once the window has closed (and its line is written).
    bool Step(bool framePresented) {
        const double now = Seconds();
        if (!open && from >= 0 && now >= from) {
            open = true;
            cpuStart = CpuSeconds();
            wallStart = now;
            switchesStart = Switches();
            return false;  // this frame ran before the window opened
        }
        if (!open) return false;
        if (now < to) {
            ++frames;
            if (framePresented) ++presented;
            return false;
        }
        std::printf("%.6f %.6f %d %d %ld\n", CpuSeconds() - cpuStart, now - wallStart, presented, frames,
                    Switches() - switchesStart);
        return true;
    }
};
}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "first";
    const double idleSeconds = argc >= 3 ? std::atof(argv[2]) : 10.0;
    if (mode != "first" && mode != "idle" && mode != "title" && mode != "card" && mode != "answer") {
        std::fprintf(stderr, "usage: startup_game first | idle SECONDS | title | card | answer\n");
        return 2;
    }
    RegisterGameScenes();
    platform::SdlAppConfig config;
    Window window;
    std::vector<std::pair<SDL_Keycode, SDL_Scancode>> typing;  // keys still to type, one a frame pair
    bool keyDown = false, typed = false, answered = false, loaded = false;
    double cardSince = -1;
    config.afterFrame = [&](platform::SdlAppFrame& f) {
        if (mode == "first") {
            if (!f.presented) return true;
            const char presented = '1';
            return write(STDOUT_FILENO, &presented, 1) != 1;  // stop once it is out
        }
        if (mode == "idle" || mode == "title") {
            if (window.from < 0 && FadeIdle(f.engine)) {
                window.Set(mode == "idle" ? 0.0 : 3.0, mode == "idle" ? idleSeconds : 2.0);
            }
            return !window.Step(f.presented);
        }
        // card, answer
        if (!loaded) {
            if (!FadeIdle(f.engine)) return true;
            loaded = true;
            // The title screen's own choices, made directly: the game starts as Play would start it.
            GameInfo::numbers = {7};
            GameInfo::operators = {FlashCard::OperatorType::add};
            if (!f.engine.LoadSceneNow(scenes::kMainScene)) return false;
            return true;
        }
        FlashCardDeckBehavior* deck = Deck(f.engine);
        if (mode == "card") {
            if (window.from < 0 && deck && deck->WaitingForAnswer() && FadeIdle(f.engine))
                window.Set(3.0, 2.0);
            return !window.Step(f.presented);
        }
        if (!typed) {
            if (!deck || !deck->WaitingForAnswer() || !FadeIdle(f.engine)) return true;
            if (cardSince < 0) {
                cardSince = Seconds();
                SDL_AddTimer(1001, Wake, nullptr);  // a card at rest sleeps: wake it when read
            }
            if (Seconds() - cardSince < 1.0) return true;  // as a child reads the card
            for (char c : std::to_string(deck->CurrentFlashCard()->Answer()))
                typing.push_back({SDLK_0 + (c - '0'),
                                  static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c == '0' ? 9 : c - '1'))});
            typing.push_back({SDLK_RETURN, SDL_SCANCODE_RETURN});
            typed = true;
        }
        if (!typing.empty()) {
            PushKey(typing.front().first, typing.front().second, !keyDown);
            if (keyDown) typing.erase(typing.begin());
            keyDown = !keyDown;
            return true;
        }
        if (!answered) {
            if (!deck || deck->WaitingForAnswer()) return true;
            answered = true;
            window.Set(3.0, 2.0);
        }
        return !window.Step(f.presented);
    };
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene)) throw std::runtime_error("no title screen");
    });
}
