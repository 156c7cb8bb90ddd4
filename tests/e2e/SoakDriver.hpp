#pragma once
// The soak's driver: the one object that plays a seed, shared by the files that play each screen.
// It talks to the replay tool, reads the screen from each `dump`, makes the random choices and checks
// the invariants that hold on every screen; each screen's moves and checks are in a file of its own.
//
//   SoakDriver.cpp    the tool, the log, the look at the screen and the checks common to all; the step
//   SoakRecord.cpp    the learning record: what it should hold, the game closed and started again,
//                     the record a seed begins on
//   SoakText.cpp      a name field and the record's names, modelled from their rules
//   SoakTitle.cpp     the title screen
//   SoakPlayers.cpp   the players' panel and its name field
//   SoakGame.cpp      the game screen
//   SoakSummary.cpp   the summary panel
//   SoakProgress.cpp  the Progress screen
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Soak.hpp"
#include "learning/RecordTypes.hpp"

namespace host {
class SceneObject;
}

namespace soak::driver {

// The objects the script reads and clicks, by their own names (never by their place on the screen or
// their parents), so a new layout does not break the soak.
namespace names {
inline const std::string kTitle = "Title Screen";
inline const std::string kPlay = "Play";
inline const std::string kQuickPlay = "Quick Play";
inline const std::string kCardCount = "Number Of Cards";
inline const std::string kAllowNegative = "Allow Negative";
inline const std::string kOperators[] = {"Add", "Subtract", "Multiply", "Divide"};
inline constexpr int kOperatorCount = 4;
inline std::string Number(int n) {
    return "Number " + std::to_string(n);
}

inline const std::string kPad = "Number Pad";
inline const std::string kPadValue = "Pad Value";
inline std::string PadKey(int digit) {
    return "Key " + std::to_string(digit);
}
inline const std::string kPadMinus = "Key Minus";
inline const std::string kPadDelete = "Key Delete";
inline const std::string kPadClear = "Key Clear";
inline const std::string kPadSubmit = "Key Submit";
inline const std::string kQuit = "Quit";
inline const std::string kResize = "Resize Toggle";
inline const std::string kSound = "Sound Toggle";
inline const std::string kProgressFill = "Progress Fill";
inline const std::string kCard = "Flash Card";
inline const std::string kFirst = "First Number";
inline const std::string kOperator = "Operator";
inline const std::string kSecond = "Second Number";

inline const std::string kSummary = "Game Over";
inline const std::string kTotalCards = "Total Cards";
inline const std::string kRetried = "Cards Retried";
inline const std::string kGameTime = "Game Time";
inline const std::string kPlayAgain = "Play Again";
inline const std::string kMainMenu = "Main Menu";

inline const std::string kFade = "Fade Image";

// Around the game: the title screen's other buttons, the players' panel, the Progress screen.
inline const std::string kSameAsLastTime = "Same As Last Time";
inline const std::string kPractise = "Practise";
inline const std::string kProgress = "Progress";
inline const std::string kPracticeMessage = "Practice Message";
inline const std::string kLanguage = "Language Button";
inline const std::string kReadAloud = "Read Aloud Toggle";
inline const std::string kChip = "Player Chip";
inline const std::string kPanel = "Players Panel";
inline const std::string kSheet = "Players Sheet";
inline const std::string kList = "Players List";
inline std::string Row(int row) {
    return "Player Row " + std::to_string(row);
}
inline const std::string kPrevious = "Previous Players";
inline const std::string kMore = "More Players";
inline const std::string kAddPlayer = "Add Player";
inline const std::string kRenamePlayer = "Rename Player";
inline const std::string kDeletePlayer = "Delete Player";
inline const std::string kDone = "Players Done";
inline const std::string kNaming = "Name Entry";
inline const std::string kNameProblem = "Name Problem";
inline const std::string kNameOk = "Name OK";
inline const std::string kNameCancel = "Name Cancel";
inline const std::string kConfirming = "Delete Confirm";
inline const std::string kDeleteYes = "Delete Yes";
inline const std::string kDeleteNo = "Delete No";
inline const std::string kSettingsView = "Player Settings View";
inline const std::string kSettingsDone = "Settings Done";

inline const std::string kTabs = "Tabs";
inline const std::string kBack = "Back";
inline const std::string kGrids[] = {"Addition Grid", "Subtraction Grid", "Multiplication Grid",
                                     "Division Grid"};
inline const std::string kTabNames[] = {"Addition", "Subtraction", "Multiplication", "Division"};
inline const std::string kStates[] = {"Fluent", "Slow", "Learning", "Unseen"};
inline const std::string kDetails = "Details";
}  // namespace names

// ---- text, as a field and the record see it (SoakText.cpp) ----

inline constexpr std::size_t kNameLength = 40;

/// The code points of `s` as strict UTF-8 decodes them; `valid` says whether every byte belonged to one.
std::vector<char32_t> CodePoints(const std::string& s, bool* valid = nullptr);
/// What a name field holds after `typed` is added to `field`: what is not UTF-8 is dropped, a tab or
/// line break stands as a space, other control characters go, and it stops at 40 characters.
std::string FieldAfterTyping(const std::string& field, const std::string& typed);
std::string FieldAfterBackspace(const std::string& field);
/// The name a profile is given for what a field holds: what hides or moves text counts as a space,
/// spaces run together and the ends are trimmed. Empty when nothing is left.
std::string NameFor(const std::string& field);
/// Why a text is not fit to be shown: not UTF-8, or holding a control character other than a line
/// break; empty when it is.
std::string TextProblem(const std::string& text);
/// The `type` line for these bytes: backslashes, tabs, line breaks and bytes that are not text as
/// escapes, and blanks at the ends too (the tool trims the line).
std::string TypeLine(const std::string& bytes);

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
// A card view is destroyed 5 s after it is dropped or flung; a little slack for the frame it goes.
inline constexpr uint64_t kViewLifetimeFrames = 5 * 60 + 6;
// The pause after a right answer (the deck controller's nextCardDelay).
inline constexpr uint64_t kPauseFrames = 2 * 60;
// From the last right answer to the summary: the pause and a few frames; far more means it is lost.
inline constexpr uint64_t kSummaryPatienceFrames = kPauseFrames + 60;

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

/// Plays one seed on a tool, as a restless child would, and checks what it sees as it goes.
class Driver {
  public:
    Driver(uint32_t seed, e2e::Tool& tool, const Options& options);
    SeedResult Play();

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

