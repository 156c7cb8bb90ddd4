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

    /// Which reads fail from now on, as a damaged file's would: none, the history (games, cards and
    /// everything read from them: the Queries of RecordStore), or every read. Writes still work.
    /// For tests of what callers do with a failed read, and for a browser record whose kept copy
    /// could not be read.
    enum class FailedReads { None, History, All };
    void FailReads(FailedReads which, std::string why = "the record could not be read");

  protected:
    // Loading a kept record (the browser's store): rows with their ids as they were stored. Each
    // returns false, changing nothing, for a row that contradicts the record (unknown owner, id
    // taken, bad value).
    bool LoadProfile(const Profile& profile);
    bool LoadSetting(ProfileId id, const ProfileSettings& settings);
    bool LoadGame(const GameRecord& game);
    bool LoadCard(CardId id, const CardRecord& card);
    void LoadCurrentProfile(ProfileId id);
    /// The game's row; none for an unknown game.
    std::optional<GameRecord> Game(GameId id) const;

  private:
    struct StoredCard {
        CardId id;
        CardRecord card;
    };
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
