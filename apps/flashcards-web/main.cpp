// flashcards-web: the game in a browser page. The page (web/index.html) loads this module; main()
// registers the scenes, takes the browser's language, makes the game's sounds (synthesised here
// rather than downloaded), opens the learning record, then the title screen (which applies the
// player's own language, sound and read-aloud settings) and hands the frame loop to the browser.
// A player who joins a class syncs through the page's fetch whenever the browser is online.
#include <emscripten.h>

#include <memory>

#include "game_sound/GameSound.hpp"
#include "host/Engine.hpp"
#include "language/Language.hpp"
#include "learning/stores/indexeddb/WebRecord.hpp"
#include "path/FamilyColumn.hpp"
#include "platform/web/WebApp.hpp"
#include "screens/Announcements.hpp"
#include "screens/GameScenes.hpp"
#include "sync/FetchTransport.hpp"
#include "sync/SyncService.hpp"

namespace {

EM_JS(int, fc_sync_online, (), { return navigator.onLine ? 1 : 0; });

// The game as the class server serves it (under /play/) joins that server unless told otherwise;
// served from anywhere else, the address is the parent's to type.
EM_JS(void, fc_sync_own_server, (char* out, int capacity), {
    var own = location.protocol != 'file:' && location.pathname.indexOf('/play/') == 0;
    stringToUTF8(own ? location.origin : "", out, capacity);
});

// Waits for nothing: the page tells the game when the network is back, and the next frame syncs.
// The sync is in the rest of the game (web/page.js), so the news waits for it as input does.
EM_JS(void, fc_sync_watch_network, (), {
    window.addEventListener(
        'online', function() {
            var call = function() {
                ccall('fc_sync_network_back', null, [], []);
            };
            if (Module.page && Module.page.laterToGame)
                Module.page.laterToGame(call);
            else
                call();
        });
});

void InstallSync(host::Engine& engine) {
    classsync::SyncService& sync =
        classsync::SyncService::Install(engine, std::make_unique<classsync::FetchTransport>());
    sync.online = [] { return fc_sync_online() != 0; };
    char own[256] = {};
    fc_sync_own_server(own, sizeof own);
    sync.suggestedServer = own;
    fc_sync_watch_network();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fc_sync_network_back() {
    if (classsync::SyncService* sync = classsync::SyncService::Find()) sync->Wake();
}

int main() {
    RegisterGameScenes();
    // Each step in a task of its own (see RunWebApp), in the order the game needs them.
    platform::web::RunWebApp({scenes::GameAnnouncement, scenes::GameFocusTarget},
                             // The languages' texts and the synthesised sounds each take most
                             // of a long task on a slow phone: they are two steps.
                             {[](host::Engine&) { language::UseSystemLanguage(); },
                              [](host::Engine&) { GameSound::SetClips(GameSound::Synthesised()); },
                              [](host::Engine& engine) {
                                  learning::InstallWebRecord(engine, path::FamilyColumn());
                                  InstallSync(engine);
                              },
                              [](host::Engine& engine) { engine.LoadSceneNow(scenes::kTitleScreenScene); }});
    return 0;
}
