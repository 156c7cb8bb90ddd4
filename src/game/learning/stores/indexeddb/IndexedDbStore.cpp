/*
 * Keeps the learning record in the in-memory base store and mirrors accepted changes to the page
 * as JSON messages. A write goes to MemoryStore first, and only if that succeeds is a message sent
 * through fc_js_record_write. Reading happens once, in the constructor: the page calls the
 * exported functions at the bottom with the kept rows, and these check each row and pass good ones
 * to the base store. Rows that fail are counted rather than stopping the load. A card arrives in
 * pieces, so begin, submissions and end must come in that order and share loadingCard_.
 */
#include "learning/stores/indexeddb/IndexedDbStore.hpp"

#include <emscripten.h>

#include <cmath>

#include "host/JsonWriter.hpp"
#include "learning/ProfileName.hpp"
#include "rules/FactRule.hpp"

extern "C" {
// The store pointer goes out untyped and comes back as the first argument of the fc_record_load
// functions.
void fc_js_record_load(int handle, void* store);
void fc_js_record_write(int handle, const char* change);
}

namespace learning {
namespace {

// The result brings its own quotation marks, so callers add none around it. Text from outside,
// such as a name, must pass through here or a quote in it would break the message.
std::string Quote(std::string_view text) {
    return host::JsonString(text);
}

std::string Num(std::int64_t v) {
    return std::to_string(v);
}

// A whole number in the range a row may hold (ids, counts, milliseconds); none for NaN and the rest.
std::optional<std::int64_t> Whole(double v, double lo, double hi) {
    // The range test comes before the cast because converting a double that does not fit an int64
    // is undefined. With bounds 5 and 15, 10 gives 10, while 10.5 and 16 give none.
    if (!std::isfinite(v) || v < lo || v > hi || std::floor(v) != v) return std::nullopt;
    return static_cast<std::int64_t>(v);
}
constexpr double kMaxId = 9007199254740991.0;  // 2^53 - 1: what a page's number keeps exactly
// 2^31 - 1, the largest int32, so values checked against it can be narrowed without loss.
constexpr double kI32 = 2147483647.0;

std::string IntList(const std::vector<std::int32_t>& v) {
    return "[" + learning::JoinInts(v) + "]";
}

}  // namespace

IndexedDbStore::IndexedDbStore(int handle, std::string& warning) : handle_(handle) {
    // The rows must all arrive before this call returns: the lines after it close any open card
    // and settle the count.
    loading_ = true;
    fc_js_record_load(handle_, this);
    loading_ = false;
    if (loadingCard_) Skipped();  // a card cut short
    loadingCard_.reset();
    warning = warning_;
    // The count is added after the page's own warning, not put in its place. One skipped row reads
    // "1 row of the learning record could not be read and was left out."
    if (skipped_ > 0) {
        const std::string note = std::to_string(skipped_) + (skipped_ == 1 ? " row" : " rows") +
                                 " of the learning record could not be read and " +
                                 (skipped_ == 1 ? "was" : "were") + " left out.";
        warning = warning.empty() ? note : warning + " " + note;
    }
}

// The text belongs to the caller's string and is valid only during this call. Nothing comes back,
// so a caller cannot learn here whether the write succeeded.
void IndexedDbStore::Send(const std::string& change) {
    fc_js_record_write(handle_, change.c_str());
}

std::optional<learning::ProfileId> IndexedDbStore::AddProfile(std::string_view name) {
    auto id = MemoryStore::AddProfile(name);
    if (id) {
        // The profile goes out before its settings, so the settings row never names a profile the
        // page has not been told of.
        Send(R"({"op":"profile","row":{"id":)" + Num(*id) + R"(,"name":)" + Quote(name) + "}}");
        SaveSettings(*id, learning::ProfileSettings{});
    }
    return id;
}

bool IndexedDbStore::RenameProfile(learning::ProfileId id, std::string_view name) {
    if (!MemoryStore::RenameProfile(id, name)) return false;
    // The same message as for a new profile; the id tells the page which row it concerns.
    Send(R"({"op":"profile","row":{"id":)" + Num(id) + R"(,"name":)" + Quote(name) + "}}");
    return true;
}

bool IndexedDbStore::DeleteProfile(learning::ProfileId id) {
    if (!MemoryStore::DeleteProfile(id)) return false;
    Send(R"({"op":"deleteProfile","id":)" + Num(id) + "}");
    return true;
}

bool IndexedDbStore::SetCurrentProfile(learning::ProfileId id) {
    if (!MemoryStore::SetCurrentProfile(id)) return false;
    Send(R"({"op":"current","id":)" + Num(id) + "}");
    return true;
}

bool IndexedDbStore::SaveSettings(learning::ProfileId id, const learning::ProfileSettings& given) {
    if (!MemoryStore::SaveSettings(id, given)) return false;
    // The row is built from normalised settings, not from what the caller gave, so what is sent
    // can differ from the argument.
    const learning::ProfileSettings s = learning::NormalisedSettings(given);
    // Stays the JSON word null when there is no last choice. Otherwise it is an object such as
    // {"numbers":[3,4],"operators":[0],"allowNegative":false}, with operators as their enum
    // numbers.
    std::string last = "null";
    if (s.last) {
        std::vector<std::int32_t> ops;
        for (auto op : s.last->operators) ops.push_back(static_cast<std::int32_t>(op));
        last = R"({"numbers":)" + IntList(s.last->numbers) + R"(,"operators":)" + IntList(ops) +
               R"(,"allowNegative":)" + (s.last->allowNegative ? "true" : "false") + "}";
    }
    Send(R"({"op":"settings","row":{"profile":)" + Num(id) + R"(,"sound":)" + (s.soundOn ? "true" : "false") +
         R"(,"readAloud":)" + (s.readAloud ? "true" : "false") + R"(,"language":)" + Quote(s.language) +
         R"(,"last":)" + last + R"(,"sessionMinutes":)" + Num(s.sessionMinutes) + R"(,"fluencyMs":)" +
         Num(s.fluencyMillis) + R"(,"upToTwelve":)" + (s.upToTwelve ? "true" : "false") +
         R"(,"warmUpAgain":)" + (s.warmUpAgain ? "true" : "false") + "}}");
    return true;
}

// Reads the game back from memory and sends the full row, so beginning and ending a game share one
// message. The end is null while the game is still open.
void IndexedDbStore::SendGame(learning::GameId id) {
    const std::optional<learning::GameRecord> g = Game(id);
    if (!g) return;
    Send(R"({"op":"game","row":{"id":)" + Num(g->id) + R"(,"profile":)" + Num(g->profile) + R"(,"kind":)" +
         Num(static_cast<std::int64_t>(g->kind)) + R"(,"start":)" + Num(g->startedAt) + R"(,"end":)" +
         (g->endedAt ? Num(*g->endedAt) : std::string("null")) + "}}");
}

std::optional<learning::GameId> IndexedDbStore::BeginGame(learning::ProfileId profile,
                                                          learning::GameKind kind,
                                                          learning::LocalMillis startedAt) {
    auto id = MemoryStore::BeginGame(profile, kind, startedAt);
    if (id) SendGame(*id);
    return id;
}

bool IndexedDbStore::EndGame(learning::GameId game, learning::LocalMillis endedAt) {
    if (!MemoryStore::EndGame(game, endedAt)) return false;
    SendGame(game);
    return true;
}

std::optional<learning::CardId> IndexedDbStore::RecordCard(const learning::CardRecord& input) {
    auto id = MemoryStore::RecordCard(input);
    // A refused card sends nothing, and the caller gets the empty id.
    if (!id) return id;
    const learning::CardRecord card = learning::NormalisedCard(input);
    // A card names only its game, so the profile for the row is looked up through it; 0 goes out
    // if the game is not found.
    const std::optional<learning::GameRecord> g = Game(card.game);
    std::string subs = "[";
    for (std::size_t i = 0; i < card.submissions.size(); ++i) {
        const learning::Submission& s = card.submissions[i];
        // Each submission is a triple of value, right as 1 or 0, and milliseconds. A wrong 11
        // after 1.5 s and then a right 12 after 2.5 s give [[11,0,1500],[12,1,2500]].
        subs += (i ? ",[" : "[") + std::to_string(s.value) + "," + (s.right ? "1" : "0") + "," +
                Num(learning::SecondsToMillis(s.seconds)) + "]";
    }
    subs += "]";
    Send(R"({"op":"card","row":{"id":)" + Num(*id) + R"(,"game":)" + Num(card.game) + R"(,"profile":)" +
         Num(g ? g->profile : 0) + R"(,"op":)" + Num(static_cast<std::int64_t>(card.fact.op)) +
         R"(,"first":)" + Num(card.fact.first) + R"(,"second":)" + Num(card.fact.second) + R"(,"at":)" +
         Num(card.shownAt) + R"(,"done":)" + Num(learning::SecondsToMillis(card.completedSeconds)) +
         R"(,"subs":)" + subs + "}}");
    return id;
}

// --- Loading ---------------------------------------------------------------------------------------

void IndexedDbStore::LoadWarning(const char* text) {
    if (text && *text) warning_ = text;
}

void IndexedDbStore::LoadUnreadable(const char* text) {
    // Unlike a skipped row, this marks reads of the history as failed. Null or empty text gets the
    // general sentence.
    FailReads(FailedReads::History, text && *text ? text : "the learning record could not be read");
}

void IndexedDbStore::LoadProfileRow(double id, const char* name) {
    const auto i = Whole(id, 1, kMaxId);
    // A kept name is shown as it was kept only when it is still a name this game would keep.
    const learning::NameCheck check = learning::CheckProfileName(name ? name : "", {});
    if (!i || !check.Ok() || check.name != name || !LoadProfile({*i, check.name})) Skipped();
}

void IndexedDbStore::LoadSettingsRow(double profile, double sound, double readAloud, const char* language,
                                     double hasLast, const char* numbers, const char* operators,
                                     double allowNegative, double sessionMinutes, double fluencyMillis,
                                     double upToTwelve, double warmUpAgain) {
    const auto p = Whole(profile, 1, kMaxId);
    learning::ProfileSettings s;
    // Any value but 0 counts as on here, whereas the two newer switches below must be exactly 1,
    // so a missing value passed as NaN leaves those off.
    s.soundOn = sound != 0;
    s.readAloud = readAloud != 0;
    s.language = language ? language : "";
    // A row kept before these settings existed has none of them: the defaults.
    if (const auto m = Whole(sessionMinutes, 5, 15)) s.sessionMinutes = learning::SessionMinutesOrDefault(*m);
    if (const auto f = Whole(fluencyMillis, 0, 60'000)) s.fluencyMillis = rules::FluentMillisOrDefault(*f);
    s.upToTwelve = upToTwelve == 1;
    s.warmUpAgain = warmUpAgain == 1;
    if (hasLast != 0) {
        learning::LastChoice last;
        last.numbers = learning::SplitInts(numbers ? numbers : "");
        // An unknown operator is dropped on its own and the rest of the row is kept.
        for (std::int32_t op : learning::SplitInts(operators ? operators : ""))
            if (learning::IsOperator(op)) last.operators.push_back(static_cast<FlashCard::OperatorType>(op));
        last.allowNegative = allowNegative != 0;
        s.last = std::move(last);
    }
    if (!p || !LoadSetting(*p, s)) Skipped();
}

void IndexedDbStore::LoadGameRow(double id, double profile, double kind, double start, double end) {
    const auto i = Whole(id, 1, kMaxId), p = Whole(profile, 1, kMaxId), k = Whole(kind, 0, 4),
               st = Whole(start, -kMaxId, kMaxId);
    std::optional<std::int64_t> e;
    // NaN stands for a game with no end. Any other end that is not a whole number in range refuses
    // the row, so a damaged end is not mistaken for an open game.
    if (!std::isnan(end)) e = Whole(end, -kMaxId, kMaxId);
    if (!i || !p || !k || !st || (!std::isnan(end) && !e) ||
        !LoadGame({*i, *p, static_cast<learning::GameKind>(*k), *st, e}))
        Skipped();
}

void IndexedDbStore::LoadCardBegin(double id, double game, double op, double first, double second, double at,
                                   double done) {
    // A card still open here never got its end call, so it counts as skipped before the new one
    // starts.
    if (loadingCard_) Skipped();
    loadingCard_.reset();
    // The operands are held to plus or minus 2^31 - 1, which keeps the int32 casts below exact.
    const auto i = Whole(id, 1, kMaxId), g = Whole(game, 1, kMaxId), o = Whole(op, 0, 2),
               f = Whole(first, -kI32, kI32), s = Whole(second, -kI32, kI32), a = Whole(at, -kMaxId, kMaxId),
               d = Whole(done, 0, kMaxId);
    if (!i || !g || !o || !f || !s || !a || !d) {
        loadingCard_ = nullptr;
        loadingCardId_ = -1;  // the submissions that follow belong to a refused card
        Skipped();
        return;
    }
    loadingCardId_ = *i;
    loadingCard_ = std::make_unique<learning::CardRecord>();
    loadingCard_->game = *g;
    loadingCard_->fact = {static_cast<std::int32_t>(*f), static_cast<FlashCard::OperatorType>(*o),
                          static_cast<std::int32_t>(*s)};
    loadingCard_->shownAt = *a;
    // Rows hold milliseconds and records hold seconds: 2500 becomes 2.5.
    loadingCard_->completedSeconds = static_cast<double>(*d) / 1000.0;
}

void IndexedDbStore::LoadSubmissionRow(double value, double right, double ms) {
    // No open card means its row was already refused and counted, so its remaining submissions
    // pass silently.
    if (!loadingCard_) return;
    // The lower bound is one further down than for operands, letting in the full int32 range.
    const auto v = Whole(value, -kI32 - 1, kI32), m = Whole(ms, 0, kMaxId);
    if (!v || !m) {
        // One bad submission drops the whole card. Clearing it here also makes the later
        // submissions and the end call do nothing, so the card is counted once.
        loadingCard_.reset();
        Skipped();
        return;
    }
    loadingCard_->submissions.push_back(
        {static_cast<std::int32_t>(*v), right != 0, static_cast<double>(*m) / 1000.0});
}

void IndexedDbStore::LoadCardEnd() {
    // Only now does the card reach the store, complete with its submissions.
    if (loadingCard_ && !LoadCard(loadingCardId_, *loadingCard_)) Skipped();
    loadingCard_.reset();
}

void IndexedDbStore::LoadCurrentRow(double id) {
    // A bad id is ignored without adding to the skipped count.
    if (const auto i = Whole(id, 1, kMaxId)) LoadCurrentProfile(*i);
}

}  // namespace learning

// Called by web_record.js while a store loads; `store` is the IndexedDbStore being built.
extern "C" {
using learning::IndexedDbStore;
// These wrappers give the page plain C names to call, and EMSCRIPTEN_KEEPALIVE stops the linker
// from removing them as unused. Ids and times cross as double, the form of a JavaScript number,
// and are checked in the Load methods.
EMSCRIPTEN_KEEPALIVE void fc_record_load_warning(IndexedDbStore* s, const char* text) {
    s->LoadWarning(text);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_unreadable(IndexedDbStore* s, const char* text) {
    s->LoadUnreadable(text);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_profile(IndexedDbStore* s, double id, const char* name) {
    s->LoadProfileRow(id, name);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_settings(IndexedDbStore* s, double profile, double sound,
                                                  double readAloud, const char* language, double hasLast,
                                                  const char* numbers, const char* operators,
                                                  double allowNegative, double sessionMinutes,
                                                  double fluencyMillis, double upToTwelve,
                                                  double warmUpAgain) {
    s->LoadSettingsRow(profile, sound, readAloud, language, hasLast, numbers, operators, allowNegative,
                       sessionMinutes, fluencyMillis, upToTwelve, warmUpAgain);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_game(IndexedDbStore* s, double id, double profile, double kind,
                                              double start, double end) {
    s->LoadGameRow(id, profile, kind, start, end);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_card_begin(IndexedDbStore* s, double id, double game, double op,
                                                    double first, double second, double at, double done) {
    s->LoadCardBegin(id, game, op, first, second, at, done);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_submission(IndexedDbStore* s, double value, double right,
                                                    double ms) {
    s->LoadSubmissionRow(value, right, ms);
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_card_end(IndexedDbStore* s) {
    s->LoadCardEnd();
}
EMSCRIPTEN_KEEPALIVE void fc_record_load_current(IndexedDbStore* s, double id) {
    s->LoadCurrentRow(id);
}
}
