// The random-input soak in the test suite: a few seeds, each a script of some hundreds of commands
// written from what the screen shows, with the invariants checked on every dump; a seed's script
// replayed in the tool's own process gives the same output; and the checks do catch a broken screen
// or log. More seeds: make soak SEEDS=N.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReplayKit.hpp"
#include "Soak.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "host/Engine.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

// Each seed is a test case of its own, so a failing seed can be run alone through its parameter.
// The fixture itself holds no state.
class SoakSeed : public ::testing::TestWithParam<uint32_t> {};

// A failure prints the whole script, ready to be replayed. The length bound is strict because the
// title only presses Escape once the script is already longer than nine tenths of maxCommands, so
// a run that quits there still passes.
TEST_P(SoakSeed, KeepsEveryInvariant) {
    const soak::SeedResult r = soak::PlaySeedInProcess(GetParam());
    EXPECT_EQ(r.failure, "") << soak::ScriptText(r);
    // In its last tenth the script may quit from the title with Escape, as a child may.
    EXPECT_GT(r.script.size(), soak::Options{}.maxCommands * 9 / 10) << "the script ended early";
}

// Range leaves out its end, so the seeds are 1 to 8. Seeds 3, 4 and 7, which the tests below rely
// on, are among them.
INSTANTIATE_TEST_SUITE_P(InTheSuite, SoakSeed, ::testing::Range(1u, 9u));

TEST(Soak, ASeedsScriptReplaysTheSameInTheToolsOwnProcess) {
    // Seed 4 starts as the tool does (an empty record in memory, the reference screen) and finishes
    // games, so the summary's checks ran on what is compared.
    ASSERT_FALSE(soak::PlanFor(4).Prepared());
    // The in-process run comes first because its script is what the child tool is fed. The
    // assertions stop the test if that run failed or finished no game, as the comparison would
    // then show little.
    const soak::SeedResult r = soak::PlaySeedInProcess(4);
    ASSERT_EQ(r.failure, "");
    ASSERT_GE(r.games, 1u);
    e2e::ChildTool tool(FC_REPLAY_TOOL);
    std::vector<std::string> transcript;
    for (const auto& line : r.script) {
        // Each reply is flattened into its lines and then its answer. An empty answer adds
        // nothing, so it puts no blank entry into the comparison.
        const e2e::Reply reply = tool.Send(line);
        transcript.insert(transcript.end(), reply.lines.begin(), reply.lines.end());
        if (!reply.answer.empty()) transcript.push_back(reply.answer);
    }
    EXPECT_EQ(transcript, r.transcript);
}

TEST(Soak, SomeSeedsKeepTheRecordInAFileAndStartTheGameAgainOnIt) {
    // Seeds 3 and 7 of the suite do: their record is soaked in SQLite, across restarts.
    for (uint32_t seed : {3u, 7u}) {
        // If a change to the plans takes the file away from this seed, the test stops here instead
        // of playing a run that exercises no restart.
        ASSERT_TRUE(soak::PlanFor(seed).file);
        const soak::SeedResult r = soak::PlaySeedInProcess(seed);
        EXPECT_EQ(r.failure, "") << soak::ScriptText(r);
        EXPECT_TRUE(r.recordFile);
        EXPECT_GE(r.restarts, 1u) << "seed " << seed;
    }
}

// The game's screen and log, with one thing spoiled on the way to the player.
class SpoiltTool : public e2e::Tool {
  public:
    explicit SpoiltTool(std::function<void(e2e::Reply&)> spoil) : spoil_(std::move(spoil)) {}
    // The real tool handles the command first and only its reply is altered. The game keeps
    // running correctly, and just what the soak reads is wrong.
    e2e::Reply Send(const std::string& command) override {
        e2e::Reply r = tool_.Send(command);
        spoil_(r);
        return r;
    }

  private:
    e2e::InProcessTool tool_;
    std::function<void(e2e::Reply&)> spoil_;
};

// Replaces the first match in each line and does not search again. That matters where the new text
// contains the old one, as with "Total Cards text=" below, where a repeated search would never
// end.
void ReplaceIn(e2e::Reply& r, const std::string& what, const std::string& with) {
    for (auto& l : r.lines)
        if (auto at = l.find(what); at != std::string::npos) l.replace(at, what.size(), with);
}

