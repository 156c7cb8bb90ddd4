/*
 * Runs one set of expectations against a RecordStore handed in as an argument, so that different
 * stores can be held to the same behaviour. A Checker collects failures as text, and a failed
 * check does not stop a case by itself. The Str overloads turn records into text, both for failure
 * messages and for comparing the contents of two stores. For damage tests, the shape and answers
 * are taken from a healthy record first, then the same reads are put to the damaged one. Filling
 * and checking a record are likewise split in two, so that the store can be reopened in between.
 */
#include "learning/stores/StoreContract.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>

namespace contract {
namespace {

using namespace learning;
using Op = FlashCard::OperatorType;

std::string Str(std::int64_t v) {
    return std::to_string(v);
}
std::string Str(int v) {
    return std::to_string(v);
}
std::string Str(std::size_t v) {
    return std::to_string(v);
}
// Without this overload a bool would promote to int and print as 1 or 0. A string literal passed
// to Str also lands here, because pointer to bool beats building a std::string, so wrap literals
// in std::string first.
std::string Str(bool v) {
    return v ? "true" : "false";
}
// Six significant digits, trailing zeros dropped: 2.0 prints as "2" and 1.234 as "1.234". Two
// doubles that differ further down print alike although == tells them apart, which matters where
// texts are compared instead of values.
std::string Str(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
std::string Str(const std::string& v) {
    return "\"" + v + "\"";
}
// Written without spaces, such as 5-9; the expected rows in GamesAndCardsCase rely on this exact
// form.
std::string Str(const Fact& f) {
    return std::to_string(f.first) + OperatorText(f.op) + std::to_string(f.second);
}
template <class T>
std::string Str(const std::optional<T>& v) {
    return v ? Str(*v) : "none";
}
std::string Str(const Meeting& m) {
    return "{game " + Str(m.game) + " at " + Str(m.shownAt) +
           (m.rightFirstTime ? " right-first" : " missed") + " wrong " + Str(m.wrongAnswers) + " " +
           Str(m.seconds) + "s}";
}
// Gives texts such as {-3 wrong 1.234s}, which GamesAndCardsCase spells out literally, so a change
// of format here must be made there too.
std::string Str(const Submission& s) {
    return "{" + Str(s.value) + (s.right ? " right " : " wrong ") + Str(s.seconds) + "s}";
}
std::string Str(const CardRecord& c) {
    std::string out = "{game " + Str(c.game) + " " + Str(c.fact) + " at " + Str(c.shownAt) + " done " +
                      Str(c.completedSeconds) + "s:";
    for (const Submission& s : c.submissions) out += " " + Str(s);
    return out + "}";
}
std::string Str(const GameRecord& g) {
    return "{game " + Str(g.id) + " of " + Str(g.profile) + " " + GameKindName(g.kind) + " from " +
           Str(g.startedAt) + " to " + Str(g.endedAt) + "}";
}
std::string Str(const FactSummary& s) {
    return "{" + Str(s.fact) + " cards " + Str(s.cards) + " right-first " + Str(s.rightFirstTime) +
           " median " + Str(s.medianSeconds) + "}";
}
std::string Str(GameKind k) {
    return GameKindName(k);
}
std::string Str(const Profile& p) {
    return "{" + Str(p.id) + " " + Str(p.name) + "}";
}
std::string Str(const ProfileSettings& s) {
    std::string out =
        std::string("{sound ") + Str(s.soundOn) + " read " + Str(s.readAloud) + " lang " + Str(s.language);
    // The part for the last choice appears only when there is one, so a missing choice and a
    // present but empty one, printed as "last [] [] neg false", give different texts.
    if (s.last) {
        out += " last [";
        for (auto n : s.last->numbers) out += Str(n) + " ";
        out += "] [";
        for (auto o : s.last->operators) out += OperatorText(o);
        out += "] neg " + Str(s.last->allowNegative);
    }
    out += " minutes " + Str(s.sessionMinutes) + " fluent " + Str(s.fluencyMillis) + " twelve " +
           Str(s.upToTwelve) + " warm-up " + Str(s.warmUpAgain);
    return out + "}";
}
std::string Str(const DayFigures& d) {
    return "{day " + Str(d.day) + " cards " + Str(d.cards) + " right-first " + Str(d.rightFirstTime) + "}";
}
// This template stands after the element overloads because the unqualified Str(v[i]) finds those
// declared above it; the contract namespace is not searched again for a type from learning. An
// overload for a new element type belongs above this point.
template <class T>
std::string Str(const std::vector<T>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Str(v[i]);
    return out + "]";
}

// The do/while makes the macro a single statement, so it can follow an if without braces. Failing
// reports the condition's own text and the caller's line, then execution goes on.
#define CHECK_TRUE(c, cond)                                           \
    do {                                                              \
        if (!(cond)) (c).Fail("expected " #cond, __FILE__, __LINE__); \
    } while (0)
// Both arguments are bound to references, so each is evaluated once and a temporary lives until
// the message is built. The type needs == and a Str overload. An expected value with commas inside
// braces must be wrapped in parentheses, since the preprocessor splits arguments at commas that
// only braces enclose.
#define CHECK_EQ(c, actual, expected)                                                                      \
    do {                                                                                                   \
        const auto& a_ = (actual);                                                                         \
        const auto& e_ = (expected);                                                                       \
        if (!(a_ == e_))                                                                                   \
            (c).Fail(std::string(#actual " is ") + Str(a_) + ", expected " + Str(e_), __FILE__, __LINE__); \
    } while (0)

// The answer of a read that must not fail; a failed one is reported and taken as empty.
template <class T>
T Got(Checker& c, Read<T> answer, const char* what, const char* file, int line) {
    // The answer was taken by value, so its contents can be moved out instead of copied.
    if (answer) return std::move(*answer);
    c.Fail(std::string(what) + " failed", file, line);
    // The default value lets the case carry on after a failed read. A later comparison may then
    // fail as well, so the first report is the one to look at.
    return T{};
}
// A macro so that the report carries the text of the read and the line of the caller, which a
// plain function could not see.
#define GOT(c, read) Got((c), (read), #read, __FILE__, __LINE__)

// Milliseconds in a day. LocalMillis counts from 1970-01-01 00:00 local time, so dividing a time
// that is not negative by this gives its day number.
constexpr LocalMillis kDay = 86'400'000;
constexpr LocalMillis kMorning = 19'723 * kDay + 9 * 3'600'000;  // 2024-01-01 09:00

CardRecord Card(GameId game, Fact fact, LocalMillis at, std::vector<Submission> subs) {
    CardRecord c;
    c.game = game;
    c.fact = fact;
    c.shownAt = at;
    c.submissions = std::move(subs);
    // The card is completed 17 ms after its last submission: one answered at 2.5 s completes at
    // 2.517 s. With no submissions back() would be undefined, so 0.0 is used; such a card is built
    // on purpose to see it refused.
    c.completedSeconds = c.submissions.empty() ? 0.0 : c.submissions.back().seconds + 0.017;
    return c;
}

// A card answered right after `wrong` misses, the right answer coming at `seconds`.
CardRecord Answered(GameId game, Fact fact, LocalMillis at, int wrong, double seconds) {
    std::vector<Submission> subs;
    // An operator other than add and subtract is taken as multiply. Subtraction may go below zero:
    // 5-9 gives -4.
    const std::int32_t answer = FlashCard::OperatorType::add == fact.op ? fact.first + fact.second
                                : fact.op == Op::subtract               ? fact.first - fact.second
                                                                        : fact.first * fact.second;
    // Wrong values start one above the answer and climb, so none equals it or another miss. Their
    // times split the span evenly: two misses and 9.0 seconds give misses at 3.0 and 6.0, then the
    // right answer at 9.0.
    for (int i = 0; i < wrong; ++i) subs.push_back({answer + 1 + i, false, seconds * (i + 1) / (wrong + 1)});
    subs.push_back({answer, true, seconds});
    return Card(game, fact, at, subs);
}

// A refused profile is reported and yields id 0, so the calling case runs on and its later checks
// may fail as a consequence. Begin treats a refused game the same way.
ProfileId Add(RecordStore& s, Checker& c, const std::string& name) {
    std::optional<ProfileId> id = s.AddProfile(name);
    CHECK_TRUE(c, id.has_value());
    return id.value_or(0);
}

GameId Begin(RecordStore& s, Checker& c, ProfileId p, GameKind kind, LocalMillis at) {
    std::optional<GameId> g = s.BeginGame(p, kind, at);
    CHECK_TRUE(c, g.has_value());
    return g.value_or(0);
}

void Record(RecordStore& s, Checker& c, const CardRecord& card) {
    if (!s.RecordCard(card)) c.Fail("RecordCard refused " + Str(card), __FILE__, __LINE__);
}

// Names that are stored and read back byte for byte: quotes, SQL, emoji, accents, 40 characters.
const std::vector<std::string>& TrickyNames() {
    // A hex escape swallows further hex digits, so here each is followed by a backslash, a space
    // or the closing quote. Put a literal break after one if a letter from a to f or a digit has
    // to come next. The entry with the percent signs holds a backslash and an n, not a line break.
    static const std::vector<std::string> names = {
        "Zo\xC3\xAB \"Z\" O'Neil",
        "Robert'); DROP TABLE profiles;--",
        "\xF0\x9F\xA6\x8A Fox \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
        "%_\\ 100% \\n",
        std::string(40, 'x'),
    };
    return names;
}

// Needs a store without profiles, as the first checks show. The vector "expected" mirrors what the
// store should hold and is changed in step with it. The id 9999 stands for one the store has not
// given out.
void ProfilesCase(RecordStore& s, Checker& c) {
    CHECK_EQ(c, GOT(c, s.Profiles()).size(), std::size_t{0});
    CHECK_EQ(c, GOT(c, s.CurrentProfile()), std::optional<ProfileId>{});
    std::vector<Profile> expected;
    for (const std::string& name : TrickyNames()) expected.push_back({Add(s, c, name), name});
    // Vectors compare element by element, so the profiles must come back in the order they were
    // added, with the ids that adding them returned.
    CHECK_EQ(c, GOT(c, s.Profiles()), expected);

    CHECK_TRUE(c, s.RenameProfile(expected[1].id, "Bobby \"Tables\""));
    expected[1].name = "Bobby \"Tables\"";
    CHECK_TRUE(c, !s.RenameProfile(9999, "Nobody"));
    // Renaming keeps the profile's place in the list, and the refused rename has changed nothing.
    CHECK_EQ(c, GOT(c, s.Profiles()), expected);

    CHECK_TRUE(c, !s.SetCurrentProfile(9999));
    CHECK_TRUE(c, s.SetCurrentProfile(expected[2].id));
    CHECK_EQ(c, GOT(c, s.CurrentProfile()), std::optional<ProfileId>{expected[2].id});

    // Deleting takes the profile's whole record with it, and only its own.
    const GameId gone = Begin(s, c, expected[2].id, GameKind::Normal, kMorning);
    Record(s, c, Answered(gone, {3, Op::multiply, 4}, kMorning, 1, 2.5));
    // Both profiles meet the same fact, so a deletion that went by fact rather than by owner would
    // show up in the counts below.
    const GameId kept = Begin(s, c, expected[0].id, GameKind::Normal, kMorning);
    Record(s, c, Answered(kept, {3, Op::multiply, 4}, kMorning, 0, 1.5));
    CHECK_TRUE(c, s.SaveSettings(expected[2].id, ProfileSettings{false, true, "fr", std::nullopt}));
    CHECK_TRUE(c, s.DeleteProfile(expected[2].id));
    // A second deletion finds nothing and must say so by returning false.
    CHECK_TRUE(c, !s.DeleteProfile(expected[2].id));
    expected.erase(expected.begin() + 2);
    CHECK_EQ(c, GOT(c, s.Profiles()), expected);
    // The deleted profile was the current one. The choice must then read as none, and not pass to
    // another profile or keep the old id.
    CHECK_EQ(c, GOT(c, s.CurrentProfile()), std::optional<ProfileId>{});
    CHECK_EQ(c, GOT(c, s.Games(expected[0].id)).size(), std::size_t{1});
    // Cards of a game that went with its profile read as an empty list, not as a failed read,
    // which GOT would report.
    CHECK_EQ(c, GOT(c, s.Cards(gone)).size(), std::size_t{0});
    CHECK_EQ(c, GOT(c, s.FactSummaries(expected[0].id)).size(), std::size_t{1});
    // Settings of an unknown profile read as the defaults, whereas starting a game for one is
    // refused.
    CHECK_EQ(c, GOT(c, s.Settings(9999)), ProfileSettings{});
    CHECK_TRUE(c, !s.BeginGame(9999, GameKind::Normal, kMorning));

    // A new profile never takes a deleted one's id.
    const ProfileId fresh = Add(s, c, "Fresh");
    for (const Profile& p : expected) CHECK_TRUE(c, p.id != fresh);
    CHECK_EQ(c, GOT(c, s.Games(fresh)).size(), std::size_t{0});
}

void SettingsCase(RecordStore& s, Checker& c) {
    const ProfileId a = Add(s, c, "A"), b = Add(s, c, "B");
    CHECK_EQ(c, GOT(c, s.Settings(a)), ProfileSettings{});
    ProfileSettings full{false, true, "de", LastChoice{{7, 3, 12}, {Op::multiply, Op::add}, true}};
    CHECK_TRUE(c, s.SaveSettings(a, full));
    CHECK_EQ(c, GOT(c, s.Settings(a)), full);
    // Profile b has saved nothing yet, so it must still show the defaults after a was saved.
    CHECK_EQ(c, GOT(c, s.Settings(b)), ProfileSettings{});
    // Saving again replaces; no last choice clears it.
    ProfileSettings plain{true, false, "", std::nullopt};
    CHECK_TRUE(c, s.SaveSettings(a, plain));
    CHECK_EQ(c, GOT(c, s.Settings(a)), plain);
    // A last choice that is present but has no numbers or operators must come back as present. A
    // store that marks "no choice" by empty lists would fail here.
    ProfileSettings emptyChoice{true, false, "es", LastChoice{{}, {}, false}};
    CHECK_TRUE(c, s.SaveSettings(b, emptyChoice));
    CHECK_EQ(c, GOT(c, s.Settings(b)), emptyChoice);
    CHECK_TRUE(c, !s.SaveSettings(9999, full));

    // The path's settings are kept; a session length or a fluency time out of range is kept as
    // the default, never as given.
    ProfileSettings path = plain;
    path.sessionMinutes = 15;
    path.fluencyMillis = 4500;
    path.upToTwelve = true;
    path.warmUpAgain = true;
    CHECK_TRUE(c, s.SaveSettings(a, path));
    CHECK_EQ(c, GOT(c, s.Settings(a)), path);
    ProfileSettings odd = path;
    odd.sessionMinutes = 7;
    odd.fluencyMillis = 60'000;
    // Values out of range do not make the save fail. It returns true, 7 minutes reads back as 10
    // and 60,000 ms as 3,000, while the other settings stay as given.
    CHECK_TRUE(c, s.SaveSettings(a, odd));
    ProfileSettings kept = path;
    kept.sessionMinutes = 10;
    kept.fluencyMillis = 3000;
    CHECK_EQ(c, GOT(c, s.Settings(a)), kept);
}

void GamesAndCardsCase(RecordStore& s, Checker& c) {
    const ProfileId p = Add(s, c, "Player 1");
    const GameId g1 = Begin(s, c, p, GameKind::QuickPlay, kMorning);
    const GameId g2 = Begin(s, c, p, GameKind::Practice, kMorning + 60'000);
    CHECK_TRUE(c, g1 != g2);
    // The first game ends after the second has begun, so ending must go by id and leave the newer
    // game without an end time.
    CHECK_TRUE(c, s.EndGame(g1, kMorning + 30'000));
    CHECK_TRUE(c, !s.EndGame(9999, kMorning));
    CHECK_EQ(c, GOT(c, s.Games(p)),
             (std::vector<GameRecord>{{g1, p, GameKind::QuickPlay, kMorning, kMorning + 30'000},
                                      {g2, p, GameKind::Practice, kMorning + 60'000, std::nullopt}}));
    // The day's session and its warm-up are kinds of their own.
    const ProfileId q = Add(s, c, "Player 2");
    const GameId g3 = Begin(s, c, q, GameKind::Placement, kMorning);
    const GameId g4 = Begin(s, c, q, GameKind::Today, kMorning + 1000);
    CHECK_EQ(c, GOT(c, s.Games(q)),
             (std::vector<GameRecord>{{g3, q, GameKind::Placement, kMorning, std::nullopt},
                                      {g4, q, GameKind::Today, kMorning + 1000, std::nullopt}}));

    // Seconds are kept to the millisecond; a card needs a known game and at least one submission.
    CardRecord first = Card(g1, {5, Op::subtract, 9}, kMorning + 1000,
                            {{-3, false, 1.23449}, {4, false, 2.0}, {-4, true, 3.0006}});
    // Replaces the time that Card worked out, 3.0006 + 0.017, with one whose rounding can be
    // checked: 3.0204 must come back as 3.02.
    first.completedSeconds = 3.0204;
    Record(s, c, first);
    Record(s, c, Answered(g1, {5, Op::subtract, 9}, kMorning + 5000, 0, 0.75));
    CHECK_TRUE(c, !s.RecordCard(Card(9999, {1, Op::add, 1}, kMorning, {{2, true, 1.0}})));
    CHECK_TRUE(c, !s.RecordCard(Card(g1, {1, Op::add, 1}, kMorning, {})));
    const std::vector<CardRecord> cards = GOT(c, s.Cards(g1));
    CHECK_EQ(c, cards.size(), std::size_t{2});
    // CHECK_EQ reports but does not return, so the size is tested again before the cards are
    // indexed.
    if (cards.size() == 2) {
        CHECK_EQ(c, cards[0].submissions,
                 (std::vector<Submission>{{-3, false, 1.234}, {4, false, 2.0}, {-4, true, 3.001}}));
        // An exact comparison of doubles: the store must return the double nearest to 3.02, as
        // 3020 / 1000.0 does. A value reached by adding up fractions could miss it.
        CHECK_EQ(c, cards[0].completedSeconds, 3.02);
        CHECK_EQ(c, cards[0].fact, (Fact{5, Op::subtract, 9}));
        CHECK_EQ(c, cards[0].shownAt, kMorning + 1000);
    }
    CHECK_EQ(c, GOT(c, s.Cards(g2)).size(), std::size_t{0});

    // Every submission in recording order, dated by its card's appearance plus its seconds.
    std::vector<std::string> rows;
    // The return value tells whether all submissions were delivered. The callback collects them as
    // they come, so the comparison below also checks their order.
    CHECK_TRUE(c, s.ForEachSubmission(p, [&](const SubmissionRow& r) {
        rows.push_back(FormatLocalMillis(r.at) + " " + Str(r.fact) + " " + Str(r.submission) + " " +
                       Str(r.game) + " " + GameKindName(r.kind));
    }));
    // The id comes from the store and is not fixed, so the expected rows are built around it.
    const std::string game = std::to_string(g1);
    // The first card appeared at 09:00:01.000 and its first miss came at the rounded 1.234 s,
    // which gives 09:00:02.234. The second card appeared at 09:00:05.000 and was answered after
    // 0.75 s, giving 09:00:05.750.
    CHECK_EQ(c, rows,
             (std::vector<std::string>{
                 "2024-01-01 09:00:02.234 5-9 {-3 wrong 1.234s} " + game + " quick play",
                 "2024-01-01 09:00:03.000 5-9 {4 wrong 2s} " + game + " quick play",
                 "2024-01-01 09:00:04.001 5-9 {-4 right 3.001s} " + game + " quick play",
                 "2024-01-01 09:00:05.750 5-9 {-4 right 0.75s} " + game + " quick play",
             }));
}

// Answer times that cross the 0.1 s buckets, sit on their edges, or exceed a minute.
void FactFiguresCase(RecordStore& s, Checker& c) {
    const ProfileId p = Add(s, c, "P"), other = Add(s, c, "Other");
    const GameId g = Begin(s, c, p, GameKind::Normal, kMorning);
    const GameId og = Begin(s, c, other, GameKind::Normal, kMorning);
    struct Row {
        Fact fact;
        std::vector<std::pair<int, double>> cards;  // wrong answers, seconds to the right one
        double median;
        std::int64_t rightFirst;
    };
    // The median covers missed cards too, using the time of the right answer. In the third row the
    // sorted times are 0.099, 0.1, 3, 3 and 75, so the middle is 3; four of its five cards had no
    // miss. In the last row the middles 0.2 and 0.3 give 0.25.
    const std::vector<Row> table = {
        {{7, Op::multiply, 8}, {{0, 2.5}}, 2.5, 1},            // met once
        {{7, Op::multiply, 9}, {{0, 1.0}, {2, 9.0}}, 5.0, 1},  // even: mean of the two
        {{2, Op::add, 3}, {{0, 3.0}, {0, 3.0}, {1, 0.1}, {0, 0.0994}, {0, 75.0}}, 3.0, 4},  // edges, > 60 s
        {{1, Op::subtract, 12}, {{3, 61.0}, {1, 62.5}, {0, 60.0}}, 61.0, 1},    // all in the last bucket
        {{12, Op::add, 0}, {{0, 0.2}, {0, 0.3}, {0, 0.1}, {0, 0.4}}, 0.25, 4},  // middles in two buckets
    };
    for (const Row& r : table)
        for (const auto& [wrong, seconds] : r.cards)
            Record(s, c, Answered(g, r.fact, kMorning, wrong, seconds));
    // The other profile's cards of the same facts change nothing.
    Record(s, c, Answered(og, {7, Op::multiply, 8}, kMorning, 3, 40.0));

    // Many cards of one fact, with times spread over many buckets in a scrambled order.
    std::vector<std::int64_t> times;
    std::int64_t rightFirst = 0;
    // A fixed seed makes each run use the same times. The generator relies on the wraparound of
    // unsigned 32-bit arithmetic, which is well defined.
    std::uint32_t x = 12345;
    for (int i = 0; i < 301; ++i) {
        x = x * 1103515245u + 12345u;
        // Drops the low eight bits and keeps 0 to 19,999, read as milliseconds, so times run from
        // 0 to 19.999 s.
        times.push_back((x >> 8) % 20000);
        // Must stay the opposite of the miss condition passed to Answered below: a multiple of 3
        // gets one wrong answer, other values none.
        if (x % 3 != 0) ++rightFirst;
        Record(s, c,
               Answered(g, {9, Op::multiply, 6}, kMorning + i, static_cast<int>(x % 3 == 0),
                        static_cast<double>(times.back()) / 1000.0));
    }
    std::vector<std::int64_t> sorted = times;
    std::sort(sorted.begin(), sorted.end());

    std::vector<FactSummary> expected;
    for (const Row& r : table)
        expected.push_back({r.fact, static_cast<std::int64_t>(r.cards.size()), r.rightFirst, r.median});
    // With 301 sorted times, index 150 has 150 on either side and is the exact median. The count
    // here must follow the loop's bound, and the 0 is replaced on the next line.
    expected.push_back({{9, Op::multiply, 6}, 301, 0, static_cast<double>(sorted[150]) / 1000.0});
    expected.back().rightFirstTime = rightFirst;
    // FactSummaries must return its rows in the order of Fact's operator<, not in the order the
    // facts were first met.
    std::sort(expected.begin(), expected.end(),
              [](const FactSummary& a, const FactSummary& b) { return a.fact < b.fact; });
    CHECK_EQ(c, GOT(c, s.FactSummaries(p)), expected);
    CHECK_EQ(c, GOT(c, s.FactSummaries(other)),
             (std::vector<FactSummary>{{{7, Op::multiply, 8}, 1, 0, 40.0}}));
    CHECK_EQ(c, GOT(c, s.FactSummaries(9999)).size(), std::size_t{0});
}

void MeetingsCase(RecordStore& s, Checker& c) {
    const ProfileId p = Add(s, c, "P"), other = Add(s, c, "Other");
    const GameId g1 = Begin(s, c, p, GameKind::Normal, kMorning);
    const GameId g2 = Begin(s, c, p, GameKind::Practice, kMorning + kDay);
    const GameId og = Begin(s, c, other, GameKind::Normal, kMorning);
    // The hard fact is met four times by p across two games and once by the other profile, with an
    // easy card in between, so a mix-up of fact, game or profile changes the lists below.
    const Fact hard{7, Op::multiply, 8}, easy{2, Op::add, 2};
    Record(s, c, Answered(g1, hard, kMorning + 1, 2, 8.0));
    Record(s, c, Answered(g1, easy, kMorning + 2, 0, 1.0));
    Record(s, c, Answered(g1, hard, kMorning + 3, 1, 6.0));
    Record(s, c, Answered(og, hard, kMorning + 4, 0, 1.0));
    Record(s, c, Answered(g2, hard, kMorning + kDay + 1, 0, 3.0));
    Record(s, c, Answered(g2, hard, kMorning + kDay + 2, 0, 2.0));

    // Newest first, and running on from the second game into the first. The oldest meeting, with
    // two misses at 8 seconds, falls outside the limit of three.
    const std::vector<Meeting> last3 = {{g2, kMorning + kDay + 2, true, 0, 2.0},
                                        {g2, kMorning + kDay + 1, true, 0, 3.0},
                                        {g1, kMorning + 3, false, 1, 6.0}};
    CHECK_EQ(c, GOT(c, s.LastMeetings(p, hard, 3)), last3);
    CHECK_EQ(c, GOT(c, s.LastMeetings(p, hard, 10)).size(), std::size_t{4});
    CHECK_EQ(c, GOT(c, s.LastMeetings(p, hard, 0)).size(), std::size_t{0});
    // 7+8 shares its numbers with the fact that was met but not its operator, so it has no
    // meetings.
    CHECK_EQ(c, GOT(c, s.LastMeetings(p, {7, Op::add, 8}, 3)).size(), std::size_t{0});
    CHECK_EQ(c, GOT(c, s.LastMeetings(other, hard, 3)),
             (std::vector<Meeting>{{og, kMorning + 4, true, 0, 1.0}}));

    // The bulk form gives every fact of FactSummaries with the same meetings as one look at a time.
    const auto recent = GOT(c, s.RecentMeetings(p, 3));
    CHECK_EQ(c, recent.size(), std::size_t{2});
    const std::vector<FactSummary> facts = GOT(c, s.FactSummaries(p));
    // Both sizes bound the loop because the count check above does not stop the case. Matching by
    // index also demands that both reads list the facts in the same order.
    for (std::size_t i = 0; i < recent.size() && i < facts.size(); ++i) {
        CHECK_EQ(c, recent[i].first, facts[i].fact);
        CHECK_EQ(c, recent[i].second, GOT(c, s.LastMeetings(p, recent[i].first, 3)));
    }
}

// Cards counted by the local day they appeared on, midnight on the line, another profile apart.
void DailyFiguresCase(RecordStore& s, Checker& c) {
    const ProfileId p = Add(s, c, "P"), other = Add(s, c, "Other");
    // Integer division drops the nine hours and leaves day 19,723, the number that DailyFigures is
    // asked about.
    const std::int64_t day = kMorning / kDay;
    const LocalMillis midnight = (day + 1) * kDay;
    const GameId g = Begin(s, c, p, GameKind::Normal, kMorning);
    const GameId og = Begin(s, c, other, GameKind::Normal, kMorning);
    const Fact f{3, Op::add, 4};
    Record(s, c, Answered(g, f, kMorning, 0, 1.0));
    Record(s, c, Answered(g, f, kMorning + 60'000, 2, 5.0));
    Record(s, c, Answered(g, f, midnight - 1, 0, 1.0));  // 23:59:59.999, still that day
    Record(s, c, Answered(g, f, midnight, 1, 2.0));      // the next day
    Record(s, c, Answered(g, f, midnight + 2 * kDay, 0, 1.0));
    Record(s, c, Answered(g, f, 5 * kDay - kDay / 2, 0, 1.0));      // before 1970-01-01 counts too: day 4
    // Half a day before 1970 divided by a whole day truncates to 0 in C++, so a store has to round
    // down to arrive at day -1.
    Record(s, c, Answered(g, {2, Op::add, 2}, -kDay / 2, 0, 1.0));  // 1969-12-31 12:00: day -1
    Record(s, c, Answered(og, f, kMorning, 0, 1.0));

    // Both ends of the range count. The first day has three cards, one of them missed, hence 3 and
    // 2. Day + 2 has no cards and gets no row, rather than one with zeros.
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, day, day + 3)),
             (std::vector<DayFigures>{{day, 3, 2}, {day + 1, 1, 0}, {day + 3, 1, 1}}));
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, day + 1, day + 1)), (std::vector<DayFigures>{{day + 1, 1, 0}}));
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, day + 2, day + 2)).size(), std::size_t{0});
    // A range that ends before it begins is an empty answer, not a failure.
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, day + 1, day)).size(), std::size_t{0});
    CHECK_EQ(c, GOT(c, s.DailyFigures(other, day, day)), (std::vector<DayFigures>{{day, 1, 1}}));
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, -1, 4)), (std::vector<DayFigures>{{-1, 1, 1}, {4, 1, 1}}));
    CHECK_EQ(c, GOT(c, s.DailyFigures(9999, day, day)).size(), std::size_t{0});
    // Days no clock reaches hold no cards and make no overflow.
    CHECK_EQ(c, GOT(c, s.DailyFigures(p, INT64_MIN / 2, INT64_MAX / 2)).size(), std::size_t{5});
}

}  // namespace

