// In this file, in order: the failure switch that tests use; profiles, the current profile and
// settings; games and cards; the queries (summaries, meetings, day figures, submissions); loading
// rows as a copy of another store; the sync columns (numbering, enrolment, renewing, acknowledging,
// leaving, the cards to send and those downloaded).
#include "learning/stores/memory/MemoryStore.hpp"

#include <algorithm>
#include <set>

namespace learning {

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
    std::erase_if(cards_, [&](const StoredCard& c) {
        auto g = games_.find(c.card.game);
        return g != games_.end() && g->second.profile == id;
    });
    std::erase_if(gameOrigins_, [&](const auto& g) {
        auto it = games_.find(g.first);
        return it != games_.end() && it->second.profile == id;
    });
    std::erase_if(games_, [&](const auto& g) { return g.second.profile == id; });
    enrolments_.erase(id);
    localAt_.erase(id);
    if (current_ == id) current_.reset();
    return true;
}

Read<std::optional<ProfileId>> MemoryStore::CurrentProfile() {
    if (failing_ == FailedReads::All) return std::nullopt;
    return current_;
}

bool MemoryStore::SetCurrentProfile(ProfileId id) {
    if (!profiles_.count(id)) return false;
    current_ = id;
    return true;
}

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

bool MemoryStore::EndGame(GameId game, LocalMillis endedAt) {
    auto it = games_.find(game);
    if (it == games_.end()) return false;
    it->second.endedAt = endedAt;
    return true;
}

std::optional<CardId> MemoryStore::RecordCard(const CardRecord& card) {
    const std::optional<ProfileId> profile = ProfileOfGame(card.game);
    if (!profile || card.submissions.empty()) return std::nullopt;
    const CardId id = nextCard_++;
    CardSync sync;
    sync.eventId = NewEventId();
    LocalMillis& at = localAt_[*profile];
    at = std::max(at, card.shownAt);
    sync.sortAt = at;
    if (auto e = enrolments_.find(*profile); e != enrolments_.end()) {
        sync.origin = e->second.deviceId;
        sync.seq = LastSeq(sync.origin) + 1;
    }
    Numbered(sync);
    cards_.push_back({id, NormalisedCard(card), std::move(sync)});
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

Read<std::vector<Meeting>> MemoryStore::LastMeetings(ProfileId profile, const Fact& fact, int count) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<Meeting> out;
    for (const StoredCard* c : LatestFirst(profile, &fact)) {
        if (static_cast<int>(out.size()) >= count) break;
        out.push_back(MeetingOf(c->card));
    }
    return out;
}

Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> MemoryStore::RecentMeetings(ProfileId profile,
                                                                                     int perFact) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::map<Fact, std::vector<Meeting>> facts;
    for (const StoredCard* c : LatestFirst(profile, nullptr)) {
        std::vector<Meeting>& list = facts[c->card.fact];
        if (static_cast<int>(list.size()) < perFact) list.push_back(MeetingOf(c->card));
    }
    return std::vector<std::pair<Fact, std::vector<Meeting>>>(facts.begin(), facts.end());
}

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
    settings_.emplace(profile.id, ProfileSettings{});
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

bool MemoryStore::LoadCard(CardId id, const CardRecord& card, const CardSync& sync) {
    const std::optional<ProfileId> profile = ProfileOfGame(card.game);
    if (id <= 0 || id < nextCard_ || !profile || card.submissions.empty()) return false;
    CardSync kept = sync;
    // A card kept before cards had event ids gets one now, and its order from when it was shown.
    if (!IsEventId(kept.eventId)) kept.eventId = NewEventId();
    if (kept.origin.empty()) kept.seq = 0;
    if (!kept.downloaded) {
        LocalMillis& at = localAt_[*profile];
        kept.sortAt = std::max({kept.sortAt, card.shownAt, at});
        at = kept.sortAt;
    }
    Numbered(kept);
    cards_.push_back({id, NormalisedCard(card), std::move(kept)});
    nextCard_ = id + 1;
    return true;
}

bool MemoryStore::LoadGameOrigin(GameId game, const GameOrigin& origin) {
    if (!games_.count(game) || origin.origin.empty()) return false;
    gameOrigins_[game] = origin;
    return true;
}

bool MemoryStore::LoadEnrolment(ProfileId id, const Enrolment& enrolment) {
    if (!profiles_.count(id) || enrolment.deviceId.empty()) return false;
    enrolments_[id] = enrolment;
    return true;
}

