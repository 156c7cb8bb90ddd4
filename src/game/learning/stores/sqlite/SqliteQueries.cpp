// In this file, in order:
//   Bucket                                   the answer-time buckets of fact_times
//   SqliteStore: making and closing
//   SqliteStore: the writes                  each runs its ...Once body through Write
//   SqliteStore: the reads and ...Once bodies   profiles, settings, games, cards, the figures
//   SqliteStore: S, Exec, ProfileExists, Median   the statements' own helpers
#include "learning/stores/sqlite/SqliteQueries.hpp"

#include <algorithm>

#include "learning/stores/sqlite/SqliteAnswers.hpp"
#include "learning/stores/sqlite/SqliteSchema.hpp"
#include "rules/FactRule.hpp"

namespace learning::sqlite_store {
namespace {

// Answer times are bucketed by half a second up to a minute; slower answers share the last bucket.
constexpr std::int64_t kBucketMillis = 500;
constexpr std::int64_t kLastBucket = 120;

// 499 ms falls in bucket 0, 500 ms in bucket 1, and 61,300 ms would be 122 but is held at 120. The
// numbers are stored in fact_times, and FactSummaries turns them back into a starting time by
// multiplying with kBucketMillis, so a change of width would misread the rows already there.
std::int64_t Bucket(std::int64_t ms) {
    return std::min(ms / kBucketMillis, kLastBucket);
}

constexpr std::int64_t kDayMillis = 86'400'000;

// The day (since 1970-01-01, local time) a local time falls on, rounded down before 1970 too.
std::int64_t DayOf(LocalMillis at) {
    // Division rounds towards zero, so a time before 1970 needs one day less unless it falls
    // exactly on midnight: -1 gives 0 and becomes day -1, while -86,400,000 gives -1 with no
    // remainder and stays -1.
    return at / kDayMillis - (at % kDayMillis < 0 ? 1 : 0);
}

// An event id is kept as its 16 bytes, not its 36 characters: it is on every card.
std::string EventBytes(std::string_view text) {
    std::string out;
    // Expects lower-case hex digits, the form EventText writes; '7' gives 7 and 'c' gives 12.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '-') continue;
        out += static_cast<char>(nibble(text[i]) << 4 | nibble(text[i + 1]));
        // A pair of digits makes one byte, so the second is stepped over here and the loop steps
        // over the first: "3f" becomes 3 * 16 + 15 = 63.
        ++i;
    }
    return out;
}

// The reverse of EventBytes. The dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and
// 12 digits, 36 characters for 16 bytes.
std::string EventText(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        // Unsigned, as a byte from 0x80 up could otherwise be negative and index before the start
        // of kHex.
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

}  // namespace

// Takes over db, which the destructor closes. The checkpoint thread opens a connection of its own
// by path, so a store without a path gets none and EndGameOnce then skips its request.
SqliteStore::SqliteStore(sqlite3* db, const std::string& path, const char* vfs)
    : db_(db),
      path_(path),
      vfs_(vfs),
      checkpointer_(path.empty() ? nullptr : std::make_unique<Checkpointer>(path, vfs)) {}

// The order matters. Dropping the checkpointer joins its thread, which closes its connection, so
// that the close below can be the last one on the file, the moment when SQLite folds the journal
// in. The cached statements go next, because sqlite3_close_v2 puts off the real close while
// prepared statements remain.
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
    // Row() gives false both at the end of the rows and on a failure; Check tells the two apart.
    // So nullopt means the read failed, and an empty list means there are no profiles. The other
    // reads here follow the same pattern.
    if (!Check(q)) return std::nullopt;
    return out;
}

std::optional<ProfileId> SqliteStore::AddProfileOnce(std::string_view name) {
    Transaction t(*this);
    Use q(S("INSERT INTO profiles(name, created_at) VALUES(?, ?)"));
    if (!q.Bind(name).Bind(LocalNow()).Run()) return Fail(q), std::nullopt;
    // Read straight after the insert, since another insert on this connection would replace it.
    const ProfileId id = sqlite3_last_insert_rowid(db_);
    if (!t.Commit()) return std::nullopt;
    return id;
}

bool SqliteStore::RenameProfileOnce(ProfileId id, std::string_view name) {
    Use q(S("UPDATE profiles SET name = ? WHERE id = ?"));
    if (!q.Bind(name).Bind(id).Run()) return Fail(q);
    // An unknown id is no error to SQLite, it just matches no row, and that gives false here. Rows
    // are counted when matched, so giving a profile the name it already has still returns true.
    return sqlite3_changes(db_) > 0;
}

// The profile's own row goes first, so that an unknown id is found out before the other tables are
// touched. The deletes share one transaction, and a failure at any of them returns before the
// commit.
bool SqliteStore::DeleteProfileOnce(ProfileId id) {
    Transaction t(*this);
    {
        Use q(S("DELETE FROM profiles WHERE id = ?"));
        if (!q.Bind(id).Run()) return Fail(q);
        if (sqlite3_changes(db_) == 0) return false;
    }
    // Each takes the profile's id as its one parameter. The cards must go before the games,
    // because they are found through the games' first_card and last_card. The last entry clears
    // the current profile only if it is this one.
    static const char* const kDeletes[] = {
        "DELETE FROM cards WHERE id IN (SELECT c.id FROM games g JOIN cards c ON c.id BETWEEN g.first_card "
        "AND g.last_card AND c.game_id = g.id WHERE g.profile_id = ?)",
        "DELETE FROM games WHERE profile_id = ?",
        "DELETE FROM settings WHERE profile_id = ?",
        "DELETE FROM fact_summary WHERE profile_id = ?",
        "DELETE FROM fact_times WHERE profile_id = ?",
        "DELETE FROM day_figures WHERE profile_id = ?",
        "DELETE FROM enrolments WHERE profile_id = ?",
        "DELETE FROM meta WHERE key = 'current_profile' AND value = ?",
    };
    for (const char* sql : kDeletes) {
        Use q(S(sql));
        if (!q.Bind(id).Run()) return Fail(q);
    }
    return t.Commit();
}

