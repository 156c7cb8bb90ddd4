#pragma once
// The record's in-memory store with its per-fact reads answered from an index. A simulated learner
// plays tens of thousands of cards, and MemoryStore scans every card for each fact's meetings, which
// a scheduler asks for before every round, and every card for each game's, which Today's practice
// reads for every game: the whole run would take hours. Writes go to the MemoryStore (cards as a kept
// record's are loaded, see RecordCard); the three reads give what MemoryStore gives.
#include <map>
#include <utility>
#include <vector>

#include "learning/stores/memory/MemoryStore.hpp"

namespace sim {

class IndexedStore : public learning::MemoryStore {
  public:
    std::optional<learning::GameId> BeginGame(learning::ProfileId profile, learning::GameKind kind,
                                              learning::LocalMillis startedAt) override;
    std::optional<learning::CardId> RecordCard(const learning::CardRecord& card) override;
    bool DeleteProfile(learning::ProfileId id) override;
    learning::Read<std::vector<learning::CardRecord>> Cards(learning::GameId game) override;
    learning::Read<std::vector<learning::Meeting>> LastMeetings(learning::ProfileId profile,
                                                                const learning::Fact& fact,
                                                                int count) override;
    learning::Read<std::vector<std::pair<learning::Fact, std::vector<learning::Meeting>>>> RecentMeetings(
        learning::ProfileId profile, int perFact) override;

  private:
    learning::CardId nextCard_ = 1;
    std::map<learning::GameId, learning::ProfileId> owners_;
    std::map<learning::GameId, std::vector<learning::CardRecord>> cards_;  // each game's, in order
    // Each profile's meetings per fact, in recording order (the most recent last).
    std::map<learning::ProfileId, std::map<learning::Fact, std::vector<learning::Meeting>>> meetings_;
};

}  // namespace sim
