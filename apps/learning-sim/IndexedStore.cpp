/*
 * Keeps three maps beside the base store, so that a read looks up a game or a fact instead of
 * scanning the cards. BeginGame notes who owns a game, and RecordCard needs that owner to file the
 * card's meeting under the right profile, so a game must be begun here before its cards are
 * recorded. Writes reach the maps only once the base has accepted them, which keeps the two in
 * agreement.
 */
#include "IndexedStore.hpp"

#include <algorithm>
#include <cstdio>

namespace sim {

std::optional<learning::GameId> IndexedStore::BeginGame(learning::ProfileId profile, learning::GameKind kind,
                                                        learning::LocalMillis startedAt) {
    std::optional<learning::GameId> game = MemoryStore::BeginGame(profile, kind, startedAt);
    if (game) owners_[*game] = profile;
    return game;
}

std::optional<learning::CardId> IndexedStore::RecordCard(const learning::CardRecord& card) {
    // Stored as a kept card is loaded, with an event id numbered here: a simulated record syncs
    // with nothing, and the base's draw of 16 bytes from the system's random source for each card
    // was a sixth of a run. The card and every read of it are the same.
    CardSync sync;
    char eventId[40];
    // The card's number fills the last twelve hex digits, so ids are unique within this store:
    // card 255 ends in 0000000000ff.
    const auto n = static_cast<unsigned long long>(nextCard_);
    std::snprintf(eventId, sizeof eventId, "00000000-0000-4000-8000-%012llx", n);
    sync.eventId = eventId;
    std::optional<learning::CardId> id;
    if (card.submissions.empty() || !owners_.count(card.game)) return std::nullopt;
    // The number moves on only when the base takes the card, so a refused card leaves no gap.
    if (LoadCard(nextCard_, card, sync)) id = nextCard_++;
    if (id) {
        const learning::CardRecord stored = learning::NormalisedCard(card);
        meetings_[owners_.at(card.game)][card.fact].push_back(learning::MeetingOf(stored));
        cards_[card.game].push_back(stored);
    }
    return id;
}

bool IndexedStore::DeleteProfile(learning::ProfileId id) {
    if (!MemoryStore::DeleteProfile(id)) return false;
    meetings_.erase(id);
    // Cards are filed by game, not by profile, so owners_ must still be there to find them. erase
    // returns the next entry, hence no increment on that branch.
    for (auto it = owners_.begin(); it != owners_.end();) {
        if (it->second == id) {
            cards_.erase(it->first);
            it = owners_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

learning::Read<std::vector<learning::CardRecord>> IndexedStore::Cards(learning::GameId game) {
    if (!LastError().empty()) return MemoryStore::Cards(game);
    const auto it = cards_.find(game);
    return it == cards_.end() ? std::vector<learning::CardRecord>{} : it->second;
}

learning::Read<std::vector<learning::Meeting>> IndexedStore::LastMeetings(learning::ProfileId profile,
                                                                          const learning::Fact& fact,
                                                                          int count) {
    // A store told to fail its reads (FailReads) answers as the base does.
    if (!LastError().empty()) return MemoryStore::LastMeetings(profile, fact, count);
    std::vector<learning::Meeting> out;
    const auto p = meetings_.find(profile);
    if (p == meetings_.end()) return out;
    const auto f = p->second.find(fact);
    if (f == p->second.end()) return out;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size to reserve.
    out.reserve(std::min(f->second.size(), static_cast<std::size_t>(std::max(count, 0))));
    // Walks back from the latest: meetings 1, 2, 3 with a count of 2 give 3, 2.
    for (auto it = f->second.rbegin(); it != f->second.rend() && static_cast<int>(out.size()) < count; ++it)
        out.push_back(*it);
    return out;
}

learning::Read<std::vector<std::pair<learning::Fact, std::vector<learning::Meeting>>>>
IndexedStore::RecentMeetings(learning::ProfileId profile, int perFact) {
    if (!LastError().empty()) return MemoryStore::RecentMeetings(profile, perFact);
    std::vector<std::pair<learning::Fact, std::vector<learning::Meeting>>> out;
    const auto p = meetings_.find(profile);
    if (p == meetings_.end()) return out;
    // Facts come in the map's order, and one never met has no entry. With perFact 0 each met fact
    // is still listed, with no meetings.
    for (const auto& [fact, all] : p->second) {
        std::vector<learning::Meeting> recent;
        recent.reserve(std::min(all.size(), static_cast<std::size_t>(std::max(perFact, 0))));
        for (auto it = all.rbegin(); it != all.rend() && static_cast<int>(recent.size()) < perFact; ++it)
            recent.push_back(*it);
        out.emplace_back(fact, std::move(recent));
    }
    return out;
}

}  // namespace sim
