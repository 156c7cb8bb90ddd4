#include "progress/PracticeLauncher.hpp"

#include "learning/LearningRecord.hpp"
#include "progress/ProgressCaptions.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace progress {

const std::string& PracticeLauncher::MessageFor(learning::PracticeOutcome outcome) {
    static const std::string none;
    switch (outcome) {
        case learning::PracticeOutcome::NothingPlayed:
            return captions::kNothingPlayed;
        case learning::PracticeOutcome::NothingToPractise:
            return captions::kNothingToPractise;
        case learning::PracticeOutcome::Ready:
            break;
    }
    return none;
}

learning::PracticeOutcome PracticeLauncher::OnPractise() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    const learning::PracticeChoice choice = record ? record->Practice() : learning::PracticeChoice{};
    if (host::Label* l = message_.Get()) l->text = MessageFor(choice.outcome);
    if (choice.outcome != learning::PracticeOutcome::Ready) return choice.outcome;
    learning::ApplyPracticeRound(choice, record->PracticeScopeNow());
    Zintra::SceneUtilsVisuals::LoadScene(gameScene);
    return choice.outcome;
}

void PracticeLauncher::OnProgress() {
    Zintra::SceneUtilsVisuals::LoadScene(progressScene);
}

void NewlyFluentLine::Show() {
    host::Label* l = label_.Get();
    if (!l) return;
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::optional<int> count = record ? record->NewlyFluent() : std::nullopt;
    l->text = count ? captions::Fill(captions::kNewlyFluent, {{"count", std::to_string(*count)}}) : "";
}

}  // namespace progress
