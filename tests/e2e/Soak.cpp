#include "Soak.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "host/Json.hpp"
#include "host/TextInput.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/MemoryStore.hpp"
#include "learning/ProgressReport.hpp"
#include "learning/SqliteStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace soak {
namespace {

// The objects the script reads and clicks, by their own names (never by their place on the screen or
// their parents), so a new layout does not break the soak.
namespace names {
const std::string kTitle = "Title Screen";
const std::string kPlay = "Play";
const std::string kQuickPlay = "Quick Play";
const std::string kCardCount = "Number Of Cards";
const std::string kAllowNegative = "Allow Negative";
const std::string kOperators[] = {"Add", "Subtract", "Multiply"};
std::string Number(int n) {
    return "Number " + std::to_string(n);
}

const std::string kPad = "Number Pad";
const std::string kPadValue = "Pad Value";
std::string PadKey(int digit) {
    return "Key " + std::to_string(digit);
}
const std::string kPadMinus = "Key Minus";
const std::string kPadDelete = "Key Delete";
const std::string kPadClear = "Key Clear";
const std::string kPadSubmit = "Key Submit";
const std::string kQuit = "Quit";
const std::string kResize = "Resize Toggle";
const std::string kSound = "Sound Toggle";
const std::string kProgressFill = "Progress Fill";
const std::string kCard = "Flash Card";
const std::string kFirst = "First Number";
const std::string kOperator = "Operator";
const std::string kSecond = "Second Number";

const std::string kSummary = "Game Over";
const std::string kTotalCards = "Total Cards";
const std::string kRetried = "Cards Retried";
const std::string kGameTime = "Game Time";
const std::string kPlayAgain = "Play Again";
const std::string kMainMenu = "Main Menu";

const std::string kFade = "Fade Image";

// Around the game: the title screen's other buttons, the players' panel, the Progress screen.
const std::string kSameAsLastTime = "Same As Last Time";
const std::string kPractise = "Practise";
const std::string kProgress = "Progress";
const std::string kPracticeMessage = "Practice Message";
const std::string kLanguage = "Language Button";
const std::string kReadAloud = "Read Aloud Toggle";
const std::string kChip = "Player Chip";
const std::string kPanel = "Players Panel";
const std::string kSheet = "Players Sheet";
const std::string kList = "Players List";
std::string Row(int row) {
    return "Player Row " + std::to_string(row);
}
const std::string kPrevious = "Previous Players";
const std::string kMore = "More Players";
const std::string kAddPlayer = "Add Player";
const std::string kRenamePlayer = "Rename Player";
const std::string kDeletePlayer = "Delete Player";
const std::string kDone = "Players Done";
const std::string kNaming = "Name Entry";
const std::string kNameProblem = "Name Problem";
const std::string kNameOk = "Name OK";
const std::string kNameCancel = "Name Cancel";
const std::string kConfirming = "Delete Confirm";
const std::string kDeleteYes = "Delete Yes";
const std::string kDeleteNo = "Delete No";

const std::string kTabs = "Tabs";
const std::string kBack = "Back";
const std::string kGrids[] = {"Addition Grid", "Subtraction Grid", "Multiplication Grid"};
const std::string kTabNames[] = {"Addition", "Subtraction", "Multiplication"};
const std::string kStates[] = {"Fluent", "Slow", "Learning", "Unseen"};
const std::string kDetails = "Details";
}  // namespace names

// ---- text, as a field and the record see it (written here from their rules, not taken from them) ----

/// One code point of strict UTF-8 at `i` (advancing it past the sequence); none, advancing one byte,
/// for a byte that does not begin a whole, shortest, non-surrogate sequence.
std::optional<char32_t> DecodeAt(const std::string& s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const int n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        ++i;
        return std::nullopt;
    }
    char32_t cp = n == 1 ? b0 : b0 & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += static_cast<std::size_t>(n);
    return cp;
}

std::vector<char32_t> CodePoints(const std::string& s, bool* valid = nullptr) {
    std::vector<char32_t> out;
    if (valid) *valid = true;
    for (std::size_t i = 0; i < s.size();) {
        if (auto cp = DecodeAt(s, i))
            out.push_back(*cp);
        else if (valid)
            *valid = false;
    }
    return out;
}

std::string Utf8(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

constexpr std::size_t kNameLength = 40;

/// What a name field holds after `typed` is added to `field`: what is not UTF-8 is dropped, a tab or
/// line break stands as a space, other control characters go, and it stops at 40 characters.
std::string FieldAfterTyping(const std::string& field, const std::string& typed) {
    std::vector<char32_t> kept;
    for (char32_t c : CodePoints(field + typed)) {
        if (kept.size() == kNameLength) break;
        if (c == '\t' || c == '\n' || c == '\r')
            kept.push_back(' ');
        else if (!(c < 0x20 || (c >= 0x7F && c <= 0x9F)))
            kept.push_back(c);
    }
    return Utf8(kept);
}

std::string FieldAfterBackspace(const std::string& field) {
    std::vector<char32_t> cps = CodePoints(field);
    if (!cps.empty()) cps.pop_back();
    return Utf8(cps);
}

/// The name a profile is given for what a field holds: what hides or moves text counts as a space,
/// spaces run together and the ends are trimmed. Empty when nothing is left.
std::string NameFor(const std::string& field) {
    std::vector<char32_t> out;
    bool space = false;
    for (char32_t c : CodePoints(field)) {
        const bool blank = c == ' ' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0x3000 ||
                           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
                           (c >= 0x2066 && c <= 0x2069);
        if (blank) {
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return Utf8(out);
}

/// Why a text is not fit to be shown: not UTF-8, or holding a control character other than a line
/// break; empty when it is.
std::string TextProblem(const std::string& text) {
    bool valid = true;
    const std::vector<char32_t> cps = CodePoints(text, &valid);
    if (!valid) return "is not UTF-8";
    for (char32_t c : cps)
        if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) return "holds a control character";
    return "";
}

/// The `type` line for these bytes: backslashes, tabs, line breaks and bytes that are not text as
/// escapes, and blanks at the ends too (the tool trims the line).
std::string TypeLine(const std::string& bytes) {
    bool valid = true;
    CodePoints(bytes, &valid);
    std::string line = "type ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        if (b == '\\')
            line += "\\\\";
        else if (b == '\t')
            line += "\\t";
        else if (b == '\n')
            line += "\\n";
        else if (b < 0x20 || b == 0x7F || (b >= 0x80 && !valid) ||
                 (b == ' ' && (i == 0 || i + 1 == bytes.size())))
            line += hex;
        else
            line += static_cast<char>(b);
    }
    return line;
}

constexpr float kFrameSeconds = 1.0f / 60.0f;
// A card view is destroyed 5 s after it is dropped or flung; a little slack for the frame it goes.
constexpr uint64_t kViewLifetimeFrames = 5 * 60 + 6;
// The pause after a right answer (the deck controller's nextCardDelay).
constexpr uint64_t kPauseFrames = 2 * 60;
// From the last right answer to the summary: the pause and a few frames; far more means it is lost.
constexpr uint64_t kSummaryPatienceFrames = kPauseFrames + 60;

/// One dump, read by object names.
class Screen {
  public:
    struct Object {
        std::string path, name, line;
    };
    explicit Screen(const std::vector<std::string>& lines) {
        for (const auto& l : lines) {
            const std::string path = PathOf(l);
            const auto slash = path.rfind('/');
            objects_.push_back({path, slash == std::string::npos ? path : path.substr(slash + 1), l});
        }
    }
    const Object* Find(const std::string& name, std::size_t from = 0) const {
        for (std::size_t i = from; i < objects_.size(); ++i)
            if (objects_[i].name == name) return &objects_[i];
        return nullptr;
    }
    bool Has(const std::string& name) const { return Find(name) != nullptr; }
    std::size_t Count(const std::string& name) const {
        return static_cast<std::size_t>(
            std::count_if(objects_.begin(), objects_.end(), [&](const Object& o) { return o.name == name; }));
    }
    std::string Attr(const std::string& name, const std::string& attr) const {
        const Object* o = Find(name);
        return o ? e2e::Attribute(o->line, attr) : "";
    }
    /// The first object whose path ends with `tail` ("Counts/Fluent/Count").
    const Object* AtPath(const std::string& tail) const {
        for (const Object& o : objects_)
            if (o.path.size() >= tail.size() &&
                o.path.compare(o.path.size() - tail.size(), tail.size(), tail) == 0 &&
                (o.path.size() == tail.size() || o.path[o.path.size() - tail.size() - 1] == '/'))
                return &o;
        return nullptr;
    }
    std::string AttrAt(const std::string& tail, const std::string& attr) const {
        const Object* o = AtPath(tail);
        return o ? e2e::Attribute(o->line, attr) : "";
    }
    /// The question on the newest card view, "a op b", and its answer; none without a card.
    std::optional<std::pair<std::string, int>> NewestCard() const {
        std::size_t last = objects_.size();
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].name == names::kCard) last = i;
        if (last == objects_.size()) return std::nullopt;
        const Object* a = Find(names::kFirst, last);
        const Object* op = Find(names::kOperator, last);
        const Object* b = Find(names::kSecond, last);
        if (!a || !op || !b) return std::nullopt;
        const std::string as = e2e::Attribute(a->line, "text"), ops = e2e::Attribute(op->line, "text"),
                          bs = e2e::Attribute(b->line, "text");
        const int x = std::atoi(as.c_str()), y = std::atoi(bs.c_str());
        const int answer = ops == "+" ? x + y : ops == "-" ? x - y : x * y;
        return std::make_pair(as + " " + ops + " " + bs, answer);
    }
    const std::vector<Object>& Objects() const { return objects_; }

  private:
    // The path ends where the first attribute begins.
    static std::string PathOf(const std::string& line) {
        static const char* const kAttributes[] = {"text=", "color=", "fill=", "interactable=", "on=", "pos="};
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ' ') continue;
            for (const char* a : kAttributes)
                if (line.compare(i + 1, std::char_traits<char>::length(a), a) == 0) return line.substr(0, i);
        }
        return line;
    }
    std::vector<Object> objects_;
};

