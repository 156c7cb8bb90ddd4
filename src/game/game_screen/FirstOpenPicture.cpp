#include "game_screen/FirstOpenPicture.hpp"

#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"

void FirstOpenPicture::Awake() {
    onStarted_ = GameEvents::GameStarted.Subscribe(this, &FirstOpenPicture::OnGameStarted);
    onShown_ = GameEvents::CardShown.Subscribe(this, &FirstOpenPicture::OnCardShown);
}

void FirstOpenPicture::OnDestroy() {
    onStarted_.Reset();
    onShown_.Reset();
}

void FirstOpenPicture::OnGameStarted(std::int32_t kind, const GameEvents::Choice&) {
    today_ = false;
    met_.clear();
    opened_ = 0;
    if (kind != static_cast<std::int32_t>(GameEvents::GameKind::Today)) return;
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record || record->Current().id == 0) return;
    // Read before the game's first card is written: the session is weighed against the record as it
    // stood when it was planned.
    const auto facts = record->Store().FactSummaries(record->Current().id);
    if (!facts) {
        host::Log::Warning(
            "The learning record could not be read: today's new families are dealt without their pictures.");
        return;
    }
    for (const learning::FactSummary& f : *facts)
        met_.insert(rules::FamilyOf(static_cast<std::int32_t>(f.fact.op), f.fact.first, f.fact.second).id);
    today_ = true;
}

void FirstOpenPicture::OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second) {
    if (!today_ || op < 0 || op > 3) return;
    if (!met_.insert(rules::FamilyOf(op, first, second).id).second) return;
    const FlashCardDeckBehavior* deck = deck_.Get();
    FlashCardGraphics* view = deck ? deck->CurrentFlashCardGraphic() : nullptr;
    FactPicture* picture = view ? view->Object().GetComponentInChildren<FactPicture>() : nullptr;
    if (!picture) return;
    picture->Show();
    ++opened_;
}