// The list is built on the first call and shared afterwards. A new case must be entered here to be
// run, and should get a store without profiles, as ProfilesCase requires.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"Profiles", ProfilesCase},       {"Settings", SettingsCase}, {"GamesAndCards", GamesAndCardsCase},
        {"FactFigures", FactFiguresCase}, {"Meetings", MeetingsCase}, {"DailyFigures", DailyFiguresCase},
    };
    return cases;
}

// Ids are part of the text, so two stores give the same dump only if they also agree on the ids of
// profiles and games.
std::string Dump(RecordStore& s) {
    std::ostringstream out;
    // A failed read shows as such: two dumps alike never hide a failure on one side.
    auto text = [](const auto& read) { return read ? Str(*read) : std::string("<unreadable>"); };
    out << "current " << text(s.CurrentProfile()) << "\n";
    for (const Profile& p : s.Profiles().value_or(std::vector<Profile>{})) {
        out << "profile " << Str(p) << " " << text(s.Settings(p.id)) << "\n";
        // Held in a variable because it is used twice: once to see whether the read failed, once
        // to list the games.
        const Read<std::vector<GameRecord>> games = s.Games(p.id);
        if (!games) out << "  games <unreadable>\n";
        for (const GameRecord& g : games.value_or(std::vector<GameRecord>{}))
            out << "  " << Str(g) << "\n    " << text(s.Cards(g.id)) << "\n";
        out << "  " << text(s.FactSummaries(p.id)) << "\n";
        const auto recent = s.RecentMeetings(p.id, 3);
        if (!recent) out << "  meetings <unreadable>\n";
        for (const auto& [fact, meetings] :
             recent.value_or(std::vector<std::pair<Fact, std::vector<Meeting>>>{}))
            out << "  " << Str(fact) << " " << Str(meetings) << "\n";
        // Rows are written as they arrive, so a read that breaks off leaves its first rows in the
        // dump, followed by the unreadable mark.
        const bool whole = s.ForEachSubmission(p.id, [&](const SubmissionRow& r) {
            out << "  " << r.at << " " << Str(r.fact) << " " << Str(r.submission) << " " << r.game << " "
                << GameKindName(r.kind) << "\n";
        });
        if (!whole) out << "  submissions <unreadable>\n";
    }
    return out.str();
}