/// What the log says about the game being played.
struct Game {
    std::vector<std::string> deck;           // "a op b" of every card dealt in it
    std::vector<std::string> done;           // "a op b" of each "Correct Answer: " line
    std::vector<long long> doneWrong;        // and its Incorrect count
    long long wrong = 0;                     // the Incorrect counts of those lines, summed
    long long retriedCards = 0;              // cards among them with an Incorrect count
    std::optional<long long> loggedRetries;  // "Game Over. Number of retries: "
    bool summaryChecked = false;
    // The script asked to leave the game screen (Quit, a scene load, a damaged line): the keyboard
    // still answers cards during the fade out, so the last card may be done with no summary to come.
    bool leaving = false;
    learning::GameId id = 0;  // in the record
    // What the record should say of it (with a record to look at): whose it is and its kind, when the
    // script knows how it was started.
    learning::ProfileId profile = 0;
    std::optional<learning::GameKind> kind;
    std::size_t cardsChecked = 0;  // completed cards already compared with the record
};

/// The numbers, operators and negative-answers choice of a game, as sets.
struct Choice {
    std::set<int> numbers, operators;
    bool negative = false;
    bool operator==(const Choice&) const = default;
};

/// What the soak expects the record to hold for one profile.
struct Expected {
    std::string name;
    std::map<learning::Fact, std::pair<int64_t, int64_t>> facts;  // cards, right the first time
    // Its settings as last seen or set (none: not known yet, taken from the next look).
    std::optional<std::string> language;
    std::optional<bool> sound, readAloud;
    // It has played a normal game, so "Same as last time" is offered (none: not known, taken from the
    // next look).
    std::optional<bool> hasLast = false;
    std::optional<Choice> last;  // that game's choice, when the script knows it
};

enum class Kind { Plain, Click, Damaged, Type };

/// A name confirmed or a player deleted, checked on the next look.
struct PanelAction {
    enum What { Confirm, Delete } what = Confirm;
    bool adding = false;
    learning::ProfileId before = 0;  // the player playing when it was asked
    std::string field;               // what the name field held
    bool known = true;               // and whether the script knew it
};

/// A name a child (or a cat on the keyboard) types, in one piece or a few.
const char* const kTypedNames[] = {
    "L\xC3\xA9"
    "a",  // Léa
    "Sam",
    "O'Brien",
    "\"Quoted\" Kid",
    "\xF0\x9F\xA6\x8A Fox",  // an emoji
    "Zo\xC3\xAB-\xC3\x85ngstr\xC3\xB6m",
    "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99",  // CJK
    "\xD9\x85\xD8\xB1\xD9\x8A\xD9\x85",      // Arabic, right to left
    "'); DROP TABLE profiles;--",
    "%s%n%x{name}",
    "Back\\slash",
    "  spaced    out  ",
    "Tab\tName",
    "New\nLine\r",
    "\x01\x02"
    "bell\x07\x7F",
    "\x1B[31mred",
    "\xFF\xFE\xC3",  // not UTF-8
    "ab\xE2\x80\xAE"
    "cd",                                                    // a right-to-left override
    "\xC2\xA0\xE3\x80\x80",                                  // only wide and no-break spaces
    "\xC2\x85next",                                          // a C1 control
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",              // 40 wide letters
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",  // too long
    "\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC"
    "\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC\xF0\x9F\x90\xBC",  // ten pandas
    "Player 1",
    " ",
    "e\xCC\x81\xCC\x81\xCC\x81\xCC\x81",  // combining marks
};

class Player {
  public:
    Player(uint32_t seed, e2e::Tool& tool, const Options& options)
        : tool_(&tool), options_(options), rng_(seed) {
        result_.seed = seed;
        reopensLeft_ = options_.reopen ? 1 + Pick(3) : 0;
    }

    SeedResult Play() {
        Send("ticks " + std::to_string(result_.seed));
        TakeRecord();
        // A game whose last card is done is seen to its summary, past the budget if need be.
        while (Going() && (result_.script.size() < options_.maxCommands || awaitingSummaryFrom_)) {
            Step();
            // A game closed with a record file is started again on it, as a child would next day.
            if (quit_ && result_.failure.empty() && reopensLeft_ > 0) Reopen();
        }
        // End on a look at the screen, so the last commands' effects are checked too.
        if (Going()) Look();
        if (result_.failure.empty()) CheckFacts("at the end");
        return std::move(result_);
    }

  private:
    bool Going() const { return result_.failure.empty() && !quit_; }
    learning::LearningRecord* Rec() const { return options_.record ? options_.record() : nullptr; }