std::optional<GameRecord> MemoryStore::Game(GameId id) const {
    auto it = games_.find(id);
    if (it == games_.end()) return std::nullopt;
    return it->second;
}

std::optional<ProfileId> MemoryStore::ProfileOfGame(GameId game) const {
    auto g = games_.find(game);
    if (g == games_.end()) return std::nullopt;
    return g->second.profile;
}

std::vector<const MemoryStore::StoredCard*> MemoryStore::LatestFirst(ProfileId profile,
                                                                     const Fact* fact) const {
    std::vector<const StoredCard*> out;
    for (auto it = cards_.rbegin(); it != cards_.rend(); ++it) {
        if (fact && !(it->card.fact == *fact)) continue;
        if (ProfileOfGame(it->card.game) == profile) out.push_back(&*it);
    }
    // Stable: cards shown at the same moment stay latest recorded first.
    std::stable_sort(out.begin(), out.end(), [](const StoredCard* a, const StoredCard* b) {
        return a->sync.sortAt > b->sync.sortAt;
    });
    return out;
}

SyncCard MemoryStore::SyncCardOf(const StoredCard& c) const {
    SyncCard out;
    out.eventId = c.sync.eventId;
    out.origin = c.sync.origin;
    out.seq = c.sync.seq;
    out.card = c.card;
    auto g = games_.find(c.card.game);
    if (g != games_.end()) out.kind = g->second.kind;
    auto o = gameOrigins_.find(c.card.game);
    out.originGame = o != gameOrigins_.end() ? o->second.game : c.card.game;
    return out;
}

std::int64_t MemoryStore::LastSeq(const std::string& origin) const {
    auto it = lastSeq_.find(origin);
    return it == lastSeq_.end() ? 0 : it->second;
}

void MemoryStore::Numbered(const CardSync& sync) {
    if (sync.origin.empty()) return;
    std::int64_t& last = lastSeq_[sync.origin];
    last = std::max(last, sync.seq);
    LocalMillis& at = originAt_[sync.origin];
    at = std::max(at, sync.sortAt);
}

void MemoryStore::ForEachCard(
    ProfileId profile, const std::function<void(CardId, const CardRecord&, const CardSync&)>& f) const {
    for (const StoredCard& c : cards_)
        if (ProfileOfGame(c.card.game) == profile) f(c.id, c.card, c.sync);
}

std::optional<MemoryStore::GameOrigin> MemoryStore::OriginOf(GameId game) const {
    auto it = gameOrigins_.find(game);
    if (it == gameOrigins_.end()) return std::nullopt;
    return it->second;
}

std::optional<MemoryStore::CardSync> MemoryStore::SyncOf(CardId id) const {
    // Cards are kept in id order.
    auto it = std::lower_bound(cards_.begin(), cards_.end(), id,
                               [](const StoredCard& c, CardId v) { return c.id < v; });
    if (it == cards_.end() || it->id != id) return std::nullopt;
    return it->sync;
}

Read<std::optional<Enrolment>> MemoryStore::EnrolmentOf(ProfileId profile) {
    if (failing_ == FailedReads::All) return std::nullopt;
    auto it = enrolments_.find(profile);
    if (it == enrolments_.end()) return std::optional<Enrolment>();
    return std::optional<Enrolment>(it->second);
}

bool MemoryStore::Enrol(ProfileId profile, const Enrolment& enrolment) {
    if (!profiles_.count(profile) || enrolment.deviceId.empty()) return false;
    enrolments_[profile] = enrolment;
    std::int64_t seq = LastSeq(enrolment.deviceId);
    for (StoredCard& c : cards_) {
        if (!c.sync.origin.empty() || c.sync.downloaded || ProfileOfGame(c.card.game) != profile) continue;
        c.sync.origin = enrolment.deviceId;
        c.sync.seq = ++seq;
        Numbered(c.sync);
    }
    return true;
}