// Notes which profiles, games and facts exist, to be taken while the record is still healthy. Ask
// then draws its questions from this and not from the store, so a damaged store that has lost a
// profile is still asked about it.
Shape ShapeOf(RecordStore& s) {
    Shape shape;
    for (const Profile& p : s.Profiles().value_or(std::vector<Profile>{})) {
        shape.profiles.push_back(p.id);
        for (const GameRecord& g : s.Games(p.id).value_or(std::vector<GameRecord>{}))
            shape.games.push_back(g.id);
        for (const FactSummary& f : s.FactSummaries(p.id).value_or(std::vector<FactSummary>{}))
            shape.facts.emplace_back(p.id, f.fact);
    }
    return shape;
}

Answers Ask(RecordStore& s, const Shape& shape) {
    Answers out;
    // The read has already run when put is entered, and LastError is fetched before the next read
    // starts, so the error text belongs to this read. Success leaves the error empty.
    auto put = [&](std::string name, const auto& read) {
        out.push_back({std::move(name), read ? std::optional<std::string>(Str(*read)) : std::nullopt,
                       read ? "" : s.LastError()});
    };
    put("Profiles()", s.Profiles());
    put("CurrentProfile()", s.CurrentProfile());
    for (ProfileId p : shape.profiles) {
        const std::string of = "(" + Str(p) + ")";
        put("Settings" + of, s.Settings(p));
        put("Games" + of, s.Games(p));
        put("FactSummaries" + of, s.FactSummaries(p));
        const auto recent = s.RecentMeetings(p, 3);
        std::optional<std::string> meetings;
        if (recent) {
            // An empty text marks a read that succeeded and found nothing; nullopt is kept for one
            // that failed. The text is put together by hand because Str has no overload for pairs.
            meetings = "";
            for (const auto& [fact, list] : *recent) *meetings += Str(fact) + " " + Str(list) + "; ";
        }
        out.push_back({"RecentMeetings" + of, meetings, recent ? "" : s.LastError()});
        put("DailyFigures" + of, s.DailyFigures(p, INT64_MIN / 2, INT64_MAX / 2));
        std::string rows;
        const bool whole = s.ForEachSubmission(p, [&](const SubmissionRow& r) {
            rows += FormatLocalMillis(r.at) + " " + Str(r.fact) + " " + Str(r.submission) + " " +
                    Str(r.game) + "; ";
        });
        // Rows gathered before a failure are thrown away, so a read that broke off counts as
        // failed and not as a shorter answer.
        out.push_back({"ForEachSubmission" + of, whole ? std::optional<std::string>(rows) : std::nullopt,
                       whole ? "" : s.LastError()});
    }
    for (GameId g : shape.games) put("Cards(" + Str(g) + ")", s.Cards(g));
    // The limit of 1000 is meant to take in all meetings of a fact; beyond it just the latest 1000
    // would be compared.
    for (const auto& [p, fact] : shape.facts)
        put("LastMeetings(" + Str(p) + ", " + Str(fact) + ")", s.LastMeetings(p, fact, 1000));
    return out;
}

