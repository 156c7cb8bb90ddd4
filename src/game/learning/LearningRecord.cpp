/*
 * Turns the deck controller's broadcasts into card records in a store, and keeps the current
 * profile and its settings in memory beside that store. A game start opens a game, each shown card
 * becomes a pending record that gathers submissions, and completion hands it to the store; the end
 * of the game derives the results from what was kept. The handlers share the pending card, the
 * game id and the card clock, so they rely on the order start, shown, answered, completed, ended.
 * Profile id 0 marks unrecorded play. Store failures come back as empty results and pass through
 * two reporting helpers, which share a single warning.
 */
#include "learning/LearningRecord.hpp"

#include <algorithm>
#include <exception>
#include <map>

#include "event_bus/GameEvents.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "learning/ProgressReport.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace learning {

// The memory store stands in until Open replaces it, and Open never leaves a null one, so the
// other methods use store_ without a test.
LearningRecord::LearningRecord() : store_(std::make_unique<MemoryStore>()) {
    subscriptions_[0] = GameEvents::GameStarted.Subscribe(this, &LearningRecord::OnGameStarted);
    subscriptions_[1] = GameEvents::CardShown.Subscribe(this, &LearningRecord::OnCardShown);
    subscriptions_[2] = GameEvents::CardAnswered.Subscribe(this, &LearningRecord::OnCardAnswered);
    subscriptions_[3] = GameEvents::CardCompleted.Subscribe(this, &LearningRecord::OnCardCompleted);
    subscriptions_[4] = GameEvents::GameEnded.Subscribe(this, &LearningRecord::OnGameEnded);
}

LearningRecord::~LearningRecord() = default;

LearningRecord* LearningRecord::Find() {
    host::Engine* engine = host::Engine::TryCurrent();
    return engine ? engine->FindService<LearningRecord>() : nullptr;
}

LearningRecord& LearningRecord::Install(host::Engine& engine, std::unique_ptr<RecordStore> store,
                                        const std::string& openWarning) {
    LearningRecord& record = engine.Service<LearningRecord>();
    record.Open(std::move(store), openWarning);
    return record;
}

// Drops a game in progress, whose id belongs to the old store. The warning already given is not
// forgotten: after one, reopening logs no other. openWarning goes first and so wins over a notice
// or a failure met further down.
void LearningRecord::Open(std::unique_ptr<RecordStore> store, const std::string& openWarning) {
    store_ = store ? std::move(store) : std::make_unique<MemoryStore>();
    game_.reset();
    card_.reset();
    playing_ = false;
    recording_ = true;
    if (!openWarning.empty()) Warn(openWarning);
    // Two layers: an empty `last` is a failed read, while an empty `*last` means no profile was
    // kept. A failed read skips SelectFallback, which might add a profile to a record that merely
    // could not be read.
    if (const Read<std::optional<ProfileId>> last = store_->CurrentProfile(); !last)
        PlayUnrecorded("read the profiles");
    else if (!(*last && Choose(**last) == Choice::Selected))
        SelectFallback();
    // Successful reads do not pass through Written, so a notice raised while opening is collected
    // here.
    TakeStoreNotice();
}

void LearningRecord::TakeStoreNotice() {
    if (std::string notice = store_->TakeNotice(); !notice.empty()) Warn(notice);
}

void LearningRecord::SelectFallback() {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return PlayUnrecorded("read the profiles");
    if (!profiles->empty()) {
        // A first profile that cannot be read is no reason to make another beside it.
        if (Choose(profiles->front().id) != Choice::Selected) PlayUnrecorded("read the profiles");
        return;
    }
    // Reached only when the list was read and is empty. The new profile goes through Choose like
    // any other, so its settings are loaded and it is kept as the current one.
    if (std::optional<ProfileId> id = store_->AddProfile(kDefaultProfileName);
        id && Choose(*id) == Choice::Selected)
        return;
    PlayUnrecorded("make the first profile");
}

