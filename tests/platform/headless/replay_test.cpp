// The replay tool's command interpreter on a small scene of widgets.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Physics2D.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"
#include "platform/headless/ReplaySession.hpp"

namespace {

// A counter label, a button that raises it, a toggle, a hidden button, a body, a cover image that can
// be switched on over the button, and keys that log and quit.
class Panel : public host::Component {
  public:
    host::Ref<host::Label> label;
    int presses = 0;
    // The text last logged. Update compares against it so that an unchanged entry is not logged
    // again each frame.
    std::string typed;
    void Update() override {
        // T opens a text entry; what it holds is logged once a frame sees it change.
        if (host::Input::GetKeyUp(host::Key::T))
            host::TextInput::Begin("", {{240, 600}, {300, 50}}, 10, "Name");
        if (host::TextInput::Active() && host::TextInput::Text() != typed) {
            typed = host::TextInput::Text();
            host::Log::Info("typed \"" + typed + "\"");
        }
        // Down and up log at different levels, so the output shows both halves of one key command
        // and the tag printed for each level.
        if (host::Input::GetKeyDown(host::Key::Alpha4)) host::Log::Info("four down");
        if (host::Input::GetKeyUp(host::Key::Alpha4)) host::Log::Warning("four up");
        if (host::Input::GetKeyUp(host::Key::Escape)) host::Application::Quit();
        if (host::Input::GetKeyUp(host::Key::D)) host::Application::SetResolution(240, 426, false);
    }
};

void BuildPanel(host::Scene& s) {
    auto& root = s.CreateObject("Panel");
    auto& panel = root.AddComponent<Panel>();
    auto& labelObj = root.CreateChild("Count");
    labelObj.SetLocalPosition({240, 700, 0});
    auto& label = labelObj.AddComponent<host::Label>();
    // The quotes inside the text make the dump show how it escapes them.
    label.text = "0 \"presses\"";
    panel.label = label;
    auto& buttonObj = root.CreateChild("Press");
    buttonObj.SetLocalPosition({240, 400, 0});
    auto& image = buttonObj.AddComponent<host::Image>();
    image.color = {0.85f, 0, 0, 1};
    image.fillAmount = 0.5f;
    auto& button = buttonObj.AddComponent<host::Button>();
    button.targetGraphic = image;
    host::Ref<Panel> p(panel);
    // The button's handler holds its own Ref to the panel and does nothing once that Ref is empty.
    // Each press replaces the whole label text with the bare count, so "0 "presses"" becomes "1".
    button.onClick = [p] {
        if (!p) return;
        ++p->presses;
        p->label->text = std::to_string(p->presses);
    };
    auto& toggleObj = root.CreateChild("Switch");
    toggleObj.SetLocalPosition({240, 200, 0});
    toggleObj.AddComponent<host::Toggle>();
    auto& hidden = root.CreateChild("Hidden");
    hidden.AddComponent<host::Button>();
    hidden.SetActive(false);
    // Placed at (240, 427) with a size of 480 by 854, it lies over the button when switched on. As
    // a raycast target with sort order 100 it takes the hit in front of the button. It starts
    // inactive so that the other tests can click through.
    auto& cover = root.CreateChild("Cover");
    cover.SetLocalPosition({240, 427, 0});
    auto& coverImage = cover.AddComponent<host::Image>();
    coverImage.size = {480, 854};
    coverImage.raycastTarget = true;
    coverImage.sortOrder = 100;
    cover.SetActive(false);
    // A root object of its own, so its dump path is plain "Body". A static body is not moved by
    // gravity, so its position stays the same however many frames a test runs.
    auto& body = s.CreateObject("Body");
    body.SetLocalPosition({1.5f, 2.25f, 0});
    body.AddComponent<host::Rigidbody2D>().bodyType = host::RigidbodyType2D::Static;
}

class ReplayTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, which matters because the session member asks
    // for "Panel Scene" by name in its constructor.
    static void SetUpTestSuite() {
        host::Engine::RegisterScene("Panel Scene", BuildPanel);
        host::Engine::RegisterScene("Empty Scene", [](host::Scene& s) { s.CreateObject("Nothing"); });
    }
    // Returns everything written since the test began, not just the answers to this script. A
    // second call in one test therefore repeats the first call's answers.
    std::string Run(const std::string& script) {
        std::istringstream in(script);
        session.Run(in);
        return out.str();
    }
    // Must stay declared before the session, which is constructed with it and writes to it on
    // every command.
    std::ostringstream out;
    platform::ReplaySession session{out, "Panel Scene"};
};

