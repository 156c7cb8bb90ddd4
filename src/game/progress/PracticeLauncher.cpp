/*
 * Starts games whose cards are chosen from the learning record, and fills lines of text with
 * figures from it. Today's session and a practice round are both handed to GameSetup before the
 * game scene is asked for, and withdrawn if no fade has begun. GameSetup also receives a function
 * that works out a session or the next round from the record. When practice has no cards to offer,
 * a panel gives the reason for a few seconds.
 */
#include "progress/PracticeLauncher.hpp"

#include <random>

#include "card_model/GameSetup.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "language/TextFit.hpp"
#include "learning/LearningRecord.hpp"
#include "path/TodaySession.hpp"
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
    // The two empty results differ: a Round without cards means that there is no new choice, while
    // nullopt means that the record could not be read.
    if (!next) return GameSetup::Round{};
    if (next->outcome == learning::PracticeOutcome::Unreadable) return std::nullopt;
    return GameSetup::Round{learning::PracticeCards(*next), record->PracticeScopeNow().allowNegative};
}

// Today's session from the record as it stands when the game starts, so Play Again builds afresh.
std::optional<GameInfo::Session> BuildToday() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record || record->Current().id == 0) return std::nullopt;
    path::PlanInput input;
    input.profile = record->Current().id;
    input.today = learning::LocalDay(learning::LocalNow());
    input.settings = record->Settings();
    // The tick count and the day seed the shuffles: a replay plans what it planned before.
    std::mt19937_64 random(static_cast<std::uint64_t>(host::Clock::TickCount()) * 1'000'003u +
                           static_cast<std::uint64_t>(input.today) * 7919u +
                           static_cast<std::uint64_t>(input.profile));
    const path::SessionPlan plan = path::PlanSession(record->Store(), input, random);
    if (plan.unreadable || plan.cards.empty()) return std::nullopt;
    // The request for another warm-up is cleared once a plan with cards has met it. An unreadable
    // or empty plan has already returned above, so the request is still there next time.
    if (plan.placement && input.settings.warmUpAgain) {
        learning::ProfileSettings s = record->Settings();
        s.warmUpAgain = false;
        record->SaveSettings(s);
    }
    GameInfo::Session session;
    for (const path::PlannedCard& c : plan.cards) {
        FlashCardList one =
            FlashCard::GenerateFlashCardList(c.fact.second, c.fact.second, c.fact.op, c.fact.first);
        // Skipped before either push, so that the two lists stay the same length and groups[i]
        // remains the family of cards[i].
        if (one.empty()) continue;
        session.cards.push_back(one.front());
        session.groups.push_back(static_cast<std::int32_t>(c.family));
    }
    session.warmUp = plan.placement;
    session.seconds =
        plan.placement
            ? static_cast<float>(path::kPlacementSeconds)
            : 60.0f * static_cast<float>(learning::SessionMinutesOrDefault(input.settings.sessionMinutes));
    host::Log::Info(std::string(plan.placement ? "Today's warm-up: " : "Today's practice: ") +
                    std::to_string(session.cards.size()) + " cards planned, operator " +
                    std::to_string(plan.op) + ", " + std::to_string(plan.newFacts) + " new facts");
    return session;
}

}  // namespace

void PracticeLauncher::OnToday() {
    // Set before the load, so that the session is in place when the game scene starts.
    GameSetup::Today(&BuildToday);
    Zintra::SceneUtilsVisuals::LoadScene(gameScene);
    // A load refused leaves no session behind for Play.
    if (!Zintra::SceneUtilsVisuals::IsFading()) GameSetup::Play();
}

// With cards ready, the game scene is asked for and the panel is left alone. Otherwise the reason
// goes into the panel, which Update hides after `messageSeconds`. The value returned is the
// outcome of the choice and says nothing of whether the scene loaded.
learning::PracticeOutcome PracticeLauncher::OnPractise() {
    learning::LearningRecord* record = learning::LearningRecord::Find();
    const learning::PracticeChoice choice = record ? record->Practice() : learning::PracticeChoice{};
    if (choice.outcome == learning::PracticeOutcome::Ready) {
        // NextRound goes along with the first round, so that later rounds can be chosen from the
        // record as it then stands.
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
    // A second press while the message is up moves this time on, so the message stays its full
    // length after the last press.
    hideAt_ = host::Clock::Time() + messageSeconds;
    return choice.outcome;
}

void PracticeLauncher::Start() {
    if (host::SceneObject* panel = panel_.Get()) panel->SetActive(false);
}

void PracticeLauncher::Update() {
    host::SceneObject* panel = panel_.Get();
    // The time is compared only while the panel is up, so `hideAt_` has no effect before a message
    // is shown.
    if (panel && panel->ActiveSelf() && host::Clock::Time() >= hideAt_) panel->SetActive(false);
}

void PracticeLauncher::OnProgress() {
    Zintra::SceneUtilsVisuals::LoadScene(progressScene);
}

void TodayLines::Start() {
    // The labels keep their text unless the game was one of today's sessions; having no player or
    // a failed read below does the same.
    if (!GameInfo::todaySession) return;
    learning::LearningRecord* record = learning::LearningRecord::Find();
    if (!record || record->Current().id == 0) return;
    path::PlanInput input;
    input.profile = record->Current().id;
    input.today = learning::LocalDay(learning::LocalNow());
    input.settings = record->Settings();
    const learning::Read<path::DaySummary> day = path::SummariseDay(record->Store(), input);
    if (!day) return;
    // Pairs a text with its figure, and the position in this list picks the label. The texts are
    // held by pointer, so none is copied.
    const std::pair<const std::string*, int> lines[] = {{&learntText, day->factsLearnt},
                                                        {&fluentText, day->factsFluent},
                                                        {&minutesText, day->minutes},
                                                        {&daysText, day->daysThisWeek}};
    // Stops at the shorter of the two lists, so a different number of labels cannot cause a read
    // past the end.
    for (std::size_t i = 0; i < labels_.size() && i < std::size(lines); ++i)
        if (host::Label* l = labels_[i].Get())
            l->text = captions::Fill(*lines[i].first, {{"count", std::to_string(lines[i].second)}});
}

void NewlyFluentLine::Show() {
    host::Label* l = label_.Get();
    if (!l) return;
    const learning::LearningRecord* record = learning::LearningRecord::Find();
    const std::optional<int> count = record ? record->NewlyFluent() : std::nullopt;
    // Having no record or no count clears the line, while a count of 0 is still written out.
    l->text = count ? captions::Fill(text, {{"count", std::to_string(*count)}}) : "";
}

}  // namespace progress
