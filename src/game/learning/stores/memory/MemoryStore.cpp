/*
 * Answers every query by walking maps and one list of cards, with no index or stored totals. A
 * card names only its game, and the game names its profile, so a query about a profile looks each
 * card's owner up through the games. Ids come from counters that only go up. The load functions
 * put rows in under ids they already have and push the counters past them, so owners must be
 * loaded before what belongs to them: profiles, then games, then cards. Simulated read failures
 * are checked at the top of each query, and writes ignore them.
 */
#include "learning/stores/memory/MemoryStore.hpp"

#include <algorithm>

namespace learning {

// The text passed to FailReads stays stored after reads are switched back on, so it is reported
// only while some reads are failing.
std::string MemoryStore::LastError() const {
    return failing_ == FailedReads::None ? "" : failure_;
}

void MemoryStore::FailReads(FailedReads which, std::string why) {
    failing_ = which;
    failure_ = std::move(why);
}

Read<std::vector<Profile>> MemoryStore::Profiles() {
    if (failing_ == FailedReads::All) return std::nullopt;
    std::vector<Profile> out;
    for (const auto& [id, p] : profiles_) out.push_back(p);
    return out;
}

// Neither duplicate nor empty names are refused. Settings are created along with the profile, and
// a deleted profile's id is not handed out again.
std::optional<ProfileId> MemoryStore::AddProfile(std::string_view name) {
    const ProfileId id = nextProfile_++;
    profiles_[id] = Profile{id, std::string(name)};
    settings_[id] = ProfileSettings{};
    return id;
}

bool MemoryStore::RenameProfile(ProfileId id, std::string_view name) {
    auto it = profiles_.find(id);
    if (it == profiles_.end()) return false;
    it->second.name = std::string(name);
    return true;
}

bool MemoryStore::DeleteProfile(ProfileId id) {
    if (!profiles_.erase(id)) return false;
    settings_.erase(id);
    // Cards go before games because a card's owner can only be found through its game. With the
    // games erased first, no card would match and all of them would stay behind.
    std::erase_if(cards_, [&](const StoredCard& c) {
        auto g = games_.find(c.card.game);
        return g != games_.end() && g->second.profile == id;
    });
    std::erase_if(games_, [&](const auto& g) { return g.second.profile == id; });
    // No other profile is chosen in its place; the store is left with no current profile.
    if (current_ == id) current_.reset();
    return true;
}

// A failed read and having no current profile are different answers: the first returns nullopt,
// the second a successful read holding an empty optional.
Read<std::optional<ProfileId>> MemoryStore::CurrentProfile() {
    if (failing_ == FailedReads::All) return std::nullopt;
    return current_;
}

bool MemoryStore::SetCurrentProfile(ProfileId id) {
    if (!profiles_.count(id)) return false;
    current_ = id;
    return true;
}

// An unknown profile gets default settings, not a failed read.
Read<ProfileSettings> MemoryStore::Settings(ProfileId id) {
    if (failing_ == FailedReads::All) return std::nullopt;
    auto it = settings_.find(id);
    return it == settings_.end() ? ProfileSettings{} : it->second;
}

bool MemoryStore::SaveSettings(ProfileId id, const ProfileSettings& settings) {
    if (!profiles_.count(id)) return false;
    settings_[id] = NormalisedSettings(settings);
    return true;
}

std::optional<GameId> MemoryStore::BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) {
    if (!profiles_.count(profile)) return std::nullopt;
    const GameId id = nextGame_++;
    games_[id] = GameRecord{id, profile, kind, startedAt, std::nullopt};
    return id;
}

// Ending a game a second time replaces the earlier end time.
bool MemoryStore::EndGame(GameId game, LocalMillis endedAt) {
    auto it = games_.find(game);
    if (it == games_.end()) return false;
    it->second.endedAt = endedAt;
    return true;
}

// A card needs a known game and at least one submission, and a refused card uses up no id. A game
// that has ended still accepts cards.
std::optional<CardId> MemoryStore::RecordCard(const CardRecord& card) {
    if (!games_.count(card.game) || card.submissions.empty()) return std::nullopt;
    const CardId id = nextCard_++;
    cards_.push_back({id, NormalisedCard(card)});
    return id;
}

Read<std::vector<GameRecord>> MemoryStore::Games(ProfileId profile) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<GameRecord> out;
    for (const auto& [id, g] : games_)
        if (g.profile == profile) out.push_back(g);
    return out;
}

Read<std::vector<CardRecord>> MemoryStore::Cards(GameId game) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<CardRecord> out;
    for (const StoredCard& c : cards_)
        if (c.card.game == game) out.push_back(c.card);
    return out;
}

Read<std::vector<FactSummary>> MemoryStore::FactSummaries(ProfileId profile) {
    if (failing_ != FailedReads::None) return std::nullopt;
    // Each fact keeps all its times beside its running counts, because the median can only be
    // worked out once the walk has gathered them.
    std::map<Fact, std::pair<FactSummary, std::vector<std::int64_t>>> facts;
    for (const StoredCard& c : cards_) {
        auto g = games_.find(c.card.game);
        if (g == games_.end() || g->second.profile != profile) continue;
        const Meeting m = MeetingOf(c.card);
        auto& [summary, times] = facts[c.card.fact];
        summary.fact = c.card.fact;
        ++summary.cards;
        if (m.rightFirstTime) ++summary.rightFirstTime;
        times.push_back(SecondsToMillis(m.seconds));
    }
    std::vector<FactSummary> out;
    out.reserve(facts.size());
    for (auto& [fact, entry] : facts) {
        entry.first.medianSeconds = MedianSeconds(entry.second);
        out.push_back(entry.first);
    }
    return out;
}

