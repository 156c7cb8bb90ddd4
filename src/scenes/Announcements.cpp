/*
 * Puts the game's current situation into words and picks the widget to focus, looking the scene
 * objects up by path on each call and keeping nothing between calls. The summary panel is tried
 * first, then the card waiting for an answer; an empty string means there is nothing to say. The
 * paths must match the names the objects were created with, since a missing label reads as empty
 * text and raises no error.
 */
#include "scenes/Announcements.hpp"

#include "game_screen/FlashCardDeckBehavior.hpp"
#include "menus/GameOverBehavior.hpp"
#include "scenes/Captions.hpp"

namespace scenes {

namespace {
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that itself contains the key is not
    // replaced again and the loop ends.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string LabelText(host::Engine& engine, const char* path) {
    host::SceneObject* o = engine.Find(path);
    const host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
    return l ? l->text : std::string();
}

std::string Summary(host::Engine& engine) {
    std::string time = LabelText(engine, "Game Over/Game Time");
    // Below a minute the time is a number of seconds; longer ones read well as they are shown.
    if (time.find(':') == std::string::npos) time = Replace(captions::kSaySeconds, "{seconds}", time);
    std::string said = Replace(captions::kSaySummary, "{cards}", LabelText(engine, "Game Over/Total Cards"));
    said = Replace(said, "{time}", time);
    said = Replace(said, "{wrong}", LabelText(engine, "Game Over/Cards Retried"));
    return LabelText(engine, "Game Over/Title") + " " + said;
}
}  // namespace

std::string GameAnnouncement(host::Engine& engine) {
    if (host::SceneObject* panel = engine.Find("Game Over"); panel && panel->GetComponent<GameOverBehavior>())
        return Summary(engine);

    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject) return "";
    const auto* deck = deckObject->GetComponent<FlashCardDeckBehavior>();
    if (!deck || !deck->WaitingForAnswer() || !deck->CurrentFlashCard()) return "";
    const FlashCard& card = *deck->CurrentFlashCard();
    const std::string* op = &captions::kSayPlus;
    switch (card.Operator()) {
        case FlashCard::OperatorType::add:
            op = &captions::kSayPlus;
            break;
        case FlashCard::OperatorType::subtract:
            op = &captions::kSayMinus;
            break;
        case FlashCard::OperatorType::multiply:
            op = &captions::kSayTimes;
            break;
    }
    std::string said =
        std::to_string(card.FirstNumber()) + " " + *op + " " + std::to_string(card.SecondNumber());
    const int32_t misses = deck->MissesOnCurrentCard();
    // Odd and even misses use different captions, so the second miss on a card is worded
    // differently from the first, and the third differs from the second.
    if (misses > 0) {
        std::string before = misses % 2 == 1 ? captions::kSayTryAgain : captions::kSayNotYet;
        // From this many misses on, the answer is said as well, still ahead of the sum.
        if (misses >= FlashCardDeckBehavior::kMissesBeforeHint)
            before += " " + Replace(captions::kSayAnswerIs, "{answer}", std::to_string(card.Answer()));
        said = before + " " + said;
    }
    return said;
}

// Gives the pad's value label while there is a deck and no "Game Over" object, otherwise null;
// null also when the label is missing.
host::Widget* GameFocusTarget(host::Engine& engine) {
    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject || !deckObject->GetComponent<FlashCardDeckBehavior>()) return nullptr;
    if (engine.Find("Game Over")) return nullptr;
    host::SceneObject* value = engine.Find("Number Pad/Pad Value");
    return value ? value->GetComponent<host::Label>() : nullptr;
}

}  // namespace scenes
