// The yardstick for the game's start-up: the least an SDL2 + SDL_ttf program does to show the same
// window with one line of text. Writes one byte to standard output once that frame is presented.
#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Flash Cards", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480,
                                          854, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 56);
    if (!renderer || !font) return 1;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Flash Cards", {40, 50, 80, 255});
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    SDL_SetRenderDrawColor(renderer, 230, 242, 252, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{(480 - text->w) / 2, 40, text->w, text->h};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
    const char presented = '1';
    if (write(STDOUT_FILENO, &presented, 1) != 1) return 1;
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
