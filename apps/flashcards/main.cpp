// flashcards: the game in a desktop window, starting on the title screen, in the system's language,
// reading aloud through eSpeak NG when the player turns it on. The learning record is the SQLite file
// under the user's data folder (see learning/SqliteStore.hpp).
#include <memory>
#include <stdexcept>
#include <string>

#include "host/Engine.hpp"
#include "host/Speech.hpp"
#include "language/Language.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/SqliteStore.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/GameScenes.hpp"
#ifdef FC_HAVE_ESPEAK
#include "platform/espeak/EspeakSpeechBackend.hpp"
#endif

int main() {
    RegisterGameScenes();
#ifdef FC_HAVE_ESPEAK
    host::Speech::SetBackend(std::make_unique<platform::EspeakSpeechBackend>());
#endif
    const int exitCode = platform::RunSdlApp({}, [](host::Engine& engine) {
        language::UseSystemLanguage();
        std::string warning;
        auto store = learning::OpenRecordForPlay(learning::DefaultRecordPath(), warning);
        learning::LearningRecord::Install(engine, std::move(store), warning);
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene))
            throw std::runtime_error("the scene \"" + scenes::kTitleScreenScene + "\" could not be loaded");
    });
    host::Speech::SetBackend(nullptr);
    return exitCode;
}
