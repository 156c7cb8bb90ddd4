// flashcards-web: the game in a browser page. The page (web/index.html) loads this module; main()
// registers the scenes, opens the title screen and hands the frame loop to the browser.
#include <string>

#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Engine.hpp"
#include "platform/web/WebApp.hpp"
#include "platform/web/WebRecord.hpp"
#include "scenes/GameScenes.hpp"

namespace {

/// What a screen reader says for the card waiting for its answer: "7 times 3".
std::string CurrentCardText(host::Engine& engine) {
    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject) return "";
    const auto* deck = deckObject->GetComponent<FlashCardDeckBehavior>();
    if (!deck || !deck->WaitingForAnswer() || !deck->CurrentFlashCard()) return "";
    const FlashCard& card = *deck->CurrentFlashCard();
    const char* op = "";
    switch (card.Operator()) {
        case FlashCard::OperatorType::add: op = " plus "; break;
        case FlashCard::OperatorType::subtract: op = " minus "; break;
        case FlashCard::OperatorType::multiply: op = " times "; break;
    }
    return std::to_string(card.FirstNumber()) + op + std::to_string(card.SecondNumber());
}

}  // namespace

int main() {
    RegisterGameScenes();
    platform::web::RunWebApp({CurrentCardText}, [](host::Engine& engine) {
        platform::web::InstallWebRecord(engine);
        engine.LoadSceneNow(scenes::kTitleScreenScene);
    });
    return 0;
}
