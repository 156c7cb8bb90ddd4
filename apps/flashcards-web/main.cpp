// flashcards-web: the game in a browser page. The page (web/index.html) loads this module; main()
// registers the scenes, makes the game's sounds (synthesised here rather than downloaded), opens the
// title screen and hands the frame loop to the browser.
#include "game_sound/GameSound.hpp"
#include "host/Engine.hpp"
#include "platform/web/WebApp.hpp"
#include "platform/web/WebRecord.hpp"
#include "scenes/Announcements.hpp"
#include "scenes/GameScenes.hpp"

int main() {
    RegisterGameScenes();
    platform::web::RunWebApp({scenes::GameAnnouncement, scenes::GameFocusTarget}, [](host::Engine& engine) {
        GameSound::SetClips(GameSound::Synthesised());
        platform::web::InstallWebRecord(engine);
        engine.LoadSceneNow(scenes::kTitleScreenScene);
    });
    return 0;
}
