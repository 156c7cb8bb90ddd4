// flashcards-web: the game in a browser page. The page (web/index.html) loads this module; main()
// registers the scenes, takes the browser's language, makes the game's sounds (synthesised here
// rather than downloaded), opens the learning record, then the title screen (which applies the
// player's own language, sound and read-aloud settings) and hands the frame loop to the browser.
#include <emscripten.h>

#include "game_sound/GameSound.hpp"
#include "host/Engine.hpp"
#include "language/Language.hpp"
#include "learning/stores/indexeddb/WebRecord.hpp"
#include "platform/web/WebApp.hpp"
#include "screens/Announcements.hpp"
#include "screens/GameScenes.hpp"

int main() {
    RegisterGameScenes();
    // Each step in a task of its own (see RunWebApp), in the order the game needs them.
    platform::web::RunWebApp({scenes::GameAnnouncement, scenes::GameFocusTarget},
                             {[](host::Engine&) {
                                  language::UseSystemLanguage();
                                  GameSound::SetClips(GameSound::Synthesised());
                              },
                              [](host::Engine& engine) { learning::InstallWebRecord(engine); },
                              [](host::Engine& engine) { engine.LoadSceneNow(scenes::kTitleScreenScene); }});
    return 0;
}
