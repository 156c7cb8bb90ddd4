// The learning record around the soak: what it should hold player by player, checked on every look
// and at the end; the game closed and started again on its record file; and the record a seed begins
// on (empty, months of one child's play, or more players than the panel shows at once).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "SoakDriver.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "host/TextInput.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace soak::driver {

/// The record as the run starts: its players and what they have done, as the checks expect it.
void Driver::TakeRecord() {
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
void Driver::Reopen() {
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

/// The record against what the script did: the players are those it made and kept, the cards of
/// the game being played are those the log completed, with their wrong answers, and the name
/// field holds what was typed.
void Driver::CheckRecord(const Screen& s) {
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

/// The record's figures for every fact of every player against the cards the script completed.
void Driver::CheckFacts(const std::string& when) {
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

namespace {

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
}  // namespace soak::driver

namespace soak {

RecordPlan PlanFor(uint32_t seed) {
    RecordPlan plan;
    plan.file = seed % 4 == 3;
    plan.largeHistory = seed % 3 == 0;
    plan.manyPlayers = seed % 5 == 0 || seed % 7 == 2;
    // A 390 x 844 phone, and the tallest shape a screen takes.
    if (seed % 6 == 1) plan.canvasHeight = seed % 12 == 1 ? 1039.0f : host::kMaxCanvasHeight;
    return plan;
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
            const std::string prepared = driver::PreparedFile(plan);
            if (!prepared.empty()) std::filesystem::copy_file(prepared, file, ec);
        }
    } else {
        memory = std::make_unique<learning::MemoryStore>();
        driver::Prepare(*memory, plan, seed, 20000);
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

}  // namespace soak