// Id 0 is what turns recording off: OnGameStarted then returns before a game is begun,
// SaveSettings changes memory only, and Practice does not ask the store.
void LearningRecord::PlayUnrecorded(const char* what) {
    // Nothing can be read or stored: play as "Player 1" for this run, unrecorded.
    Written(false, what);
    current_ = Profile{0, std::string(kDefaultProfileName)};
    settings_ = ProfileSettings{};
}

// Both reads finish before current_ and settings_ are assigned, so a failure leaves the previous
// profile in place with its own settings.
LearningRecord::Choice LearningRecord::Choose(ProfileId id) {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return Unreadable("read the profiles");
    for (const Profile& p : *profiles) {
        if (p.id != id) continue;
        Read<ProfileSettings> settings = store_->Settings(id);
        if (!settings) return Unreadable("read the settings");
        current_ = p;
        settings_ = std::move(*settings);
        // Written back only when the store holds another id or cannot tell. A failed write is
        // reported, but the profile stays selected for this run.
        const Read<std::optional<ProfileId>> kept = store_->CurrentProfile();
        if (!kept || *kept != id) Written(store_->SetCurrentProfile(id), "keep the chosen profile");
        return Choice::Selected;
    }
    return Choice::Unknown;
}

LearningRecord::Choice LearningRecord::Unreadable(const char* what) {
    ReadFailed(what);
    return Choice::Unreadable;
}

bool LearningRecord::Select(ProfileId id) {
    return Choose(id) == Choice::Selected;
}

// An empty list can also mean a failed read, so methods here that must tell the two apart read
// store_ directly.
std::vector<Profile> LearningRecord::Profiles() {
    Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) {
        ReadFailed("read the profiles");
        return {};
    }
    return std::move(*profiles);
}

// When the profiles cannot be read, `problem` is left untouched; it is set only once the name has
// been checked.
std::optional<ProfileId> LearningRecord::AddProfile(std::string_view typedName, NameProblem* problem) {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return ReadFailed("read the profiles"), std::nullopt;
    const NameCheck check = CheckProfileName(typedName, *profiles);
    if (problem) *problem = check.problem;
    if (!check.Ok()) return std::nullopt;
    std::optional<ProfileId> id = store_->AddProfile(check.name);
    Written(id.has_value(), "add a profile");
    return id;
}

bool LearningRecord::Known(ProfileId id) {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return ReadFailed("read the profiles"), false;
    for (const Profile& p : *profiles)
        if (p.id == id) return true;
    return false;
}

bool LearningRecord::RenameProfile(ProfileId id, std::string_view typedName, NameProblem* problem) {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return ReadFailed("read the profiles"), false;
    const NameCheck check = CheckProfileName(typedName, *profiles, id);
    if (problem) *problem = check.problem;
    if (!check.Ok()) return false;
    // An unknown id is turned away before the store is asked to write, so it does not count as a
    // failed write and leaves recording_ alone.
    if (!Known(id)) return false;
    const bool ok = store_->RenameProfile(id, check.name);
    Written(ok, "rename a profile");
    // current_ is a copy, so it has to follow the stored name.
    if (ok && id == current_.id) current_.name = check.name;
    return ok;
}

bool LearningRecord::DeleteProfile(ProfileId id) {
    if (!Known(id)) return false;
    const bool ok = store_->DeleteProfile(id);
    Written(ok, "delete a profile");
    // The game goes with its profile, without EndGame. Clearing playing_ matters too: otherwise
    // the next card shown would begin a game again, under whichever profile is chosen below.
    if (ok && id == current_.id) {
        game_.reset();
        card_.reset();
        playing_ = false;
        SelectFallback();
    }
    return ok;
}

// Memory changes first, so the new settings hold for this run even when the store refuses them or
// the profile is the unrecorded one; both cases return false.
bool LearningRecord::SaveSettings(const ProfileSettings& settings) {
    settings_ = settings;
    const bool ok = current_.id != 0 && store_->SaveSettings(current_.id, settings_);
    Written(ok, "keep the settings");
    return ok;
}

// This setter and the next two change one field in a copy of all the settings, since SaveSettings
// replaces the whole set.
bool LearningRecord::SetSoundOn(bool on) {
    ProfileSettings s = settings_;
    s.soundOn = on;
    return SaveSettings(s);
}