TEST_F(ReplayTest, AnswersEveryCommandAndReportsErrors) {
    // Twelve lines give ten answers, since the comment and the empty line give none. A failed line
    // does not end the script: the ticks command after six failures still takes effect.
    const std::string got =
        Run("# a comment\n"
            "\n"
            "frames 2\n"
            "wait 0.5\n"
            "frames x\n"
            "wait -1\n"
            "key Nope\n"
            "click Missing\n"
            "click Hidden\n"
            "scene Nowhere\n"
            "ticks 42\n"
            "jump\n");
    EXPECT_EQ(got,
              "ok\nok\n"
              "fail: frames takes a whole number of frames\n"
              "fail: wait takes a number of seconds\n"
              "fail: unknown key 'Nope'\n"
              "fail: no such widget\n"
              "fail: widget not active\n"
              "fail: unknown scene 'Nowhere'\n"
              "ok\n"
              "fail: unknown command 'jump'\n");
    EXPECT_EQ(host::Clock::TickCount(), 42u);
}

// Kept as a string of its own and joined with +. Inside one literal, the d of "dump" would be read
// as another hex digit of the last escape.
const std::string kBom = "\xEF\xBB\xBF";

// Every line gets exactly one answer (comments none), and a refused line runs no frame and sets nothing.
TEST_F(ReplayTest, MalformedLinesAreRefusedWithTheirReasonAndChangeNothing) {
    // The line is a std::string so that it can hold a zero byte; that row gives its length, 12,
    // because a plain literal would end at the zero. The last field is the number of frames the
    // line must run, at 60 per second for wait: .25 gives 15 and 5e-2 gives 3.
    const struct {
        std::string line;
        std::string answer;  // "" for no answer at all
        int frames;
    } cases[] = {
        // Blanks: spaces and tabs alike, around and between the words; a final CR.
        {"frames\t5", "ok", 5},
        {" \tframes \t 2\t ", "ok", 2},
        {"frames 1\r", "ok", 1},
        {"\t# a comment after a tab", "", 0},
        {" \t ", "", 0},
        // Numbers are plain decimal digits.
        {std::string("frames 5\0999", 12), "fail: control character 0x00 in the line", 0},
        {"frames +5", "fail: frames takes a whole number of frames", 0},
        {"frames -0", "fail: frames takes a whole number of frames", 0},
        {"frames 0x10", "fail: frames takes a whole number of frames", 0},
        {"frames 1e3", "fail: frames takes a whole number of frames", 0},
        {"frames 5 6", "fail: frames takes a whole number of frames", 0},
        {"frames 5 # five", "fail: frames takes a whole number of frames", 0},
        {"frames 10000001", "fail: frames takes a whole number of frames", 0},
        {"frames 99999999999999999999999", "fail: frames takes a whole number of frames", 0},
        {"frames", "fail: frames takes a whole number of frames", 0},
        {"wait 0x1p3", "fail: wait takes a number of seconds", 0},
        {"wait inf", "fail: wait takes a number of seconds", 0},
        {"wait nan", "fail: wait takes a number of seconds", 0},
        {"wait -1", "fail: wait takes a number of seconds", 0},
        {"wait -0", "fail: wait takes a number of seconds", 0},
        {"wait +1", "fail: wait takes a number of seconds", 0},
        {"wait 1,5", "fail: wait takes a number of seconds", 0},
        {"wait 1.2.3", "fail: wait takes a number of seconds", 0},
        {"wait .", "fail: wait takes a number of seconds", 0},
        {"wait 1e", "fail: wait takes a number of seconds", 0},
        {"wait 1e7", "fail: wait takes a number of seconds", 0},
        {"wait 1e999", "fail: wait takes a number of seconds", 0},
        {"wait .25", "ok", 15},
        {"wait 1.", "ok", 60},
        {"wait 5e-2", "ok", 3},
        {"ticks 4294967296", "fail: ticks takes a whole number", 0},
        {"ticks -1", "fail: ticks takes a whole number", 0},
        {"ticks 7 7", "fail: ticks takes a whole number", 0},
        {"days -1", "fail: days takes a whole number of days (0 to 36500)", 0},
        {"days 36501", "fail: days takes a whole number of days (0 to 36500)", 0},
        {"days", "fail: days takes a whole number of days (0 to 36500)", 0},
        // Words and names are exact.
        {"dump now", "fail: dump takes no argument", 0},
        {"DUMP", "fail: unknown command 'DUMP'", 0},
        {"dump\x1b[2J", "fail: control character 0x1B in the line", 0},
        {"dump\x7f", "fail: control character 0x7F in the line", 0},
        {"frames 2\r\r", "fail: control character 0x0D in the line", 0},
        // A byte-order mark is skipped on the first line only.
        {kBom + "dump", "fail: unknown command '" + kBom + "dump'", 0},
        {"key", "fail: unknown key ''", 0},
        {"key enter", "fail: unknown key 'enter'", 0},
        {"key 4 4", "fail: unknown key '4 4'", 0},
        {"hold Keypad 4", "fail: unknown key 'Keypad 4'", 0},
        {"click", "fail: click takes a widget name", 0},
        {"click Panel//Press", "fail: no such widget", 0},
        {"scene", "fail: unknown scene ''", 0},
        {"scene panel scene", "fail: unknown scene 'panel scene'", 0},
    };
    // Uses up the first line, the only one where a byte-order mark is skipped, so the row that
    // starts with one is refused.
    Run("frames 1\n");  // past the first line
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.line));
        // All rows share one session, so output and frames are measured from where the previous
        // row left them.
        const std::size_t before = out.str().size();
        const auto frames = session.Driver().Engine().FrameCount();
        // Set again for each row: a refused ticks line that still stored its number would show as
        // something other than 5.
        host::Clock::SetTickCount(5);
        // True even for a refused line: the result says whether the session goes on, not whether
        // the command worked.
        EXPECT_TRUE(session.Execute(c.line));
        EXPECT_EQ(out.str().substr(before), c.answer.empty() ? "" : c.answer + "\n");
        EXPECT_EQ(session.Driver().Engine().FrameCount() - frames, static_cast<uint64_t>(c.frames));
        EXPECT_EQ(host::Clock::TickCount(), 5u);
    }
}