// Walks from the newest recorded card back and stops as soon as `count` meetings are found, so the
// result is latest first. A count of zero or less gives an empty list.
Read<std::vector<Meeting>> MemoryStore::LastMeetings(ProfileId profile, const Fact& fact, int count) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<Meeting> out;
    for (auto it = cards_.rbegin(); it != cards_.rend() && static_cast<int>(out.size()) < count; ++it) {
        if (!(it->card.fact == fact)) continue;
        auto g = games_.find(it->card.game);
        if (g != games_.end() && g->second.profile == profile) out.push_back(MeetingOf(it->card));
    }
    return out;
}

Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> MemoryStore::RecentMeetings(ProfileId profile,
                                                                                     int perFact) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::map<Fact, std::vector<Meeting>> facts;
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it) {
        auto g = games_.find(it->card.game);
        if (g == games_.end() || g->second.profile != profile) continue;
        // The fact's entry is made before the limit is tested, so with `perFact` at 0 each fact
        // met is still listed, with no meetings. The walk cannot stop early, since a fact's latest
        // meeting may lie far back.
        std::vector<Meeting>& list = facts[it->card.fact];
        if (static_cast<int>(list.size()) < perFact) list.push_back(MeetingOf(it->card));
    }
    return std::vector<std::pair<Fact, std::vector<Meeting>>>(facts.begin(), facts.end());
}

// Both end days are included, and days without cards are left out rather than returned as zeros. A
// card counts on the day it was shown, so a game played across midnight adds to two days.
Read<std::vector<DayFigures>> MemoryStore::DailyFigures(ProfileId profile, std::int64_t fromDay,
                                                        std::int64_t toDay) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::map<std::int64_t, DayFigures> days;
    for (const StoredCard& c : cards_) {
        const std::int64_t day = LocalDay(c.card.shownAt);
        if (day < fromDay || day > toDay) continue;
        auto g = games_.find(c.card.game);
        if (g == games_.end() || g->second.profile != profile) continue;
        DayFigures& d = days[day];
        d.day = day;
        ++d.cards;
        if (MeetingOf(c.card).rightFirstTime) ++d.rightFirstTime;
    }
    std::vector<DayFigures> out;
    out.reserve(days.size());
    for (const auto& [day, figures] : days) out.push_back(figures);
    return out;
}

// Rows come in recording order, each timed by adding the submission's seconds to the moment its
// card was shown. The callback runs inside the walk over the cards, so it must not add or delete
// any.
bool MemoryStore::ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) {
    if (failing_ != FailedReads::None) return false;
    for (const StoredCard& c : cards_) {
        auto g = games_.find(c.card.game);
        if (g == games_.end() || g->second.profile != profile) continue;
        for (const Submission& s : c.card.submissions)
            row(SubmissionRow{c.card.shownAt + SecondsToMillis(s.seconds), c.card.fact, s, c.card.game,
                              g->second.kind});
    }
    return true;
}

bool MemoryStore::LoadProfile(const Profile& profile) {
    if (profile.id <= 0 || profiles_.count(profile.id)) return false;
    profiles_[profile.id] = profile;
    // `emplace` leaves settings already held under this id untouched.
    settings_.emplace(profile.id, ProfileSettings{});
    // Rows may come in any id order: after id 3 the next new profile gets 4, and loading id 2
    // later leaves that at 4.
    nextProfile_ = std::max(nextProfile_, profile.id + 1);
    return true;
}

bool MemoryStore::LoadSetting(ProfileId id, const ProfileSettings& settings) {
    if (!profiles_.count(id)) return false;
    settings_[id] = settings;
    return true;
}

bool MemoryStore::LoadGame(const GameRecord& game) {
    if (game.id <= 0 || games_.count(game.id) || !profiles_.count(game.profile)) return false;
    games_[game.id] = game;
    nextGame_ = std::max(nextGame_, game.id + 1);
    return true;
}

// Unlike profiles and games, cards must be loaded in rising id order, which keeps the list in
// recording order and rules out duplicates without a search. Gaps are fine: after id 8 the next
// free id is 9, so a later row with id 7 is refused.
bool MemoryStore::LoadCard(CardId id, const CardRecord& card) {
    if (id <= 0 || id < nextCard_ || !games_.count(card.game) || card.submissions.empty()) return false;
    cards_.push_back({id, NormalisedCard(card)});
    nextCard_ = id + 1;
    return true;
}

std::optional<GameRecord> MemoryStore::Game(GameId id) const {
    auto it = games_.find(id);
    if (it == games_.end()) return std::nullopt;
    return it->second;
}

// An unknown id leaves the current profile as it was, so this has to follow the loading of the
// profiles.
void MemoryStore::LoadCurrentProfile(ProfileId id) {
    if (profiles_.count(id)) current_ = id;
}

}  // namespace learning
