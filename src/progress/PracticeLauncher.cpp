/*
 * Starts a practice round from the learning record, or shows for a while why there is none.
 * OnPractise either prepares the cards and loads the game scene, or fills the label, opens the
 * panel and sets hideAt_, the time at which Update closes it again. NewlyFluentLine separately
 * writes a count from the same record on its own label.
 */
#include "progress/PracticeLauncher.hpp"

#include "card_model/GameInfo.hpp"
#include "host/Clock.hpp"
#include "language/TextFit.hpp"
#include "learning/LearningRecord.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace progress {

learning::PracticeOutcome PracticeLauncher::OnPractise() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    // Without a record the default choice is used; its outcome must not be Ready, because that
    // branch dereferences record.
    const learning::PracticeChoice choice = record ? record->Practice() : learning::PracticeChoice{};
    if (choice.outcome == learning::PracticeOutcome::Ready) {
        learning::ApplyPracticeRound(choice, record->PracticeScopeNow());
        Zintra::SceneUtilsVisuals::LoadScene(gameScene);
        // A load refused (no fading loader, one already running) leaves no round behind for Play.
        if (!Zintra::SceneUtilsVisuals::IsFading()) GameInfo::practiceCards.clear();
        return choice.outcome;
    }
    if (host::Label* l = text_.Get()) {
        if (choice.outcome == learning::PracticeOutcome::Unreadable)
            l->text =
                language::InLines(captions::Word(captions::kUnreadable), l->size.x, l->fontSize, l->bold, 3);
        else
            l->text = choice.outcome == learning::PracticeOutcome::NothingPlayed ? nothingPlayedText
                                                                                 : nothingToPractiseText;
    }
    if (host::SceneObject* panel = panel_.Get()) panel->SetActive(true);
    // Each press sets the time afresh: with messageSeconds at 4, presses at 10 s and 12 s keep the
    // panel open until 16 s.
    hideAt_ = host::Clock::Time() + messageSeconds;
    return choice.outcome;
}

void PracticeLauncher::Start() {
    if (host::SceneObject* panel = panel_.Get()) panel->SetActive(false);
}

void PracticeLauncher::Update() {
    host::SceneObject* panel = panel_.Get();
    if (panel && panel->ActiveSelf() && host::Clock::Time() >= hideAt_) panel->SetActive(false);
}

void PracticeLauncher::OnProgress() {
    Zintra::SceneUtilsVisuals::LoadScene(progressScene);
}

void NewlyFluentLine::Show() {
    host::Label* l = label_.Get();
    if (!l) return;
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::optional<int> count = record ? record->NewlyFluent() : std::nullopt;
    // Tests whether a count exists, not its value, so a count of 0 is still written out.
    l->text = count ? captions::Fill(text, {{"count", std::to_string(*count)}}) : "";
}

}  // namespace progress