bool LearningRecord::SetReadAloud(bool on) {
    ProfileSettings s = settings_;
    s.readAloud = on;
    return SaveSettings(s);
}

bool LearningRecord::SetLanguage(std::string_view tag) {
    ProfileSettings s = settings_;
    s.language = std::string(tag);
    return SaveSettings(s);
}

void LearningRecord::Warn(const std::string& text) {
    if (warned_) return;
    warned_ = true;
    host::Log::Warning(text);
}

// Called after each write with its outcome. The store's notice is taken first, so it takes the
// run's one warning ahead of the general failure text. One success is enough to set recording_
// again.
void LearningRecord::Written(bool ok, const char* what) {
    TakeStoreNotice();
    if (ok) {
        recording_ = true;
        return;
    }
    recording_ = false;
    std::string why = store_->LastError();
    Warn(std::string("The learning record could not ") + what + (why.empty() ? "" : " (" + why + ")") +
         "; the game goes on without recording.");
}

// Leaves recording_ as it was, since a failed read does not show that writes fail.
void LearningRecord::ReadFailed(const char* what) {
    const std::string why = store_->LastError();
    Warn(std::string("The learning record could not ") + what + (why.empty() ? "" : " (" + why + ")") + ".");
}

// The handlers run inside the deck controller's broadcasts: whatever goes wrong stays here.
void LearningRecord::OnGameStarted(std::int32_t kind, const GameEvents::Choice& choice) {
    try {
        nextPractice_.reset();
        card_.reset();
        StopAwaitingFade();
        game_.reset();
        playing_ = false;
        gameFacts_.clear();
        newlyFluent_.reset();
        // The clearing above has to come first, so that unrecorded play does not show the results
        // of an earlier game.
        if (current_.id == 0) return;
        const GameKind k = IsGameKind(kind) ? static_cast<GameKind>(kind) : GameKind::Normal;
        kind_ = k;
        // A practice round must not replace the last choice, because PracticeScopeNow takes its
        // scope from it.
        if (k == GameKind::Normal && !choice.numbers.empty() && !choice.operators.empty()) {
            ProfileSettings s = settings_;
            LastChoice last{choice.numbers, {}, choice.allowNegative};
            for (std::int32_t op : choice.operators)
                last.operators.push_back(static_cast<FlashCard::OperatorType>(op));
            s.last = std::move(last);
            if (s.last != settings_.last) SaveSettings(s);
        }
        gameStartedAt_ = LocalNow();
        // Set before BeginGame, so that if the store gives no game OnCardShown knows one is on and
        // tries again.
        playing_ = true;
        game_ = store_->BeginGame(current_.id, k, gameStartedAt_);
        Written(game_.has_value(), "start a game");
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
}

void LearningRecord::OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second) {
    // A card still pending here was never completed, and is dropped unrecorded.
    card_.reset();
    StopAwaitingFade();
    cardShownTime_ = host::Clock::Time();
    // A game the store could not begin (a full disk, say) is begun at its next card, so that its
    // cards are kept again as soon as the store can write.
    if (!game_ && playing_) {
        // The retry passes the original start time, not that of this card.
        game_ = store_->BeginGame(current_.id, kind_, gameStartedAt_);
        Written(game_.has_value(), "start a game");
    }
    // With no pending card, the answer and completion handlers ignore what follows until the next
    // card.
    if (!game_ || !IsOperator(op)) return;
    CardRecord card;
    card.game = *game_;
    card.fact = Fact{first, static_cast<FlashCard::OperatorType>(op), second};
    card.shownAt = LocalNow();
    card_ = std::move(card);
    // Under a fade the child cannot see the card yet; the pad is heard only until the clock starts,
    // so a pad with no deck to hear it still fails as it always has.
    if (Zintra::SceneUtilsVisuals::IsFading()) {
        awaitingFade_ = true;
        padWhileFading_ = GameEvents::UpdateValue.Subscribe(this, &LearningRecord::OnPadValue);
    }
}

