#pragma once
// The learning record as the game sees it: an engine service that listens to the deck controller's
// events (GameStarted, CardShown, CardAnswered, CardCompleted, GameEnded) and writes every completed
// card of the current profile to its store, and the profile and settings calls the title screen
// needs. It only records: the choice of a game comes with GameStarted, and what the next game deals
// is the title screen's to write (GameSetup). The deck controller does not know the record is there;
// without one installed its events reach nobody.
//
//   auto& record = learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
//   record.Current().name;  // "Player 1" on a fresh record
//
// Timing: a card's seconds are host game time from its CardShown to each CardAnswered, never below
// zero; its date and time is the host's local date when it was shown. A card dealt while the
// screen still fades (the first of a game, under the fade-in) cannot be read yet: its seconds count
// from the end of the fade, or from the first key typed before that (keys reach the pad through a
// fade). A card is written, in one transaction, when it is completed, so a game that stops (quit,
// crash) loses at most the card in progress.
//
// Faults: a store that cannot write (read-only folder, full disk) gives one warning for the whole
// run, and the game plays on; later writes are still tried, silently (a game that could not be
// begun in the store is tried again at each of its cards). Nothing here throws into the
// game: an event handler catches whatever the store raises.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event_bus/GameEvents.hpp"
#include "host/Engine.hpp"
#include "learning/PracticeDeck.hpp"
#include "learning/ProfileName.hpp"
#include "learning/RecordStore.hpp"

namespace learning {

class LearningRecord : public host::EngineService {
  public:
    /// Subscribes to the deck controller's events; records nothing until Open.
    LearningRecord();
    ~LearningRecord() override;
    LearningRecord(const LearningRecord&) = delete;
    LearningRecord& operator=(const LearningRecord&) = delete;

    /// The record of the current engine; nullptr when the program installed none.
    static LearningRecord* Find();
    /// The engine's record service, opened on `store`; `openWarning` (for example "the file was
    /// moved aside") is logged as the run's one warning about the record.
    static LearningRecord& Install(host::Engine& engine, std::unique_ptr<RecordStore> store,
                                   const std::string& openWarning = "");

    /// Takes the store, selects the profile that played last (else the first; on an empty record it
    /// makes "Player 1") and loads its settings. A null store gives an empty MemoryStore. A record
    /// whose profiles or settings cannot be read is played as "Player 1", unrecorded, and warned of:
    /// nothing is added to it.
    void Open(std::unique_ptr<RecordStore> store, const std::string& openWarning = "");
    /// The store, for queries (progress, practice, export).
    RecordStore& Store() { return *store_; }

    // Profiles. Names are cleaned and checked with CheckProfileName; `problem` says why one was refused.
    // When the profiles cannot be read, the record warns (once for the run, as for a failed write),
    // Profiles answers an empty list and every change of profiles is refused.
    std::vector<Profile> Profiles();
    /// The profile now playing.
    const Profile& Current() const { return current_; }
    /// Makes the profile current (kept for the next run) and loads its settings; false when unknown
    /// or when its settings cannot be read.
    bool Select(ProfileId id);
    /// A new profile (not selected); none when the name is refused or cannot be stored.
    std::optional<ProfileId> AddProfile(std::string_view typedName, NameProblem* problem = nullptr);
    bool RenameProfile(ProfileId id, std::string_view typedName, NameProblem* problem = nullptr);
    /// Deletes the profile and its whole record (the title screen asks first). Deleting the current
    /// profile selects the oldest one left; deleting the only one starts a fresh "Player 1".
    bool DeleteProfile(ProfileId id);

    // Settings of the current profile; each setter keeps the change at once.
    const ProfileSettings& Settings() const { return settings_; }
    bool SaveSettings(const ProfileSettings& settings);
    bool SetSoundOn(bool on);
    bool SetReadAloud(bool on);
    bool SetLanguage(std::string_view tag);

    // Progress.
    /// The rules the current profile's facts are judged by: its own fluency time.
    FactRules Rules() const { return RulesFor(settings_.fluencyMillis); }
    /// The practice round the current profile needs today, within its last choice of numbers and
    /// operators (see PracticeDeck.hpp); no cards and Unreadable when the record cannot be read.
    PracticeChoice Practice();
    /// The scope of that round.
    PracticeScope PracticeScopeNow() const { return ScopeOf(settings_.last); }
    /// The round that follows the practice round just played to its end, read as it was recorded;
    /// none when the last game was no practice round, was not recorded, or one is running.
    const std::optional<PracticeChoice>& NextPractice() const { return nextPractice_; }
    /// How many facts became fluent in the last game played to its end; none while a game runs and
    /// before the first one (or when the record could not tell).
    std::optional<int> NewlyFluent() const { return newlyFluent_; }

    /// The game being recorded; none between games.
    std::optional<GameId> CurrentGame() const { return game_; }
    /// False once a write has failed (and until one succeeds again).
    bool Recording() const { return recording_; }

  private:
    void OnGameStarted(std::int32_t kind, const GameEvents::Choice& choice);
    void OnCardShown(std::int32_t first, std::int32_t op, std::int32_t second);
    void OnCardAnswered(std::int32_t value, bool right);
    void OnCardCompleted();
    /// Heard only while the card in progress waits for the fade: a key typed on the pad.
    void OnPadValue(std::int32_t value);
    /// Seconds since the card's clock started; a clock still waiting for the fade starts first.
    double CardSeconds();
    /// Starts the card's clock at `at` (not before it was shown) and stops waiting for the fade.
    void StartCardClock(double at);
    void StopAwaitingFade();
    void OnGameEnded();
    /// Logs the run's one warning about the record (later ones are dropped).
    void Warn(const std::string& text);
    void Written(bool ok, const char* what);
    /// Warns that a read failed; unlike a failed write it says nothing of what is recorded.
    void ReadFailed(const char* what);
    /// Warns with what the store has to tell (see RecordStore::TakeNotice).
    void TakeStoreNotice();
    void SelectFallback();
    void PlayUnrecorded(const char* what);
    enum class Choice { Selected, Unknown, Unreadable };
    Choice Choose(ProfileId id);
    Choice Unreadable(const char* what);
    /// The profile is in the record; false (with a warning) when the profiles cannot be read.
    bool Known(ProfileId id);
    /// Facts of the game that just ended that it made fluent.
    std::optional<int> CountNewlyFluent(GameId game);

    std::unique_ptr<RecordStore> store_;
    Profile current_;
    ProfileSettings settings_;
    std::optional<GameId> game_;
    bool playing_ = false;  // a game is on, begun in the store or not
    LocalMillis gameStartedAt_ = 0;
    std::optional<CardRecord> card_;    // the card in progress
    GameKind kind_ = GameKind::Normal;  // of the game being recorded
    std::vector<Fact> gameFacts_;       // its completed, recorded cards
    std::optional<int> newlyFluent_;
    double cardShownTime_ = 0.0;  // host game time its seconds count from
    bool awaitingFade_ = false;   // shown under a fade, and no key typed yet
    bool warned_ = false;
    bool recording_ = true;
    std::optional<PracticeChoice> nextPractice_;
    Subscription padWhileFading_;    // the pad, heard only while awaitingFade_
    Subscription subscriptions_[5];  // last: unsubscribed before anything the handlers use goes
};

}  // namespace learning
