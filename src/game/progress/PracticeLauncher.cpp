#include "progress/PracticeLauncher.hpp"

#include "card_model/GameSetup.hpp"
#include "host/Clock.hpp"
#include "language/TextFit.hpp"
#include "learning/LearningRecord.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace progress {

namespace {

// Playing a practice round again practises what is needed after it; when nothing is (or the round
// was not recorded), the same cards come again; a round read from a record that failed is no round,
// and the game goes back to the numbers and operators.
std::optional<GameSetup::Round> NextRound() {
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::optional<learning::PracticeChoice> next = record ? record->NextPractice() : std::nullopt;
    if (!next) return GameSetup::Round{};
    if (next->outcome == learning::PracticeOutcome::Unreadable) return std::nullopt;
    return GameSetup::Round{learning::PracticeCards(*next), record->PracticeScopeNow().allowNegative};
}

}  // namespace

learning::PracticeOutcome PracticeLauncher::OnPractise() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    const learning::PracticeChoice choice = record ? record->Practice() : learning::PracticeChoice{};
    if (choice.outcome == learning::PracticeOutcome::Ready) {
        GameSetup::Practice({learning::PracticeCards(choice), record->PracticeScopeNow().allowNegative},
                            &NextRound);
        Zintra::SceneUtilsVisuals::LoadScene(gameScene);
        // A load refused (no fading loader, one already running) leaves no round behind for Play.
        if (!Zintra::SceneUtilsVisuals::IsFading()) GameSetup::DropPractice();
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

double PracticeLauncher::UpdateDue() const {
    const host::SceneObject* panel = panel_.Get();
    return panel && panel->ActiveSelf() ? hideAt_ : kOnChange;
}

void PracticeLauncher::OnProgress() {
    Zintra::SceneUtilsVisuals::LoadScene(progressScene);
}

void NewlyFluentLine::Show() {
    host::Label* l = label_.Get();
    if (!l) return;
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::optional<int> count = record ? record->NewlyFluent() : std::nullopt;
    l->text = count ? captions::Fill(text, {{"count", std::to_string(*count)}}) : "";
}

}  // namespace progress