    // ---- random choices ----
    uint32_t Next() { return static_cast<uint32_t>(rng_()); }
    int Pick(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(double p) { return Next() % 100000u < static_cast<uint32_t>(p * 100000.0); }
    template <class T, std::size_t N>
    const T& OneOf(const T (&items)[N]) {
        return items[Pick(static_cast<int>(N))];
    }
    std::string Seconds(double from, double to) {
        const double s = from + (to - from) * (Next() % 1000u) / 1000.0;
        std::ostringstream out;
        out.precision(3);
        out << std::fixed << s;
        return out.str();
    }

    void Fail(const std::string& why) {
        if (result_.failure.empty()) result_.failure = why;
    }

    // ---- talking to the tool ----

    /// Sends one line and reads everything it causes. The frames it runs are counted from below
    /// (nothing for a refused click or a damaged line), which keeps the card-view bound safe.
    e2e::Reply Send(const std::string& line, Kind kind = Kind::Plain, uint64_t frames = 0) {
        // Once the last card is done nothing but single frames and looks go out, so the summary's
        // first frame is seen; the rest of an action in progress is dropped.
        if (awaitingSummaryFrom_ && line != "frames 1" && line != "dump") return {};
        if (options_.onLine) options_.onLine(line);
        e2e::Reply r = tool_->Send(line);
        if (std::getenv("SOAK_TRACE")) {
            std::fprintf(stderr, "> %s\n", line.c_str());
            for (const auto& l : r.lines) std::fprintf(stderr, "%s\n", l.c_str());
            std::fprintf(stderr, "%s\n", r.answer.c_str());
        }
        result_.script.push_back(line);
        result_.transcript.insert(result_.transcript.end(), r.lines.begin(), r.lines.end());
        if (!r.answer.empty()) result_.transcript.push_back(r.answer);
        const std::size_t first = line.find_first_not_of(" \t");
        const bool comment = first == std::string::npos || line[first] == '#';
        // A damaged line may still be a dump (" dump"): then its lines are the screen.
        const bool dump = r.answer == "ok" && !comment && line.compare(first, 4, "dump") == 0;
        for (const auto& l : r.lines) Read(l, line, dump);
        if (quit_) return r;
        if (r.answer == "<ended>") {
            Fail("the tool stopped answering after: " + line);
        } else if (comment) {
            if (!r.answer.empty()) Fail("a comment got an answer: " + line);
        } else if (r.answer == "ok") {
            frame_ += frames;
        } else if (kind == Kind::Damaged && r.answer.rfind("fail: ", 0) == 0) {
            // A damaged line may well be refused.
        } else if (kind == Kind::Click &&
                   (r.answer == "fail: no such widget" || r.answer == "fail: widget not active")) {
            // The screen changed since the last look: the widget went with it.
        } else if (kind == Kind::Type && r.answer == "fail: no text entry is open") {
            // The field closed since the last look.
        } else {
            Fail("'" + line + "' was answered '" + r.answer + "'");
        }
        return r;
    }
    void Frames(int n) { Send("frames " + std::to_string(n), Kind::Plain, static_cast<uint64_t>(n)); }
    void Wait(const std::string& seconds) {
        const float s = std::stof(seconds);
        Send("wait " + seconds, Kind::Plain, static_cast<uint64_t>(std::ceil(s / kFrameSeconds - 1e-4)));
    }
    bool Click(const std::string& name) {
        if (name == names::kPadSubmit) submits_.push_back(frame_);
        const bool ok = Send("click " + name, Kind::Click, 2).Ok();
        if (ok && name == names::kQuit) Leaving();
        // A switch pressed changes the player's setting; the next look at the title says to what.
        if (learning::LearningRecord* record = Rec();
            ok && record &&
            (name == names::kSound || name == names::kLanguage || name == names::kReadAloud)) {
            Expected& e = expected_[record->Current().id];
            if (name == names::kSound) e.sound.reset();
            if (name == names::kLanguage) e.language.reset();
            if (name == names::kReadAloud) e.readAloud.reset();
        }
        return ok;
    }
    void Leaving() {
        if (game_) game_->leaving = true;
    }
    void Key(const std::string& name) {
        if (IsSubmit(name)) submits_.push_back(frame_);
        Send("key " + name, Kind::Plain, 2);
    }
    static bool IsSubmit(const std::string& key) {
        return key == "Return" || key == "KeypadEnter" || key == "Enter";
    }

    /// A real command with one byte changed, added or removed: the parser must answer it, whatever
    /// it makes of it. No control characters but the tab, so the script stays a text file.
    void Damaged() {
        static const char* const kSeeds[] = {"frames 3",    "wait 0.25",  "key 4",         "key Return",
                                             "click Key 7", "hold Minus", "release Minus", "dump",
                                             "click Play",  "key Keypad9"};
        std::string line = OneOf(kSeeds);
        // No 'e': "wait 0.2e5" would wait hours of game time.
        const char kBytes[] = " \t0123456789.-+xXpa#/Kk";
        const std::size_t at = static_cast<std::size_t>(Pick(static_cast<int>(line.size()) + 1));
        const char c = kBytes[Pick(static_cast<int>(sizeof kBytes - 1))];
        switch (Pick(3)) {
            case 0:
                if (at < line.size()) line[at] = c;
                break;
            case 1:
                line.insert(at, 1, c);
                break;
            default:
                if (at < line.size()) line.erase(at, 1);
        }
        submits_.push_back(frame_);  // it may have become a submit
        const learning::ProfileId before = Rec() ? Rec()->Current().id : 0;
        Send(line, Kind::Damaged);
        Leaving();
        Unsure();
        // It may have become a "key Return" that kept what the field held.
        if (Rec() && naming_) pending_ = PanelAction{PanelAction::Confirm, adding_, before, "", false};
    }

    /// Reads one printed line (log, display request, quit, or part of the deck's JSON).
    void Read(const std::string& l, const std::string& command, bool dump) {
        if (json_) {
            *json_ += "\n" + l;
            if (l == "}") {
                StartGame(*json_);
                json_.reset();
            }
            return;
        }
        static const std::regex kCorrect(
            R"(\[info\] Correct Answer: (-?\d+) ([+\-x]) (-?\d+) = (-?\d+)  --  Presented: (\d+) Correct: (\d+) Incorrect: (\d+))");
        static const std::regex kGameOver(R"(\[info\] Game Over\. Number of retries: (\d+))");
        std::smatch m;
        if (l == "[info] Shuffeled Deck: {") {
            json_ = "{";
        } else if (std::regex_match(l, m, kCorrect)) {
            if (!game_) return Fail("a card was done outside a game: " + l);
            const int a = std::stoi(m[1]), b = std::stoi(m[3]), answer = std::stoi(m[4]);
            const int expected = m[2] == "+" ? a + b : m[2] == "-" ? a - b : a * b;
            if (answer != expected) Fail("a wrong answer was taken: " + l);
            if (m[5] != "1" || m[6] != "1") Fail("a card done is presented and right exactly once: " + l);
            const long long incorrect = std::stoll(m[7]);
            const std::string card = std::string(m[1]) + " " + std::string(m[2]) + " " + std::string(m[3]);
            if (std::count(game_->done.begin(), game_->done.end(), card) >=
                std::count(game_->deck.begin(), game_->deck.end(), card))
                return Fail("a 'Correct Answer: ' line for a card not dealt or already done: " + l);
            game_->done.push_back(card);
            game_->doneWrong.push_back(incorrect);
            if (Rec() && game_->profile) {
                auto& counts = expected_[game_->profile].facts[FactOf(card)];
                ++counts.first;
                counts.second += incorrect == 0;
            }
            game_->wrong += incorrect;
            game_->retriedCards += incorrect > 0;
            pauseEnds_ = frame_ + kPauseFrames;
            // The last card: from here on the script steps a frame at a time to see the summary's first
            // frame.
            if (game_->done.size() == game_->deck.size()) awaitingSummaryFrom_ = frame_;
        } else if (std::regex_match(l, m, kGameOver)) {
            if (!game_) return Fail("a game ended outside a game: " + l);
            if (game_->loggedRetries) Fail("the game ended twice: " + l);
            game_->loggedRetries = std::stoll(m[1]);
        } else if (l == "[display] 240x426 windowed" || l == "[display] 480x854 windowed") {
        } else if (l == "[quit]") {
            quit_ = true;
        } else if (l.rfind("[info] ", 0) == 0) {
            // Other progress lines are the game's own business.
        } else if (dump) {
            // The screen: Look reads it.
        } else {
            Fail("unexpected output after '" + command + "': " + l);
        }
    }

    void StartGame(const std::string& json) {
        host::Json deck;
        try {
            deck = host::Json::parse(json);
        } catch (const std::exception& e) {
            return Fail(std::string("the dealt deck is not JSON: ") + e.what());
        }
        game_ = Game{};
        game_->kind = nextKind_;
        awaitingSummaryFrom_.reset();
        pauseEnds_ = 0;
        learning::LearningRecord* record = Rec();
        if (record) {
            game_->profile = record->Current().id;
            if (!record->CurrentGame()) return Fail("a game was dealt that the record does not keep");
            game_->id = *record->CurrentGame();
            Expected& e = expected_[game_->profile];
            if (nextKind_ == learning::GameKind::Normal) {
                e.hasLast = true;
                e.last = nextChoice_;
            } else if (!nextKind_) {
                e.hasLast.reset();  // it may have been a normal game
                e.last.reset();
            }
        }
        static const char* const kOps[] = {"+", "-", "x"};
        for (const auto& c : deck["_deck"]) {
            const int op = c["_operator"].get<int>();
            if (op < 0 || op > 2) return Fail("a card of an unknown operator was dealt");
            game_->deck.push_back(std::to_string(c["_firstNumber"].get<int>()) + " " + kOps[op] + " " +
                                  std::to_string(c["_secondNumber"].get<int>()));
        }
        if (game_->deck.empty()) Fail("an empty deck was dealt");
        if (game_->kind == learning::GameKind::Practice) {
            ++result_.reached["practice rounds"];
            if (game_->deck.size() > 20)
                Fail(std::to_string(game_->deck.size()) + " cards in a practice round");
            if (record)
                for (const std::string& card : game_->deck)
                    if (!expected_[game_->profile].facts.count(FactOf(card)))
                        Fail("the practice round deals " + card + ", a fact this player never met");
        }
        if (record && game_->kind) {
            const auto games =
                record->Store().Games(game_->profile).value_or(std::vector<learning::GameRecord>{});
            if (games.empty() || games.back().kind != *game_->kind)
                Fail("the record keeps the game as of kind " +
                     (games.empty() ? std::string("none") : learning::GameKindName(games.back().kind)) +
                     ", not " + learning::GameKindName(*game_->kind));
        }
    }

    static learning::Fact FactOf(const std::string& card) {
        std::istringstream in(card);
        learning::Fact f;
        std::string op;
        in >> f.first >> op >> f.second;
        f.op = op == "+"   ? FlashCard::OperatorType::add
               : op == "-" ? FlashCard::OperatorType::subtract
                           : FlashCard::OperatorType::multiply;
        return f;
    }

    // ---- looking ----

    Screen Look() {
        const e2e::Reply r = Send("dump");
        Screen s(r.answer == "ok" ? r.lines : std::vector<std::string>{});
        if (Going()) Check(s);
        return s;
    }

    void Check(const Screen& s) {
        CheckTexts(s);
        CheckWidgets();
        CheckRecord(s);
        CheckTitle(s);
        CheckPanel(s);
        CheckProgress(s);
        CheckShield(s);
        if (!Going()) return;
        static const std::regex kPadText(R"(0|-?[1-9]\d{0,2})");
        static const std::regex kTime(R"((\d\d:){0,2}\d\d\.\d)");
        if (s.Has(names::kPad)) {
            const std::string v = s.Attr(names::kPadValue, "text");
            if (!std::regex_match(v, kPadText))
                Fail("the pad shows '" + v + "', not a number of at most three digits");
        }
        if (s.Has(names::kProgressFill)) {
            const std::string f = s.Attr(names::kProgressFill, "fill");
            const float fill = f.empty() ? -1.0f : std::stof(f);
            if (!(fill >= 0.0f && fill <= 1.0f)) Fail("the progress fill is " + f);
            // It never runs ahead of the cards done (the scene may have just restarted: then it is 0).
            if (game_ && !game_->deck.empty() &&
                fill >
                    static_cast<float>(game_->done.size()) / static_cast<float>(game_->deck.size()) + 0.001f)
                Fail("the progress fill " + f + " is ahead of " + std::to_string(game_->done.size()) +
                     " of " + std::to_string(game_->deck.size()) + " cards");
        }
        for (const auto& o : s.Objects()) {
            if (o.name != names::kFade) continue;
            const std::string c = e2e::Attribute(o.line, "color");
            const float alpha = std::stof(c.substr(c.rfind(',') + 1));
            if (!(alpha >= 0.0f && alpha <= 1.0f)) Fail("the fade's alpha is " + c);
        }
        // Card views: the current one, and those dropped or flung in their last five seconds.
        const auto recent = std::count_if(submits_.begin(), submits_.end(),
                                          [&](uint64_t at) { return at + kViewLifetimeFrames >= frame_; });
        const std::size_t views = s.Count(names::kCard);
        if (views > 1 + static_cast<std::size_t>(recent))
            Fail(std::to_string(views) + " card views on the screen after " + std::to_string(recent) +
                 " submissions in their lifetime");
        if (s.Count(names::kSummary) > 1) Fail("more than one summary panel");
        if (s.Has(names::kSummary) && game_ && !game_->summaryChecked) CheckSummary(s);
        if (awaitingSummaryFrom_ && !s.Has(names::kSummary) && !s.Has(names::kPad)) {
            if (!game_ || !game_->leaving) return Fail("the game screen went away before its summary");
            awaitingSummaryFrom_.reset();  // left, as asked
        }
        if (awaitingSummaryFrom_ && !s.Has(names::kSummary) &&
            frame_ > *awaitingSummaryFrom_ + kSummaryPatienceFrames)
            Fail("no summary " + std::to_string(frame_ - *awaitingSummaryFrom_) +
                 " frames after the last card");
    }

    /// Every text on the screen can be shown: UTF-8, no control characters (a cut name included).
    void CheckTexts(const Screen& s) {
        for (const auto& o : s.Objects()) {
            const std::string text = e2e::Attribute(o.line, "text");
            if (const std::string why = TextProblem(text); !why.empty())
                return Fail("the text of " + o.path + " " + why + ": " + o.line);
        }
    }

    static std::string PathOf(const host::SceneObject& o) {
        return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
    }

    /// No screen widget that draws anything lies outside the canvas (the players' sheet is let off
    /// while it slides in or out; card views live in the world and fly off it on purpose).
    void CheckWidgets() {
        host::Engine* engine = options_.engine ? options_.engine() : nullptr;
        host::UiService* ui = engine ? engine->FindService<host::UiService>() : nullptr;
        if (!ui) return;
        const host::Vec2 canvas = engine->CanvasSize();
        constexpr float kSlack = 0.5f;
        for (host::Widget* w : ui->WidgetsInDrawOrder()) {
            if (w->worldSpace) continue;
            if (host::Label* l = w->AsLabel(); l && l->text.empty()) continue;
            if (host::Image* i = w->AsImage(); i && i->color.a <= 0) continue;
            bool sliding = false;
            for (const host::SceneObject* o = &w->Object(); o; o = o->Parent())
                if (o->Name() == names::kSheet && o->LocalPosition().y != 0) sliding = true;
            if (sliding) continue;
            const host::Rect r = w->ScreenRect();
            if (r.center.x - r.size.x / 2 < -kSlack || r.center.x + r.size.x / 2 > canvas.x + kSlack ||
                r.center.y - r.size.y / 2 < -kSlack || r.center.y + r.size.y / 2 > canvas.y + kSlack) {
                std::ostringstream why;
                why << PathOf(w->Object()) << " is drawn at " << r.center.x << "," << r.center.y << " size "
                    << r.size.x << "x" << r.size.y << ", outside the " << canvas.x << "x" << canvas.y
                    << " canvas";
                return Fail(why.str());
            }
        }
        // A text wider than its box spills past it: not past the canvas's sides, measured in the font
        // it is drawn in.
        if (options_.textOffCanvas) {
            host::DrawList list;
            engine->BuildDrawList(list);
            if (const std::string why = options_.textOffCanvas(list); !why.empty()) return Fail(why);
        }
    }

    /// The record against what the script did: the players are those it made and kept, the cards of
    /// the game being played are those the log completed, with their wrong answers, and the name
    /// field holds what was typed.
    void CheckRecord(const Screen& s) {
        learning::LearningRecord* record = Rec();
        if (!record) return;
        const std::vector<learning::Profile> profiles = record->Profiles();
        if (profiles.empty()) return Fail("the record has no player left");
        const learning::ProfileId current = record->Current().id;
        if (std::none_of(profiles.begin(), profiles.end(),
                         [&](const learning::Profile& p) { return p.id == current; }))
            return Fail("the player now playing, " + record->Current().name + ", is not in the record");
        if (pending_) {
            const PanelAction action = *pending_;
            pending_.reset();
            Resolve(action, profiles, s);
            if (!Going()) return;
        }
        std::map<learning::ProfileId, std::string> now;
        for (const auto& p : profiles) now[p.id] = p.name;
        for (const auto& [id, e] : expected_) {
            if (!now.count(id)) return Fail("the player '" + e.name + "' is gone from the record unasked");
            if (now[id] != e.name)
                return Fail("the player '" + e.name + "' is called '" + now[id] + "' in the record unasked");
        }
        for (const auto& [id, name] : now)
            if (!expected_.count(id)) return Fail("the player '" + name + "' came into the record unasked");
        for (const auto& p : profiles)
            if (const std::string why = TextProblem(p.name);
                !why.empty() || p.name.empty() || CodePoints(p.name).size() > kNameLength)
                return Fail("the record keeps the name '" + p.name + "'");

        if (game_ && game_->id && game_->cardsChecked < game_->done.size()) {
            const std::vector<learning::CardRecord> cards =
                record->Store().Cards(game_->id).value_or(std::vector<learning::CardRecord>{});
            if (cards.size() != game_->done.size())
                return Fail("the record keeps " + std::to_string(cards.size()) + " cards of a game with " +
                            std::to_string(game_->done.size()) + " completed");
            for (std::size_t i = game_->cardsChecked; i < cards.size(); ++i) {
                const learning::CardRecord& c = cards[i];
                const learning::Fact f = FactOf(game_->done[i]);
                const auto wrong = static_cast<std::size_t>(game_->doneWrong[i]);
                bool ok = c.fact == f && c.submissions.size() == wrong + 1 && c.submissions.back().right &&
                          c.submissions.back().value == learning::AnswerOf(f);
                for (std::size_t k = 0; ok && k < wrong; ++k) ok = !c.submissions[k].right;
                if (!ok)
                    return Fail("the record keeps card " + std::to_string(i + 1) + " of the game unlike " +
                                game_->done[i] + " with " + std::to_string(wrong) + " wrong answers and " +
                                std::to_string(c.submissions.size()) + " submissions");
            }
            game_->cardsChecked = cards.size();
        }

        if (s.Has(names::kNaming) && fieldKnown_ && host::TextInput::Active() &&
            host::TextInput::Text() != field_)
            return Fail("the name field holds '" + host::TextInput::Text() + "' where '" + field_ +
                        "' was typed");
        if (!s.Has(names::kNaming)) fieldKnown_ = false;
        naming_ = s.Has(names::kNaming);
        std::set<std::string> seen;
        for (const auto& p : profiles)
            if (!seen.insert(p.name).second) return Fail("two players are called '" + p.name + "'");
    }

    /// What a confirmed name or a deletion did to the players.
    void Resolve(const PanelAction& a, const std::vector<learning::Profile>& profiles, const Screen& s) {
        learning::LearningRecord* record = Rec();
        std::map<learning::ProfileId, std::string> now;
        for (const auto& p : profiles) now[p.id] = p.name;
        if (a.what == PanelAction::Delete) {
            const bool last = expected_.size() == 1;
            if (!last && now.count(a.before))
                return Fail("'Delete Yes' kept the player '" + now[a.before] + "'");
            expected_.erase(a.before);
            if (last) {
                // A fresh "Player 1" (the store may give it the same id): nothing of the one before.
                if (now.size() != 1 || now.begin()->second != "Player 1")
                    return Fail("deleting the only player left " + std::to_string(now.size()) +
                                " players, not a fresh 'Player 1'");
                expected_[now.begin()->first].name = "Player 1";
                CheckFacts("after the only player was deleted");
                ++result_.reached["last players deleted"];
            }
            ++result_.reached["players deleted"];
            if (record->Current().id != profiles.front().id)
                Fail("deleting the player now playing chose '" + record->Current().name +
                     "', not the oldest one");
            return;
        }
        if (!a.known) {
            // Whatever was in the field: one player added or renamed (its name checked as every name
            // is), or nothing changed.
            int changes = 0;
            for (const auto& [id, n] : now) {
                if (!expected_.count(id)) {
                    expected_[id].language = expected_[a.before].language;
                    expected_[id].sound = true;
                    expected_[id].readAloud = false;
                } else if (expected_[id].name == n) {
                    continue;
                }
                ++changes;
                expected_[id].name = n;
            }
            if (changes > 1) Fail("one name kept changed " + std::to_string(changes) + " players");
            return;
        }
        const std::string name = NameFor(a.field);
        bool taken = false;
        for (const auto& [id, e] : expected_)
            if (e.name == name && (a.adding || id != a.before)) taken = true;
        const bool refused = name.empty() || taken;
        ++result_.reached[refused ? "names refused" : a.adding ? "players added" : "players renamed"];
        if (refused) {
            if (!s.Has(names::kNaming))
                return Fail("the name '" + a.field + "' was refused but the field closed");
            if (s.AttrAt(names::kNameProblem, "text").empty())
                return Fail("the name '" + a.field + "' was refused without saying why");
            return;  // and nothing changed: the common check follows
        }
        if (!a.adding) {
            if (now[a.before] != name)
                return Fail("renamed to '" + a.field + "', the player is called '" + now[a.before] +
                            "', not '" + name + "'");
            expected_[a.before].name = name;
            return;
        }
        std::vector<learning::ProfileId> added;
        for (const auto& [id, n] : now)
            if (!expected_.count(id)) added.push_back(id);
        if (added.size() != 1 || now[added[0]] != name)
            return Fail("adding '" + a.field + "' made " + std::to_string(added.size()) +
                        " new players, not one called '" + name + "'");
        if (record->Current().id != added[0]) return Fail("the player added, '" + name + "', is not playing");
        Expected& e = expected_[added[0]];
        e.name = name;
        e.language = expected_[a.before].language;  // a family's language goes with its new child
        e.sound = true;
        e.readAloud = false;
    }

    /// The title shows the settings of the player now playing, and offers "Same as last time" when it
    /// has a game to repeat, with the choices of that game.
    void CheckTitle(const Screen& s) {
        learning::LearningRecord* record = Rec();
        if (!record || !s.Has(names::kTitle) || s.Has(names::kPad)) return;
        const std::string language = s.AttrAt(names::kLanguage + "/Text", "text");
        if (language.empty()) return;  // before the screen's first frame
        Expected& e = expected_[record->Current().id];
        const std::string chip = s.AttrAt(names::kChip + "/Text", "text");
        if (!ShowsName(chip, e.name))
            return Fail("the player chip shows '" + chip + "' for '" + e.name + "'");
        const auto same = [&](auto& expected, const auto& shown, const char* what) {
            if (expected && *expected != shown) {
                std::ostringstream why;
                why << "the title shows " << what << " " << shown << " for '" << e.name << "', who had "
                    << *expected;
                Fail(why.str());
            }
            expected = shown;
        };
        same(e.language, language, "the language");
        same(e.sound, s.Attr(names::kSound, "on") == "1", "sound on");
        same(e.readAloud, s.Attr(names::kReadAloud, "on") == "1", "reading aloud");
        if (e.hasLast && s.Has(names::kSameAsLastTime) != *e.hasLast)
            return Fail(std::string("'Same as last time' is ") + (*e.hasLast ? "missing" : "offered") +
                        " for '" + e.name + "'");
        e.hasLast = s.Has(names::kSameAsLastTime);
        if (sameClicked_ && e.last) {
            Choice shown;
            for (int n = 1; n <= 12; ++n)
                if (s.Attr(names::Number(n), "on") == "1") shown.numbers.insert(n);
            for (int i = 0; i < 3; ++i)
                if (s.Attr(names::kOperators[i], "on") == "1") shown.operators.insert(i);
            shown.negative = s.Attr(names::kAllowNegative, "on") == "1";
            if (!(shown == *e.last)) Fail("'Same as last time' did not bring back the last game's choices");
        }
        sameClicked_ = false;
    }

    /// Whether a caption shows this name: whole, or its start cut with "…" (a marker such as the
    /// chip's " ▾" may follow).
    static bool ShowsName(const std::string& caption, const std::string& name) {
        if (caption.compare(0, name.size(), name) == 0) return true;
        const auto cut = caption.find("…");
        return cut != std::string::npos && cut > 0 && name.compare(0, cut, caption, 0, cut) == 0;
    }

    /// The players' panel lists at least one player, all of them when they fit on one page, each
    /// row by a player's name.
    void CheckPanel(const Screen& s) {
        if (!s.Has(names::kList)) return;
        int rows = 0;
        for (int r = 1; r <= 5; ++r) rows += s.Has(names::Row(r));
        if (rows == 0) return Fail("the players' panel lists nobody");
        learning::LearningRecord* record = Rec();
        if (!record) return;
        for (int r = 1; r <= 5; ++r) {
            if (!s.Has(names::Row(r))) continue;
            const std::string caption = s.AttrAt(names::Row(r) + "/Text", "text");
            if (std::none_of(expected_.begin(), expected_.end(),
                             [&](const auto& e) { return ShowsName(caption, e.second.name); }))
                return Fail("the players' panel lists '" + caption + "', who is nobody");
        }
        const std::size_t n = record->Profiles().size();
        if (n <= 5 && static_cast<std::size_t>(rows) != n)
            return Fail("the players' panel lists " + std::to_string(rows) + " of " + std::to_string(n) +
                        " players");
        if (s.Has(names::kMore) != (n > 5))
            return Fail("the players' panel pages " + std::to_string(n) + " players " +
                        (n > 5 ? "without" : "with") + " its page buttons");
    }

    /// The Progress screen: one grid, counts of every fact, and as many met as the record has.
    void CheckProgress(const Screen& s) {
        if (!s.Has(names::kTabs)) return;
        int grids = 0;
        for (const auto& g : names::kGrids) grids += s.Has(g);
        if (grids != 1) return Fail(std::to_string(grids) + " grids on the Progress screen");
        long long counts[4] = {};
        long long total = 0;
        for (int i = 0; i < 4; ++i) {
            const std::string t = s.AttrAt("Counts/" + names::kStates[i] + "/Count", "text");
            if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
                return Fail("the Progress screen counts '" + t + "' " + names::kStates[i]);
            counts[i] = std::stoll(t);
            total += counts[i];
        }
        ++result_.reached["looks at Progress"];
        if (total != 3 * 12 * 13)
            return Fail("the Progress screen counts " + std::to_string(total) + " facts, not 468");
        learning::LearningRecord* record = Rec();
        if (record && expected_.count(record->Current().id)) {
            long long met = 0;
            for (const auto& [fact, n] : expected_[record->Current().id].facts)
                met += n.first > 0 && learning::GridIndex(fact).has_value();
            if (counts[3] != 3 * 12 * 13 - met)
                return Fail("the Progress screen counts " + std::to_string(counts[3]) +
                            " facts unseen where " + std::to_string(met) + " of 468 were met");
        }
        // A tap as the screen began to fade out (after Escape) reached nothing.
        if (Covered(s)) cellTapped_ = false;
        if (cellTapped_) ++result_.reached["facts tapped"];
        if (cellTapped_ && s.AttrAt(names::kDetails + "/Heading", "text").empty())
            return Fail("a tapped fact shows no heading");
        if (cellTapped_ && record && expected_.count(record->Current().id)) {
            // Its last answers, one a line, as many as it was met (up to the lines there are); a fact
            // never met says so on one line.
            std::size_t lines = 0, shown = 0;
            for (const auto& o : s.Objects())
                if (o.name.rfind("Answers ", 0) == 0 &&
                    o.path.find(names::kDetails + "/") != std::string::npos) {
                    ++lines;
                    shown += !e2e::Attribute(o.line, "text").empty();
                }
            const auto& facts = expected_[record->Current().id].facts;
            const auto it = facts.find(tappedFact_);
            const std::size_t met = it == facts.end() ? 0 : static_cast<std::size_t>(it->second.first);
            const std::size_t want = met == 0 ? 1 : std::min(met, lines);
            if (shown != want)
                return Fail("a tapped fact met " + std::to_string(met) + " times shows " +
                            std::to_string(shown) + " lines of answers");
        }
        cellTapped_ = false;
    }

    /// Whether a fade covers the screen, even in part. Just after a load the new scene's own copy of
    /// the fade (clear, and about to go) is listed before the one that runs: any of them counts.
    static bool Covered(const Screen& s) {
        for (const auto& o : s.Objects()) {
            if (o.name != names::kFade) continue;
            const std::string c = e2e::Attribute(o.line, "color");
            if (!c.empty() && std::stof(c.substr(c.rfind(',') + 1)) > 0.0f) return true;
        }
        return false;
    }

    /// A tap on the screen under the players' panel reached nothing.
    void CheckShield(const Screen& s) {
        if (!shielded_) return;
        shielded_ = false;
        if (!s.Has(names::kTitle) || Covered(s) || (s.Has(names::kPracticeMessage) && !messageBefore_))
            Fail("a tap under the open players' panel reached the title screen");
    }

    /// The record's figures for every fact of every player against the cards the script completed.
    void CheckFacts(const std::string& when) {
        learning::LearningRecord* record = Rec();
        if (!record) return;
        for (const auto& [id, e] : expected_) {
            std::map<learning::Fact, std::pair<int64_t, int64_t>> kept;
            const auto summaries = record->Store().FactSummaries(id);
            if (!summaries) Fail("the record's figures could not be read");
            for (const auto& f : summaries.value_or(std::vector<learning::FactSummary>{}))
                kept[f.fact] = {f.cards, f.rightFirstTime};
            std::map<learning::Fact, std::pair<int64_t, int64_t>> wanted;
            for (const auto& [f, n] : e.facts)
                if (n.first > 0) wanted[f] = n;
            if (kept == wanted) continue;
            for (const auto& [f, n] : wanted)
                if (kept[f] != n) {
                    std::ostringstream why;
                    why << "the record counts " << kept[f].first << " cards (" << kept[f].second
                        << " right first time) of " << f.first << " " << learning::OperatorText(f.op) << " "
                        << f.second << " for '" << e.name << "' " << when << ", where " << n.first << " ("
                        << n.second << ") were completed";
                    return Fail(why.str());
                }
            return Fail("the record counts facts for '" + e.name + "' that were never completed, " + when);
        }
    }

    /// The panel's first frame: every figure is there, and the log agrees with it card by card.
    void CheckSummary(const Screen& s) {
        Game& g = *game_;
        g.summaryChecked = true;
        CheckFacts("at a game's summary");
        if (!awaitingSummaryFrom_) return Fail("a summary appeared before the last card was done");
        ++result_.games;
        awaitingSummaryFrom_.reset();
        const std::string total = s.Attr(names::kTotalCards, "text");
        const std::string retried = s.Attr(names::kRetried, "text");
        const std::string time = s.Attr(names::kGameTime, "text");
        if (total != std::to_string(g.deck.size()))
            Fail("the summary's first frame shows " + total + " cards for " + std::to_string(g.deck.size()));
        if (retried != std::to_string(g.wrong))
            Fail("the summary's first frame shows " + retried + " wrong answers for " +
                 std::to_string(g.wrong));
        if (!std::regex_match(time, std::regex(R"((\d\d:){0,2}\d\d\.\d)")))
            Fail("the summary's first frame shows the time '" + time + "'");
        else if (time.size() == 4 && std::stof(time) < 2.0f * static_cast<float>(g.deck.size()) - 0.1f)
            Fail("the game took " + time + " s, less than its " + std::to_string(g.deck.size()) + " pauses");
        // One "Correct Answer: " line for each card dealt, no more, no less.
        std::vector<std::string> dealt = g.deck, done = g.done;
        std::sort(dealt.begin(), dealt.end());
        std::sort(done.begin(), done.end());
        if (dealt != done)
            Fail(std::to_string(g.done.size()) + " 'Correct Answer: ' lines for the " +
                 std::to_string(g.deck.size()) + " cards dealt, or not the same cards");
        if (!g.loggedRetries || *g.loggedRetries != g.retriedCards)
            Fail("the game's end logged " +
                 (g.loggedRetries ? std::to_string(*g.loggedRetries) : std::string("no")) + " retries for " +
                 std::to_string(g.retriedCards) + " cards answered wrong first");
    }

    // ---- playing ----

    void Step() {
        if (awaitingSummaryFrom_) {
            // Nothing but single frames, each looked at, until the summary is there.
            Frames(1);
            if (Going()) Look();
            return;
        }
        const Screen s = Look();
        if (!Going()) return;
        if (Chance(0.01)) return Damaged();
        if (Chance(0.002)) {
            static const char* const kScenes[] = {"scene Main", "scene Title Screen", "scene Progress"};
            Send(OneOf(kScenes));
            Leaving();
            Unsure();
            return;
        }
        // The game closed at any moment (in a game, in the panel, mid-fade) and started again.
        if (reopensLeft_ > 0 && Chance(0.004)) return Reopen();
        if (s.Has(names::kSummary)) return OnSummary(s);
        if (s.Has(names::kPad)) return OnGame(s);
        if (s.Has(names::kNaming) || s.Has(names::kConfirming) || s.Has(names::kList)) return OnPanel(s);
        if (s.Has(names::kTabs)) return OnProgress(s);
        if (s.Has(names::kTitle)) return OnTitle(s);
        Frames(1 + Pick(5));  // between scenes
    }

    /// After a line whose effect the script cannot know (a damaged line, a scene load), the next game
    /// is of a kind it does not know either, and the name field holds what it may.
    void Unsure() {
        nextKind_.reset();
        nextChoice_.reset();
        fieldKnown_ = false;
        sameClicked_ = false;
        shielded_ = false;
        cellTapped_ = false;
    }

    /// The record as the run starts: its players and what they have done, as the checks expect it.
    void TakeRecord() {
        learning::LearningRecord* record = Rec();
        if (!record) return;
        expected_.clear();
        for (const learning::Profile& p : record->Profiles()) {
            Expected& e = expected_[p.id];
            e.name = p.name;
            for (const auto& f :
                 record->Store().FactSummaries(p.id).value_or(std::vector<learning::FactSummary>{}))
                e.facts[f.fact] = {f.cards, f.rightFirstTime};
            const learning::ProfileSettings settings =
                record->Store().Settings(p.id).value_or(learning::ProfileSettings{});
            e.hasLast = settings.last.has_value();
            if (settings.last) {
                Choice c;
                c.numbers.insert(settings.last->numbers.begin(), settings.last->numbers.end());
                for (auto op : settings.last->operators) c.operators.insert(static_cast<int>(op));
                c.negative = settings.last->allowNegative;
                e.last = c;
            }
        }
    }

    /// Closes the game (its record file with it) and starts it again on the same file: everything
    /// the record kept is there, and the player who played last plays again.
    void Reopen() {
        --reopensLeft_;
        learning::LearningRecord* record = Rec();
        const learning::ProfileId playing = record ? record->Current().id : 0;
        CheckFacts("before the game was closed");
        if (!result_.failure.empty()) return;
        result_.script.push_back("# the game is closed here and started again on the same record file");
        if (options_.onLine) options_.onLine(result_.script.back());
        tool_ = options_.reopen();
        if (!tool_) return Fail("the game could not be started again");
        ++result_.restarts;
        ++result_.reached["restarts"];
        quit_ = false;
        game_.reset();
        json_.reset();
        awaitingSummaryFrom_.reset();
        pauseEnds_ = 0;
        submits_.clear();
        Unsure();
        Send("ticks " + std::to_string(result_.seed));
        record = Rec();
        if (!record) return Fail("the game started again without its record");
        if (record->Current().id != playing)
            return Fail("started again, the game chose '" + record->Current().name +
                        "', not the player who played last");
        CheckFacts("after the game was started again");
        // The players and their settings are checked on the next look, against what they were.
        for (auto& [id, e] : expected_) {
            const learning::ProfileSettings settings =
                record->Store().Settings(id).value_or(learning::ProfileSettings{});
            if (e.hasLast && settings.last.has_value() != *e.hasLast)
                return Fail("started again, '" + e.name + "' " + (*e.hasLast ? "lost" : "gained") +
                            " a last game");
        }
    }

    void OnTitle(const Screen& s) {
        if (Covered(s)) {
            // Coming in or going out: taps reach nothing, or (as the fade ends) whatever they hit.
            if (Chance(0.3)) {
                ClicksDuringTheFade(true);
                Unsure();
            }
            return Frames(1 + Pick(10));
        }
        if (result_.script.size() > options_.maxCommands * 9 / 10 && Chance(0.1)) return Key("Escape");
        if (s.Has(names::kPracticeMessage) && Chance(0.5)) return Wait(Seconds(0.0, 3.0));
        const int roll = Pick(100);
        if (roll < 14) {
            if (!Click(names::kChip) || !Chance(0.3)) return;
            // Taps at once on what the panel covers, when it did open.
            const Screen now = Look();
            if (Going() && now.Has(names::kList)) ClicksUnderThePanel(now);
            return;
        }
        if (roll < 18) {
            // Languages switched between games, a few at a time (the next game is in the last one).
            for (int i = 0, n = 1 + Pick(4); i < n && Going(); ++i)
                if (Click(names::kLanguage)) ++result_.reached["languages switched"];
            return;
        }
        if (roll < 20) {
            Click(Chance(0.5) ? names::kReadAloud : names::kSound);
            return;
        }
        if (roll < 27) {
            Click(names::kProgress);
            ClicksIfCovered();
            return Wait(Seconds(0.3, 1.2));
        }
        if (roll < 35) {
            nextKind_ = learning::GameKind::Practice;
            nextChoice_.reset();
            Click(names::kPractise);
            ClicksIfCovered();
            return Wait(Seconds(0.6, 1.5));
        }
        if (roll < 41 && s.Has(names::kSameAsLastTime)) {
            // Behind a fade the tap reaches nothing, and nothing is to be checked.
            sameClicked_ = Click(names::kSameAsLastTime) && !Covered(s);
            if (!sameClicked_ || Chance(0.5)) return;
            // And play it at once.
            const Screen now = Look();
            if (!Going() || !now.Has(names::kTitle)) return;
            Choice c;
            for (int n = 1; n <= 12; ++n)
                if (now.Attr(names::Number(n), "on") == "1") c.numbers.insert(n);
            for (int i = 0; i < 3; ++i)
                if (now.Attr(names::kOperators[i], "on") == "1") c.operators.insert(i);
            c.negative = now.Attr(names::kAllowNegative, "on") == "1";
            nextKind_ = learning::GameKind::Normal;
            nextChoice_ = c;
            Click(names::kPlay);
            ClicksIfCovered();
            return Wait(Seconds(0.6, 1.5));
        }
        if (Chance(0.2)) {
            // Fiddling: a toggle or two, and the odd wait.
            for (int i = 0, n = 1 + Pick(3); i < n && Going(); ++i) Click(RandomTitleToggle());
            if (Chance(0.3)) Wait(Seconds(0.0, 0.5));
            return;
        }
        // Set up a game of one or two numbers and one to three operators, as the screen shows it now.
        std::vector<int> numbers = {1 + Pick(12)};
        if (Chance(0.2)) numbers.push_back(1 + Pick(12));
        bool ops[3] = {false, false, false};
        ops[Pick(3)] = true;
        if (Chance(0.2)) ops[Pick(3)] = true;
        const bool negative = Chance(0.5);
        for (int n = 1; n <= 12 && Going(); ++n) {
            const bool want = std::find(numbers.begin(), numbers.end(), n) != numbers.end();
            if ((s.Attr(names::Number(n), "on") == "1") != want) Click(names::Number(n));
        }
        for (int i = 0; i < 3 && Going(); ++i)
            if ((s.Attr(names::kOperators[i], "on") == "1") != ops[i]) Click(names::kOperators[i]);
        if ((s.Attr(names::kAllowNegative, "on") == "1") != negative) Click(names::kAllowNegative);
        if (!Going()) return;
        const bool quick = !Chance(0.85);
        nextKind_ = quick ? learning::GameKind::QuickPlay : learning::GameKind::Normal;
        nextChoice_ = Choice{std::set<int>(numbers.begin(), numbers.end()), {}, negative};
        for (int i = 0; i < 3; ++i)
            if (ops[i]) nextChoice_->operators.insert(i);
        Click(quick ? names::kQuickPlay : names::kPlay);
        ClicksIfCovered();
        Wait(Seconds(0.6, 1.5));
    }

    std::string RandomTitleToggle() {
        switch (Pick(4)) {
            case 0:
                return names::kOperators[Pick(3)];
            case 1:
                return names::kAllowNegative;
            default:
                return names::Number(1 + Pick(12));
        }
    }

    /// After a button that leaves the screen: a look, then clicks while the fade covers it. When it
    /// does not (the button was refused, or showed a message instead) the clicks would start a game
    /// the script did not mean, so there are none.
    void ClicksIfCovered() {
        if (!Chance(0.5) || !Going()) return;
        const Screen now = Look();
        if (Going() && Covered(now)) ClicksDuringTheFade(true);
    }

    /// Clicks while a fade covers the screen: the fade must shield what lies under it.
    void ClicksDuringTheFade(bool now = false) {
        if (!now && !Chance(0.5)) return;
        static const std::string kAnywhere[] = {
            names::kPlay,      names::kQuickPlay, names::Number(3),  names::kOperators[0], names::PadKey(7),
            names::kPadSubmit, names::kQuit,      names::kPlayAgain, names::kMainMenu,     names::kResize};
        for (int i = 0, n = 1 + Pick(4); i < n && Going(); ++i) {
            Click(OneOf(kAnywhere));
            if (Chance(0.3)) Frames(1 + Pick(10));
        }
    }

    void OnGame(const Screen& s) {
        const auto card = s.NewestCard();
        if (Covered(s)) {
            // Being covered or uncovered: poke at it, then let it run.
            if (Chance(0.5)) ClicksDuringTheFade();
            return Frames(1 + Pick(20));
        }
        if (!card) return Frames(1 + Pick(10));
        const bool paused = frame_ < pauseEnds_;
        const int roll = Pick(1000);
        if (paused) {
            // Between a right answer and the next card.
            if (roll < 250) return Type(RandomValue(), true);  // a submission that must be ignored
            if (roll < 260) return void(Click(names::kQuit));  // quit while the card flies
            if (roll < 290) return void(Click(Chance(0.5) ? names::kResize : names::kSound));
            if (roll < 360) return Burst();
            return Wait(Seconds(0.1, 2.2));
        }
        if (roll < 520) {
            ClearPad(s);
            Type(card->second, true);
            if (Going() && Chance(0.6)) Wait(Seconds(0.0, 2.3));
            return;
        }
        if (roll < 750) {
            ClearPad(s);
            int wrong = RandomValue();
            if (wrong == card->second) wrong = card->second + 1;
            Type(wrong, true);
            if (Going() && Chance(0.5)) Wait(Seconds(0.0, 1.5));
            return;
        }
        if (roll < 830) return Fiddle();
        if (roll < 870) return Burst();
        if (roll < 890) return void(Click(Chance(0.5) ? names::kResize : names::kSound));
        if (roll < 895) return void(Click(names::kQuit));
        if (roll < 925) return Type(1000 + Pick(9000), false);  // a fourth digit is refused
        if (roll < 940) {
            // Submit held down across frames, by key.
            const char* const kSubmit[] = {"Return", "KeypadEnter"};
            const std::string k = OneOf(kSubmit);
            submits_.push_back(frame_);
            Send("hold " + k, Kind::Plain, 1);
            if (Going() && !awaitingSummaryFrom_) Frames(Pick(30));
            if (Going()) Send("release " + k, Kind::Plain, 1);
            return;
        }
        return Chance(0.5) ? Wait(Seconds(0.0, 1.0)) : Frames(1 + Pick(30));
    }

    int RandomValue() {
        switch (Pick(4)) {
            case 0:
                return Pick(10);
            case 1:
                return Pick(145);
            case 2:
                return -Pick(13);
            default:
                return Pick(1000) - 500;
        }
    }

    /// Empties the pad the way a child would, when it does not show 0.
    void ClearPad(const Screen& s) {
        const std::string v = s.Attr(names::kPadValue, "text");
        if (v.empty() || v == "0") return;
        switch (Pick(3)) {
            case 0:
                return void(Click(names::kPadClear));
            case 1:
                for (std::size_t i = 0; i < v.size() && Going(); ++i) Click(names::kPadDelete);
                return;
            default:
                for (std::size_t i = 0; i < v.size() && Going(); ++i)
                    Key(Chance(0.5) ? "Delete" : "Backspace");
        }
    }

    /// Types `value`'s digits (each by the pad, the main row or the keypad), the sign last, and
    /// submits when asked. Stops early once the last card is done.
    void Type(int value, bool submit) {
        const std::string digits = std::to_string(std::abs(value));
        const int style = Pick(3);  // all pad, all keys, or mixed
        for (char d : digits) {
            if (!Going() || awaitingSummaryFrom_) return;
            const bool pad = style == 0 || (style == 2 && Chance(0.5));
            if (pad)
                Click(names::PadKey(d - '0'));
            else
                Key(Chance(0.5) ? std::string(1, d) : "Keypad" + std::string(1, d));
        }
        if (value < 0 && Going() && !awaitingSummaryFrom_) {
            const int how = Pick(3);
            if (how == 0)
                Click(names::kPadMinus);
            else
                Key(how == 1 ? "Minus" : "KeypadMinus");
        }
        if (!submit || !Going() || awaitingSummaryFrom_) return;
        if (Chance(0.5)) {
            Click(names::kPadSubmit);
        } else {
            const char* const kSubmit[] = {"Return", "KeypadEnter", "Enter"};
            Key(OneOf(kSubmit));
        }
    }

    /// Delete, clear and sign keys at random.
    void Fiddle() {
        for (int i = 0, n = 1 + Pick(4); i < n && Going() && !awaitingSummaryFrom_; ++i) {
            switch (Pick(6)) {
                case 0:
                    Click(names::kPadDelete);
                    break;
                case 1:
                    Click(names::kPadClear);
                    break;
                case 2:
                    Click(names::kPadMinus);
                    break;
                case 3:
                    Key("Minus");
                    break;
                case 4:
                    Key("Backspace");
                    break;
                default:
                    Click(names::PadKey(Pick(10)));
            }
        }
    }

    /// Clicks in quick succession on anything of the game screen, submit included.
    void Burst() {
        for (int i = 0, n = 5 + Pick(16); i < n && Going() && !awaitingSummaryFrom_; ++i) {
            const int k = Pick(14);
            if (k < 10) {
                Click(names::PadKey(k));
            } else if (k == 10) {
                Click(names::kPadSubmit);
            } else if (k == 11) {
                Click(names::kPadMinus);
            } else if (k == 12) {
                Click(names::kPadDelete);
            } else {
                Click(names::kPadClear);
            }
        }
    }

    // ---- around the game ----

    /// Taps on the title screen while the players' panel covers it: none may reach a button.
    void ClicksUnderThePanel(const Screen& before) {
        messageBefore_ = before.Has(names::kPracticeMessage);
        static const std::string kUnder[] = {names::kPlay,      names::kQuickPlay, names::kPractise,
                                             names::kProgress,  names::Number(3),  names::kLanguage,
                                             names::kReadAloud, names::kSound,     names::kSameAsLastTime};
        // One at a time, with a look after it: a tap where the sheet is passing may press one of its
        // own buttons (a player's row closes the panel), and the next tap would then be a real one.
        // Sent as it is: the switches must not change, so their settings stay expected.
        if (Send("click " + OneOf(kUnder), Kind::Click, 2).Ok()) shielded_ = true;
    }

    /// The players' panel: its list, the name field, the question before deleting.
    void OnPanel(const Screen& s) {
        learning::LearningRecord* record = Rec();
        if (s.Has(names::kNaming)) return OnNaming(s);
        if (s.Has(names::kConfirming)) {
            const int roll = Pick(100);
            if (roll < 50) {
                const learning::ProfileId before = record ? record->Current().id : 0;
                if (Click(names::kDeleteYes) && record)
                    pending_ = PanelAction{PanelAction::Delete, false, before, ""};
            } else if (roll < 80) {
                Click(names::kDeleteNo);
            } else if (roll < 90) {
                Key("Escape");
            } else {
                ClicksUnderThePanel(s);
            }
            return;
        }
        const int roll = Pick(100);
        if (roll < 22) {
            int rows = 0;
            for (int r = 1; r <= 5; ++r) rows += s.Has(names::Row(r));
            Click(names::Row(1 + Pick(std::max(rows, 1))));
        } else if (roll < 38) {
            if (Click(names::kAddPlayer)) {
                field_.clear();
                fieldKnown_ = record != nullptr;
                adding_ = true;
            }
        } else if (roll < 48) {
            if (Click(names::kRenamePlayer) && record) {
                field_ = FieldAfterTyping("", record->Current().name);
                fieldKnown_ = true;
                adding_ = false;
            }
        } else if (roll < 64) {
            Click(names::kDeletePlayer);
        } else if (roll < 74) {
            Click(Chance(0.6) ? names::kMore : names::kPrevious);
        } else if (roll < 82) {
            Click(names::kDone);
        } else if (roll < 87) {
            Key("Escape");
        } else if (roll < 93) {
            ClicksUnderThePanel(s);
        } else if (roll < 95) {
            Click("Download Answers");  // only where the platform hands files over
        } else {
            Frames(1 + Pick(20));
        }
    }

    /// A name typed (in pieces, with mistakes taken back), then kept, refused or given up.
    void OnNaming(const Screen&) {
        learning::LearningRecord* record = Rec();
        const int roll = Pick(100);
        if (roll < 45) {
            std::string name = OneOf(kTypedNames);
            if (record && Chance(0.15) && !expected_.empty()) {
                // Someone else's name, or one like it.
                auto it = expected_.begin();
                std::advance(it, Pick(static_cast<int>(expected_.size())));
                name = it->second.name + (Chance(0.3) ? " " : "");
            }
            if (Chance(0.2)) name += OneOf(kTypedNames);
            // In one piece or a few, cut anywhere (a piece may end inside a character).
            std::vector<std::string> pieces;
            for (std::size_t at = 0; at < name.size();) {
                const std::size_t n = Chance(0.7) ? name.size() - at : 1 + static_cast<std::size_t>(Pick(6));
                pieces.push_back(name.substr(at, n));
                at += n;
            }
            for (const std::string& piece : pieces) {
                if (!Going()) return;
                if (Send(TypeLine(piece), Kind::Type, 1).Ok()) {
                    field_ = FieldAfterTyping(field_, piece);
                    ++result_.reached["names typed"];
                }
            }
            return;
        }
        if (roll < 58) {
            for (int i = 0, n = 1 + Pick(6); i < n && Going(); ++i) {
                Key("Backspace");
                field_ = FieldAfterBackspace(field_);
            }
            return;
        }
        if (roll < 85) {
            const learning::ProfileId before = record ? record->Current().id : 0;
            const std::string field = field_;
            const bool known = fieldKnown_;
            bool ok;
            if (Chance(0.5)) {
                ok = Click(names::kNameOk);
            } else {
                ok = Send(Chance(0.7) ? "key Return" : "key KeypadEnter", Kind::Plain, 2).Ok();
            }
            if (ok && record) pending_ = PanelAction{PanelAction::Confirm, adding_, before, field, known};
            return;
        }
        if (roll < 93) {
            if (Chance(0.5))
                Click(names::kNameCancel);
            else
                Key("Escape");
            return;
        }
        Frames(1 + Pick(40));
    }

    /// The Progress screen: facts tapped on every grid, tabs, the chart, and back by button or key.
    void OnProgress(const Screen& s) {
        if (Covered(s)) {
            if (Chance(0.4)) ClicksDuringTheFade();
            return Frames(1 + Pick(20));
        }
        const int roll = Pick(100);
        if (roll < 45) {
            static const char* const kOps[] = {"+", "-", "x"};
            const std::string cell =
                std::to_string(1 + Pick(12)) + " " + OneOf(kOps) + " " + std::to_string(Pick(13));
            cellTapped_ = Click(cell);
            tappedFact_ = FactOf(cell);
            return;
        }
        if (roll < 62) {
            Click(names::kTabNames[Pick(3)]);
            return;
        }
        if (roll < 68) {
            Click("Bar " + std::to_string(1 + Pick(30)));
            return;
        }
        if (roll < 80) {
            Click(names::kBack);
            ClicksIfCovered();
            return Wait(Seconds(0.2, 1.0));
        }
        if (roll < 88) return Key("Escape");
        return Chance(0.5) ? Wait(Seconds(0.0, 1.0)) : Frames(1 + Pick(10));
    }

    void OnSummary(const Screen&) {
        const int roll = Pick(100);
        if (roll < 45) {
            // The same game again, of the same kind and choices.
            nextKind_ = game_ ? game_->kind : std::nullopt;
            if (!game_ || game_->kind != learning::GameKind::Normal) nextChoice_.reset();
            Click(names::kPlayAgain);
        } else if (roll < 80) {
            Click(names::kMainMenu);
        } else if (roll < 90) {
            // The panel shields the pad and the top bar beneath it.
            static const std::string kUnder[] = {names::PadKey(5), names::kPadSubmit, names::kQuit,
                                                 names::kResize};
            Click(OneOf(kUnder));
            return;
        } else {
            return Wait(Seconds(0.0, 1.0));
        }
        ClicksIfCovered();
        Wait(Seconds(0.2, 1.4));
    }

    e2e::Tool* tool_;
    Options options_;
    std::mt19937 rng_;
    SeedResult result_;
    uint64_t frame_ = 0;             // frames run so far, counted from below
    std::vector<uint64_t> submits_;  // frames at which something may have been submitted
    std::optional<Game> game_;
    std::optional<std::string> json_;  // the deck's JSON while it is being printed
    std::optional<uint64_t> awaitingSummaryFrom_;
    uint64_t pauseEnds_ = 0;
    bool quit_ = false;
    int reopensLeft_ = 0;

    // What the record should hold, player by player (only with a record to look at).
    std::map<learning::ProfileId, Expected> expected_;
    std::optional<learning::GameKind> nextKind_;  // of the game the last start button asked for
    std::optional<Choice> nextChoice_;
    std::string field_;        // what the name field holds, as typed
    bool fieldKnown_ = false;  // and whether the script knows it
    bool adding_ = false;
    bool naming_ = false;                 // the last look showed the name field
    std::optional<PanelAction> pending_;  // a name confirmed or a deletion, to check on the next look
    bool sameClicked_ = false;
    bool shielded_ = false;
    bool messageBefore_ = false;  // the practice message showed before those taps
    bool cellTapped_ = false;
    learning::Fact tappedFact_;
};

/// Fills a record as months of play would: players, and for the first one thousands of cards over the
/// last weeks (right, wrong, slow and fast), with a last game to repeat.
void Prepare(learning::RecordStore& store, const RecordPlan& plan, uint32_t seed, int cards) {
    const auto first = store.AddProfile("Player 1");
    if (!first) return;
    if (plan.manyPlayers) {
        static const char* const kOthers[] = {"Ana", "Ben",    "Chlo\xC3\xA9", "\xF0\x9F\x90\xA2 Dev",
                                              "Eli", "Fatima", "Gus"};
        for (const char* name : kOthers) store.AddProfile(name);
    }
    store.SetCurrentProfile(*first);
    if (!plan.largeHistory) return;
    std::mt19937 rng(seed * 2654435761u + 1);
    const learning::LocalMillis now = learning::ToLocalMillis(platform::HeadlessDriver::kStartDate);
    constexpr learning::LocalMillis kDay = 86'400'000;
    std::optional<learning::GameId> game;
    for (int i = 0; i < cards; ++i) {
        if (i % 40 == 0) {
            // A game a day or so, over forty days; the last ones today.
            const learning::LocalMillis at =
                now - static_cast<learning::LocalMillis>(40 - i * 40 / cards) * kDay;
            if (game) store.EndGame(*game, at - 1);
            game = store.BeginGame(*first, static_cast<learning::GameKind>(rng() % 3), at);
            if (!game) return;
        }
        learning::CardRecord card;
        card.game = *game;
        card.fact = {static_cast<int32_t>(1 + rng() % 12), static_cast<FlashCard::OperatorType>(rng() % 3),
                     static_cast<int32_t>(rng() % 13)};
        card.shownAt = now - static_cast<learning::LocalMillis>(40 - i * 40 / cards) * kDay + i * 3000;
        const int wrong = rng() % 4 == 0 ? static_cast<int>(1 + rng() % 3) : 0;
        double t = 0.4 + (rng() % 6000) / 1000.0;
        for (int w = 0; w < wrong; ++w, t += 1.5)
            card.submissions.push_back({learning::AnswerOf(card.fact) + 1 + w, false, t});
        card.submissions.push_back({learning::AnswerOf(card.fact), true, t});
        card.completedSeconds = t;
        store.RecordCard(card);
    }
    learning::ProfileSettings settings = store.Settings(*first).value_or(learning::ProfileSettings{});
    settings.last = learning::LastChoice{{7, 8}, {FlashCard::OperatorType::multiply}, false};
    store.SaveSettings(*first, settings);
}

/// A record file made once a process for each plan and copied for every seed: filling a file card by
/// card, one transaction each, would cost more than the seed.
std::string PreparedFile(const RecordPlan& plan) {
    static std::map<std::pair<bool, bool>, std::string> made;
    auto& path = made[{plan.largeHistory, plan.manyPlayers}];
    if (!path.empty()) return path;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("flashcards-soak-" + std::to_string(getpid()) + "-prepared-" +
                      std::to_string(plan.largeHistory) + std::to_string(plan.manyPlayers));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "record.db").string();
    {
        learning::SqliteOpenResult open = learning::OpenSqliteStore(file);
        if (!open.store) return "";
        Prepare(*open.store, plan, 1, 4000);
    }
    path = file;
    // Gone with the process.
    static struct Cleanup {
        std::vector<std::filesystem::path> dirs;
        ~Cleanup() {
            std::error_code ec;
            for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
        }
    } cleanup;
    cleanup.dirs.push_back(dir);
    return path;
}

}  // namespace