// The calendar moves by whole days and the moves add up; the game clock stays where it was.
TEST_F(ReplayTest, DaysMoveTheCalendarAndNotTheGameClock) {
    // One second of frames moves the clock off zero, so a days command that reset it would be
    // noticed.
    Run("frames 60\n");
    const host::LocalDateTime before = host::Clock::Now();
    const float clock = host::Clock::Time();
    // Four answers for three commands, because the first ok belongs to the frames line above.
    EXPECT_EQ(Run("days 1\ndays 30\ndays 0\n"), "ok\nok\nok\nok\n");
    EXPECT_EQ(host::Clock::Time(), clock);
    const host::LocalDateTime after = host::Clock::Now();
    EXPECT_EQ((std::tuple{after.year, after.month, after.day, after.hour, after.minute, after.second}),
              (std::tuple{2024, 2, 1, before.hour, before.minute, before.second}))
        << "2024-01-01 + 31 days";
}

TEST_F(ReplayTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    EXPECT_EQ(Run(kBom + "frames 2\ndump\n").substr(0, 3), "ok\n");
    // The two frames come from the first line, so the mark did not spoil its command word; dump
    // runs none.
    EXPECT_EQ(session.Driver().Engine().FrameCount(), 2u);
}

// A stream that takes nothing: what a pipe whose reader has gone looks like to the tool.
class ClosedOutput : public std::streambuf {
  protected:
    // No buffer is ever set, so single characters end up here and blocks in xsputn. Both report
    // that nothing was taken, which makes the ostream set its bad state.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(ReplayOutput, AFailedWriteStopsTheSessionAndRunSaysSo) {
    // This test does not use the fixture, so it registers the scene itself and also passes when
    // run alone.
    host::Engine::RegisterScene("Empty Scene", [](host::Scene& s) { s.CreateObject("Nothing"); });
    ClosedOutput closed;
    std::ostream out(&closed);
    platform::ReplaySession session(out, "Empty Scene");
    EXPECT_FALSE(session.Execute("dump"));
    EXPECT_TRUE(session.OutputFailed());
    const auto frames = session.Driver().Engine().FrameCount();
    std::istringstream in("frames 100\ndump\nframes 5\n");
    // The session has already failed, so Run returns its exit code before taking a line from the
    // script. The getline below then finds the first line still there.
    EXPECT_EQ(session.Run(in), platform::ReplaySession::kExitOutputFailed);
    EXPECT_EQ(session.Driver().Engine().FrameCount(), frames) << "nothing more runs";
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "frames 100") << "no more input is read";

    // The same scene on a working stream gives the ordinary exit code, so the failure above comes
    // from the output alone.
    std::ostringstream fine;
    platform::ReplaySession working(fine, "Empty Scene");
    std::istringstream script("frames 1\n");
    EXPECT_EQ(working.Run(script), platform::ReplaySession::kExitOk);
}

