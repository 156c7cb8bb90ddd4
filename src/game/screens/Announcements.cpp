#include "screens/Announcements.hpp"

#include <algorithm>

#include "card_model/GameInfo.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "language/Sentences.hpp"
#include "menus/GameOverBehavior.hpp"
#include "progress/ProgressBehavior.hpp"

namespace scenes {

namespace {
std::string Summary(const FlashCardSaveStats& results) {
    int64_t wrong = 0;
    for (const auto& card : *results.GetDeck())
        if (card) wrong += card->TimesAnsweredIncorrect();
    const int64_t cards = results.Count();
    return language::SummarySentence(language::CurrentLanguage(), language::ResultLevelFor(cards, wrong),
                                     cards, GameInfo::gameDuration, wrong, language::NumberForm::Digits);
}
}  // namespace

std::string GameAnnouncement(host::Engine& engine) {
    // The title screen's word on a practice round that cannot start.
    // It may be drawn on several lines; it is said as one.
    if (host::SceneObject* message = engine.Find("Practice Message/Text"))
        if (const auto* l = message->GetComponent<host::Label>()) {
            std::string said = l->text;
            std::replace(said.begin(), said.end(), '\n', ' ');
            return said;
        }
    // The Progress screen: the tapped fact's state and last answers.
    if (host::SceneObject* progress = engine.Find("Progress"))
        if (const auto* view = progress->GetComponent<progress::ProgressBehavior>();
            view && view->ShownFact()) {
            std::string said;
            for (const char* path :
                 {"Details/Heading", "Details/Answers 1", "Details/Answers 2", "Details/Answers 3"})
                if (host::SceneObject* o = progress->Find(path))
                    if (const auto* l = o->GetComponent<host::Label>(); l && !l->text.empty())
                        said += (said.empty() ? "" : ". ") + l->text;
            return said;
        }
    if (host::SceneObject* panel = engine.Find("Game Over"); panel && panel->GetComponent<GameOverBehavior>())
        return GameInfo::gameResults ? Summary(*GameInfo::gameResults) : "";

    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject) return "";
    const auto* deck = deckObject->GetComponent<FlashCardDeckBehavior>();
    if (!deck || !deck->WaitingForAnswer() || !deck->CurrentFlashCard()) return "";
    const FlashCard& card = *deck->CurrentFlashCard();
    const language::Language l = language::CurrentLanguage();
    const std::string question = language::CardSentence(l, card, language::NumberForm::Digits);
    const int32_t misses = deck->MissesOnCurrentCard();
    if (misses == 0) return question;
    const std::string tryAgain = language::TryAgainSentence(l);
    if (misses < FlashCardDeckBehavior::kMissesBeforeHint) return tryAgain + " " + question;
    // A live region speaks only a change: consecutive misses on a card that gives its answer take
    // turns in the order of the two sentences, so each one is heard.
    const std::string hint = language::HintSentence(l, card.Answer(), language::NumberForm::Digits);
    return (misses % 2 == 1 ? tryAgain + " " + hint : hint + " " + tryAgain) + " " + question;
}

host::Widget* GameFocusTarget(host::Engine& engine) {
    host::SceneObject* deckObject = engine.Find("Deck");
    if (!deckObject || !deckObject->GetComponent<FlashCardDeckBehavior>()) return nullptr;
    if (engine.Find("Game Over")) return nullptr;
    host::SceneObject* value = engine.Find("Number Pad/Pad Value");
    return value ? value->GetComponent<host::Label>() : nullptr;
}

}  // namespace scenes
