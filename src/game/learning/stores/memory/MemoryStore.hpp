#pragma once
// The learning record in memory: nothing outlives the store. The replay tool and the unit tests use
// it so every run starts from the same empty record, and the browser's store keeps its working copy
// in one (see src/game/learning/stores/indexeddb/IndexedDbStore.hpp).
#include <map>
#include <string>
#include <vector>

#include "learning/RecordStore.hpp"

namespace learning {

class MemoryStore : public RecordStore {
  public:
    std::string LastError() const override;
    Read<std::vector<Profile>> Profiles() override;
    std::optional<ProfileId> AddProfile(std::string_view name) override;
    bool RenameProfile(ProfileId id, std::string_view name) override;
    bool DeleteProfile(ProfileId id) override;
    Read<std::optional<ProfileId>> CurrentProfile() override;
    bool SetCurrentProfile(ProfileId id) override;
    Read<ProfileSettings> Settings(ProfileId id) override;
    bool SaveSettings(ProfileId id, const ProfileSettings& settings) override;
    std::optional<GameId> BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) override;
    bool EndGame(GameId game, LocalMillis endedAt) override;
    std::optional<CardId> RecordCard(const CardRecord& card) override;
    Read<std::vector<GameRecord>> Games(ProfileId profile) override;
    Read<std::vector<CardRecord>> Cards(GameId game) override;
    Read<std::vector<FactSummary>> FactSummaries(ProfileId profile) override;
    Read<std::vector<Meeting>> LastMeetings(ProfileId profile, const Fact& fact, int count) override;
    Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> RecentMeetings(ProfileId profile,
                                                                            int perFact) override;
    Read<std::vector<DayFigures>> DailyFigures(ProfileId profile, std::int64_t fromDay,
                                               std::int64_t toDay) override;
    bool ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) override;
    Read<std::optional<Enrolment>> EnrolmentOf(ProfileId profile) override;
    bool Enrol(ProfileId profile, const Enrolment& enrolment) override;
    bool Renew(ProfileId profile, std::string_view deviceId, std::string_view token,
               std::int64_t fromSeq) override;
    bool Acknowledge(ProfileId profile, std::int64_t held) override;
    bool MarkLeft(ProfileId profile) override;
    Read<std::vector<SyncCard>> Unsent(ProfileId profile, int limit) override;
    Read<std::vector<std::pair<std::string, std::int64_t>>> Seen(ProfileId profile) override;
    std::optional<int> AddDownloaded(ProfileId profile, const std::vector<SyncCard>& cards) override;
    Read<std::vector<SyncCard>> SyncCards(ProfileId profile) override;

    /// Which reads fail from now on, as a damaged file's would: none, the history (games, cards and
    /// everything read from them: the Queries of RecordStore), or every read. Writes still work.
    /// For tests of what callers do with a failed read, and for a browser record whose kept copy
    /// could not be read.
    enum class FailedReads { None, History, All };
    void FailReads(FailedReads which, std::string why = "the record could not be read");

  protected:
    /// What a stored card carries for sync, besides the card: `sortAt` is when it was shown, raised
    /// to the latest earlier card of the same device so that a clock set back cannot reorder them.
    struct CardSync {
        std::string eventId;
        std::string origin;
        std::int64_t seq = 0;
        LocalMillis sortAt = 0;
        /// Made on another device and downloaded.
        bool downloaded = false;
    };
    /// Where a downloaded game comes from; none for this device's games.
    struct GameOrigin {
        std::string origin;
        GameId game = 0;
    };
    /// Calls `f` for each card of the profile, in record order.
    void ForEachCard(ProfileId profile,
                     const std::function<void(CardId, const CardRecord&, const CardSync&)>& f) const;
    std::optional<GameOrigin> OriginOf(GameId game) const;
    /// The sync columns of a stored card; none for an unknown id.
    std::optional<CardSync> SyncOf(CardId id) const;

    // Loading a kept record (the browser's store): rows with their ids as they were stored. Each
    // returns false, changing nothing, for a row that contradicts the record (unknown owner, id
    // taken, bad value).
    bool LoadProfile(const Profile& profile);
    bool LoadSetting(ProfileId id, const ProfileSettings& settings);
    bool LoadGame(const GameRecord& game);
    bool LoadCard(CardId id, const CardRecord& card) { return LoadCard(id, card, CardSync()); }
    bool LoadCard(CardId id, const CardRecord& card, const CardSync& sync);
    bool LoadGameOrigin(GameId game, const GameOrigin& origin);
    bool LoadEnrolment(ProfileId id, const Enrolment& enrolment);
    void LoadCurrentProfile(ProfileId id);
    /// The game's row; none for an unknown game.
    std::optional<GameRecord> Game(GameId id) const;

  private:
    struct StoredCard {
        CardId id;
        CardRecord card;
        CardSync sync;
    };
    std::optional<ProfileId> ProfileOfGame(GameId game) const;
    /// The cards of the profile (and of one fact, when given) by when they were shown, latest first.
    std::vector<const StoredCard*> LatestFirst(ProfileId profile, const Fact* fact) const;
    SyncCard SyncCardOf(const StoredCard& c) const;
    std::int64_t LastSeq(const std::string& origin) const;
    /// Keeps lastSeq_ and originAt_ up with a card numbered (or loaded) under its origin.
    void Numbered(const CardSync& sync);
    std::map<std::string, std::int64_t> lastSeq_;
    std::map<std::string, LocalMillis> originAt_;
    std::map<ProfileId, Enrolment> enrolments_;
    std::map<GameId, GameOrigin> gameOrigins_;
    std::map<ProfileId, LocalMillis> localAt_;  // the latest sortAt of this device's cards
    std::map<ProfileId, Profile> profiles_;
    std::map<ProfileId, ProfileSettings> settings_;
    std::map<GameId, GameRecord> games_;
    std::vector<StoredCard> cards_;  // recording order
    std::optional<ProfileId> current_;
    FailedReads failing_ = FailedReads::None;
    std::string failure_;
    ProfileId nextProfile_ = 1;
    GameId nextGame_ = 1;
    CardId nextCard_ = 1;
};

}  // namespace learning