// Expects "before" to come from Ask on the undamaged record with this same shape, since answers
// are paired by index. Each read of the damaged store must either give the full earlier text or
// fail with a reason; a shortened answer passed off as complete is an error.
void CheckWholeOrFailed(const Answers& before, RecordStore& damaged, const Shape& shape, Checker& c) {
    const Answers after = Ask(damaged, shape);
    if (after.size() != before.size()) return c.Fail("not the same reads asked", __FILE__, __LINE__);
    int failed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Answer& a = after[i];
        // Without a healthy answer there is nothing to compare with, so the whole check ends here.
        if (!before[i].answer) return c.Fail(a.read + " failed on the healthy record", __FILE__, __LINE__);
        if (!a.answer) {
            ++failed;
            if (a.error.empty()) c.Fail(a.read + " failed without saying why", __FILE__, __LINE__);
        } else if (*a.answer != *before[i].answer) {
            c.Fail(
                a.read + " answered a part as the whole: " + *a.answer + " instead of " + *before[i].answer,
                __FILE__, __LINE__);
        }
    }
    // If no read failed, the damage went unnoticed or touched nothing that was asked, and the test
    // would prove nothing.
    if (failed == 0) c.Fail("no read found the damage", __FILE__, __LINE__);
}

// Writes the record that CheckFilled expects, so the two must be changed together. It covers a
// finished game and an open one, a profile with saved settings and one without, and a current
// profile that is not the first.
void Fill(RecordStore& s, Checker& c) {
    const ProfileId anna = Add(s, c, "Anna \xF0\x9F\x8C\x9F");
    const ProfileId ben = Add(s, c, "Ben \"B\" O'Brien");
    CHECK_TRUE(c, s.SaveSettings(
                      anna, ProfileSettings{false, true, "fr", LastChoice{{3, 7}, {Op::multiply}, false}}));
    CHECK_TRUE(c, s.SetCurrentProfile(ben));
    const GameId g = Begin(s, c, ben, GameKind::Normal, kMorning);
    Record(s, c, Answered(g, {7, Op::multiply, 8}, kMorning + 1200, 2, 9.5));
    Record(s, c, Answered(g, {6, Op::subtract, 9}, kMorning + 15000, 0, 2.25));
    CHECK_TRUE(c, s.EndGame(g, kMorning + 30000));
    const GameId open = Begin(s, c, anna, GameKind::QuickPlay, kMorning + kDay);
    Record(s, c, Answered(open, {12, Op::add, 12}, kMorning + kDay + 500, 0, 1.5));
}