Read<std::optional<ProfileId>> SqliteStore::CurrentProfile() {
    // The join leaves out an id whose profile no longer exists, so a stale entry reads as no
    // current profile.
    Use q(S("SELECT m.value FROM meta m JOIN profiles p ON p.id = m.value WHERE m.key = 'current_profile'"));
    if (q.Row()) return std::optional<ProfileId>(q.Int(0));
    if (!Check(q)) return std::nullopt;
    // An empty inner optional, not nullopt: the read worked and there is no current profile.
    // nullopt above means that the read failed.
    return std::optional<ProfileId>();
}

bool SqliteStore::SetCurrentProfileOnce(ProfileId id) {
    // Checked first so that meta is not pointed at a profile that does not exist; CurrentProfile
    // would read such an entry as none.
    if (!ProfileExists(id)) return false;
    Use q(
        S("INSERT INTO meta(key, value) VALUES('current_profile', ?) ON CONFLICT(key) DO UPDATE SET "
          "value = excluded.value"));
    return q.Bind(id).Run() || Fail(q);
}

// Starts from the defaults in ProfileSettings and lays the stored rows over them. A missing key
// keeps its default, an unknown key is passed over, and a profile without rows gets the defaults
// rather than a failure.
Read<ProfileSettings> SqliteStore::Settings(ProfileId id) {
    ProfileSettings s;
    LastChoice last;
    // Tells a stored last choice from none at all, as a choice whose lists are empty still counts
    // as stored.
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
            // The numbers are tested before the cast, so a value that is no operator is dropped
            // instead of becoming an invalid enum value.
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

// Writes one row for each setting, all in one transaction, so that a reader does not meet half of
// the new settings. A key added here needs its branch in Settings too, or it is stored and then
// ignored.
bool SqliteStore::SaveSettingsOnce(ProfileId id, const ProfileSettings& given) {
    const ProfileSettings s = NormalisedSettings(given);
    if (!ProfileExists(id)) return false;
    Transaction t(*this);
    // Inserts the row or overwrites the one the profile already has for that key. The result is
    // false on failure, so the && chains below stop at the first row that could not be written.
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
        // No last choice now means that an earlier one must go, or Settings would bring it back.
        // The underscore is escaped because LIKE takes a bare one for any character; as written,
        // the pattern takes the keys that begin with last_ and would take a new one of that form
        // as well.
        Use q(S("DELETE FROM settings WHERE profile_id = ? AND key LIKE 'last\\_%' ESCAPE '\\'"));
        ok = q.Bind(id).Run() || Fail(q);
    }
    return ok && t.Commit();
}

// The game starts without ended_at, first_card and last_card. InsertCard fills in the card range
// as cards arrive, and EndGameOnce sets the end, so a game that was cut short simply keeps an
// empty end.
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
        // An unknown game gives false and asks for no checkpoint.
        if (sqlite3_changes(db_) == 0) return false;
    }
    // The game's cards go from the journal into the file now, off the game's thread, rather
    // than inside a card's commit in a later game.
    if (checkpointer_) checkpointer_->Request();
    return true;
}

// Gathers what the card needs besides its own data: the profile through its game, a sort time that
// does not go back, and, for an enrolled profile, the device's next number. InsertCard then writes
// the card with its figures, and cards_at moves up in the same transaction, so that the next card
// sees both or neither.
std::optional<CardId> SqliteStore::RecordCardOnce(const CardRecord& input) {
    if (input.submissions.empty()) return std::nullopt;
    const CardRecord card = NormalisedCard(input);
    Transaction t(*this);
    std::int64_t profile;
    {
        Use q(S("SELECT profile_id FROM games WHERE id = ?"));
        // No such game and a failed read both end in nullopt; Check is called here for what it
        // records, not for its result.
        if (!q.Bind(card.game).Row()) return Check(q), std::nullopt;
        profile = q.Int(0);
    }
    // This device's cards keep their order even when its clock is set back (see RecordStore.hpp).
    LocalMillis sortAt = card.shownAt;
    {
        Use q(S("SELECT cards_at FROM profiles WHERE id = ?"));
        if (q.Bind(profile).Row()) {
            // If the last card sorted at 10:05 and the clock now says 9:00, the card keeps
            // shown_at 9:00 but sorts at 10:05, and InsertCard stores the 65 minutes between them
            // as sort_lag. A null cards_at leaves the card's own time.
            if (!q.IsNull(0)) sortAt = std::max(sortAt, q.Int(0));
        } else if (!Check(q)) {
            return std::nullopt;
        }
    }
    // Stays empty for a profile that is not enrolled. Its cards are then stored without origin and
    // seq, and EnrolOnce numbers them later.
    std::string device;
    {
        Use q(S("SELECT device_id FROM enrolments WHERE profile_id = ?"));
        if (q.Bind(profile).Row())
            device = q.Text(0);
        else if (!Check(q))
            return std::nullopt;
    }
    std::int64_t origin = 0, seq = 0;
    if (!device.empty()) {
        const std::optional<std::int64_t> o = OriginId(device, true);
        const std::optional<std::int64_t> last = o ? LastSeq(*o) : std::nullopt;
        if (!last) return std::nullopt;
        origin = *o;
        // Numbers run on from the device's highest: after 7 comes 8, and a device without cards
        // starts at 1. Unsent and Acknowledge rely on this rising order.
        seq = *last + 1;
    }
    const std::optional<CardId> id = InsertCard(profile, card, NewEventId(), origin, seq, sortAt, false);
    if (!id) return std::nullopt;
    {
        Use q(S("UPDATE profiles SET cards_at = ? WHERE id = ?"));
        // Written after the card and before the commit; the next call reads it as the lowest sort
        // time it may use.
        if (!q.Bind(sortAt).Bind(profile).Run()) return Fail(q), std::nullopt;
    }
    if (!t.Commit()) return std::nullopt;
    return id;
}