bool MemoryStore::Renew(ProfileId profile, std::string_view deviceId, std::string_view token,
                        std::int64_t fromSeq) {
    auto e = enrolments_.find(profile);
    if (e == enrolments_.end() || deviceId.empty() || deviceId == e->second.deviceId) return false;
    const std::string old = e->second.deviceId;
    std::vector<StoredCard*> moving;
    for (StoredCard& c : cards_)
        if (c.sync.origin == old && c.sync.seq >= fromSeq) moving.push_back(&c);
    std::sort(moving.begin(), moving.end(),
              [](const StoredCard* a, const StoredCard* b) { return a->sync.seq < b->sync.seq; });
    std::int64_t seq = LastSeq(std::string(deviceId));
    for (StoredCard* c : moving) {
        c->sync.origin = std::string(deviceId);
        c->sync.seq = ++seq;
        Numbered(c->sync);
    }
    e->second.deviceId = std::string(deviceId);
    e->second.token = std::string(token);
    e->second.held = 0;
    return true;
}

bool MemoryStore::Acknowledge(ProfileId profile, std::int64_t held) {
    auto e = enrolments_.find(profile);
    if (e == enrolments_.end()) return false;
    e->second.held = std::max(e->second.held, held);
    return true;
}

bool MemoryStore::MarkLeft(ProfileId profile) {
    auto e = enrolments_.find(profile);
    if (e == enrolments_.end()) return false;
    e->second.left = true;
    return true;
}

Read<std::vector<SyncCard>> MemoryStore::Unsent(ProfileId profile, int limit) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<SyncCard> out;
    auto e = enrolments_.find(profile);
    if (e == enrolments_.end() || limit <= 0) return out;
    for (const StoredCard& c : cards_)
        if (c.sync.origin == e->second.deviceId && c.sync.seq > e->second.held) out.push_back(SyncCardOf(c));
    std::sort(out.begin(), out.end(), [](const SyncCard& a, const SyncCard& b) { return a.seq < b.seq; });
    if (static_cast<int>(out.size()) > limit) out.resize(static_cast<std::size_t>(limit));
    return out;
}

Read<std::vector<std::pair<std::string, std::int64_t>>> MemoryStore::Seen(ProfileId profile) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::map<std::string, std::int64_t> seen;
    ForEachCard(profile, [&](CardId, const CardRecord&, const CardSync& s) {
        if (!s.origin.empty()) seen[s.origin] = std::max(seen[s.origin], s.seq);
    });
    return std::vector<std::pair<std::string, std::int64_t>>(seen.begin(), seen.end());
}

std::optional<int> MemoryStore::AddDownloaded(ProfileId profile, const std::vector<SyncCard>& cards) {
    if (!profiles_.count(profile)) return std::nullopt;
    std::set<std::pair<std::string, std::int64_t>> places;
    for (const StoredCard& c : cards_)
        if (!c.sync.origin.empty()) places.emplace(c.sync.origin, c.sync.seq);
    for (const SyncCard& c : cards)
        if (c.card.submissions.empty() || !IsEventId(c.eventId) || c.origin.empty() || c.seq <= 0)
            return std::nullopt;
    int added = 0;
    for (const SyncCard& c : cards) {
        if (places.count({c.origin, c.seq})) continue;
        GameId game = 0;
        for (const auto& [id, o] : gameOrigins_)
            if (o.origin == c.origin && o.game == c.originGame && ProfileOfGame(id) == profile) game = id;
        if (game == 0) {
            game = nextGame_++;
            games_[game] = GameRecord{game, profile, c.kind, c.card.shownAt, std::nullopt};
            gameOrigins_[game] = GameOrigin{c.origin, c.originGame};
        }
        // Kept in the order of its own device (the server sends a device's cards in seq order):
        // never before a card of that device already here.
        auto at = originAt_.find(c.origin);
        CardSync sync{c.eventId, c.origin, c.seq,
                      std::max(c.card.shownAt, at == originAt_.end() ? c.card.shownAt : at->second), true};
        Numbered(sync);
        CardRecord card = NormalisedCard(c.card);
        card.game = game;
        cards_.push_back({nextCard_++, std::move(card), std::move(sync)});
        places.emplace(c.origin, c.seq);
        ++added;
    }
    return added;
}

Read<std::vector<SyncCard>> MemoryStore::SyncCards(ProfileId profile) {
    if (failing_ != FailedReads::None) return std::nullopt;
    std::vector<SyncCard> out;
    for (const StoredCard& c : cards_)
        if (ProfileOfGame(c.card.game) == profile) out.push_back(SyncCardOf(c));
    return out;
}

void MemoryStore::LoadCurrentProfile(ProfileId id) {
    if (profiles_.count(id)) current_ = id;
}

}  // namespace learning