// Fits a store that has been through Fill once and nothing else. It adds a profile at the end, so
// a second call on the same store would find three profiles and stop at the count.
void CheckFilled(RecordStore& s, Checker& c) {
    const std::vector<Profile> profiles = GOT(c, s.Profiles());
    CHECK_EQ(c, profiles.size(), std::size_t{2});
    if (profiles.size() != 2) return;
    const ProfileId anna = profiles[0].id, ben = profiles[1].id;
    CHECK_EQ(c, profiles[0].name, std::string("Anna \xF0\x9F\x8C\x9F"));
    CHECK_EQ(c, profiles[1].name, std::string("Ben \"B\" O'Brien"));
    CHECK_EQ(c, GOT(c, s.CurrentProfile()), std::optional<ProfileId>{ben});
    CHECK_EQ(c, GOT(c, s.Settings(anna)),
             (ProfileSettings{false, true, "fr", LastChoice{{3, 7}, {Op::multiply}, false}}));
    CHECK_EQ(c, GOT(c, s.Settings(ben)), ProfileSettings{});
    const std::vector<GameRecord> games = GOT(c, s.Games(ben));
    CHECK_EQ(c, games.size(), std::size_t{1});
    if (games.size() != 1) return;
    CHECK_EQ(c, games[0].endedAt, std::optional<LocalMillis>{kMorning + 30000});
    // Answered places the two misses at thirds of 9.5 s, which are not whole milliseconds.
    // NormalisedCard brings the expected cards into the form the store returns, so that == can
    // hold.
    CHECK_EQ(c, GOT(c, s.Cards(games[0].id)),
             (std::vector<CardRecord>{
                 NormalisedCard(Answered(games[0].id, {7, Op::multiply, 8}, kMorning + 1200, 2, 9.5)),
                 NormalisedCard(Answered(games[0].id, {6, Op::subtract, 9}, kMorning + 15000, 0, 2.25))}));
    // 6-9 comes before 7x8 although it was recorded second, because summaries are ordered by fact.
    // The fact with two misses has 0 right-first cards.
    CHECK_EQ(
        c, GOT(c, s.FactSummaries(ben)),
        (std::vector<FactSummary>{{{6, Op::subtract, 9}, 1, 1, 2.25}, {{7, Op::multiply, 8}, 1, 0, 9.5}}));
    const std::vector<GameRecord> annas = GOT(c, s.Games(anna));
    CHECK_EQ(c, annas.size(), std::size_t{1});
    if (annas.size() == 1) {
        CHECK_EQ(c, annas[0].kind, GameKind::QuickPlay);
        // Fill left this game open, and it must still read as having no end time.
        CHECK_EQ(c, annas[0].endedAt, std::optional<LocalMillis>{});
    }
    // New rows after reopening get fresh ids.
    const std::optional<ProfileId> next = s.AddProfile("Cleo");
    CHECK_TRUE(c, next && *next != anna && *next != ben);
}

}  // namespace contract
