// flashcards: the game in a desktop window, starting on the title screen, in the system's language,
// reading aloud through eSpeak NG when the player turns it on.
#include <memory>
#include <stdexcept>

#include "host/Engine.hpp"
#include "host/Speech.hpp"
#include "language/Language.hpp"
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
        if (!engine.LoadSceneNow(scenes::kTitleScreenScene))
            throw std::runtime_error("the scene \"" + scenes::kTitleScreenScene + "\" could not be loaded");
    });
    host::Speech::SetBackend(nullptr);
    return exitCode;
}