// Each case spoils one thing and names a piece of the message the soak must then give. The empty
// failure of an unnoticed spoil contains no such piece, so the case fails.
TEST(Soak, ItsChecksCatchABrokenScreenOrLog) {
    const struct {
        const char* what;
        std::function<void(e2e::Reply&)> spoil;
        const char* failure;
    } cases[] = {
        {"a four-digit pad",
         [](e2e::Reply& r) { ReplaceIn(r, "Pad Value text=\"0\"", "Pad Value text=\"1000\""); },
         "the pad shows '1000'"},
        {"an overfull bar",
         [](e2e::Reply& r) {
             // Everything from the last " fill=" onwards is cut off and replaced by a value above
             // a full bar.
             for (auto& l : r.lines)
                 if (l.find("Progress Fill ") != std::string::npos)
                     l = l.substr(0, l.rfind(" fill=")) + " fill=1.5";
         },
         "the progress fill is 1.5"},
        {"a card done twice",
         [](e2e::Reply& r) {
             // The copy goes in before the original, which moves on to i + 1. Without the break
             // the loop would meet it there, copy it again and never finish.
             for (std::size_t i = 0; i < r.lines.size(); ++i)
                 if (r.lines[i].rfind("[info] Correct Answer: ", 0) == 0) {
                     r.lines.insert(r.lines.begin() + static_cast<std::ptrdiff_t>(i), r.lines[i]);
                     break;
                 }
         },
         "'Correct Answer: ' line for a card not dealt or already done"},
        {"a card never done",
         [dropped = std::make_shared<bool>(false)](e2e::Reply& r) {
             // Only the first such line of the whole run is dropped. The flag sits behind a
             // shared_ptr because the lambda is copied with its std::function and its call
             // operator is const, so the copies share one flag that can still be set.
             for (std::size_t i = 0; i < r.lines.size() && !*dropped; ++i)
                 if (r.lines[i].rfind("[info] Correct Answer: ", 0) == 0) {
                     r.lines.erase(r.lines.begin() + static_cast<std::ptrdiff_t>(i));
                     *dropped = true;
                 }
         },
         "is ahead of 0 of"},  // the bar moved for a card the log never finished
        {"a summary without its figures",
         [](e2e::Reply& r) { ReplaceIn(r, "Total Cards text=\"", "Total Cards text=\"?"); },
         "the summary's first frame shows ?"},
        {"card views left behind",
         [](e2e::Reply& r) {
             // Copies are gathered apart, since inserting into r.lines while looping over it would
             // invalidate the iterators. One card view ends up as 41 lines.
             std::vector<std::string> more;
             for (const auto& l : r.lines)
                 if (l.rfind("Flash Card pos=", 0) == 0)
                     for (int i = 0; i < 40; ++i) more.push_back(l);
             r.lines.insert(r.lines.end(), more.begin(), more.end());
         },
         "card views on the screen"},
        {"an error line",
         [](e2e::Reply& r) { ReplaceIn(r, "[info] Correct Answer: ", "[error] Correct Answer: "); },
         "unexpected output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before the tool is built, so that a case does not start from the GameInfo left by
        // the one before it.
        GameInfo::Reset();
        SpoiltTool tool(c.spoil);
        const soak::SeedResult r = soak::PlaySeed(1, tool);
        EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
    }
    GameInfo::Reset();
}

// The game on a record in memory, seen by the soak as PlaySeedInProcess shows it, with the engine or
// the record spoiled after every command.
class SpoiltGame : public e2e::Tool {
  public:
    // The memory store is installed on the engine from the callback given to the in-process tool,
    // so the game plays on a record these cases can reach and change.
    explicit SpoiltGame(std::function<void(host::Engine&, learning::LearningRecord&, e2e::Reply&)> spoil)
        : tool_([](host::Engine& engine) {
              learning::LearningRecord::Install(engine, std::make_unique<learning::MemoryStore>());
          }),
          spoil_(std::move(spoil)) {}
    e2e::Reply Send(const std::string& command) override {
        e2e::Reply r = tool_.Send(command);
        // The spoil runs after the reply was made, so a widget it moves can show only in a later
        // dump, while edits to the reply itself are seen at once. Without a record the spoil is
        // skipped.
        if (learning::LearningRecord* record = learning::LearningRecord::Find()) spoil_(Engine(), *record, r);
        return r;
    }
    // The engine belongs to tool_, so the reference is good only as long as this object lives.
    host::Engine& Engine() { return tool_.Session().Driver().Engine(); }

  private:
    e2e::InProcessTool tool_;
    std::function<void(host::Engine&, learning::LearningRecord&, e2e::Reply&)> spoil_;
};

TEST(Soak, ItsChecksCatchAWidgetOffTheCanvasAWrongRecordOrAPlayerGone) {
    using Spoil = std::function<void(host::Engine&, learning::LearningRecord&, e2e::Reply&)>;
    const struct {
        const char* what;
        uint32_t seed;
        Spoil spoil;
        const char* failure;
    } cases[] = {
        {"a button pushed off the screen's edge", 1,
         [](host::Engine& engine, learning::LearningRecord&, e2e::Reply&) {
             // Find gives null when the title is not there, hence the test. The move is repeated
             // after every command, so it holds even if the game lays the button out again.
             if (host::SceneObject* play = engine.Find("Title Screen/Play"))
                 play->SetLocalPosition({470, 60, 0});
         },
         "Title Screen/Play is drawn at"},
        {"a title too long for the screen", 1,
         [](host::Engine& engine, learning::LearningRecord&, e2e::Reply&) {
             if (host::SceneObject* title = engine.Find("Title Screen/Title"))
                 title->GetComponent<host::Label>()->text =
                     "Flash Cards for Everyone in the Whole Wide World";
         },
         "past the canvas's side"},
        {"a card the soak never answered", 1,
         [](host::Engine&, learning::LearningRecord& record, e2e::Reply& r) {
             // Every finished card puts an extra 1 + 1 straight into the store, past the game.
             // CurrentGame is tested first because it is dereferenced for the card.
             for (const auto& l : r.lines)
                 if (l.rfind("[info] Correct Answer: ", 0) == 0 && record.CurrentGame())
                     record.Store().RecordCard({*record.CurrentGame(),
                                                {1, FlashCard::OperatorType::add, 1},
                                                0,
                                                {{2, true, 1.0}},
                                                1.0});
         },
         "cards of a game with"},
        {"a player added behind the soak's back", 1,
         [](host::Engine&, learning::LearningRecord& record, e2e::Reply& r) {
             // The comparison is with the whole line, so its spelling must stay exactly that of
             // the log.
             for (const auto& l : r.lines)
                 if (l == "[info] Shuffeled Deck: {") record.Store().AddProfile("Stranger");
         },
         "'Stranger' came into the record unasked"},
        {"a player renamed behind the soak's back", 1,
         [](host::Engine&, learning::LearningRecord& record, e2e::Reply& r) {
             for (const auto& l : r.lines)
                 if (l == "[info] Shuffeled Deck: {")
                     record.Store().RenameProfile(record.Current().id, "Someone");
         },
         "is called 'Someone' in the record unasked"},
        {"Progress counting a fact twice", 1,
         [](host::Engine&, learning::LearningRecord&, e2e::Reply& r) {
             // A 1 is put in front of the figure, so 12 would read 112 and the counts no longer
             // add up.
             ReplaceIn(r, "Counts/Unseen/Count text=\"", "Counts/Unseen/Count text=\"1");
         },
         "the Progress screen counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameInfo::Reset();
        // The deck's random source is seeded from the case before the tool is built, so the same
        // cards come up on each run.
        FlashCardDeck::SeedRandom(static_cast<int32_t>(c.seed));
        SpoiltGame tool(c.spoil);
        soak::Options options;
        // Both lookups are made when the soak calls them, not here. The engine one holds the tool
        // by reference, so the tool must outlive PlaySeed.
        options.engine = [&] { return &tool.Engine(); };
        options.record = [] { return learning::LearningRecord::Find(); };
        // Without a font check only the case that depends on it is skipped, and the others run
        // without it. The continue passes over nothing that needs undoing, as the next round
        // resets GameInfo itself.
        options.textOffCanvas = soak::FontTextCheck();
        if (!options.textOffCanvas && std::string(c.failure) == "past the canvas's side")
            continue;  // no font here
        const soak::SeedResult r = soak::PlaySeed(c.seed, tool, options);
        EXPECT_NE(r.failure.find(c.failure), std::string::npos) << r.failure;
    }
    GameInfo::Reset();
}

}  // namespace
