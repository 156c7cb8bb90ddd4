// In this file, in order:
//   Bucket                                   the answer-time buckets of fact_times
//   SqliteStore: making and closing
//   SqliteStore: the writes                  each runs its ...Once body through Write
//   SqliteStore: the reads and ...Once bodies   profiles, settings, games, cards, the figures
//   SqliteStore: S, Exec, ProfileExists, Median   the statements' own helpers
#include "learning/stores/sqlite/SqliteQueries.hpp"

#include <algorithm>

#include "learning/stores/sqlite/SqliteSchema.hpp"
#include "rules/FactRule.hpp"

namespace learning::sqlite_store {
namespace {

// Answer times are bucketed by tenth of a second up to a minute; slower answers share the last bucket.
constexpr std::int64_t kBucketMillis = 100;
constexpr std::int64_t kLastBucket = 600;

std::int64_t Bucket(std::int64_t ms) {
    return std::min(ms / kBucketMillis, kLastBucket);
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, const std::string& path, const char* vfs)
    : db_(db),
      path_(path),
      vfs_(vfs),
      checkpointer_(path.empty() ? nullptr : std::make_unique<Checkpointer>(path, vfs)) {}

SqliteStore::~SqliteStore() {
    checkpointer_.reset();
    statements_.clear();
    // Folds the journal back into the file on a clean exit; a crash leaves it for the next open.
    sqlite3_close_v2(db_);
}

std::optional<ProfileId> SqliteStore::AddProfile(std::string_view name) {
    return Write([&] { return AddProfileOnce(name); });
}

bool SqliteStore::RenameProfile(ProfileId id, std::string_view name) {
    return Write([&] { return RenameProfileOnce(id, name); });
}

bool SqliteStore::DeleteProfile(ProfileId id) {
    return Write([&] { return DeleteProfileOnce(id); });
}

bool SqliteStore::SetCurrentProfile(ProfileId id) {
    return Write([&] { return SetCurrentProfileOnce(id); });
}

bool SqliteStore::SaveSettings(ProfileId id, const ProfileSettings& s) {
    return Write([&] { return SaveSettingsOnce(id, s); });
}

std::optional<GameId> SqliteStore::BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) {
    return Write([&] { return BeginGameOnce(profile, kind, startedAt); });
}

bool SqliteStore::EndGame(GameId game, LocalMillis endedAt) {
    return Write([&] { return EndGameOnce(game, endedAt); });
}

std::optional<CardId> SqliteStore::RecordCard(const CardRecord& input) {
    return Write([&] { return RecordCardOnce(input); });
}

Read<std::vector<Profile>> SqliteStore::Profiles() {
    std::vector<Profile> out;
    Use q(S("SELECT id, name FROM profiles ORDER BY id"));
    while (q.Row()) out.push_back(Profile{q.Int(0), q.Text(1)});
    if (!Check(q)) return std::nullopt;
    return out;
}

std::optional<ProfileId> SqliteStore::AddProfileOnce(std::string_view name) {
    Transaction t(*this);
    Use q(S("INSERT INTO profiles(name, created_at) VALUES(?, ?)"));
    if (!q.Bind(name).Bind(LocalNow()).Run()) return Fail(q), std::nullopt;
    const ProfileId id = sqlite3_last_insert_rowid(db_);
    if (!t.Commit()) return std::nullopt;
    return id;
}

bool SqliteStore::RenameProfileOnce(ProfileId id, std::string_view name) {
    Use q(S("UPDATE profiles SET name = ? WHERE id = ?"));
    if (!q.Bind(name).Bind(id).Run()) return Fail(q);
    return sqlite3_changes(db_) > 0;
}

bool SqliteStore::DeleteProfileOnce(ProfileId id) {
    Transaction t(*this);
    {
        Use q(S("DELETE FROM profiles WHERE id = ?"));
        if (!q.Bind(id).Run()) return Fail(q);
        if (sqlite3_changes(db_) == 0) return false;
    }
    static const char* const kDeletes[] = {
        "DELETE FROM submissions WHERE card_id IN (SELECT id FROM cards WHERE profile_id = ?)",
        "DELETE FROM cards WHERE profile_id = ?",
        "DELETE FROM games WHERE profile_id = ?",
        "DELETE FROM settings WHERE profile_id = ?",
        "DELETE FROM fact_summary WHERE profile_id = ?",
        "DELETE FROM fact_times WHERE profile_id = ?",
        "DELETE FROM meta WHERE key = 'current_profile' AND value = ?",
    };
    for (const char* sql : kDeletes) {
        Use q(S(sql));
        if (!q.Bind(id).Run()) return Fail(q);
    }
    return t.Commit();
}

Read<std::optional<ProfileId>> SqliteStore::CurrentProfile() {
    Use q(S("SELECT m.value FROM meta m JOIN profiles p ON p.id = m.value WHERE m.key = 'current_profile'"));
    if (q.Row()) return std::optional<ProfileId>(q.Int(0));
    if (!Check(q)) return std::nullopt;
    return std::optional<ProfileId>();
}

bool SqliteStore::SetCurrentProfileOnce(ProfileId id) {
    if (!ProfileExists(id)) return false;
    Use q(
        S("INSERT INTO meta(key, value) VALUES('current_profile', ?) ON CONFLICT(key) DO UPDATE SET "
          "value = excluded.value"));
    return q.Bind(id).Run() || Fail(q);
}

Read<ProfileSettings> SqliteStore::Settings(ProfileId id) {
    ProfileSettings s;
    LastChoice last;
    bool hasLast = false;
    Use q(S("SELECT key, value FROM settings WHERE profile_id = ?"));
    q.Bind(id);
    while (q.Row()) {
        const std::string key = q.Text(0), value = q.Text(1);
        if (key == "sound")
            s.soundOn = value != "0";
        else if (key == "read_aloud")
            s.readAloud = value == "1";
        else if (key == "language")
            s.language = value;
        else if (key == "last_numbers")
            last.numbers = SplitInts(value), hasLast = true;
        else if (key == "last_operators") {
            for (std::int32_t op : SplitInts(value))
                if (IsOperator(op)) last.operators.push_back(static_cast<FlashCard::OperatorType>(op));
            hasLast = true;
        } else if (key == "last_allow_negative")
            last.allowNegative = value == "1";
        else if (key == "session_minutes")
            s.sessionMinutes = SessionMinutesOrDefault(ParseSetting(value));
        else if (key == "fluency_ms")
            s.fluencyMillis = rules::FluentMillisOrDefault(ParseSetting(value));
        else if (key == "up_to_twelve")
            s.upToTwelve = value == "1";
        else if (key == "warm_up_again")
            s.warmUpAgain = value == "1";
    }
    if (!Check(q)) return std::nullopt;
    if (hasLast) s.last = std::move(last);
    return s;
}

bool SqliteStore::SaveSettingsOnce(ProfileId id, const ProfileSettings& given) {
    const ProfileSettings s = NormalisedSettings(given);
    if (!ProfileExists(id)) return false;
    Transaction t(*this);
    auto put = [&](std::string_view key, const std::string& value) {
        Use q(
            S("INSERT INTO settings(profile_id, key, value) VALUES(?, ?, ?) "
              "ON CONFLICT(profile_id, key) DO UPDATE SET value = excluded.value"));
        return q.Bind(id).Bind(key).Bind(value).Run() || Fail(q);
    };
    bool ok = put("sound", s.soundOn ? "1" : "0") && put("read_aloud", s.readAloud ? "1" : "0") &&
              put("language", s.language) && put("session_minutes", std::to_string(s.sessionMinutes)) &&
              put("fluency_ms", std::to_string(s.fluencyMillis)) &&
              put("up_to_twelve", s.upToTwelve ? "1" : "0") &&
              put("warm_up_again", s.warmUpAgain ? "1" : "0");
    if (ok && s.last) {
        std::vector<std::int32_t> ops;
        for (auto op : s.last->operators) ops.push_back(static_cast<std::int32_t>(op));
        ok = put("last_numbers", JoinInts(s.last->numbers)) && put("last_operators", JoinInts(ops)) &&
             put("last_allow_negative", s.last->allowNegative ? "1" : "0");
    } else if (ok) {
        Use q(S("DELETE FROM settings WHERE profile_id = ? AND key LIKE 'last\\_%' ESCAPE '\\'"));
        ok = q.Bind(id).Run() || Fail(q);
    }
    return ok && t.Commit();
}

std::optional<GameId> SqliteStore::BeginGameOnce(ProfileId profile, GameKind kind, LocalMillis startedAt) {
    if (!ProfileExists(profile)) return std::nullopt;
    Use q(S("INSERT INTO games(profile_id, kind, started_at) VALUES(?, ?, ?)"));
    if (!q.Bind(profile).Bind(static_cast<std::int64_t>(kind)).Bind(startedAt).Run())
        return Fail(q), std::nullopt;
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteStore::EndGameOnce(GameId game, LocalMillis endedAt) {
    {
        Use q(S("UPDATE games SET ended_at = ? WHERE id = ?"));
        if (!q.Bind(endedAt).Bind(game).Run()) return Fail(q);
        if (sqlite3_changes(db_) == 0) return false;
    }
    // The game's cards go from the journal into the file now, off the game's thread, rather
    // than inside a card's commit in a later game.
    if (checkpointer_) checkpointer_->Request();
    return true;
}

std::optional<CardId> SqliteStore::RecordCardOnce(const CardRecord& input) {
    if (input.submissions.empty()) return std::nullopt;
    const CardRecord card = NormalisedCard(input);
    const Meeting m = MeetingOf(card);
    const std::int64_t answerMs = SecondsToMillis(m.seconds);
    Transaction t(*this);
    std::int64_t profile;
    {
        Use q(S("SELECT profile_id FROM games WHERE id = ?"));
        if (!q.Bind(card.game).Row()) return Check(q), std::nullopt;
        profile = q.Int(0);
    }
    const auto op = static_cast<std::int64_t>(card.fact.op);
    CardId id;
    {
        Use q(
            S("INSERT INTO cards(game_id, profile_id, operator, first_number, second_number, shown_at, "
              "completed_ms, right_first, wrong, answer_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.Bind(card.game)
            .Bind(profile)
            .Bind(op)
            .Bind(card.fact.first)
            .Bind(card.fact.second)
            .Bind(card.shownAt);
        q.Bind(SecondsToMillis(card.completedSeconds))
            .Bind(m.rightFirstTime ? 1 : 0)
            .Bind(m.wrongAnswers)
            .Bind(answerMs);
        if (!q.Run()) return Fail(q), std::nullopt;
        id = sqlite3_last_insert_rowid(db_);
    }
    std::int64_t seq = 0;
    for (const Submission& s : card.submissions) {
        Use q(S("INSERT INTO submissions(card_id, seq, value, right, ms) VALUES(?, ?, ?, ?, ?)"));
        if (!q.Bind(id)
                 .Bind(seq++)
                 .Bind(s.value)
                 .Bind(s.right ? 1 : 0)
                 .Bind(SecondsToMillis(s.seconds))
                 .Run())
            return Fail(q), std::nullopt;
    }
    {
        Use q(
            S("INSERT INTO fact_summary VALUES(?, ?, ?, ?, 1, ?) ON CONFLICT DO UPDATE SET "
              "cards = cards + 1, right_first = right_first + excluded.right_first"));
        if (!q.Bind(profile)
                 .Bind(op)
                 .Bind(card.fact.first)
                 .Bind(card.fact.second)
                 .Bind(m.rightFirstTime ? 1 : 0)
                 .Run())
            return Fail(q), std::nullopt;
    }
    {
        Use q(
            S("INSERT INTO fact_times VALUES(?, ?, ?, ?, ?, 1) ON CONFLICT DO UPDATE SET cards = cards + "
              "1"));
        if (!q.Bind(profile)
                 .Bind(op)
                 .Bind(card.fact.first)
                 .Bind(card.fact.second)
                 .Bind(Bucket(answerMs))
                 .Run())
            return Fail(q), std::nullopt;
    }
    if (!t.Commit()) return std::nullopt;
    return id;
}

Read<std::vector<GameRecord>> SqliteStore::Games(ProfileId profile) {
    std::vector<GameRecord> out;
    Use q(S("SELECT id, kind, started_at, ended_at FROM games WHERE profile_id = ? ORDER BY id"));
    q.Bind(profile);
    while (q.Row()) {
        GameRecord g{q.Int(0), profile, KindOf(q.Int(1)), q.Int(2), std::nullopt};
        if (!q.IsNull(3)) g.endedAt = q.Int(3);
        out.push_back(g);
    }
    if (!Check(q)) return std::nullopt;
    return out;
}

Read<std::vector<CardRecord>> SqliteStore::Cards(GameId game) {
    std::vector<CardRecord> out;
    Use q(
        S("SELECT c.id, c.operator, c.first_number, c.second_number, c.shown_at, c.completed_ms, s.value, "
          "s.right, s.ms "
          "FROM cards c JOIN submissions s ON s.card_id = c.id WHERE c.game_id = ? ORDER BY c.id, s.seq"));
    q.Bind(game);
    CardId last = 0;
    while (q.Row()) {
        if (out.empty() || q.Int(0) != last) {
            last = q.Int(0);
            CardRecord c;
            c.game = game;
            c.fact = FactOf(q.Int(1), q.Int(2), q.Int(3));
            c.shownAt = q.Int(4);
            c.completedSeconds = static_cast<double>(q.Int(5)) / 1000.0;
            out.push_back(std::move(c));
        }
        out.back().submissions.push_back(Submission{static_cast<std::int32_t>(q.Int(6)), q.Int(7) != 0,
                                                    static_cast<double>(q.Int(8)) / 1000.0});
    }
    if (!Check(q)) return std::nullopt;
    return out;
}

Read<std::vector<FactSummary>> SqliteStore::FactSummaries(ProfileId profile) {
    std::vector<FactSummary> out;
    {
        Use q(
            S("SELECT operator, first_number, second_number, cards, right_first FROM fact_summary "
              "WHERE profile_id = ? ORDER BY operator, first_number, second_number"));
        q.Bind(profile);
        while (q.Row())
            out.push_back(FactSummary{FactOf(q.Int(0), q.Int(1), q.Int(2)), q.Int(3), q.Int(4), 0.0});
        if (!Check(q)) return std::nullopt;
    }
    // Walk each fact's histogram to the bucket of its lower middle card, then read the one or two
    // middle times from the index, starting in that bucket.
    Use h(
        S("SELECT operator, first_number, second_number, bucket, cards FROM fact_times WHERE profile_id "
          "= ? "
          "ORDER BY operator, first_number, second_number, bucket"));
    h.Bind(profile);
    std::size_t i = 0;
    std::int64_t before = 0;  // cards of this fact in earlier buckets
    bool found = false;
    bool more = h.Row();
    while (more && i < out.size()) {
        const Fact f = FactOf(h.Int(0), h.Int(1), h.Int(2));
        if (f < out[i].fact) {
            more = h.Row();
            continue;
        }
        if (out[i].fact < f) {  // no histogram rows (cannot happen in a consistent file)
            ++i, before = 0, found = false;
            continue;
        }
        const std::int64_t rank = (out[i].cards - 1) / 2;
        const std::int64_t inBucket = h.Int(4);
        if (!found && rank < before + inBucket) {
            found = true;
            const std::optional<double> median =
                Median(profile, out[i], h.Int(3) * kBucketMillis, rank - before);
            if (!median) return std::nullopt;
            out[i].medianSeconds = *median;
        }
        before += inBucket;
        more = h.Row();
        if (!more || FactOf(h.Int(0), h.Int(1), h.Int(2)) != f) ++i, before = 0, found = false;
    }
    if (!Check(h)) return std::nullopt;
    return out;
}

Read<std::vector<Meeting>> SqliteStore::LastMeetings(ProfileId profile, const Fact& fact, int count) {
    std::vector<Meeting> out;
    if (count <= 0) return out;
    Use q(
        S("SELECT game_id, shown_at, right_first, wrong, answer_ms FROM cards WHERE profile_id = ? AND "
          "operator = ? "
          "AND first_number = ? AND second_number = ? ORDER BY id DESC LIMIT ?"));
    q.Bind(profile).Bind(static_cast<std::int64_t>(fact.op)).Bind(fact.first).Bind(fact.second).Bind(count);
    while (q.Row())
        out.push_back(Meeting{q.Int(0), q.Int(1), q.Int(2) != 0, static_cast<std::int32_t>(q.Int(3)),
                              static_cast<double>(q.Int(4)) / 1000.0});
    if (!Check(q)) return std::nullopt;
    return out;
}

Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> SqliteStore::RecentMeetings(ProfileId profile,
                                                                                     int perFact) {
    std::vector<std::pair<Fact, std::vector<Meeting>>> out;
    std::vector<Fact> facts;
    {
        Use q(
            S("SELECT operator, first_number, second_number FROM fact_summary WHERE profile_id = ? "
              "ORDER BY operator, first_number, second_number"));
        q.Bind(profile);
        while (q.Row()) facts.push_back(FactOf(q.Int(0), q.Int(1), q.Int(2)));
        if (!Check(q)) return std::nullopt;
    }
    out.reserve(facts.size());
    for (const Fact& f : facts) {
        Read<std::vector<Meeting>> meetings = LastMeetings(profile, f, perFact);
        if (!meetings) return std::nullopt;
        out.emplace_back(f, std::move(*meetings));
    }
    return out;
}

Read<std::vector<DayFigures>> SqliteStore::DailyFigures(ProfileId profile, std::int64_t fromDay,
                                                        std::int64_t toDay) {
    std::vector<DayFigures> out;
    if (toDay < fromDay) return out;
    constexpr std::int64_t kDayMillis = 86'400'000;
    // Days far outside any clock's reach would overflow the milliseconds; such a span holds no card.
    constexpr std::int64_t kFarDay = std::int64_t{1} << 32;
    const std::int64_t first = std::clamp(fromDay, -kFarDay, kFarDay);
    const std::int64_t from = first * kDayMillis;
    const std::int64_t to = (std::clamp(toDay, -kFarDay, kFarDay) + 1) * kDayMillis;
    // Counted from the first day's midnight, so the division never meets a negative number.
    Use q(
        S("SELECT (shown_at - ?1) / 86400000, count(*), sum(right_first) FROM cards "
          "WHERE profile_id = ?2 AND shown_at >= ?1 AND shown_at < ?3 GROUP BY 1 ORDER BY 1"));
    q.Bind(from).Bind(profile).Bind(to);
    while (q.Row()) out.push_back(DayFigures{first + q.Int(0), q.Int(1), q.Int(2)});
    if (!Check(q)) return std::nullopt;
    return out;
}

bool SqliteStore::ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) {
    Use q(
        S("SELECT c.shown_at + s.ms, c.operator, c.first_number, c.second_number, s.value, s.right, "
          "s.ms, c.game_id, g.kind "
          "FROM cards c JOIN submissions s ON s.card_id = c.id JOIN games g ON g.id = c.game_id "
          "WHERE c.profile_id = ? ORDER BY c.id, s.seq"));
    q.Bind(profile);
    while (q.Row()) {
        row(SubmissionRow{q.Int(0), FactOf(q.Int(1), q.Int(2), q.Int(3)),
                          Submission{static_cast<std::int32_t>(q.Int(4)), q.Int(5) != 0,
                                     static_cast<double>(q.Int(6)) / 1000.0},
                          q.Int(7), KindOf(q.Int(8))});
    }
    return Check(q);
}

// Damage is dealt with at the first statement after it that starts at rest (no other statement
// in use, no transaction open): the repair or the new record then serves that statement.
Statement& SqliteStore::S(const char* sql) {
    if (watch_.damaged && AtRest()) HandleDamage();
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql, watch_)).first;
    if (!it->second->Ok()) lastError_ = sqlite3_errmsg(db_);
    return *it->second;
}

bool SqliteStore::Exec(const char* sql, bool keepError) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) watch_.Note(sqlite3_extended_errcode(db_));
    if (rc != SQLITE_OK && !keepError) {
        lastError_ = err ? err : sqlite3_errstr(rc);
        lastCode_ = sqlite3_extended_errcode(db_);
    }
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool SqliteStore::ProfileExists(ProfileId id) {
    Use q(S("SELECT 1 FROM profiles WHERE id = ?"));
    if (q.Bind(id).Row()) return true;
    Check(q);
    return false;
}

std::optional<double> SqliteStore::Median(ProfileId profile, const FactSummary& s, std::int64_t fromMs,
                                          std::int64_t offset) {
    Use q(
        S("SELECT answer_ms FROM cards WHERE profile_id = ? AND operator = ? AND first_number = ? "
          "AND second_number = ? AND answer_ms >= ? ORDER BY answer_ms LIMIT 2 OFFSET ?"));
    q.Bind(profile).Bind(static_cast<std::int64_t>(s.fact.op)).Bind(s.fact.first).Bind(s.fact.second);
    q.Bind(fromMs).Bind(offset);
    if (!q.Row()) {
        if (!Check(q)) return std::nullopt;
        return 0.0;
    }
    const std::int64_t lo = q.Int(0);
    if (s.cards % 2 == 1) return static_cast<double>(lo) / 1000.0;
    if (!q.Row()) {
        if (!Check(q)) return std::nullopt;
        return static_cast<double>(lo) / 1000.0;
    }
    return static_cast<double>(lo + q.Int(0)) / 2000.0;
}

}  // namespace learning::sqlite_store