RecordPlan PlanFor(uint32_t seed) {
    RecordPlan plan;
    plan.file = seed % 4 == 3;
    plan.largeHistory = seed % 3 == 0;
    plan.manyPlayers = seed % 5 == 0 || seed % 7 == 2;
    // A 390 x 844 phone, and the tallest shape a screen takes.
    if (seed % 6 == 1) plan.canvasHeight = seed % 12 == 1 ? 1039.0f : host::kMaxCanvasHeight;
    return plan;
}

SeedResult PlaySeed(uint32_t seed, e2e::Tool& tool, const Options& options) {
    return Player(seed, tool, options).Play();
}

SeedResult PlaySeedInProcess(uint32_t seed, const Options& given) {
    const RecordPlan plan = PlanFor(seed);
    // A fresh process has the settings' defaults, and seeds the deck's generator from the tick count
    // at its first shuffle, which the script's first line sets to the seed.
    GameInfo::Reset();
    FlashCardDeck::SeedRandom(static_cast<int32_t>(seed));

    // The record: in memory as the tool keeps it by default, or a SQLite file of its own.
    std::unique_ptr<learning::MemoryStore> memory;
    std::filesystem::path dir;
    std::string file;
    if (plan.file) {
        dir = std::filesystem::temp_directory_path() /
              ("flashcards-soak-" + std::to_string(getpid()) + "-seed-" + std::to_string(seed));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
        file = (dir / "record.db").string();
        if (plan.largeHistory || plan.manyPlayers) {
            const std::string prepared = PreparedFile(plan);
            if (!prepared.empty()) std::filesystem::copy_file(prepared, file, ec);
        }
    } else {
        memory = std::make_unique<learning::MemoryStore>();
        Prepare(*memory, plan, seed, 20000);
        // An empty record is made "Player 1" by the game itself, as on a first run.
        if (!plan.largeHistory && !plan.manyPlayers) memory = std::make_unique<learning::MemoryStore>();
    }

    std::unique_ptr<e2e::InProcessTool> tool;
    const auto open = [&]() -> e2e::Tool* {
        tool.reset();  // the game before closes its record first
        GameInfo::Reset();
        tool = std::make_unique<e2e::InProcessTool>([&](host::Engine& engine) {
            // The screen's shape is known before the first scene, as a platform knows its window's.
            engine.SetCanvasHeight(plan.canvasHeight);
            if (!plan.file) {
                learning::LearningRecord::Install(engine, std::move(memory));
                return;
            }
            std::string warning;
            auto store = learning::OpenRecordForPlay(file, warning);
            learning::LearningRecord::Install(engine, std::move(store), warning);
        });
        return tool.get();
    };
    open();
    Options options = given;
    options.engine = [&] { return &tool->Session().Driver().Engine(); };
    options.record = [] { return learning::LearningRecord::Find(); };
    options.textOffCanvas = FontTextCheck();
    if (plan.file) options.reopen = open;
    SeedResult r = PlaySeed(seed, *tool, options);
    r.recordFile = plan.file;
    r.prepared = plan.Prepared();
    tool.reset();
    GameInfo::Reset();
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return r;
}

std::string ScriptText(const SeedResult& result) {
    std::ostringstream out;
    out << "# soak seed " << result.seed << ": " << (result.failure.empty() ? "passed" : result.failure)
        << "\n";
    if (result.prepared)
        out << "# it began on a prepared record or screen (and may start the game again): replay it with\n"
            << "# flashcards-soak --script " << result.seed << "\n";
    else
        out << "# replay: build/apps/flashcards-headless/flashcards-headless < this-file\n";
    for (const auto& line : result.script) out << line << "\n";
    return out.str();
}

}  // namespace soak
