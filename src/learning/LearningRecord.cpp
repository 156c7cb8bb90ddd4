/*
 * Turns the game's events into a stored learning history for the current profile, and manages the
 * profiles and their settings. A card is gathered in card_ from shown through answered to
 * completed, then written under the open game_; while either is empty, the handlers that depend on
 * it do nothing. Failed writes pass through Written, which also switches recording_, and the log
 * gets at most one warning, so play goes on whatever the store does. A current_ id of 0 stands for
 * a player without a stored profile, whose games are not recorded.
 */
#include "learning/LearningRecord.hpp"

#include <exception>
#include <map>

#include "event_bus/GameEvents.hpp"
#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "learning/MemoryStore.hpp"
#include "learning/ProgressReport.hpp"

namespace learning {

// Starting on a memory store keeps store_ non-null, so the handlers and profile calls can use it
// before Open supplies the real one.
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

// A null store becomes a memory store. The open game and card are dropped because their ids belong
// to the store being replaced. The profile used last is tried first; if there is none, or it is
// gone or unreadable, SelectFallback decides.
void LearningRecord::Open(std::unique_ptr<RecordStore> store, const std::string& openWarning) {
    store_ = store ? std::move(store) : std::make_unique<MemoryStore>();
    game_.reset();
    card_.reset();
    recording_ = true;
    if (!openWarning.empty()) Warn(openWarning);
    const Read<std::optional<ProfileId>> last = store_->CurrentProfile();
    if (!last) return PlayUnrecorded("read the profiles");
    if (!(*last && Choose(**last) == Choice::Selected)) SelectFallback();
}

// Picks the first listed profile, or makes a default one when the list is empty. DeleteProfile
// relies on this too, so deleting the last profile leaves a fresh default in its place.
void LearningRecord::SelectFallback() {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return PlayUnrecorded("read the profiles");
    if (!profiles->empty()) {
        // A first profile that cannot be read is no reason to make another beside it.
        if (Choose(profiles->front().id) != Choice::Selected) PlayUnrecorded("read the profiles");
        return;
    }
    if (std::optional<ProfileId> id = store_->AddProfile(kDefaultProfileName);
        id && Choose(*id) == Choice::Selected)
        return;
    PlayUnrecorded("make the first profile");
}

void LearningRecord::PlayUnrecorded(const char* what) {
    // Nothing can be read or stored: play as "Player 1" for this run, unrecorded.
    Written(false, what);
    // Id 0 is the mark that OnGameStarted, SaveSettings and Practice test before touching the
    // store.
    current_ = Profile{0, std::string(kDefaultProfileName)};
    settings_ = ProfileSettings{};
}

// Makes `id` the current profile. current_ and settings_ change only after both reads succeed, so
// Unknown and Unreadable leave the previous profile in force.
LearningRecord::Choice LearningRecord::Choose(ProfileId id) {
    const Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) return Unreadable("read the profiles");
    for (const Profile& p : *profiles) {
        if (p.id != id) continue;
        Read<ProfileSettings> settings = store_->Settings(id);
        if (!settings) return Unreadable("read the settings");
        current_ = p;
        settings_ = std::move(*settings);
        const Read<std::optional<ProfileId>> kept = store_->CurrentProfile();
        // Written only when the stored choice differs or cannot be read. A failure here still
        // counts as Selected: the profile is in use for this run, but the store may not remember
        // it.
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

std::vector<Profile> LearningRecord::Profiles() {
    Read<std::vector<Profile>> profiles = store_->Profiles();
    if (!profiles) {
        ReadFailed("read the profiles");
        return {};
    }
    return std::move(*profiles);
}

// Adds the profile without selecting it. `problem` is filled once the name has been checked, and
// stays untouched when the profiles cannot be read.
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
    // An unknown id is refused before the write, so that a caller's mistake is not taken for a
    // store failure, which would turn recording_ off.
    if (!Known(id)) return false;
    const bool ok = store_->RenameProfile(id, check.name);
    Written(ok, "rename a profile");
    // current_ is a copy of the stored row, so it has to follow the rename.
    if (ok && id == current_.id) current_.name = check.name;
    return ok;
}

bool LearningRecord::DeleteProfile(ProfileId id) {
    if (!Known(id)) return false;
    const bool ok = store_->DeleteProfile(id);
    Written(ok, "delete a profile");
    if (ok && id == current_.id) {
        // The open game belonged to the deleted profile: without these resets, the cards still to
        // come would be recorded under it. SelectFallback then replaces current_, which still
        // holds the deleted id.
        game_.reset();
        card_.reset();
        SelectFallback();
    }
    return ok;
}

// The new settings take effect in memory even when they cannot be stored; the result only tells
// whether they were kept. With profile id 0 nothing is written and the call counts as a failed
// write.
bool LearningRecord::SaveSettings(const ProfileSettings& settings) {
    settings_ = settings;
    const bool ok = current_.id != 0 && store_->SaveSettings(current_.id, settings_);
    Written(ok, "keep the settings");
    return ok;
}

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

// Logs the first warning and drops the later ones, so a store that fails on every card does not
// flood the log.
void LearningRecord::Warn(const std::string& text) {
    if (warned_) return;
    warned_ = true;
    host::Log::Warning(text);
}

// recording_ follows the latest write: one failure clears it and the next success sets it again,
// though the warning is not repeated.
void LearningRecord::Written(bool ok, const char* what) {
    if (ok) {
        recording_ = true;
        return;
    }
    recording_ = false;
    std::string why = store_->LastError();
    Warn(std::string("The learning record could not ") + what + (why.empty() ? "" : " (" + why + ")") +
         "; the game goes on without recording.");
}

// Unlike a failed write, a failed read leaves recording_ as it was.
void LearningRecord::ReadFailed(const char* what) {
    const std::string why = store_->LastError();
    Warn(std::string("The learning record could not ") + what + (why.empty() ? "" : " (" + why + ")") + ".");
}

// The handlers run inside the deck controller's broadcasts: whatever goes wrong stays here.
void LearningRecord::OnGameStarted(std::int32_t kind, const GameEvents::Choice& choice) {
    try {
        // Everything from the previous game is cleared before the profile check, so an unrecorded
        // game does not show an earlier game's results.
        nextPractice_.reset();
        card_.reset();
        game_.reset();
        gameFacts_.clear();
        newlyFluent_.reset();
        if (current_.id == 0) return;
        const GameKind k = IsGameKind(kind) ? static_cast<GameKind>(kind) : GameKind::Normal;
        kind_ = k;
        // Only a normal game with both numbers and operators chosen is remembered as the last
        // choice; a practice round leaves it alone. The comparison below saves a write when the
        // same choice is played again.
        if (k == GameKind::Normal && !choice.numbers.empty() && !choice.operators.empty()) {
            ProfileSettings s = settings_;
            LastChoice last{choice.numbers, {}, choice.allowNegative};
            for (std::int32_t op : choice.operators)
                last.operators.push_back(static_cast<FlashCard::OperatorType>(op));
            s.last = std::move(last);
            if (s.last != settings_.last) SaveSettings(s);
        }
        game_ = store_->BeginGame(current_.id, k, LocalNow());
        Written(game_.has_value(), "start a game");
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
}

void LearningRecord::OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second) {
    // Cleared before the checks, so answers to a card that is not recorded cannot be added to the
    // card before it.
    card_.reset();
    if (!game_ || !IsOperator(op)) return;
    CardRecord card;
    card.game = *game_;
    card.fact = Fact{first, static_cast<FlashCard::OperatorType>(op), second};
    card.shownAt = LocalNow();
    card_ = std::move(card);
    cardShownTime_ = host::Clock::Time();
}

void LearningRecord::OnCardAnswered(std::int32_t value, bool right) {
    if (!card_) return;
    // Times count from the showing of the card, not from the previous try: shown at 12.0, answers
    // at 14.5 and 16.0 are stored as 2.5 and 4.0.
    card_->submissions.push_back(Submission{value, right, host::Clock::Time() - cardShownTime_});
}

void LearningRecord::OnCardCompleted() {
    if (!card_) return;
    try {
        CardRecord card = std::move(*card_);
        // Emptied before the write, so a failing store cannot leave the card behind to be
        // completed twice.
        card_.reset();
        card.completedSeconds = host::Clock::Time() - cardShownTime_;
        // A card completed with no submission (its answer is the no-answer mark) has nothing to keep.
        if (card.submissions.empty()) return;
        const bool kept = store_->RecordCard(card).has_value();
        Written(kept, "keep a card");
        // Only cards that were really stored count, since CountNewlyFluent looks their facts up in
        // the store.
        if (kept) gameFacts_.push_back(card.fact);
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
}

void LearningRecord::OnGameEnded() {
    if (!game_) return;
    try {
        Written(store_->EndGame(*game_, LocalNow()), "finish a game");
        newlyFluent_ = CountNewlyFluent(*game_);
        // Read now, while the round just recorded is the latest: what playing it again practises.
        if (kind_ == GameKind::Practice) nextPractice_ = Practice();
    } catch (const std::exception& e) {
        Warn(std::string("The learning record failed: ") + e.what());
    }
    // These run after a caught failure too, so a finished game never takes further cards.
    // gameFacts_ must last until here because CountNewlyFluent reads it.
    game_.reset();
    card_.reset();
    gameFacts_.clear();
}

std::optional<int> LearningRecord::CountNewlyFluent(GameId game) {
    std::map<Fact, int> facts;  // each fact with its cards in this game
    for (const Fact& f : gameFacts_) ++facts[f];
    std::vector<std::pair<Fact, std::vector<Meeting>>> histories;
    for (const auto& [fact, cards] : facts) {
        Read<std::vector<Meeting>> meetings =
            store_->LastMeetings(current_.id, fact, cards + kFactRules.meetingsJudged);
        if (!meetings) return std::nullopt;  // the record cannot tell
        histories.emplace_back(fact, std::move(*meetings));
    }
    return learning::NewlyFluent(histories, game);
}

PracticeChoice LearningRecord::Practice() {
    if (current_.id == 0) return {};
    return ChoosePractice(*store_, current_.id, PracticeScopeNow(), LocalDay(LocalNow()));
}

}  // namespace learning