    // ---- SoakDriver.cpp: the tool, the log, the look at the screen ----
    e2e::Reply Send(const std::string& line, Kind kind = Kind::Plain, uint64_t frames = 0);
    void Frames(int n);
    void Wait(const std::string& seconds);
    bool Click(const std::string& name);
    void Leaving();
    void Key(const std::string& name);
    static bool IsSubmit(const std::string& key);
    void Damaged();
    void Read(const std::string& l, const std::string& command, bool dump);
    void StartGame(const std::string& json);
    static learning::Fact FactOf(const std::string& card);
    Screen Look();
    void Check(const Screen& s);
    void CheckTexts(const Screen& s);
    static std::string PathOf(const host::SceneObject& o);
    void CheckWidgets();
    static bool Covered(const Screen& s);
    void Step();
    void Unsure();
    void ClicksIfCovered();
    void ClicksDuringTheFade(bool now = false);

    // ---- SoakRecord.cpp ----
    void TakeRecord();
    void Reopen();
    void CheckRecord(const Screen& s);
    void CheckFacts(const std::string& when);

    // ---- SoakTitle.cpp ----
    void OnTitle(const Screen& s);
    std::string RandomTitleToggle();
    void CheckTitle(const Screen& s);
    static bool ShowsName(const std::string& caption, const std::string& name);

    // ---- SoakPlayers.cpp ----
    void OnPanel(const Screen& s);
    void OnNaming(const Screen&);
    void ClicksUnderThePanel(const Screen& before);
    void CheckPanel(const Screen& s);
    void CheckShield(const Screen& s);
    void Resolve(const PanelAction& a, const std::vector<learning::Profile>& profiles, const Screen& s);

    // ---- SoakGame.cpp ----
    void OnGame(const Screen& s);
    int RandomValue();
    void ClearPad(const Screen& s);
    void Type(int value, bool submit);
    void Fiddle();
    void Burst();
    void CheckGame(const Screen& s);

    // ---- SoakSummary.cpp ----
    void OnSummary(const Screen&);
    void CheckSummaryPanel(const Screen& s);
    void CheckSummary(const Screen& s);

    // ---- SoakProgress.cpp ----
    void OnProgress(const Screen& s);
    void CheckProgress(const Screen& s);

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

}  // namespace soak::driver