TEST_F(ReplayTest, WaitRunsSixtyFramesPerSecondOfGameTime) {
    const auto before = session.Driver().Engine().FrameCount();
    Run("wait 1\nframes 3\n");
    EXPECT_EQ(session.Driver().Engine().FrameCount() - before, 63u);
}

TEST_F(ReplayTest, KeysLogAsTheyHappenAndClicksGoThroughTheHitTest) {
    // The button is clicked once by its bare name and once by its path, and both reach it, so the
    // label reads 2. The key's log lines come before its ok because they are printed while its
    // frames run.
    const std::string got = Run("key 4\nclick Press\nclick Panel/Press\nclick Switch\ndump\n");
    EXPECT_NE(got.find("[info] four down\n[warning] four up\nok\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Panel/Count text=\"2\" color=0,0,0,1\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Panel/Press color=0.85,0,0,1 fill=0.5 interactable=1\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Panel/Switch interactable=1 on=1\n"), std::string::npos) << got;
    EXPECT_NE(got.find("Body pos=1.5,2.25\n"), std::string::npos) << got;
    EXPECT_EQ(got.find("Hidden"), std::string::npos) << "inactive objects are not dumped";
}

TEST_F(ReplayTest, ACoveringImageBlocksClicks) {
    // The cover is switched on through the engine because an inactive object cannot be reached by
    // a click.
    session.Driver().Engine().Find("Panel")->Find("Cover")->SetActive(true);
    Run("click Press\ndump\n");
    // The label still has its first text, so the button's handler never ran. The dump writes the
    // inner quotes with a backslash.
    EXPECT_NE(out.str().find("Panel/Count text=\"0 \\\"presses\\\"\""), std::string::npos) << out.str();
}

TEST_F(ReplayTest, DisplayAndQuitRequestsArePrintedAndQuitEndsTheSession) {
    const std::string got = Run("key D\nkey Escape\nframes 1\n");
    // Requests print before the ok of the key that caused them. The third line has no answer, as
    // the session ended with the second.
    EXPECT_EQ(got, "[display] 240x426 windowed\nok\n[quit]\nok\n");
    EXPECT_TRUE(session.Quit());
    EXPECT_FALSE(session.Execute("frames 1"));
}

TEST_F(ReplayTest, TypeGoesIntoTheOpenTextEntry) {
    // Opening the entry logs nothing, since its empty text equals what the panel last saw.
    // Backspace takes the whole fox, though it is four bytes in UTF-8. Of the five escaped
    // characters, a space, a backslash and an a remain. That makes seven characters, so the limit
    // of 10 lets in only "muc" of the last line.
    const std::string got =
        Run("type Ann\n"
            "key T\n"
            "type Zoë 🦊\n"
            "key Backspace\n"
            "type \\x01\\t\\\\a\\xff\n"
            "type bad \\q\n"
            "type\n"
            "type much more than ten\n");
    EXPECT_EQ(got,
              "fail: no text entry is open\n"
              "ok\n"
              "[info] typed \"Zoë 🦊\"\nok\n"
              "[info] typed \"Zoë \"\nok\n"
              "[info] typed \"Zoë  \\a\"\nok\n"
              "fail: type takes text (escapes: \\\\ \\t \\n \\xHH)\n"
              "fail: type takes text (escapes: \\\\ \\t \\n \\xHH)\n"
              "[info] typed \"Zoë  \\amuc\"\nok\n");
}

TEST_F(ReplayTest, SceneCommandLoadsWithoutAFade) {
    Run("scene Empty Scene\ndump\n");
    // The dump follows the scene command with no frame between them and already lists the new
    // scene's only object, with nothing left of the panel.
    EXPECT_NE(out.str().find("ok\nNothing\nok\n"), std::string::npos) << out.str();
}

}  // namespace
