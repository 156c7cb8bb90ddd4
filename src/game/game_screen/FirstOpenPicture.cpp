/*
 * Decides, card by card, whether a dealt card opens its picture. The start of a game fills two
 * sets from the learning record, families already met and facts already known, and each card shown
 * is then tested against them. The deck announces the game before it deals, so the sets are ready
 * for the first card. One flag holds the card handler idle unless every read succeeded.
 */
#include "game_screen/FirstOpenPicture.hpp"

#include "game_screen/FactPicture.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Log.hpp"
#include "learning/LearningRecord.hpp"
#include "path/TodaySession.hpp"

#include <map>
#include <vector>

void FirstOpenPicture::Awake() {
    onStarted_ = GameEvents::GameStarted.Subscribe(this, &FirstOpenPicture::OnGameStarted);
    onShown_ = GameEvents::CardShown.Subscribe(this, &FirstOpenPicture::OnCardShown);
}

void FirstOpenPicture::OnDestroy() {
    onStarted_.Reset();
    onShown_.Reset();
}

void FirstOpenPicture::OnGameStarted(std::int32_t kind, const GameEvents::Choice&) {
    // Cleared before the early returns, so a game of another kind inherits nothing from the last
    // one.
    today_ = false;
    met_.clear();
    known_.clear();
    opened_ = 0;
    if (kind != static_cast<std::int32_t>(GameEvents::GameKind::Today)) return;
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record || record->Current().id == 0) return;
    // Read before the game's first card is written: the session is weighed against the record as it
    // stood when it was planned.
    const learning::ProfileId profile = record->Current().id;
    // Warm-up cards are counted per fact to be set against its total: 3 cards with 2 from warm-ups
    // make its family met, 2 with 2 do not.
    learning::RecordStore& store = record->Store();
    const auto facts = store.FactSummaries(profile);
    const auto games = store.Games(profile);
    std::map<learning::Fact, std::int64_t> warmUpCards;
    bool read = facts && games;
    for (const learning::GameRecord& g : games ? *games : std::vector<learning::GameRecord>{}) {
        if (g.kind != learning::GameKind::Placement) continue;
        const auto cards = store.Cards(g.id);
        if (!cards) read = false;
        for (const learning::CardRecord& c : cards ? *cards : std::vector<learning::CardRecord>{})
            ++warmUpCards[c.fact];
    }
    path::PlanInput input;
    input.profile = profile;
    input.today = learning::LocalDay(learning::LocalNow());
    input.settings = record->Settings();
    for (std::int32_t op = 0; read && op <= 3; ++op) {
        const auto view = path::ViewOperation(store, input, op);
        if (!view)
            read = false;
        else
            known_.insert(view->known.begin(), view->known.end());
    }
    if (!read) {
        host::Log::Warning(
            "The learning record could not be read: today's new families are dealt without their pictures.");
        // Operators read before the failure may have added facts already.
        known_.clear();
        return;
    }
    // The warm-up only samples a family; the family opens when it is first taught, unless the warm-up
    // found the fact known already.
    for (const learning::FactSummary& f : *facts)
        if (f.cards > warmUpCards[f.fact])
            met_.insert(
                rules::FamilyOf(static_cast<std::int32_t>(f.fact.op), f.fact.first, f.fact.second).id);
    today_ = true;
}

void FirstOpenPicture::OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second) {
    if (!today_ || op < 0 || op > 3) return;
    // Tested before the insert below, so a known fact does not use up its family's opening.
    if (known_.count(learning::Fact{first, static_cast<FlashCard::OperatorType>(op), second})) return;
    // The insert both tests and marks: a family's second card fails here, even if the first found
    // no picture to show.
    if (!met_.insert(rules::FamilyOf(op, first, second).id).second) return;
    const FlashCardDeckBehavior* deck = deck_.Get();
    FlashCardGraphics* view = deck ? deck->CurrentFlashCardGraphic() : nullptr;
    FactPicture* picture = view ? view->Object().GetComponentInChildren<FactPicture>() : nullptr;
    if (!picture) return;
    picture->Show();
    ++opened_;
}
