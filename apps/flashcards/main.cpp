// flashcards: the game in a desktop window, starting on the title screen, in the system's language,
// with its sounds (made at build time), reading aloud through eSpeak NG when the player turns it on
// (eSpeak NG runs in the helper flashcards-speech, beside this program).
// The learning record is the SQLite file under the user's data folder (see
// learning/stores/sqlite/SqliteStore.hpp).
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "game_sound/GameSound.hpp"
#include "host/Engine.hpp"
#include "host/Speech.hpp"
#include "language/Language.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "screens/GameScenes.hpp"
#ifdef FC_HAVE_ESPEAK
#include "platform/espeak/EspeakSpeechBackend.hpp"
#endif
#ifdef FC_HAVE_CURL
#include "sync/CurlTransport.hpp"
#include "sync/SyncService.hpp"
#endif

namespace {

// The sounds are generated into the build folder; a copy beside the program is taken first.
std::string SoundsFolder() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path beside = std::filesystem::path(base) / "sounds";
        SDL_free(base);
        if (std::filesystem::exists(beside / GameSound::kRightAnswerFile)) return beside.string();
    }
#if defined(FC_AUDIO_SOUNDS_DIR)
    return FC_AUDIO_SOUNDS_DIR;
#else
    return "sounds";
#endif
}

}  // namespace

int main() {
    RegisterGameScenes();
    const int exitCode = platform::RunSdlApp({}, [](host::Engine& engine) {
#ifdef FC_HAVE_ESPEAK
        // Nothing starts here: the helper is started in the background when speech is first asked about.
        auto speech = std::make_unique<platform::EspeakSpeechBackend>();
        speech->DeliverEachFrame(engine);
        host::Speech::SetBackend(std::move(speech));
#endif
        language::UseSystemLanguage();
        GameSound::SetClips(GameSound::Load(SoundsFolder()));
        std::string warning;
        auto store = learning::OpenRecordForPlay(learning::DefaultRecordPath(), warning);
        learning::LearningRecord::Install(engine, std::move(store), warning);
#ifdef FC_HAVE_CURL
        // Nothing is sent for a player who has not joined a class.
        classsync::SyncService::Install(engine, std::make_unique<classsync::CurlTransport>());
#endif
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene))
            throw std::runtime_error("the scene \"" + scenes::kTitleScreenScene + "\" could not be loaded");
    });
    host::Speech::SetBackend(nullptr);
    return exitCode;
}
