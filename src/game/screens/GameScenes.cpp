#include "screens/GameScenes.hpp"

#include "host/Engine.hpp"

void RegisterGameScenes() {
#define FC_REGISTER_SCREEN(constant, name, builder) \
    host::Engine::RegisterScene(scenes::constant, &scenes::builder);
    FC_GAME_SCREENS(FC_REGISTER_SCREEN)
#undef FC_REGISTER_SCREEN
}