// Writes one card and brings the game's card range and the three tables of figures up to date with
// it. Both callers have a transaction open, and it must stay so: a card without its figures would
// leave the counts in fact_summary and fact_times out of step with cards, and the median is found
// from those counts. `number` is stored as seq, and an origin of 0 means none.
std::optional<CardId> SqliteStore::InsertCard(ProfileId profile, const CardRecord& card,
                                              std::string_view eventId, std::int64_t origin,
                                              std::int64_t number, LocalMillis sortAt, bool downloaded) {
    const Meeting m = MeetingOf(card);
    // The same value goes into the card's answer_ms and, through Bucket, into fact_times. Median
    // looks the time up by the edge of that bucket, so the two must not be worked out differently.
    const std::int64_t answerMs = SecondsToMillis(m.seconds);
    const auto op = static_cast<std::int64_t>(card.fact.op);
    std::vector<Answer> answers;
    for (const Submission& s : card.submissions)
        answers.push_back(Answer{s.value, s.right, SecondsToMillis(s.seconds)});
    CardId id;
    {
        // Downloaded cards are placed among the meetings by their time; this device's come in the
        // order they are recorded, their times never going back (see RecordCardOnce).
        Use q(
            S("INSERT INTO cards(game_id, profile_id, operator, first_number, second_number, shown_at, "
              "answer_ms, right_first, wrong, answers, event_id, sort_lag, placed, origin, seq) "
              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The values are bound in the order of the column list above, so a new column needs its
        // place in both.
        q.Bind(card.game)
            .Bind(profile)
            .Bind(op)
            .Bind(card.fact.first)
            .Bind(card.fact.second)
            .Bind(card.shownAt);
        // Near the end of this chain comes the sort lag, kept as a difference, so that shown_at +
        // sort_lag gives back the sort time. It is 0 for a card whose clock did not run behind.
        q.Bind(answerMs)
            .Bind(m.rightFirstTime ? 1 : 0)
            .Bind(m.wrongAnswers)
            .BindBlob(PackAnswers(answers, SecondsToMillis(card.completedSeconds)))
            .BindBlob(EventBytes(eventId))
            .Bind(sortAt - card.shownAt)
            .Bind(downloaded ? 1 : 0);
        // Both stay null together: EnrolOnce finds the cards still to be numbered by their null
        // origin.
        if (origin == 0)
            q.BindNull().BindNull();
        else
            q.Bind(origin).Bind(number);
        if (!q.Run()) return Fail(q), std::nullopt;
        id = sqlite3_last_insert_rowid(db_);
    }
    {
        // Widens the game's range to take in this id. The first card, 40, finds nulls and gives 40
        // to 40; card 43 then makes it 40 to 43. Ids 41 and 42 may belong to another game, which
        // is why the queries that use the range also compare game_id.
        Use q(
            S("UPDATE games SET first_card = min(coalesce(first_card, ?1), ?1), last_card = "
              "max(coalesce(last_card, ?1), ?1) WHERE id = ?2"));
        if (!q.Bind(id).Bind(card.game).Run()) return Fail(q), std::nullopt;
    }
    {
        // The first card of a fact makes the row and later ones add to it. One card right first
        // time gives cards 1 and right_first 1; a second one with a wrong answer makes them 2 and
        // 1.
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
        // Adds the card to its fact's histogram. The buckets of a fact must add up to its cards in
        // fact_summary, since FactSummaries looks for the middle card by counting through them.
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
    {
        Use q(
            S("INSERT INTO day_figures VALUES(?, ?, 1, ?) ON CONFLICT DO UPDATE SET cards = cards + 1, "
              "right_first = right_first + excluded.right_first"));
        // The day comes from when the card was shown, not from its sort time, so a lag does not
        // move it to another day.
        if (!q.Bind(profile).Bind(DayOf(card.shownAt)).Bind(m.rightFirstTime ? 1 : 0).Run())
            return Fail(q), std::nullopt;
    }
    return id;
}

std::optional<std::int64_t> SqliteStore::LastSeq(std::int64_t origin) {
    // coalesce turns the null of a device without cards into 0. An aggregate yields a row even
    // then, so a missing row here means a failure.
    Use q(S("SELECT coalesce(max(seq), 0) FROM cards WHERE origin = ?"));
    if (!q.Bind(origin).Row()) return Check(q), std::nullopt;
    return q.Int(0);
}

// Gives the number that stands for a device in cards and games. nullopt is a failure, and 0 means
// the device is unknown and `make` was false; SQLite starts such ids at 1, so 0 cannot be mistaken
// for a device.
std::optional<std::int64_t> SqliteStore::OriginId(std::string_view device, bool make) {
    {
        Use q(S("SELECT id FROM origins WHERE device_id = ?"));
        if (q.Bind(device).Row()) return q.Int(0);
        if (!Check(q)) return std::nullopt;
    }
    if (!make) return 0;
    Use q(S("INSERT INTO origins(device_id) VALUES(?)"));
    if (!q.Bind(device).Run()) return Fail(q), std::nullopt;
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteStore::Enrol(ProfileId profile, const Enrolment& enrolment) {
    return Write([&] { return EnrolOnce(profile, enrolment); });
}

bool SqliteStore::Renew(ProfileId profile, std::string_view deviceId, std::string_view token,
                        std::int64_t fromSeq) {
    return Write([&] { return RenewOnce(profile, deviceId, token, fromSeq); });
}

bool SqliteStore::Acknowledge(ProfileId profile, std::int64_t held) {
    return Write([&] {
        // max keeps a late or repeated acknowledgement from moving the mark back: with 12 held, an
        // answer of 9 leaves it at 12, and Unsent goes on from 13.
        return UpdateEnrolmentOnce("UPDATE enrolments SET held = max(held, ?) WHERE profile_id = ?", profile,
                                   held);
    });
}

bool SqliteStore::MarkLeft(ProfileId profile) {
    return Write([&] {
        return UpdateEnrolmentOnce("UPDATE enrolments SET left_class = ? WHERE profile_id = ?", profile, 1);
    });
}

std::optional<int> SqliteStore::AddDownloaded(ProfileId profile, const std::vector<SyncCard>& cards) {
    return Write([&] { return AddDownloadedOnce(profile, cards); });
}

bool SqliteStore::EnrolOnce(ProfileId profile, const Enrolment& e) {
    // An empty device id is refused because RecordCardOnce takes an empty one to mean that the
    // profile is not enrolled.
    if (e.deviceId.empty() || !ProfileExists(profile)) return false;
    Transaction t(*this);
    {
        Use q(S("INSERT OR REPLACE INTO enrolments VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        // No columns are named in the insert, so the values must come in the table's own order.
        q.Bind(profile).Bind(e.server).Bind(e.childId).Bind(e.deviceId).Bind(e.token).Bind(e.certificate);
        if (!q.Bind(e.held).Bind(e.left ? 1 : 0).Run()) return Fail(q);
    }
    const std::optional<std::int64_t> origin = OriginId(e.deviceId, true);
    const std::optional<std::int64_t> last = origin ? LastSeq(*origin) : std::nullopt;
    if (!last) return false;
    {
        // Numbers the cards recorded before the profile was enrolled, in the order of their ids
        // and after the device's highest number: with none so far, cards 5, 9 and 12 get 1, 2 and
        // 3. Cards that already have an origin, downloaded ones among them, are left alone.
        // Without this step Unsent would not find the earlier cards.
        Use q(S(
            "UPDATE cards SET origin = ?1, seq = ?2 + w.n FROM (SELECT c.id AS id, row_number() OVER (ORDER "
            "BY c.id) AS n FROM games g JOIN cards c ON c.id BETWEEN g.first_card AND g.last_card AND "
            "c.game_id = g.id WHERE g.profile_id = ?3 AND c.origin IS NULL) AS w WHERE w.id = cards.id"));
        if (!q.Bind(*origin).Bind(*last).Bind(profile).Run()) return Fail(q);
    }
    return t.Commit();
}

// Moves the enrolment to a new device id and token. The old device's cards from fromSeq on go with
// it under new numbers, and those below fromSeq keep the old origin and number. It gives false,
// with nothing changed, if the profile is not enrolled or already has this device id.
bool SqliteStore::RenewOnce(ProfileId profile, std::string_view deviceId, std::string_view token,
                            std::int64_t fromSeq) {
    if (deviceId.empty()) return false;
    Transaction t(*this);
    std::string old;
    {
        Use q(S("SELECT device_id FROM enrolments WHERE profile_id = ?"));
        if (!q.Bind(profile).Row()) return Check(q), false;
        old = q.Text(0);
    }
    if (old == deviceId) return false;
    // The old device is only looked up. If it has no entry, from is 0, which matches no card, and
    // the renewal goes on without moving any.
    const std::optional<std::int64_t> from = OriginId(old, false), to = OriginId(deviceId, true);
    const std::optional<std::int64_t> last = from && to ? LastSeq(*to) : std::nullopt;
    if (!last) return false;
    {
        // Row numbers close any gaps while keeping the order: with fromSeq 6 and a new device
        // without cards, 6, 7 and 9 become 1, 2 and 3.
        Use q(S(
            "UPDATE cards SET origin = ?1, seq = ?2 + w.n FROM (SELECT id, row_number() OVER (ORDER BY seq) "
            "AS n FROM cards WHERE origin = ?3 AND seq >= ?4) AS w WHERE w.id = cards.id"));
        if (!q.Bind(*to).Bind(*last).Bind(*from).Bind(fromSeq).Run()) return Fail(q);
    }
    {
        // held goes back to 0 because the numbering has started again; the old mark would make
        // Unsent skip the cards just moved.
        Use q(S("UPDATE enrolments SET device_id = ?, token = ?, held = 0 WHERE profile_id = ?"));
        if (!q.Bind(deviceId).Bind(token).Bind(profile).Run()) return Fail(q);
    }
    return t.Commit();
}

// The statement must take the value as its first parameter and the profile as its second. False
// without a recorded failure means the profile is not enrolled. Matched rows count even if their
// value stays the same, so a repeated call still gives true.
bool SqliteStore::UpdateEnrolmentOnce(const char* sql, ProfileId profile, std::int64_t value) {
    Use q(S(sql));
    if (!q.Bind(value).Bind(profile).Run()) return Fail(q);
    return sqlite3_changes(db_) > 0;
}

std::optional<int> SqliteStore::AddDownloadedOnce(ProfileId profile, const std::vector<SyncCard>& cards) {
    // The whole batch is checked before the first write, so one card without answers, event id,
    // origin or a positive seq refuses them all. The seq matters because the search below and
    // LastSeq both count from 1.
    for (const SyncCard& c : cards)
        if (c.card.submissions.empty() || !IsEventId(c.eventId) || c.origin.empty() || c.seq <= 0)
            return std::nullopt;
    if (!ProfileExists(profile)) return std::nullopt;
    Transaction t(*this);
    int added = 0;
    for (const SyncCard& c : cards) {
        const std::optional<std::int64_t> origin = OriginId(c.origin, true);
        if (!origin) return std::nullopt;
        // Where its device's cards are up to: it is here already, or it comes after them.
        std::optional<LocalMillis> before;
        {
            // Finds the device's card with this number or, failing that, the nearest one below it.
            // With 3 and 4 here, an incoming 4 is skipped, so the same batch can be given twice;
            // an incoming 5 takes the sort time of 4 as its lower bound.
            Use q(S(
                "SELECT seq, shown_at + sort_lag FROM cards WHERE origin = ? AND seq <= ? ORDER BY seq DESC "
                "LIMIT 1"));
            if (q.Bind(*origin).Bind(c.seq).Row()) {
                if (q.Int(0) == c.seq) continue;
                before = q.Int(1);
            } else if (!Check(q)) {
                return std::nullopt;
            }
        }
        GameId game = 0;
        {
            // A game is known by its device and by the id it has on that device, since ids from
            // two devices may be equal. The first card of a game makes the row, with its own time
            // as the start, and later cards find it, in this batch or another.
            Use q(S("SELECT id FROM games WHERE profile_id = ? AND origin = ? AND origin_game = ?"));
            if (q.Bind(profile).Bind(*origin).Bind(c.originGame).Row())
                game = q.Int(0);
            else if (!Check(q))
                return std::nullopt;
        }
        if (game == 0) {
            Use q(
                S("INSERT INTO games(profile_id, kind, started_at, origin, origin_game) VALUES(?, ?, ?, ?, "
                  "?)"));
            q.Bind(profile).Bind(static_cast<std::int64_t>(c.kind)).Bind(c.card.shownAt);
            if (!q.Bind(*origin).Bind(c.originGame).Run()) return Fail(q), std::nullopt;
            game = sqlite3_last_insert_rowid(db_);
        }
        CardRecord card = NormalisedCard(c.card);
        // The game id that came with the card belongs to its own device, so the local one replaces
        // it.
        card.game = game;
        // If the card before it sorts at 10:05, a card shown at 9:00 sorts at 10:05 too, so the
        // device's order survives a clock that was set back. Without an earlier card it keeps its
        // own time.
        if (!InsertCard(profile, card, c.eventId, *origin, c.seq,
                        std::max(card.shownAt, before.value_or(card.shownAt)), true))
            return std::nullopt;
        ++added;
    }
    if (!t.Commit()) return std::nullopt;
    // Counts the cards that were new; those already here are left out, so 0 is a success.
    return added;
}

Read<std::vector<GameRecord>> SqliteStore::Games(ProfileId profile) {
    std::vector<GameRecord> out;
    Use q(S("SELECT id, kind, started_at, ended_at FROM games WHERE profile_id = ? ORDER BY id"));
    q.Bind(profile);
    while (q.Row()) {
        GameRecord g{q.Int(0), profile, KindOf(q.Int(1)), q.Int(2), std::nullopt};
        // A game without an end keeps an empty endedAt, not a time of 0.
        if (!q.IsNull(3)) g.endedAt = q.Int(3);
        out.push_back(g);
    }
    if (!Check(q)) return std::nullopt;
    return out;
}

Read<std::vector<CardRecord>> SqliteStore::Cards(GameId game) {
    std::vector<CardRecord> out;
    // Starts from the one game row and walks only the ids in its range. A game without cards has a
    // null range, which matches nothing, so the list is empty, as it is for an unknown game.
    Use q(
        S("SELECT c.operator, c.first_number, c.second_number, c.shown_at, c.answer_ms, c.answers "
          "FROM games g JOIN cards c ON c.id BETWEEN g.first_card AND g.last_card AND c.game_id = g.id "
          "WHERE g.id = ? ORDER BY c.id"));
    q.Bind(game);
    while (q.Row()) {
        CardRecord c;
        c.game = game;
        c.fact = FactOf(q.Int(0), q.Int(1), q.Int(2));
        c.shownAt = q.Int(3);
        // One card whose answers cannot be unpacked fails the whole read, rather than leaving a
        // gap in the game.
        if (!UnpackInto(q, 5, q.Int(4), c)) return std::nullopt;
        out.push_back(std::move(c));
    }
    if (!Check(q)) return std::nullopt;
    return out;
}

// Takes the counts from fact_summary and then adds the medians by walking fact_times beside them.
// Both queries sort by operator, first and second number, and the walk needs that order to agree
// with Fact's own comparison.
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
        // Histogram rows for a fact that is not in the list are passed over.
        if (f < out[i].fact) {
            more = h.Row();
            continue;
        }
        if (out[i].fact < f) {  // no histogram rows (cannot happen in a consistent file)
            ++i, before = 0, found = false;
            continue;
        }
        // The place of the lower middle card, counted from 0: 5 cards give 2, the middle one, and
        // 6 cards give 2 as well, with the upper middle at 3.
        const std::int64_t rank = (out[i].cards - 1) / 2;
        const std::int64_t inBucket = h.Int(4);
        // Take five cards with one in bucket 2, three in bucket 4 and one in bucket 9. The rank is
        // 2. Bucket 2 ends at 1, so the search goes on; in bucket 4, 2 < 1 + 3, so Median starts
        // at 2000 ms and skips 2 - 1 = 1 card. `found` keeps the later buckets from asking again.
        if (!found && rank < before + inBucket) {
            found = true;
            const std::optional<double> median =
                Median(profile, out[i], h.Int(3) * kBucketMillis, rank - before);
            if (!median) return std::nullopt;
            out[i].medianSeconds = *median;
        }
        before += inBucket;
        more = h.Row();
        // The row just read decides: a new fact or the end of the rows closes this one and resets
        // the count for the next.
        if (!more || FactOf(h.Int(0), h.Int(1), h.Int(2)) != f) ++i, before = 0, found = false;
    }
    if (!Check(h)) return std::nullopt;
    return out;
}

Read<std::vector<Meeting>> SqliteStore::LastMeetings(ProfileId profile, const Fact& fact, int count) {
    // A player whose cards were all recorded here needs no look among the cards placed by their time;
    // one with some reads both parts from the same moment of the file.
    const std::optional<bool> placed = KnownPlaced(profile);
    // Already known to have placed cards, so the read that covers both kinds is used at once.
    if (placed.value_or(false)) {
        ReadTogether together(*this);
        return Meetings(profile, fact, count, true);
    }
    Read<std::vector<Meeting>> out = Meetings(profile, fact, count, false);
    // Asked after the read, not before it, because another process may have changed the file in
    // between. If the answer is still no, the cards just read are complete.
    if (!out || KnownPlaced(profile) == std::optional<bool>(false)) return out;
    // Not known since the file last changed: asked, and the cards placed by their time read too.
    ReadTogether together(*this);
    const Read<bool> any = AnyPlaced(profile);
    if (!any) return std::nullopt;
    return *any ? Meetings(profile, fact, count, true) : out;
}

Read<bool> SqliteStore::AnyPlaced(ProfileId profile) {
    // One row is enough to answer, so the search stops at the first.
    Use q(S("SELECT 1 FROM cards WHERE profile_id = ? AND placed > 0 LIMIT 1"));
    const bool any = q.Bind(profile).Row();
    if (!Check(q)) return std::nullopt;
    unsigned int version = 0;
    // Kept with the data version and the connection it came from, so KnownPlaced can tell when it
    // is out of date. If the version cannot be read nothing is kept, and the question is asked
    // again next time.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK)
        placedKnown_[profile] = {db_, version, any};
    return any;
}

// nullopt means not known, which differs from a known false. The answer holds while the data
// version stays the same; a version from another connection cannot be compared, so a changed db_
// makes it unknown too.
std::optional<bool> SqliteStore::KnownPlaced(ProfileId profile) {
    const auto it = placedKnown_.find(profile);
    unsigned int version = 0;
    if (it == placedKnown_.end() || it->second.db != db_ ||
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK ||
        version != it->second.version)
        return std::nullopt;
    return it->second.any;
}

// Gives up to `count` meetings of the fact, latest first. Without placed cards one query in id
// order is enough. With them, two lists that are each sorted are merged.
Read<std::vector<Meeting>> SqliteStore::Meetings(ProfileId profile, const Fact& fact, int count,
                                                 bool placedToo) {
    std::vector<Meeting> out;
    // Also keeps a negative count from reaching LIMIT, where SQLite takes it to mean no limit.
    if (count <= 0) return out;
    if (!placedToo) {
        // Only this device's cards: their order is their ids'.
        Use q(
            S("SELECT game_id, shown_at, right_first, wrong, answer_ms FROM cards WHERE profile_id = ? AND "
              "operator = ? AND first_number = ? AND second_number = ? AND placed = 0 ORDER BY id DESC LIMIT "
              "?"));
        q.Bind(profile)
            .Bind(static_cast<std::int64_t>(fact.op))
            .Bind(fact.first)
            .Bind(fact.second)
            .Bind(count);
        while (q.Row())
            out.push_back(Meeting{q.Int(0), q.Int(1), q.Int(2) != 0, static_cast<std::int32_t>(q.Int(3)),
                                  static_cast<double>(q.Int(4)) / 1000.0});
        if (!Check(q)) return std::nullopt;
        return out;
    }
    // This device's latest cards by id (their order), and the latest of those placed by their time.
    Use local(
        S("SELECT id, shown_at + sort_lag, game_id, shown_at, right_first, wrong, answer_ms FROM cards "
          "WHERE profile_id = ?1 AND operator = ?2 AND first_number = ?3 AND second_number = ?4 AND "
          "placed = 0 ORDER BY id DESC LIMIT ?5"));
    std::optional<Use> placed;
    if (placedToo)
        placed.emplace(
            S("SELECT id, shown_at + sort_lag, game_id, shown_at, right_first, wrong, answer_ms FROM cards "
              "WHERE profile_id = ?1 AND operator = ?2 AND first_number = ?3 AND second_number = ?4 AND "
              "placed > 0 ORDER BY shown_at + sort_lag DESC, id DESC LIMIT ?5"));
    // Both queries take the same five parameters. Each may yield the full count, because all of
    // the latest meetings could come from one side.
    for (Use* q : {&local, placed ? &*placed : nullptr})
        if (q)
            q->Bind(profile)
                .Bind(static_cast<std::int64_t>(fact.op))
                .Bind(fact.first)
                .Bind(fact.second)
                .Bind(count);
    bool moreLocal = local.Row(), morePlaced = placed && placed->Row();
    while ((moreLocal || morePlaced) && static_cast<int>(out.size()) < count) {
        // The later sort time goes first, and the higher id decides a tie: at the same time, a
        // placed card with id 9 comes before a local one with id 7. This works because the local
        // cards' sort times do not go back as their ids rise, so both lists are in falling order.
        const bool fromLocal = moreLocal && (!morePlaced || std::pair(local.Int(1), local.Int(0)) >
                                                                std::pair(placed->Int(1), placed->Int(0)));
        Use& q = fromLocal ? local : *placed;
        out.push_back(Meeting{q.Int(2), q.Int(3), q.Int(4) != 0, static_cast<std::int32_t>(q.Int(5)),
                              static_cast<double>(q.Int(6)) / 1000.0});
        (fromLocal ? moreLocal : morePlaced) = q.Row();
    }
    if (!Check(local) || (placed && !Check(*placed))) return std::nullopt;
    return out;
}

Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> SqliteStore::RecentMeetings(ProfileId profile,
                                                                                     int perFact) {
    // One read of the file for all the facts, rather than one for each of them.
    ReadTogether together(*this);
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
    // Asked once within the shared read, so the facts are all read the same way and from the same
    // state of the file.
    const Read<bool> anyPlaced = AnyPlaced(profile);
    if (!anyPlaced) return std::nullopt;
    out.reserve(facts.size());
    for (const Fact& f : facts) {
        Read<std::vector<Meeting>> meetings = Meetings(profile, f, perFact, *anyPlaced);
        if (!meetings) return std::nullopt;
        out.emplace_back(f, std::move(*meetings));
    }
    return out;
}

// Both ends are included, so 10 to 12 gives at most three entries. The days are numbered as by
// DayOf, and a day without cards has no entry.
Read<std::vector<DayFigures>> SqliteStore::DailyFigures(ProfileId profile, std::int64_t fromDay,
                                                        std::int64_t toDay) {
    std::vector<DayFigures> out;
    if (toDay < fromDay) return out;
    Use q(
        S("SELECT day, cards, right_first FROM day_figures WHERE profile_id = ? AND day >= ? AND day <= ? "
          "ORDER BY day"));
    q.Bind(profile).Bind(fromDay).Bind(toDay);
    while (q.Row()) out.push_back(DayFigures{q.Int(0), q.Int(1), q.Int(2)});
    if (!Check(q)) return std::nullopt;
    return out;
}

// Hands the answers to `row` one at a time, in card order, instead of collecting them. The rows
// given before a failure have already been delivered, so a caller that gets false must treat what
// it received as incomplete.
bool SqliteStore::ForEachSubmission(ProfileId profile, const std::function<void(const SubmissionRow&)>& row) {
    std::int64_t version = 0;
    {
        Use v(S("PRAGMA user_version"));
        if (v.Row()) version = v.Int(0);
        if (!Check(v)) return false;
    }
    // From this version on the answers lie packed in the card, so one card gives a row for each
    // answer, timed from when it was shown: a card shown at 1,000,000 with answers after 2,300 and
    // 4,100 ms gives rows at 1,002,300 and 1,004,100.
    if (version >= kSchemaVersion) {
        Use q(
            S("SELECT c.shown_at, c.operator, c.first_number, c.second_number, c.answer_ms, c.answers, "
              "c.game_id, g.kind FROM games g JOIN cards c ON c.id BETWEEN g.first_card AND g.last_card AND "
              "c.game_id = g.id WHERE g.profile_id = ? ORDER BY c.id"));
        q.Bind(profile);
        while (q.Row()) {
            const std::optional<Unpacked> answers = UnpackAnswers(q.Blob(5), q.Int(4));
            if (!answers) return BadAnswers();
            const Fact fact = FactOf(q.Int(1), q.Int(2), q.Int(3));
            for (const Answer& a : answers->answers)
                row(SubmissionRow{q.Int(0) + a.ms, fact,
                                  Submission{static_cast<std::int32_t>(a.value), a.right,
                                             static_cast<double>(a.ms) / 1000.0},
                                  q.Int(6), KindOf(q.Int(7))});
        }
        return Check(q);
    }
    // The exporter reads older files as they are, their answers still in a table of their own.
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

Read<std::optional<Enrolment>> SqliteStore::EnrolmentOf(ProfileId profile) {
    Use q(
        S("SELECT server, child_id, device_id, token, certificate, held, left_class FROM enrolments "
          "WHERE profile_id = ?"));
    if (q.Bind(profile).Row())
        return std::optional<Enrolment>(
            Enrolment{q.Text(0), q.Text(1), q.Text(2), q.Text(3), q.Text(4), q.Int(5), q.Int(6) != 0});
    if (!Check(q)) return std::nullopt;
    // An empty inner optional says that the profile is not enrolled; Unsent relies on telling this
    // from a failed read.
    return std::optional<Enrolment>();
}

// Reads by column number, so the SELECTs in Unsent and SyncCards must keep the same thirteen
// columns in the same order.
Read<std::vector<SyncCard>> SqliteStore::ReadSyncCards(Use& q) {
    std::vector<SyncCard> out;
    while (q.Row()) {
        SyncCard c;
        c.eventId = EventText(q.Blob(1));
        // A card recorded while its profile was not enrolled has neither device nor number, and
        // comes out with an empty origin and seq 0.
        c.origin = q.IsNull(2) ? std::string() : q.Text(2);
        c.seq = q.IsNull(3) ? 0 : q.Int(3);
        c.card.game = q.Int(4);
        c.kind = KindOf(q.Int(5));
        // For a downloaded game this is its id on the device it came from, otherwise its id here;
        // the queries choose with coalesce.
        c.originGame = q.Int(6);
        c.card.fact = FactOf(q.Int(7), q.Int(8), q.Int(9));
        c.card.shownAt = q.Int(10);
        if (!UnpackInto(q, 12, q.Int(11), c.card)) return std::nullopt;
        out.push_back(std::move(c));
    }
    if (!Check(q)) return std::nullopt;
    return out;
}

Read<std::vector<SyncCard>> SqliteStore::Unsent(ProfileId profile, int limit) {
    const Read<std::optional<Enrolment>> e = EnrolmentOf(profile);
    if (!e) return std::nullopt;
    // Nothing to send for a profile that is not enrolled. A limit below 0 must stop here too,
    // since SQLite would read it as no limit.
    if (!*e || limit <= 0) return std::vector<SyncCard>();
    // Takes the cards under the enrolled device's id numbered above `held`, lowest first: with 12
    // held and a limit of 50, at most 13 to 62. Sending in this order lets one number say how far
    // the other side has got. Cards downloaded from other devices have another origin and are left
    // out.
    Use q(
        S("SELECT c.id, c.event_id, o.device_id, c.seq, c.game_id, g.kind, coalesce(g.origin_game, g.id), "
          "c.operator, c.first_number, c.second_number, c.shown_at, c.answer_ms, c.answers "
          "FROM cards c JOIN games g ON g.id = c.game_id LEFT JOIN origins o ON o.id = c.origin "
          "WHERE c.origin = (SELECT id FROM origins WHERE device_id = ?1) AND c.seq > ?2 ORDER BY c.seq "
          "LIMIT ?3"));
    q.Bind((*e)->deviceId).Bind((*e)->held).Bind(limit);
    return ReadSyncCards(q);
}

// Unlike Unsent, this takes the profile's cards from every device, sent or not, and those without
// a number too.
Read<std::vector<SyncCard>> SqliteStore::SyncCards(ProfileId profile) {
    Use q(
        S("SELECT c.id, c.event_id, o.device_id, c.seq, c.game_id, g.kind, coalesce(g.origin_game, g.id), "
          "c.operator, c.first_number, c.second_number, c.shown_at, c.answer_ms, c.answers "
          "FROM games g JOIN cards c ON c.id BETWEEN g.first_card AND g.last_card AND c.game_id = g.id "
          "LEFT JOIN origins o ON o.id = c.origin WHERE g.profile_id = ? ORDER BY c.id"));
    q.Bind(profile);
    return ReadSyncCards(q);
}

Read<std::vector<std::pair<std::string, std::int64_t>>> SqliteStore::Seen(ProfileId profile) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    // Each device's latest card of the profile, read from the top of that device's cards.
    Use q(
        S("SELECT device_id, (SELECT c.seq FROM cards c WHERE c.origin = o.id AND c.profile_id = ? ORDER BY "
          "c.seq DESC LIMIT 1) AS last FROM origins o ORDER BY device_id"));
    q.Bind(profile);
    while (q.Row())
        if (!q.IsNull(1)) out.emplace_back(q.Text(0), q.Int(1));
    if (!Check(q)) return std::nullopt;
    return out;
}

// Damage is dealt with at the first statement after it that starts at rest (no other statement
// in use, no transaction open): the repair or the new record then serves that statement.
Statement& SqliteStore::S(const char* sql) {
    // Must come before the lookup, so that the statement handed back is one made for the
    // connection in use after the repair.
    if (watch_.damaged && AtRest()) HandleDamage();
    // Statements are kept by their SQL and prepared the first time they are asked for, so later
    // calls only bind and run them.
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql, watch_)).first;
    if (!it->second->Ok()) lastError_ = sqlite3_errmsg(db_);
    return *it->second;
}

// Runs SQL that needs no parameters and gives no rows. With keepError a failure leaves lastError_
// and lastCode_ as they were, but it still reaches watch_, so damage found this way is not lost.
bool SqliteStore::Exec(const char* sql, bool keepError) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) watch_.Note(sqlite3_extended_errcode(db_));
    if (rc != SQLITE_OK && !keepError) {
        // SQLite may leave err null, in which case the general text for the code is used. The text
        // is copied before sqlite3_free below releases it.
        lastError_ = err ? err : sqlite3_errstr(rc);
        lastCode_ = sqlite3_extended_errcode(db_);
    }
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

// SQLite read the row without complaint, so there is no error of its own to report and one is set
// here. The result is false so that callers can return it directly. watch_ is not told, so this
// alone does not start a repair.
bool SqliteStore::BadAnswers() {
    lastError_ = "a card's answers in the record could not be read";
    lastCode_ = SQLITE_CORRUPT;
    return false;
}

// Adds to the card's submissions, so the card must come in without any. The answers are stored in
// milliseconds and handed out in seconds: 2,300 becomes 2.3.
bool SqliteStore::UnpackInto(const Use& q, int col, std::int64_t answerMs, CardRecord& card) {
    const std::optional<Unpacked> answers = UnpackAnswers(q.Blob(col), answerMs);
    if (!answers) return BadAnswers();
    card.completedSeconds = static_cast<double>(answers->completedMs) / 1000.0;
    for (const Answer& a : answers->answers)
        card.submissions.push_back(
            Submission{static_cast<std::int32_t>(a.value), a.right, static_cast<double>(a.ms) / 1000.0});
    return true;
}

bool SqliteStore::ProfileExists(ProfileId id) {
    Use q(S("SELECT 1 FROM profiles WHERE id = ?"));
    if (q.Bind(id).Row()) return true;
    // A failed read gives false like a missing profile, so the callers refuse the write either
    // way; Check is here for what it records.
    Check(q);
    return false;
}

// Gives the middle answer time of a fact in seconds. Reading starts at the lower edge of the
// bucket and skips `offset` cards, so SQLite steps over part of one bucket instead of half of the
// fact's cards.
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
    // An odd number of cards has one middle time. An even number needs the next one too, which may
    // lie in a later bucket; the query has no upper bound, so it is found there.
    if (s.cards % 2 == 1) return static_cast<double>(lo) / 1000.0;
    if (!q.Row()) {
        if (!Check(q)) return std::nullopt;
        return static_cast<double>(lo) / 1000.0;
    }
    // Dividing by 2000 takes the mean and turns it into seconds in one step: 2,100 and 2,500 ms
    // give 4,600 / 2000 = 2.3.
    return static_cast<double>(lo + q.Int(0)) / 2000.0;
}

}  // namespace learning::sqlite_store
