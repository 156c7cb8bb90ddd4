/*
 * Turns presses on the title screen into changes of the game choice and keeps the count, Play and
 * the hint in step with it. Handlers write through GameSetup; NumberOfCards and Update then read
 * the result back from GameInfo, so the choice itself is not stored here. The count is remade by
 * the handlers that change the choice, while Play and the hint are worked out again in Update.
 */
#include "menus/TitleScreenBehavior.hpp"

#include <string>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "card_model/GameSetup.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/SceneNames.hpp"

void TitleScreenBehavior::NumpadNumKeyPress(int32_t answer) {
    GameSetup::ToggleNumber(answer);
    NumberOfCards();
}

void TitleScreenBehavior::NumpadOpKeyPress(int32_t op) {
    GameSetup::ToggleOperator(static_cast<FlashCard::OperatorType>(op));
    NumberOfCards();
}

void TitleScreenBehavior::NumpadAllowNegativeKeyPress(host::Toggle* toggle) {
    if (!toggle) return;
    // Takes the toggle's state instead of flipping the choice, so a repeated call does no harm,
    // unlike the number and operator handlers.
    GameSetup::SetAllowNegative(toggle->isOn);
    NumberOfCards();
}

void TitleScreenBehavior::NumpadPlayKeyPress() {
    GameSetup::Play();
    Zintra::SceneUtilsVisuals::LoadScene(scenes::kMainScene);
}

void TitleScreenBehavior::NumpadQuickPlayKeyPress() {
    GameSetup::QuickPlay();
    Zintra::SceneUtilsVisuals::LoadScene(scenes::kMainScene);
}

void TitleScreenBehavior::OnPlay() {
    host::Log::Info("Play");
}

void TitleScreenBehavior::NumpadSameAsLastTimeKeyPress() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record || !record->Settings().last) return;
    const learning::LastChoice& last = *record->Settings().last;
    GameSetup::Choose(last.numbers, last.operators, last.allowNegative);
    NumberOfCards();
}

int32_t TitleScreenBehavior::NumberOfCards() {
    FlashCardDeck deck;
    if (GameInfo::numbers.empty()) {
        if (host::Label* label = _numberOfCardsText.Get()) label->SetText("0");
        return 0;
    }
    // A copy, so the add put in below never reaches GameInfo::operators, which Update tests before
    // enabling Play.
    std::vector<FlashCard::OperatorType> ops = GameInfo::operators;
    // With 3 chosen and no operator, the label counts the addition cards while Play stays disabled
    // and the hint shows pickOperatorText.
    if (ops.empty()) ops.push_back(FlashCard::OperatorType::add);
    for (FlashCard::OperatorType op : ops) deck.Add(FlashCard::GenerateFlashCardRows(GameInfo::numbers, op));
    if (!GameInfo::allowNegative) deck.RemoveNegativeAnswerCards();
    const int32_t count = deck.Count();
    if (host::Label* label = _numberOfCardsText.Get()) label->text = std::to_string(count);
    return count;
}

// Does not recount: the label keeps the "0" the scene gave it until a handler runs.
void TitleScreenBehavior::Start() {
    GameSetup::Reset();
}

void TitleScreenBehavior::Update() {
    const bool canPlay = !GameInfo::numbers.empty() && !GameInfo::operators.empty() && !GameInfo::randomGame;
    if (host::Button* play = _playButton.Get()) play->interactable = canPlay;
    if (host::Label* hint = _playHintText.Get()) {
        // Quick play also leaves play disabled; nothing is missing then.
        if (canPlay || GameInfo::randomGame)
            hint->text.clear();
        else if (GameInfo::numbers.empty() && GameInfo::operators.empty())
            hint->text = pickBothText;
        else
            hint->text = GameInfo::numbers.empty() ? pickNumberText : pickOperatorText;
    }
    // keepsEscape is tested before it is called, because calling an empty std::function throws.
    if (host::Input::GetKeyUp(host::Key::Escape) && !(keepsEscape && keepsEscape()))
        host::Application::Quit();
}
