#include "Soak.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "host/Json.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/MemoryStore.hpp"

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
}  // namespace names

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
    long long wrong = 0;                     // the Incorrect counts of those lines, summed
    long long retriedCards = 0;              // cards among them with an Incorrect count
    std::optional<long long> loggedRetries;  // "Game Over. Number of retries: "
    bool summaryChecked = false;
    // The script asked to leave the game screen (Quit, a scene load, a damaged line): the keyboard
    // still answers cards during the fade out, so the last card may be done with no summary to come.
    bool leaving = false;
};

enum class Kind { Plain, Click, Damaged };

class Player {
  public:
    Player(uint32_t seed, e2e::Tool& tool, const Options& options)
        : tool_(tool), options_(options), rng_(seed) {
        result_.seed = seed;
    }

    SeedResult Play() {
        Send("ticks " + std::to_string(result_.seed));
        // A game whose last card is done is seen to its summary, past the budget if need be.
        while (Going() && (result_.script.size() < options_.maxCommands || awaitingSummaryFrom_)) Step();
        // End on a look at the screen, so the last commands' effects are checked too.
        if (Going()) Look();
        return std::move(result_);
    }

  private:
    bool Going() const { return result_.failure.empty() && !quit_; }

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
        e2e::Reply r = tool_.Send(line);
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
    void Click(const std::string& name) {
        if (name == names::kPadSubmit) submits_.push_back(frame_);
        if (Send("click " + name, Kind::Click, 2).Ok() && name == names::kQuit) Leaving();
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
        Send(line, Kind::Damaged);
        Leaving();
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
        awaitingSummaryFrom_.reset();
        pauseEnds_ = 0;
        static const char* const kOps[] = {"+", "-", "x"};
        for (const auto& c : deck["_deck"]) {
            const int op = c["_operator"].get<int>();
            if (op < 0 || op > 2) return Fail("a card of an unknown operator was dealt");
            game_->deck.push_back(std::to_string(c["_firstNumber"].get<int>()) + " " + kOps[op] + " " +
                                  std::to_string(c["_secondNumber"].get<int>()));
        }
        if (game_->deck.empty()) Fail("an empty deck was dealt");
    }

    // ---- looking ----

    Screen Look() {
        const e2e::Reply r = Send("dump");
        Screen s(r.answer == "ok" ? r.lines : std::vector<std::string>{});
        if (Going()) Check(s);
        return s;
    }

    void Check(const Screen& s) {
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
        if (s.Has(names::kFade)) {
            const std::string c = s.Attr(names::kFade, "color");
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

    /// The panel's first frame: every figure is there, and the log agrees with it card by card.
    void CheckSummary(const Screen& s) {
        Game& g = *game_;
        g.summaryChecked = true;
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
            Send(Chance(0.5) ? "scene Main" : "scene Title Screen");
            Leaving();
            return;
        }
        if (s.Has(names::kSummary)) return OnSummary(s);
        if (s.Has(names::kPad)) return OnGame(s);
        if (s.Has(names::kTitle)) return OnTitle(s);
        Frames(1 + Pick(5));  // between scenes
    }

    void OnTitle(const Screen& s) {
        if (result_.script.size() > options_.maxCommands * 9 / 10 && Chance(0.1)) return Key("Escape");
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
        Click(Chance(0.85) ? names::kPlay : names::kQuickPlay);
        ClicksDuringTheFade();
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

    /// Clicks while a fade covers the screen: the fade must shield what lies under it.
    void ClicksDuringTheFade() {
        if (!Chance(0.5)) return;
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
        const std::string fade = s.Attr(names::kFade, "color");
        if (!fade.empty() && std::stof(fade.substr(fade.rfind(',') + 1)) > 0.0f) {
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
            if (roll < 260) return Click(names::kQuit);        // quit while the card flies
            if (roll < 290) return Click(Chance(0.5) ? names::kResize : names::kSound);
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
        if (roll < 890) return Click(Chance(0.5) ? names::kResize : names::kSound);
        if (roll < 895) return Click(names::kQuit);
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
                return Click(names::kPadClear);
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

    void OnSummary(const Screen&) {
        const int roll = Pick(100);
        if (roll < 45) {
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
        ClicksDuringTheFade();
        Wait(Seconds(0.2, 1.4));
    }

    e2e::Tool& tool_;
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
};

}  // namespace

SeedResult PlaySeed(uint32_t seed, e2e::Tool& tool, const Options& options) {
    return Player(seed, tool, options).Play();
}

SeedResult PlaySeedInProcess(uint32_t seed, const Options& options) {
    // A fresh process has the settings' defaults, and seeds the deck's generator from the tick count
    // at its first shuffle, which the script's first line sets to the seed.
    GameInfo::Reset();
    FlashCardDeck::SeedRandom(static_cast<int32_t>(seed));
    // The tool keeps the learning record in memory: so does this run, so the record is soaked too.
    e2e::InProcessTool tool([](host::Engine& engine) {
        learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
    });
    SeedResult r = PlaySeed(seed, tool, options);
    GameInfo::Reset();
    return r;
}

std::string ScriptText(const SeedResult& result) {
    std::ostringstream out;
    out << "# soak seed " << result.seed << ": " << (result.failure.empty() ? "passed" : result.failure)
        << "\n"
        << "# replay: build/apps/flashcards-headless/flashcards-headless < this-file\n";
    for (const auto& line : result.script) out << line << "\n";
    return out.str();
}

}  // namespace soak
