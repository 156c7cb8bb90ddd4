// The soak's driver: the commands it sends and what it reads back, the look at the screen with the
// checks that hold on every screen, and the step that hands each look to the screen it shows.
//
//   Play                     the seed's run, from its first line to the last look
//   talking to the tool      Send (every line goes through it), Frames, Wait, Click, Key, Damaged;
//                            Read and StartGame (the log: cards done, the deck dealt, the game's end)
//   looking                  Look, Check (calls each screen's checks), CheckTexts, CheckWidgets, Covered
//   playing                  Step, Unsure, ClicksIfCovered, ClicksDuringTheFade
//   PlaySeed, ScriptText     what Soak.hpp offers
#include "SoakDriver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "host/Json.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"

namespace soak::driver {

Driver::Driver(uint32_t seed, e2e::Tool& tool, const Options& options)
    : tool_(&tool), options_(options), rng_(seed) {
    result_.seed = seed;
    reopensLeft_ = options_.reopen ? 1 + Pick(3) : 0;
}

SeedResult Driver::Play() {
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

// ---- talking to the tool ----

/// Sends one line and reads everything it causes. The frames it runs are counted from below
/// (nothing for a refused click or a damaged line), which keeps the card-view bound safe.
e2e::Reply Driver::Send(const std::string& line, Kind kind, uint64_t frames) {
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

void Driver::Frames(int n) {
    Send("frames " + std::to_string(n), Kind::Plain, static_cast<uint64_t>(n));
}

void Driver::Wait(const std::string& seconds) {
    const float s = std::stof(seconds);
    Send("wait " + seconds, Kind::Plain, static_cast<uint64_t>(std::ceil(s / kFrameSeconds - 1e-4)));
}

bool Driver::Click(const std::string& name) {
    if (name == names::kPadSubmit) submits_.push_back(frame_);
    const bool ok = Send("click " + name, Kind::Click, 2).Ok();
    if (ok && name == names::kQuit) Leaving();
    // A switch pressed changes the player's setting; the next look at the title says to what.
    if (learning::LearningRecord* record = Rec();
        ok && record && (name == names::kSound || name == names::kLanguage || name == names::kReadAloud)) {
        Expected& e = expected_[record->Current().id];
        if (name == names::kSound) e.sound.reset();
        if (name == names::kLanguage) e.language.reset();
        if (name == names::kReadAloud) e.readAloud.reset();
    }
    return ok;
}

void Driver::Leaving() {
    if (game_) game_->leaving = true;
}

void Driver::Key(const std::string& name) {
    if (IsSubmit(name)) submits_.push_back(frame_);
    Send("key " + name, Kind::Plain, 2);
}

bool Driver::IsSubmit(const std::string& key) {
    return key == "Return" || key == "KeypadEnter" || key == "Enter";
}

/// A real command with one byte changed, added or removed: the parser must answer it, whatever
/// it makes of it. No control characters but the tab, so the script stays a text file.
void Driver::Damaged() {
    static const char* const kSeeds[] = {"frames 3",   "wait 0.25",     "key 4", "key Return", "click Key 7",
                                         "hold Minus", "release Minus", "dump",  "click Play", "key Keypad9"};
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
void Driver::Read(const std::string& l, const std::string& command, bool dump) {
    if (json_) {
        *json_ += "\n" + l;
        if (l == "}") {
            StartGame(*json_);
            json_.reset();
        }
        return;
    }
    static const std::regex kCorrect(
        R"(\[info\] Correct Answer: (-?\d+) (\+|-|x|)"
        "\xC3\xB7"
        R"() (-?\d+) = (-?\d+)  --  Presented: (\d+) Correct: (\d+) Incorrect: (\d+))");
    static const std::regex kGameOver(R"(\[info\] Game Over\. Number of retries: (\d+))");
    std::smatch m;
    if (l == "[info] Shuffeled Deck: {") {
        json_ = "{";
    } else if (std::regex_match(l, m, kCorrect)) {
        if (!game_) return Fail("a card was done outside a game: " + l);
        const int a = std::stoi(m[1]), b = std::stoi(m[3]), answer = std::stoi(m[4]);
        const int expected = m[2] == "+"   ? a + b
                             : m[2] == "-" ? a - b
                             : m[2] == "x" ? a * b
                             : b == 0      ? 0
                                           : a / b;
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

void Driver::StartGame(const std::string& json) {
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
    static const char* const kOps[] = {"+", "-", "x", "\xC3\xB7"};
    for (const auto& c : deck["_deck"]) {
        const int op = c["_operator"].get<int>();
        if (op < 0 || op > 3) return Fail("a card of an unknown operator was dealt");
        game_->deck.push_back(std::to_string(c["_firstNumber"].get<int>()) + " " + kOps[op] + " " +
                              std::to_string(c["_secondNumber"].get<int>()));
    }
    if (game_->deck.empty()) Fail("an empty deck was dealt");
    if (game_->kind == learning::GameKind::Practice) {
        ++result_.reached["practice rounds"];
        if (game_->deck.size() > 20) Fail(std::to_string(game_->deck.size()) + " cards in a practice round");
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

learning::Fact Driver::FactOf(const std::string& card) {
    std::istringstream in(card);
    learning::Fact f;
    std::string op;
    in >> f.first >> op >> f.second;
    f.op = op == "+"   ? FlashCard::OperatorType::add
           : op == "-" ? FlashCard::OperatorType::subtract
           : op == "x" ? FlashCard::OperatorType::multiply
                       : FlashCard::OperatorType::divide;
    return f;
}

// ---- looking ----

Screen Driver::Look() {
    const e2e::Reply r = Send("dump");
    Screen s(r.answer == "ok" ? r.lines : std::vector<std::string>{});
    if (Going()) Check(s);
    return s;
}

void Driver::Check(const Screen& s) {
    CheckTexts(s);
    CheckWidgets();
    CheckRecord(s);
    CheckTitle(s);
    CheckPanel(s);
    CheckProgress(s);
    CheckShield(s);
    if (!Going()) return;
    CheckGame(s);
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
    CheckSummaryPanel(s);
}

/// Every text on the screen can be shown: UTF-8, no control characters (a cut name included).
void Driver::CheckTexts(const Screen& s) {
    for (const auto& o : s.Objects()) {
        const std::string text = e2e::Attribute(o.line, "text");
        if (const std::string why = TextProblem(text); !why.empty())
            return Fail("the text of " + o.path + " " + why + ": " + o.line);
    }
}

std::string Driver::PathOf(const host::SceneObject& o) {
    return o.Parent() ? PathOf(*o.Parent()) + "/" + o.Name() : o.Name();
}

/// No screen widget that draws anything lies outside the canvas (the players' sheet is let off
/// while it slides in or out; card views live in the world and fly off it on purpose).
void Driver::CheckWidgets() {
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

/// Whether a fade covers the screen, even in part. Just after a load the new scene's own copy of
/// the fade (clear, and about to go) is listed before the one that runs: any of them counts.
bool Driver::Covered(const Screen& s) {
    for (const auto& o : s.Objects()) {
        if (o.name != names::kFade) continue;
        const std::string c = e2e::Attribute(o.line, "color");
        if (!c.empty() && std::stof(c.substr(c.rfind(',') + 1)) > 0.0f) return true;
    }
    return false;
}

// ---- playing ----

void Driver::Step() {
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
    if (s.Has(names::kNaming) || s.Has(names::kConfirming) || s.Has(names::kList) ||
        s.Has(names::kSettingsView))
        return OnPanel(s);
    if (s.Has(names::kTabs)) return OnProgress(s);
    if (s.Has(names::kTitle)) return OnTitle(s);
    Frames(1 + Pick(5));  // between scenes
}

/// After a line whose effect the script cannot know (a damaged line, a scene load), the next game
/// is of a kind it does not know either, and the name field holds what it may.
void Driver::Unsure() {
    nextKind_.reset();
    nextChoice_.reset();
    fieldKnown_ = false;
    sameClicked_ = false;
    shielded_ = false;
    cellTapped_ = false;
}

/// After a button that leaves the screen: a look, then clicks while the fade covers it. When it
/// does not (the button was refused, or showed a message instead) the clicks would start a game
/// the script did not mean, so there are none.
void Driver::ClicksIfCovered() {
    if (!Chance(0.5) || !Going()) return;
    const Screen now = Look();
    if (Going() && Covered(now)) ClicksDuringTheFade(true);
}

/// Clicks while a fade covers the screen: the fade must shield what lies under it.
void Driver::ClicksDuringTheFade(bool now) {
    if (!now && !Chance(0.5)) return;
    static const std::string kAnywhere[] = {
        names::kPlay,      names::kQuickPlay, names::Number(3),  names::kOperators[0], names::PadKey(7),
        names::kPadSubmit, names::kQuit,      names::kPlayAgain, names::kMainMenu,     names::kResize};
    for (int i = 0, n = 1 + Pick(4); i < n && Going(); ++i) {
        Click(OneOf(kAnywhere));
        if (Chance(0.3)) Frames(1 + Pick(10));
    }
}

}  // namespace soak::driver

namespace soak {

SeedResult PlaySeed(uint32_t seed, e2e::Tool& tool, const Options& options) {
    return driver::Driver(seed, tool, options).Play();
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
