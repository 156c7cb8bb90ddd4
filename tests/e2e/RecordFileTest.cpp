// The learning record file with real processes: the replay tool killed with SIGKILL in the middle of
// a game keeps every completed card, the next run goes on in the same file, and progress-export
// prints it; the exporter's command line and its errors: an output that is the record (or its
// journal) refused, a damaged record giving no partial CSV and leaving an older one whole, and a
// full output said and failed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayKit.hpp"
#include "learning/stores/DamagedRecord.hpp"
#include "learning/stores/sqlite/SqliteStore.hpp"

namespace {

// A folder of its own for each test, made on construction and deleted with all it holds on
// destruction. Hand it on by reference, as the helpers do: a copy would delete the folder when it
// went, under the feet of the one still in use.
class Scratch {
  public:
    Scratch() {
        // mkdtemp needs a name ending in six X's and writes the unique letters over them in place,
        // so the pattern is a modifiable string and is stored only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "fc-e2e-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~Scratch() {
        // The error_code form reports a failed removal instead of throwing, which in a destructor
        // would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Only joins the name to the folder; nothing is created, so a test can also name a file that
    // must not exist.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// Binary, so the CSV's \r\n and the bytes of a database come back unchanged. A file that cannot be
// opened reads as "", the same as an empty one.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a run ended: the exit status, or -1 when a signal ended it. 126 means the folder could not
// be entered and 127 that the program could not be started.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs a program to its end with its output and errors in files (nothing to deadlock on); its
// standard output goes to `outputTo` when given (what it wrote is then not read back), and it runs in
// `folder` when given.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const Scratch& scratch, const std::string& outputTo = "",
                      const std::string& folder = "") {
    // Both names are the same for every run in one scratch folder, so a run overwrites the output
    // of the one before; it has been read into the result by then.
    const std::string out = outputTo.empty() ? scratch.File("stdout") : outputTo,
                      err = scratch.File("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
        // A given outputTo is opened without O_CREAT, so it must exist already, as a device such
        // as /dev/full does.
        const int o = outputTo.empty() ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                       : ::open(out.c_str(), O_WRONLY);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nothing = ::open("/dev/null", O_RDONLY);
        // The files were opened before these calls, in the child only, so the test's own output is
        // untouched. Standard input is /dev/null, so a program that reads it meets the end at once
        // instead of waiting.
        dup2(o, 1);
        dup2(e, 2);
        dup2(nothing, 0);
        // After this a relative program or argument path is looked up from the new folder, so
        // paths meant for elsewhere must be absolute when a folder is given.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        // execv wants a null-terminated array of char*, with the program's name first. The
        // pointers go into strings the caller still holds, and the const_cast only satisfies the
        // signature.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffered output
        // that the fork copied from the test program, which exit would run and print a second
        // time.
        _exit(127);
    }
    ProgramRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = outputTo.empty() ? ReadAll(out) : "";
    r.err = ReadAll(err);
    return r;
}

// Splits into lines without their \n or \r\n. A line end at the very end of the text adds no empty
// line, so a CSV of 360 answers gives 361 lines with its header.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Four stages on one file: a game killed during its third card, the record read directly through
// the store, a second run that adds a quick play game, and the export of both. Each stage closes
// the record before the next one opens it.
TEST(RecordFile, AKilledGameLosesOnlyTheCardInProgressAndTheNextRunGoesOn) {
    Scratch scratch;
    const std::string record = scratch.File("record.db");
    int firstAnswer = 0, thirdCardWrong = 0;
    {
        e2e::ChildTool tool(FC_REPLAY_TOOL, {"--record", record});
        e2e::Player player(tool);
        player.Do("click Number 6");
        player.Do("click Multiply");
        player.Do("click Play");
        player.Do("wait 1.2");
        // The answer is read off the card, so the test holds whatever the deal. For 6 x 4 it types
        // 25, then 24, and the first card gets two submissions.
        firstAnswer = player.Look().CurrentAnswer();
        player.Answer(firstAnswer + 1, true);
        player.AnswerRight(true);
        // The second card is typed with keyboard keys instead of the on-screen pad, so both ways
        // of answering end up in the record.
        player.AnswerRight(false);
        thirdCardWrong = player.Look().CurrentAnswer() + 2;
        player.Answer(thirdCardWrong, true);  // the third card is in progress...
        tool.Kill();                          // ...when the game dies
        for (const std::string& line : player.Log())
            EXPECT_EQ(line.rfind("[warning]", 0), std::string::npos) << line;
    }
    {
        learning::SqliteOpenResult opened = learning::OpenSqliteStore(record);
        // An ASSERT, because the store is dereferenced just below and a null one would crash the
        // test program instead of failing the test.
        ASSERT_TRUE(opened.store) << opened.message;
        EXPECT_EQ(opened.message, "") << "a killed game leaves a readable record";
        learning::RecordStore& s = *opened.store;
        const auto profiles = s.Profiles().value();
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0].name, "Player 1");
        const auto games = s.Games(profiles[0].id).value();
        ASSERT_EQ(games.size(), 1u);
        // The kill left no time to write an end, so the game stays open in the record although its
        // cards are there.
        EXPECT_FALSE(games[0].endedAt);
        const auto cards = s.Cards(games[0].id).value();
        ASSERT_EQ(cards.size(), 2u) << "both completed cards, not the one in progress";
        ASSERT_EQ(cards[0].submissions.size(), 2u);
        EXPECT_EQ(cards[0].submissions[0].value, firstAnswer + 1);
        EXPECT_FALSE(cards[0].submissions[0].right);
        EXPECT_EQ(cards[0].submissions[1].value, firstAnswer);
        EXPECT_TRUE(cards[0].submissions[1].right);
        EXPECT_EQ(cards[1].submissions.size(), 1u);
        for (const auto& c : cards) EXPECT_EQ(c.fact.first, 6);
        ASSERT_TRUE(s.Settings(profiles[0].id).value().last);
    }
    // The next run opens the same record without a word and adds a game to it.
    {
        e2e::ChildTool tool(FC_REPLAY_TOOL, {"--record", record});
        e2e::Player player(tool);
        player.Do("click Quick Play");
        player.Do("wait 1.2");
        player.AnswerRight(true);
        EXPECT_EQ(tool.Finish(), 0);
        for (const std::string& line : player.Log())
            EXPECT_EQ(line.rfind("[warning]", 0), std::string::npos) << line;
    }
    const ProgramRun exported = RunProgram(FC_EXPORT_TOOL, {"--record", record}, scratch);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::vector<std::string> rows = Lines(exported.out);
    // One row for each submission, not for each card: the header, two for the first card, one for
    // the second and one for the quick play card make 5.
    ASSERT_EQ(rows.size(), 1u + 2 + 1 + 1);
    EXPECT_EQ(rows[0],
              "date and time,profile,first number,operator,second number,typed value,result,seconds,game "
              "id,game kind,family");
    // Eleven characters, so the space between date and time is checked too.
    EXPECT_EQ(rows[1].substr(0, 11), "2024-01-01 ") << "the replay tool's fixed date";
    EXPECT_NE(rows[1].find(",Player 1,6,x,"), std::string::npos) << rows[1];
    // The commas on both sides make it a whole field: ",25," is not found inside 125.
    EXPECT_NE(rows[1].find("," + std::to_string(firstAnswer + 1) + ",wrong,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("," + std::to_string(firstAnswer) + ",right,"), std::string::npos) << rows[2];
    EXPECT_NE(rows[1].find(",1,normal,mul."), std::string::npos) << "a family of the 6 row: " << rows[1];
    EXPECT_NE(rows[4].find(",2,quick play,"), std::string::npos) << rows[4];
    // The two wrong values cannot be confused. In the 6 times table the first is 6m + 1, always
    // odd, and the lost one 6n + 2, always even, so the lost one cannot even match as the last
    // digits of the recorded one.
    EXPECT_EQ(exported.out.find(std::to_string(thirdCardWrong) + ",wrong"), std::string::npos)
        << "the lost card";
}

// A child types their name into the replay tool as on a keyboard, plays a card, quits; the next run
// opens on them, in the language they chose, and progress-export prints their answer under their name.
TEST(RecordFile, ANewPlayerTypedInPlaysAndIsThereTheNextTime) {
    Scratch scratch;
    const std::string record = scratch.File("record.db");
    {
        e2e::ChildTool tool(FC_REPLAY_TOOL, {"--record", record});
        e2e::Player player(tool);
        player.Do("click Player Chip");
        player.Do("wait 0.5");
        player.Do("click Add Player");
        // The name carries a letter outside ASCII, a space and double quotes, to try the tool's
        // input, the record and the CSV quoting at once. The x at the end is there for Backspace
        // to take away.
        player.Do("type Zoë \"Bo\"x");
        player.Do("key Backspace");
        player.Do("key Return");
        player.Do("wait 0.5");
        player.Do("click Language Button");  // French
        EXPECT_EQ(player.Look().Text("Title Screen/Player Chip/Text"), "Zoë \"Bo\" \u25BE");
        player.Do("click Number 2");
        player.Do("click Add");
        player.Do("click Play");
        player.Do("wait 1.2");
        player.AnswerRight(true);
        player.Do("click Quit");
        player.Do("wait 1.2");
        EXPECT_EQ(tool.Send("key Escape").answer, "ok");
        EXPECT_EQ(tool.Finish(), 0);
    }
    {
        e2e::ChildTool tool(FC_REPLAY_TOOL, {"--record", record});
        e2e::Player player(tool);
        // Only frames are run before looking, and no player or language is chosen, so what the
        // title shows must come from the record.
        player.Do("frames 2");
        const e2e::Screen s = player.Look();
        EXPECT_EQ(s.Text("Title Screen/Player Chip/Text"), "Zoë \"Bo\" \u25BE");
        EXPECT_EQ(s.Text("Title Screen/Play/Text"), "Jouer");
        EXPECT_EQ(tool.Finish(), 0);
    }
    const ProgramRun exported =
        RunProgram(FC_EXPORT_TOOL, {"--record", record, "--profile", "Zoë \"Bo\""}, scratch);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::vector<std::string> rows = Lines(exported.out);
    // The header and the single answer; the name given on the command line has to match with its
    // quotes and its non-ASCII letter.
    ASSERT_EQ(rows.size(), 2u);
    // CSV quoting: a field holding double quotes is wrapped in quotes and each inner one is
    // doubled, so Zoë "Bo" is written as "Zoë ""Bo""".
    EXPECT_NE(rows[1].find(",\"Zoë \"\"Bo\"\"\",2,+,"), std::string::npos) << rows[1];
}

// Two profiles make the choice visible: Ann is the current one and has no cards, =Bo has one. A
// run without --profile must therefore print only the header, and Bo's row can come only from
// asking for him by name.
TEST(ProgressExport, CommandLine) {
    Scratch scratch;
    const std::string record = scratch.File("record.db");
    {
        learning::SqliteOpenResult r = learning::OpenSqliteStore(record);
        ASSERT_TRUE(r.store);
        learning::RecordStore& s = *r.store;
        const auto ann = *s.AddProfile("Ann, \"the first\"");
        const auto bo = *s.AddProfile("=Bo");
        s.SetCurrentProfile(ann);
        const auto g =
            *s.BeginGame(bo, learning::GameKind::Practice, learning::ToLocalMillis({2024, 5, 6, 7, 8, 9, 0}));
        // One card of Bo's, 3 - 4, answered -1 after 1.25 s. The row's time is the card's start
        // plus those seconds: 07:08:09.000 + 1.250 = 07:08:10.250. The 1.3 of the whole card does
        // not appear in the CSV.
        s.RecordCard({g,
                      {3, FlashCard::OperatorType::subtract, 4},
                      learning::ToLocalMillis({2024, 5, 6, 7, 8, 9, 0}),
                      {{-1, true, 1.25}},
                      1.3});
    }
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out;       // exact, or "" for none
        std::string errStart;  // the first words of standard error, or "" for nothing at all
    };
    const std::string header =
        "date and time,profile,first number,operator,second number,typed value,result,seconds,game id,game "
        "kind,family\r\n";
    // The statuses keep to a scheme: 0 for success, 1 when the command is understood but the
    // profile or record is not there, 2 for a wrong command line. The name =Bo comes out as '=Bo,
    // since a spreadsheet would take a field starting with = for a formula.
    const std::vector<Row> table = {
        {{"--record", record}, 0, header, ""},  // the current profile, Ann, has played nothing
        {{"--record", record, "--profile", "=Bo"},
         0,
         header + "2024-05-06 07:08:10.250,'=Bo,3,-,4,-1,right,1.250,1,practice,sub.rest\r\n",
         ""},
        {{"--list", "--record", record}, 0, "Ann, \"the first\"\n=Bo\n", ""},
        {{"--record", record, "--profile", "Nobody"},
         1,
         "",
         "progress-export: no profile is named \"Nobody\""},
        {{"--record", scratch.File("missing.db")}, 1, "", "progress-export: there is no learning record at "},
        {{"--record"}, 2, "", "progress-export: --record needs a file name"},
        {{"--frobnicate"}, 2, "", "progress-export: unknown option '--frobnicate'"},
    };
    for (const Row& row : table) {
        std::string joined;
        for (const auto& a : row.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ProgramRun r = RunProgram(FC_EXPORT_TOOL, row.args, scratch);
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_EQ(r.out, row.out);
        if (row.errStart.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // rfind from position 0 tests for a prefix, so a path or hint that follows the first
            // words may differ.
            EXPECT_EQ(r.err.rfind(row.errStart, 0), 0u) << r.err;
        }
    }
    // SQLite by default creates a database that is opened and not found, so a mistyped name could
    // otherwise leave an empty record behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("missing.db"))) << "the exporter makes no file";

    const ProgramRun help = RunProgram(FC_EXPORT_TOOL, {"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: progress-export", 0), 0u);
    EXPECT_NE(help.out.find("--profile NAME"), std::string::npos);

    const std::string file = scratch.File("out.csv");
    const ProgramRun toFile =
        RunProgram(FC_EXPORT_TOOL, {"--record", record, "--profile", "=Bo", "--output", file}, scratch);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    // The same command without --output is the reference: the file must hold the same bytes as
    // standard output, \r\n included.
    EXPECT_EQ(ReadAll(file),
              RunProgram(FC_EXPORT_TOOL, {"--record", record, "--profile", "=Bo"}, scratch).out);
}

// A record of 360 answers of "Mia" (the current profile), every table over several pages.
void WriteLongRecord(const std::string& path) {
    // The ASSERTs here leave only this helper, not the test that called it, so callers go on to
    // check what they need from the record themselves.
    learning::SqliteOpenResult r = learning::OpenSqliteStore(path);
    ASSERT_TRUE(r.store) << r.message;
    learning::RecordStore& s = *r.store;
    const auto mia = *s.AddProfile("Mia");
    ASSERT_TRUE(s.SetCurrentProfile(mia));
    learning::LocalMillis at = learning::ToLocalMillis({2024, 5, 6, 7, 8, 9, 0});
    // 6 games of 60 cards are the 360. Cards start 3 s apart and the clock runs on from game to
    // game, so no two cards share a time.
    for (int game = 0; game < 6; ++game) {
        const auto g = *s.BeginGame(mia, learning::GameKind::Normal, at);
        for (int i = 0; i < 60; ++i, at += 3'000) {
            // The first number goes round 1 to 12 and the second is the game's index: card 13 of
            // game 2 is 2 x 2, answered 4. Game 0 multiplies by 0 throughout.
            const learning::Fact fact{1 + i % 12, FlashCard::OperatorType::multiply, game};
            ASSERT_TRUE(s.RecordCard({g, fact, at, {{learning::AnswerOf(fact), true, 1.5}}, 1.6}));
        }
        ASSERT_TRUE(s.EndGame(g, at));
    }
}

std::vector<std::string> FilesIn(const Scratch& scratch, const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch.File(folder)))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Writing the CSV over the record or its journal files would destroy the child's history. Each row
// names the same file in another way and must be refused with nothing in the data folder changed,
// once with the record closed and once with it held open.
TEST(ProgressExport, AnOutputThatIsTheRecordOrItsJournalIsRefused) {
    namespace fs = std::filesystem;
    struct Row {
        const char* what;
        std::string output;
        std::function<void()> make;  // the link, made before the run
        std::string folder = "";     // where it runs
    };
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while a game holds the record open" : "with the record closed");
        Scratch scratch;
        fs::create_directory(scratch.File("data"));
        const std::string record = scratch.File("data/record.db");
        WriteLongRecord(record);
        // A game playing keeps the journal files beside the record.
        std::unique_ptr<learning::RecordStore> game;
        if (playing) {
            game = std::move(learning::OpenSqliteStore(record).store);
            ASSERT_TRUE(game);
            // A write through the open store, so that the journal files are really in use; the
            // next line checks they exist before any row relies on them.
            ASSERT_TRUE(game->SaveSettings(1, learning::ProfileSettings{}));
            ASSERT_TRUE(fs::exists(record + "-wal") && fs::exists(record + "-shm"));
        }
        const std::string link = scratch.File("link.csv");
        // Comparing names as text would catch only the first row. The relative name, the ../
        // spelling and the symbolic links need resolving, and a hard link resolves to a path of
        // its own, so there only the identity of the file itself tells.
        const std::vector<Row> table = {
            {"the record", record, [] {}},
            {"the record by its own name, from its folder", "record.db", [] {}, scratch.File("data")},
            {"the record by another spelling of its name", scratch.File("data/../data/./record.db"), [] {}},
            {"a symbolic link to the record", link, [&] { fs::create_symlink(record, link); }},
            {"a hard link to the record", link, [&] { fs::create_hard_link(record, link); }},
            {"the record's -wal", record + "-wal", [] {}},
            {"the record's -shm", record + "-shm", [] {}},
            {"a symbolic link to the record's -wal", link,
             [&] { fs::create_symlink(record + "-wal", link); }},
            {"a hard link to the record's -shm", link,
             [&] {
                 // A hard link needs an existing target, and with the record closed there may be
                 // no -shm. Then no link is made and the row is skipped below.
                 if (fs::exists(record + "-shm")) fs::create_hard_link(record + "-shm", link);
             }},
        };
        for (const Row& row : table) {
            SCOPED_TRACE(row.what);
            std::error_code ec;
            // Takes away the link of the row before, not the file it points to; otherwise making
            // the next one would fail because the name is taken.
            fs::remove(link, ec);
            row.make();
            // exists() follows a symbolic link and is false when its target is absent, so
            // is_symlink is asked as well: a dangling link to the -wal is still tried, and only a
            // link that was never made is skipped.
            if (!fs::exists(link) && !fs::is_symlink(link) && row.output == link)
                continue;  // nothing to link to
            const std::string before = ReadAll(record);
            const std::vector<std::string> files = FilesIn(scratch, "data");
            const ProgramRun r = RunProgram(FC_EXPORT_TOOL, {"--record", record, "--output", row.output},
                                            scratch, "", row.folder);
            EXPECT_EQ(r.status, 1);
            // The message repeats the output just as it was typed, relative or unresolved, not the
            // path it leads to.
            EXPECT_EQ(r.err.rfind("progress-export: the output " + row.output + " is the learning record", 0),
                      0u)
                << r.err;
            EXPECT_EQ(r.out, "");
            // EXPECT_TRUE on the comparison instead of EXPECT_EQ, which would print both databases
            // in full on a failure.
            EXPECT_TRUE(ReadAll(record) == before) << "the record is left as it was";
            EXPECT_EQ(FilesIn(scratch, "data"), files) << "no file made or removed beside it";
        }
        // Closed before the last export, so that it reads the record with no game holding it.
        game.reset();
        // And the record still reads whole.
        const ProgramRun whole = RunProgram(FC_EXPORT_TOOL, {"--record", record}, scratch);
        EXPECT_EQ(whole.status, 0) << whole.err;
        EXPECT_EQ(Lines(whole.out).size(), 361u);
    }
}

