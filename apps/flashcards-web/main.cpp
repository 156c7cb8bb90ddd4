// flashcards-web: the game in a browser page. The page (web/index.html) loads this module; main()
// registers the scenes, takes the browser's language, opens the title screen and hands the frame
// loop to the browser.
#include <emscripten.h>

#include <string>

#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Engine.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "language/Sentences.hpp"
#include "platform/web/WebApp.hpp"
#include "platform/web/WebRecord.hpp"
#include "scenes/GameScenes.hpp"

namespace {

/// What a screen reader says for the card waiting for its answer, in the game's language: "7 times 3",
/// "7 fois 3".
std::string CurrentCardText(host::Engine& engine) {
    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject) return "";
    const auto* deck = deckObject->GetComponent<FlashCardDeckBehavior>();
    if (!deck || !deck->WaitingForAnswer() || !deck->CurrentFlashCard()) return "";
    return language::CardSentence(language::CurrentLanguage(), *deck->CurrentFlashCard(),
                                  language::NumberForm::Digits);
}

}  // namespace

// The page's switch for reading aloud (1 on, 0 off), until the title screen has one of its own.
extern "C" EMSCRIPTEN_KEEPALIVE void fc_web_read_aloud(int on) {
    language::SetReadAloud(on != 0);
}

int main() {
    RegisterGameScenes();
    platform::web::RunWebApp({CurrentCardText}, [](host::Engine& engine) {
        language::UseSystemLanguage();
        platform::web::InstallWebRecord(engine);
        engine.LoadSceneNow(scenes::kTitleScreenScene);
    });
    return 0;
}
