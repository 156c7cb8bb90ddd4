#pragma once
// The learning record in memory: nothing outlives the store. The replay tool and the unit tests use
// it so every run starts from the same empty record, and the browser's store keeps its working copy
// in one (see src/platform/web/IndexedDbStore.hpp).
#include <map>
#include <vector>

#include "learning/RecordStore.hpp"

namespace learning {

class MemoryStore : public RecordStore {
  public:
    std::vector<Profile> Profiles() override;
    std::optional<ProfileId> AddProfile(std::string_view name) override;
    bool RenameProfile(ProfileId id, std::string_view name) override;
    bool DeleteProfile(ProfileId id) override;
    std::optional<ProfileId> CurrentProfile() override;
    bool SetCurrentProfile(ProfileId id) override;
    ProfileSettings Settings(ProfileId id) override;
    bool SaveSettings(ProfileId id, const ProfileSettings& settings) override;
    std::optional<GameId> BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) override;
    bool EndGame(GameId game, LocalMillis endedAt) override;
    std::optional<CardId> RecordCard(const CardRecord& card) override;
    std::vector<GameRecord> Games(ProfileId profile) override;
    std::vector<CardRecord> Cards(GameId game) override;
    std::vector<FactSummary> FactSummaries(ProfileId profile) override;
    std::vector<Meeting> LastMeetings(ProfileId profile, const Fact& fact, int count) override;
    std::vector<std::pair<Fact, std::vector<Meeting>>> RecentMeetings(ProfileId profile,
                                                                      int perFact) override;
    std::vector<DayFigures> DailyFigures(ProfileId profile, std::int64_t fromDay, std::int64_t toDay) override;
    void ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) override;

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
    ProfileId nextProfile_ = 1;
    GameId nextGame_ = 1;
    CardId nextCard_ = 1;
};

}  // namespace learning