// A good export comes first and the damage after it, so there is an older CSV to lose. The failing
// run must report the error, keep that file byte for byte and leave no working file beside it.
TEST(ProgressExport, ADamagedRecordGivesNoPartialCsvAndLeavesAnOlderOneWhole) {
    for (const char* table : {"cards", "games"}) {
        SCOPED_TRACE(std::string("a damaged page of ") + table);
        Scratch scratch;
        const std::string record = scratch.File("record.db"), csv = scratch.File("answers.csv");
        WriteLongRecord(record);
        const ProgramRun first = RunProgram(FC_EXPORT_TOOL, {"--record", record, "--output", csv}, scratch);
        ASSERT_EQ(first.status, 0) << first.err;
        const std::string older = ReadAll(csv);
        ASSERT_EQ(Lines(older).size(), 361u);

        learning_test::DamageLastPageOf(record, table);
        const ProgramRun toFile = RunProgram(FC_EXPORT_TOOL, {"--record", record, "--output", csv}, scratch);
        EXPECT_EQ(toFile.status, 1);
        EXPECT_EQ(
            toFile.err.rfind("progress-export: the learning record " + record + " could not be read (", 0),
            0u)
            << toFile.err;
        EXPECT_EQ(ReadAll(csv), older) << "the older CSV is left whole";
        // The dot at the end of the searched name matters: answers.csv itself does not match, but
        // something like answers.csv.tmp does.
        for (const std::string& name : FilesIn(scratch, "."))
            EXPECT_EQ(name.find("answers.csv."), std::string::npos)
                << "a temporary file is left behind: " << name;

        const ProgramRun toOut = RunProgram(FC_EXPORT_TOOL, {"--record", record}, scratch);
        EXPECT_EQ(toOut.status, 1);
        // On standard output nothing can be taken back, so the rows must be held until the whole
        // record has been read.
        EXPECT_EQ(toOut.out, "") << "not even the header of a CSV that is only a part";
        EXPECT_NE(toOut.err.find("could not be read"), std::string::npos) << toOut.err;
    }
}

// /dev/full accepts being opened and fails every write with "no space left". Short output such as
// the help may wait in a buffer until it is flushed, so the exporter has to notice a failure there
// too, not only on long exports.
TEST(ProgressExport, AnOutputThatCannotBeWrittenIsAnError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Scratch scratch;
    const std::string record = scratch.File("record.db");
    WriteLongRecord(record);
    const std::vector<std::vector<std::string>> table = {
        {"--help"},
        {"--list", "--record", record},
        {"--record", record},
    };
    for (const auto& args : table) {
        SCOPED_TRACE(args.front());
        const ProgramRun r = RunProgram(FC_EXPORT_TOOL, args, scratch, "/dev/full");
        EXPECT_EQ(r.status, 1);
        // The text in brackets is the system's own message for ENOSPC, and the whole of standard
        // error is compared, so the error must be said exactly once.
        EXPECT_EQ(r.err, "progress-export: cannot write to standard output (No space left on device)\n");
    }
}

}  // namespace
