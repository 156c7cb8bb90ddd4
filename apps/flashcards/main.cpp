// flashcards: the game in a desktop window, starting on the title screen. The learning record is the
// SQLite file under the user's data folder (see learning/SqliteStore.hpp).
#include <stdexcept>
#include <string>

#include "host/Engine.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/SqliteStore.hpp"
#include "platform/sdl/SdlApp.hpp"
#include "scenes/GameScenes.hpp"

int main() {
    RegisterGameScenes();
    return platform::RunSdlApp({}, [](host::Engine& engine) {
        std::string warning;
        auto store = learning::OpenRecordForPlay(learning::DefaultRecordPath(), warning);
        learning::LearningRecord::Install(engine, std::move(store), warning);
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene))
            throw std::runtime_error("the scene \"" + scenes::kTitleScreenScene + "\" could not be loaded");
    });
}
