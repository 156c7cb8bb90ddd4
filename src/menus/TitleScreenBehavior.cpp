/*
 * Turns button presses into choices held in the static members of GameInfo, which outlive this
 * screen. Handlers that change a choice call NumberOfCards, which builds a whole deck just to
 * count it. Update works out the play button and the hint from the same state each frame, so no
 * handler has to touch them. Start resets GameInfo before the player picks.
 */
#include "menus/TitleScreenBehavior.hpp"

#include <algorithm>
#include <string>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace {
// A second press undoes the first, which also keeps the item from entering twice. New items go to
// the end, in the order they were pressed.
template <class T>
void ToggleMembership(std::vector<T>& list, T item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
    else
        list.push_back(item);
}
}  // namespace

void TitleScreenBehavior::NumpadNumKeyPress(int32_t answer) {
    ToggleMembership(GameInfo::numbers, answer);
    NumberOfCards();
}

void TitleScreenBehavior::NumpadOpKeyPress(int32_t op) {
    ToggleMembership(GameInfo::operators, static_cast<FlashCard::OperatorType>(op));
    NumberOfCards();
}

void TitleScreenBehavior::NumpadAllowNegativeKeyPress(host::Toggle* toggle) {
    if (!toggle) return;
    GameInfo::allowNegative = toggle->isOn;
    NumberOfCards();
}

void TitleScreenBehavior::NumpadPlayKeyPress() {
    GameInfo::randomGame = false;
    Zintra::SceneUtilsVisuals::LoadScene("Main");
}

void TitleScreenBehavior::NumpadQuickPlayKeyPress() {
    GameInfo::randomGame = true;
    // These lists replace whatever the player had picked; allowNegative stays as it was.
    GameInfo::numbers.assign({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    GameInfo::operators.assign(
        {FlashCard::OperatorType::add, FlashCard::OperatorType::subtract, FlashCard::OperatorType::multiply});
    Zintra::SceneUtilsVisuals::LoadScene("Main");
}

void TitleScreenBehavior::OnPlay() {
    host::Log::Info("Play");
}

void TitleScreenBehavior::NumpadSameAsLastTimeKeyPress() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    // The recount runs only when the record reports that it applied a choice.
    if (record && record->ApplyLastChoice()) NumberOfCards();
}

int32_t TitleScreenBehavior::NumberOfCards() {
    FlashCardDeck deck;
    if (GameInfo::numbers.empty()) {
        if (host::Label* label = _numberOfCardsText.Get()) label->SetText("0");
        return 0;
    }
    std::vector<FlashCard::OperatorType> ops = GameInfo::operators;
    // With no operator picked the label counts the cards for addition. The default goes into a
    // copy, so GameInfo::operators stays empty and Update still keeps play disabled.
    if (ops.empty()) ops.push_back(FlashCard::OperatorType::add);
    for (FlashCard::OperatorType op : ops)
        deck.Add(FlashCardDeckBehavior::GenerateFlashCardDeck(GameInfo::numbers, op));
    // Runs after every operator's cards are in, so the count leaves out negative answers from all
    // of them.
    if (!GameInfo::allowNegative) deck.RemoveNegativeAnswerCards();
    const int32_t count = deck.Count();
    if (host::Label* label = _numberOfCardsText.Get()) label->text = std::to_string(count);
    return count;
}

void TitleScreenBehavior::Start() {
    GameInfo::Reset();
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
    // keepsEscape is asked only in the frame Escape is released; when it is not set, nothing holds
    // the quit back.
    if (host::Input::GetKeyUp(host::Key::Escape) && !(keepsEscape && keepsEscape())) host::Application::Quit();
}