// After the fade, CardSeconds is called only for its side effect: it starts the clock at the
// moment the fade ended, and its result is dropped.
void LearningRecord::OnPadValue(std::int32_t) {
    if (!awaitingFade_) return;
    // A key typed through the fade means the child has seen enough of the card to answer it.
    if (Zintra::SceneUtilsVisuals::IsFading())
        StartCardClock(host::Clock::Time());
    else
        CardSeconds();
}

void LearningRecord::StopAwaitingFade() {
    padWhileFading_.Reset();
    awaitingFade_ = false;
}

// The later time wins: a card shown at 10.0 s with a fade that ended at 9.8 s counts from 10.0.
void LearningRecord::StartCardClock(double at) {
    StopAwaitingFade();
    cardShownTime_ = std::max(cardShownTime_, at);
}

// The first call after a fade settles the start, and later calls reuse it. Shown at 10.0 s, fade
// over at 11.5, answered at 14.0: the clock starts at 11.5 and the answer took 2.5 s.
double LearningRecord::CardSeconds() {
    const double now = host::Clock::Time();
    if (awaitingFade_) {
        // No key came during the fade: the card became readable when the fade ended. An answer
        // while it still runs was typed, so it starts the clock itself.
        const Zintra::SceneUtilsVisuals* fade = Zintra::SceneUtilsVisuals::Instance();
        const bool ended = fade && !Zintra::SceneUtilsVisuals::IsFading();
        // With the fade still running or no fade object, the clock starts now and this call gives
        // 0. The min keeps a completion time later than now from becoming the start.
        StartCardClock(ended ? std::min<double>(fade->FadeInCompleteTime(), now) : now);
    }
    return std::max(0.0, now - cardShownTime_);
}

void LearningRecord::OnCardAnswered(std::int32_t value, bool right) {
    if (!card_) return;
    card_->submissions.push_back(Submission{value, right, CardSeconds()});
}

void LearningRecord::OnCardCompleted() {
    if (!card_) return;
    try {
        // Taken out of card_ before the store is called, so a throw leaves no pending card behind
        // and a repeated completion does nothing.
        CardRecord card = std::move(*card_);
        card_.reset();
        card.completedSeconds = CardSeconds();
        // A card completed with no submission (its answer is the no-answer mark) has nothing to keep.
        if (card.submissions.empty()) return;
        const bool kept = store_->RecordCard(card).has_value();
        Written(kept, "keep a card");
        // Only stored cards are listed, once per card, so a fact dealt twice appears twice;
        // CountNewlyFluent relies on that count.
        if (kept) gameFacts_.push_back(card.fact);
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
}

void LearningRecord::OnGameEnded() {
    playing_ = false;
    if (!game_) return;
    try {
        Written(store_->EndGame(*game_, LocalNow()), "finish a game");
        // Needs gameFacts_ and the game id, so it runs before the clearing below.
        newlyFluent_ = CountNewlyFluent(*game_);
        // Read now, while the round just recorded is the latest: what playing it again practises.
        if (kind_ == GameKind::Practice) nextPractice_ = Practice();
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
    // Outside the try, so the game is closed here even when the store has thrown.
    game_.reset();
    card_.reset();
    StopAwaitingFade();
    gameFacts_.clear();
}

std::optional<int> LearningRecord::CountNewlyFluent(GameId game) {
    std::map<Fact, int> facts;  // each fact with its cards in this game
    for (const Fact& f : gameFacts_) ++facts[f];
    std::vector<std::pair<Fact, std::vector<Meeting>>> histories;
    for (const auto& [fact, cards] : facts) {
        // Asks for this game's meetings plus enough earlier ones to judge the fact before it: a
        // fact dealt twice, with three meetings judged, asks for 5.
        Read<std::vector<Meeting>> meetings =
            store_->LastMeetings(current_.id, fact, cards + Rules().meetingsJudged);
        if (!meetings) return std::nullopt;  // the record cannot tell
        histories.emplace_back(fact, std::move(*meetings));
    }
    return learning::NewlyFluent(histories, game, Rules());
}

PracticeChoice LearningRecord::Practice() {
    if (current_.id == 0) return {};
    return ChoosePractice(*store_, current_.id, PracticeScopeNow(), LocalDay(LocalNow()), Rules());
}

}  // namespace learning
