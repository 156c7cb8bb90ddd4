// The title screen with the learning record: who is playing, the players' panel (pick, add, rename,
// delete after a question, download), names typed through the host's text entry and checked, every
// player's sound, language and read-aloud settings applied when the player is chosen and kept when
// changed, and "Same as last time". With a single player the screen plays as it always has.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "card_model/GameInfo.hpp"
#include "game_sound/GameSound.hpp"
#include "host/FileOffer.hpp"
#include "host/Log.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/RecordCsv.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "menus/PlayerPanelBehavior.hpp"
#include "path/FamilyColumn.hpp"
#include "path/TodaySession.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/Announcements.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

using language::Language;
using Mode = PlayerPanelBehavior::Mode;

// Each test starts with a fresh record in memory, holding the one default player, and with no
// scene loaded yet. That leaves room to add players or prepare the host before calling Open.
class TitlePlayers : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        // The reference that Install returns is kept as a plain pointer, so tests read and change
        // the same record the screen uses. The fixture does not own it.
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
    }

    // May be called again in the middle of a test to come back to the title screen. The scene is
    // then loaded anew, so look objects up again with Find rather than keeping pointers across a
    // call. A failed ASSERT here ends only this helper, not the test that called it.
    void Open() {
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
    }
    /// A press, and the frame that shows what it changed.
    void Click(const std::string& name) {
        // The qualified name reaches the base class's Click, which this one hides. Without it the
        // function would call itself forever.
        GameScenesTest::Click(name);
        driver.Frames(1);
    }
    // The whole text arrives as one typed event and is added to what the field already holds, as
    // the rename from "Lé" to "Léo 🦊" relies on.
    void Type(const std::string& text) {
        driver.Queue(host::InputEvent::Typed(text));
        driver.Frame();
    }
    void Key(host::Key k) {
        driver.PressKey(k);
        driver.Frames(1);
    }
    host::SceneObject* Find(const std::string& path) { return driver.Engine().Find(path); }
    std::string Text(const std::string& path) {
        host::SceneObject* o = Find(path);
        host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
        return l ? l->text : "<none>";
    }
    // The behavior sits on the "Title Screen" object, not on "Players Panel", so its mode can be
    // read while the panel is closed and that object does not exist. The title screen must be
    // loaded, since nothing here checks for null.
    PlayerPanelBehavior& Panel() { return *Find("Title Screen")->GetComponent<PlayerPanelBehavior>(); }
    // Names come in the record's own order, so comparing the whole list checks the order of the
    // players as well as their names.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& p : record->Profiles()) names.push_back(p.name);
        return names;
    }
    /// The panel, once it has slid into place.
    void OpenPanel() {
        Click("Player Chip");
        driver.RunSeconds(0.4f);
    }
    /// Adds a player through the panel, as a child would.
    void AddPlayer(const std::string& name) {
        // Needs the title screen open and the panel closed, as it begins by pressing the chip. An
        // accepted name makes the new player the current one and closes the panel, and the last
        // wait lets it slide away. A refused name would leave the panel in Naming.
        OpenPanel();
        Click("Add Player");
        Type(name);
        Key(host::Key::Return);
        driver.RunSeconds(0.5f);
    }

    // Set in SetUp before any test body runs.
    learning::LearningRecord* record = nullptr;
};

TEST_F(TitlePlayers, WithOnePlayerTheScreenIsAsItAlwaysWas) {
    Open();
    // The chip's text is the player's name followed by a small down-pointing triangle, while the
    // accessible name leaves the triangle out.
    EXPECT_EQ(Text("Player Chip/Text"), "Player 1 \u25BE");
    EXPECT_EQ(Text("Player Chip/Initial"), "P");
    EXPECT_EQ(Find("Player Chip")->GetComponent<host::Button>()->accessibleName, "Who is playing? Player 1");
    EXPECT_EQ(Find("Players Panel"), nullptr) << "closed";
    EXPECT_EQ(Find("Same As Last Time"), nullptr) << "nothing to bring back yet";
    EXPECT_EQ(Text("Language Button/Text"), "English");
    Click("Number 3");
    Click("Add");
    EXPECT_TRUE(Find("Play")->GetComponent<host::Button>()->interactable);
    EXPECT_EQ(Text("Number Of Cards"), "13");
    Click("Play");
    // The limit of 300 makes a game that never starts a failed test instead of an endless wait.
    ASSERT_TRUE(driver.RunUntil([&] { return Find("Deck") != nullptr; }, 300));
}

// One run through the panel, where each step starts from the players the step before left: Player
// 1 alone, then with Léa, who becomes Léo 🦊, and at last Léo 🦊 alone.
TEST_F(TitlePlayers, AddRenamePickAndDeleteAfterAQuestion) {
    Open();
    AddPlayer("Léa");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Closed) << "a new player goes straight to playing";
    EXPECT_EQ(record->Current().name, "Léa");
    EXPECT_EQ(Text("Player Chip/Text"), "Léa \u25BE");

    OpenPanel();
    EXPECT_EQ(Text("Players Title"), "Who is playing?");
    EXPECT_EQ(Text("Player Row 1/Text"), "Player 1");
    EXPECT_EQ(Text("Player Row 2/Text"), "Léa");
    EXPECT_FALSE(Find("Player Row 1")->GetComponent<host::Toggle>()->isOn);
    EXPECT_TRUE(Find("Player Row 2")->GetComponent<host::Toggle>()->isOn) << "the one playing is marked";
    EXPECT_EQ(Find("Player Row 3"), nullptr);

    Click("Rename Player");
    EXPECT_EQ(Text("Name Title"), "Rename Léa");
    EXPECT_EQ(host::TextInput::Text(), "Léa");
    // The field opens with the old name in it. Backspace takes the "a" and leaves "Lé", so typing
    // "o 🦊" next gives "Léo 🦊".
    Key(host::Key::Backspace);
    Type("o 🦊");
    Click("Name OK");
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Player 1", "Léo 🦊"}));
    // Confirming must also end the host's text entry, or later key presses would still go to a
    // field that is no longer shown.
    EXPECT_FALSE(host::TextInput::Active());

    Click("Player Row 1");
    EXPECT_EQ(record->Current().name, "Player 1");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Closed);

    OpenPanel();
    Click("Delete Player");
    EXPECT_EQ(Text("Delete Question"), "Delete Player 1 and\nall their answers?");
    // Answering No goes back to the list with the panel still open, which is why Delete Player can
    // be pressed again without opening it first.
    Click("Delete No");
    EXPECT_EQ(Names().size(), 2u);
    Click("Delete Player");
    Click("Delete Yes");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Léo 🦊"}));
    EXPECT_EQ(record->Current().name, "Léo 🦊") << "the one left plays";
    // The rows close up after a deletion: the player who was in row 2 is now in row 1, and the
    // panel stays open until Players Done.
    EXPECT_EQ(Text("Player Row 1/Text"), "Léo 🦊");
    Click("Players Done");
    driver.RunSeconds(0.5f);
    EXPECT_EQ(Find("Players Panel"), nullptr);
}

TEST_F(TitlePlayers, RefusedNamesSayWhyAndOddNamesAreKeptCleanly) {
    Open();
    OpenPanel();
    Click("Add Player");
    // Nothing has been typed, so OK meets an empty field. The refusal keeps the panel in Naming,
    // and typing can go on right away.
    Click("Name OK");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Naming);
    EXPECT_EQ(Text("Name Problem"), "Type a name first.");
    Type("Player 1");
    EXPECT_EQ(Text("Name Problem"), "") << "a changed name is no longer the problem";
    // The same name as the existing first player. It is refused without adding anyone, so the
    // count stays at one.
    Key(host::Key::Return);
    EXPECT_EQ(Text("Name Problem"), "Another player already\nhas that name.");
    EXPECT_EQ(Names().size(), 1u);

    // Quotes, emoji, control characters and broken bytes: kept as plain text, shown as typed.
    driver.Queue(host::InputEvent::TextSet("O'Brien \"Bo\"\x01\t\xff🦊"));
    // TextSet replaces the field's text, where Typed would add to it, so the refused "Player 1"
    // does not end up in front of the new name.
    driver.Frame();
    Key(host::Key::Return);
    // Between the closing quote and the fox stood a control character, a tab and 0xFF, a byte that
    // UTF-8 never uses. A single space is all that is left of the three.
    EXPECT_EQ(record->Current().name, "O'Brien \"Bo\" 🦊");
    // rfind with position 0 asks whether the text starts with "O'Brien". The end is left open
    // because the chip may cut a long name.
    EXPECT_EQ(Text("Player Chip/Text").rfind("O'Brien", 0), 0u) << "as much as fits on the chip";
    EXPECT_EQ(Text("Player Chip/Initial"), "O");

    // Forty characters at most: the field takes no more.
    OpenPanel();
    Click("Add Player");
    Type(std::string(45, 'z'));
    // The limit works while typing, before Return: of 45 letters the field holds 40, and those 40
    // become the name.
    EXPECT_EQ(host::TextInput::Text(), std::string(40, 'z'));
    Key(host::Key::Return);
    EXPECT_EQ(record->Current().name, std::string(40, 'z'));
    const std::string chip = Text("Player Chip/Text");
    // size counts bytes, and the ellipsis checked next takes three of them, so a chip under 40
    // bytes shows at most 36 of the 40 letters.
    EXPECT_LT(chip.size(), 40u) << "cut to fit: " << chip;
    EXPECT_NE(chip.find("\u2026"), std::string::npos);
    EXPECT_EQ(Find("Player Chip")->GetComponent<host::Button>()->accessibleName,
              "Who is playing? " + std::string(40, 'z'))
        << "a screen reader hears the whole name";
}

// Three settings are switched away from their starting values for Player 1, then a second player
// gets others. Going back to Player 1 must restore the first set, both in the global state and on
// the switches.
TEST_F(TitlePlayers, EachPlayersSettingsComeBackWithThem) {
    Open();
    Click("Sound Toggle");
    Click("Language Button");  // English -> French
    Click("Read Aloud Toggle");
    EXPECT_FALSE(GameSound::SoundOn());
    EXPECT_EQ(language::CurrentLanguage(), Language::French);
    EXPECT_TRUE(language::ReadAloudOn());
    driver.Frames(2);
    EXPECT_EQ(Text("Language Button/Text"), "Français");
    EXPECT_EQ(Text("Numbers Caption"), "Nombres") << "the screen follows at once";
    EXPECT_EQ(Find("Language Button")->GetComponent<host::Button>()->accessibleName,
              "Langue\u00a0: Français");
    // The id is kept because Current changes once Léa is added, and the store is still asked about
    // the first player after that.
    const learning::ProfileId first = record->Current().id;
    EXPECT_EQ(record->Store().Settings(first).value().language, "fr");
    EXPECT_FALSE(record->Store().Settings(first).value().soundOn);
    EXPECT_TRUE(record->Store().Settings(first).value().readAloud);

    AddPlayer("Léa");
    EXPECT_TRUE(GameSound::SoundOn()) << "a new player starts with sound";
    EXPECT_FALSE(language::ReadAloudOn());
    EXPECT_EQ(language::CurrentLanguage(), Language::French) << "and with the family's language";
    // Gives Léa a language of her own. If this were saved for the wrong player, picking Player 1
    // below would bring back German instead of French.
    Click("Language Button");  // French -> German
    EXPECT_EQ(language::CurrentLanguage(), Language::German);

    OpenPanel();
    Click("Player Row 1");
    EXPECT_EQ(language::CurrentLanguage(), Language::French);
    EXPECT_FALSE(GameSound::SoundOn());
    EXPECT_TRUE(language::ReadAloudOn());
    EXPECT_FALSE(Find("Sound Toggle")->GetComponent<host::Toggle>()->isOn);
    EXPECT_TRUE(Find("Read Aloud Toggle")->GetComponent<host::Toggle>()->isOn);

    // The game screen's sound switch is the player's too.
    GameInfo::numbers = {2};
    // The test goes straight to the game scene without pressing the title screen's buttons, so it
    // fills in the choice of numbers and operators itself.
    GameInfo::operators = {FlashCard::OperatorType::add};
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Main"));
    driver.Frames(2);
    Click("Sound Toggle");
    // Player 1's sound was off, so one press in the game turns it on, and the store must show that
    // for the same player.
    EXPECT_TRUE(record->Store().Settings(first).value().soundOn);

    // Settings changed elsewhere come back whenever the title screen opens.
    language::SetCurrentLanguage(Language::Spanish);
    Open();
    EXPECT_EQ(language::CurrentLanguage(), Language::French);
}

// A missing object, or one without a Toggle, counts as off. Only a true result therefore shows
// that the widget exists.
bool On(host::SceneObject* o) {
    const host::Toggle* t = o ? o->GetComponent<host::Toggle>() : nullptr;
    return t && t->isOn;
}

TEST_F(TitlePlayers, PathSettingsAreKeptForTheCurrentPlayerAlone) {
    Open();
    const learning::ProfileId first = record->Current().id;
    AddPlayer("Léa");
    const learning::ProfileId lea = record->Current().id;
    // With equal ids, the later check that the first player's settings are untouched would be
    // looking at Léa's own.
    ASSERT_NE(lea, first);
    OpenPanel();
    Click("Player Settings");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Settings);
    EXPECT_EQ(Text("Settings Title"), "Settings for Léa");
    // Nobody has chosen anything yet, so these are the starting values: 10 minutes and a fluency
    // time of 3 seconds.
    EXPECT_TRUE(On(Find("Minutes 10")));
    EXPECT_TRUE(On(Find("Fluency 3")));
    EXPECT_EQ(Find("Minutes 10")->GetComponent<host::Toggle>()->accessibleName,
              "Today's practice, 10 minutes");

    Click("Minutes 15");
    Click("Minutes 15");  // the chosen one tapped again stays chosen: there is always a length
    Click("Fluency 5");
    Click("Up To Twelve");
    Click("Warm Up Again");
    const learning::ProfileSettings kept = record->Store().Settings(lea).value();
    EXPECT_EQ(kept.sessionMinutes, 15);
    // The button counts in seconds and the store in milliseconds: "Fluency 5" is kept as 5000.
    EXPECT_EQ(kept.fluencyMillis, 5000);
    EXPECT_TRUE(kept.upToTwelve);
    EXPECT_TRUE(kept.warmUpAgain);
    EXPECT_TRUE(On(Find("Minutes 15")));
    EXPECT_FALSE(On(Find("Minutes 10")));
    EXPECT_FALSE(On(Find("Fluency 3")));
    // Unlike the minutes, this is a plain switch, so a second tap turns it off again and the store
    // follows.
    Click("Up To Twelve");
    EXPECT_FALSE(record->Store().Settings(lea).value().upToTwelve);

    // Player 1 was not the current player during any of these taps and must still have the
    // starting values.
    const learning::ProfileSettings other = record->Store().Settings(first).value();
    EXPECT_EQ(other.sessionMinutes, 10);
    EXPECT_EQ(other.fluencyMillis, 3000);
    EXPECT_FALSE(other.upToTwelve);
    EXPECT_FALSE(other.warmUpAgain);

    // Back to the list, pick the other player: the view shows that player's settings.
    Key(host::Key::Escape);
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
    Click("Player Row 1");
    driver.RunSeconds(0.5f);
    OpenPanel();
    Click("Player Settings");
    EXPECT_TRUE(On(Find("Minutes 10")));
    EXPECT_TRUE(On(Find("Fluency 3")));
    EXPECT_FALSE(On(Find("Warm Up Again")));
    Click("Settings Done");
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
}

TEST_F(TitlePlayers, TodaysPracticeFollowsTheMinutesAndTheWarmUpSwitch) {
    Open();
    // Addition's warm-up played, every card slow: the next session is a day's practice.
    const learning::ProfileId id = record->Current().id;
    // The warm-up is written straight into the store as a game begun an hour ago, which is
    // 3,600,000 milliseconds before now.
    const learning::LocalMillis now = learning::LocalNow();
    // A fixed seed, so the same warm-up is planned on every run.
    std::mt19937_64 random(1);
    const auto game = record->Store().BeginGame(id, learning::GameKind::Placement, now - 3'600'000);
    ASSERT_TRUE(game);
    int tick = 0;
    for (const path::PlannedCard& c : path::PlanPlacement(0, record->Settings(), random).cards) {
        // tick is raised before it is used, so the first card falls one second after the game
        // began and each next card a second later: distinct times, in order.
        learning::CardRecord card{*game, c.fact, now - 3'600'000 + ++tick * 1000, {}, 6.0};
        // The answer is right but takes 6.0 seconds, twice the starting fluency time of 3 seconds,
        // so the card counts as correct yet slow.
        card.submissions = {{learning::AnswerOf(c.fact), true, 6.0}};
        ASSERT_TRUE(record->Store().RecordCard(card));
    }
    // Makes one choice in the settings, starts Today and returns the session it would play. It
    // opens the title screen first, so it can be called again while a game is on. The checks
    // inside are EXPECT because a failing ASSERT returns without a value, which a lambda returning
    // a session does not allow.
    auto today = [&](const char* choice) {
        Open();
        OpenPanel();
        Click("Player Settings");
        Click(choice);
        Click("Settings Done");
        Click("Players Done");
        driver.RunSeconds(0.5f);
        Click("Today");
        EXPECT_TRUE(GameInfo::todaySession);
        // Today leaves behind a function that plans the session. The test calls it for its own
        // copy, and an unset function gives an empty result instead of throwing.
        auto session = GameInfo::todaySession ? GameInfo::todaySession() : std::nullopt;
        EXPECT_TRUE(driver.RunUntil([&] { return Find("Deck") != nullptr; }, 300));
        return session;
    };
    const auto five = today("Minutes 5");
    ASSERT_TRUE(five);
    EXPECT_FALSE(five->warmUp);
    // Minutes become seconds: 5 × 60 = 300 here, and 15 × 60 = 900 for the longer choice.
    EXPECT_EQ(five->seconds, 300.0f);
    const auto fifteen = today("Minutes 15");
    ASSERT_TRUE(fifteen);
    EXPECT_EQ(fifteen->seconds, 900.0f);
    EXPECT_GT(fifteen->cards.size(), five->cards.size());

    const auto warmUp = today("Warm Up Again");
    ASSERT_TRUE(warmUp);
    EXPECT_TRUE(warmUp->warmUp);
    EXPECT_FALSE(record->Store().Settings(id).value().warmUpAgain) << "once run, the switch is off again";
}

TEST_F(TitlePlayers, SameAsLastTimeBringsBackTheLastGame) {
    Open();
    Click("Number 4");
    Click("Number 3");
    Click("Subtract");
    Click("Divide");
    // Subtraction gives 5 cards for 4 and 4 cards for 3, and division 13 for each: 9 + 26 = 35.
    EXPECT_EQ(Text("Number Of Cards"), "35") << "9 differences and 13 quotients for each divisor";
    Click("Play");
    ASSERT_TRUE(driver.RunUntil([&] { return Find("Deck") != nullptr; }, 300));
    driver.RunSeconds(1.0f);
    // No card has been answered. Starting the game is enough for its choice to be brought back.
    Open();
    EXPECT_TRUE(GameInfo::numbers.empty()) << "the screen still starts reset";
    EXPECT_FALSE(Find("Number 4")->GetComponent<host::Toggle>()->isOn);
    Click("Same As Last Time");
    // The numbers return in the order they were picked, 4 before 3, not sorted.
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(GameInfo::operators, (std::vector<FlashCard::OperatorType>{FlashCard::OperatorType::subtract,
                                                                         FlashCard::OperatorType::divide}));
    EXPECT_TRUE(Find("Number 4")->GetComponent<host::Toggle>()->isOn);
    EXPECT_TRUE(Find("Number 3")->GetComponent<host::Toggle>()->isOn);
    EXPECT_TRUE(Find("Subtract")->GetComponent<host::Toggle>()->isOn);
    EXPECT_TRUE(Find("Divide")->GetComponent<host::Toggle>()->isOn);
    EXPECT_FALSE(Find("Add")->GetComponent<host::Toggle>()->isOn);
    EXPECT_EQ(Text("Number Of Cards"), "35")
        << "4 - 0..4 and 3 - 0..3 (no negative answers), 0 / 4 ... 48 / 4 "
           "and 0 / 3 ... 36 / 3";
    EXPECT_TRUE(Find("Play")->GetComponent<host::Button>()->interactable);
    // A tap after it changes the choice as always.
    Click("Number 3");
    // The tap takes 3 out rather than adding it a second time, so the button must have set both
    // the switches and GameInfo.
    EXPECT_EQ(GameInfo::numbers, (std::vector<int32_t>{4}));
}

// Practise with nothing played: the word shows over the count, on as many lines as it needs, and a
// screen reader hears it as one sentence.
TEST_F(TitlePlayers, PractiseSaysWhyItCannotStartInOneSentence) {
    Open();
    Click("Practise");
    driver.Frames(2);
    EXPECT_EQ(Text("Practice Message/Text"), "Play a game first: then Practise\ndeals the cards you need.");
    // The label breaks its line after "Practise". The announcement has a space there instead.
    EXPECT_EQ(scenes::GameAnnouncement(driver.Engine()),
              "Play a game first: then Practise deals the cards you need.");
    EXPECT_EQ(Find("Deck"), nullptr) << "no round without cards";
}

// Each Escape undoes one level: from the name to the list, from the list to the closed panel, and
// only then out of the game.
TEST_F(TitlePlayers, EscapeClosesThePanelBeforeItQuits) {
    Open();
    OpenPanel();
    Click("Add Player");
    Key(host::Key::Escape);
    EXPECT_EQ(Panel().CurrentMode(), Mode::List) << "Escape leaves the name";
    Key(host::Key::Escape);
    EXPECT_EQ(Panel().CurrentMode(), Mode::Closed);
    EXPECT_FALSE(driver.Engine().QuitRequested());
    driver.RunSeconds(0.5f);
    Key(host::Key::Escape);
    EXPECT_TRUE(driver.Engine().QuitRequested());
}

TEST_F(TitlePlayers, PagesOfPlayersAndTheDownloadOfTheirAnswers) {
    // The host must accept files before the download is tried, so this is switched on before the
    // screen opens.
    driver.Engine().Service<host::FileOffer>().SetAvailable(true);
    for (const char* name : {"Ana", "Ben", "Cy", "Dee", "Eve", "Fay"}) record->AddProfile(name);
    Open();
    OpenPanel();
    // With Player 1 in front there are seven players, five to a page: Player 1, Ana, Ben, Cy and
    // Dee, then Eve and Fay on the second page.
    EXPECT_EQ(Text("Player Row 5/Text"), "Dee");
    ASSERT_NE(Find("More Players"), nullptr);
    EXPECT_FALSE(Find("Previous Players")->GetComponent<host::Button>()->interactable);
    Click("More Players");
    EXPECT_EQ(Text("Player Row 1/Text"), "Eve");
    EXPECT_EQ(Text("Player Row 2/Text"), "Fay");
    EXPECT_EQ(Find("Player Row 3"), nullptr);
    Click("Player Row 2");
    EXPECT_EQ(record->Current().name, "Fay");

    OpenPanel();
    EXPECT_EQ(Text("Player Row 2/Text"), "Fay") << "the panel opens on the page of the one playing";
    Click("Download Answers");
    auto file = driver.Engine().Service<host::FileOffer>().Take();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "Fay answers.csv");
    EXPECT_EQ(file->type, "text/csv");
    EXPECT_EQ(file->contents,
              learning::ProfileCsv(record->Store(), record->Current().id, path::FamilyColumn()));
    // Fay has played nothing, so her file is the header line alone. Together with the check above,
    // this ties the download to ProfileCsv and shows what an empty history gives.
    EXPECT_EQ(file->contents, learning::CsvHeader(path::FamilyColumn()));
}

TEST_F(TitlePlayers, AnswersThatCannotBeReadAreNotOfferedAsAnEmptyFile) {
    driver.Engine().Service<host::FileOffer>().SetAvailable(true);
    Open();
    OpenPanel();
    // Reads of the history start to fail only now, with the panel already open, so the screen
    // itself was loaded from a working store. The cast to a reference throws if the store is of
    // another type.
    dynamic_cast<learning::MemoryStore&>(record->Store())
        .FailReads(learning::MemoryStore::FailedReads::History, "disk I/O error");
    // Capturing starts just before the press, so the single warning expected below can only come
    // from the download.
    host::LogCapture log;
    Click("Download Answers");
    EXPECT_FALSE(driver.Engine().Service<host::FileOffer>().Take())
        << "no file at all rather than an empty one";
    const std::vector<std::string> warnings = log.Texts(host::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("disk I/O error"), std::string::npos) << warnings[0];
}

using TitleWithoutRecord = scene_test::GameScenesTest;

// Uses the base fixture, which installs no record here. The player chip must then be absent, and
// the language button must still work with no player to save the choice for.
TEST_F(TitleWithoutRecord, HasNobodyToPickAndStillSpeaksEveryLanguage) {
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
    driver.Frames(3);
    EXPECT_EQ(driver.Engine().Find("Player Chip"), nullptr);
    ASSERT_TRUE(driver.Click("Language Button"));
    driver.Frames(2);
    EXPECT_EQ(language::CurrentLanguage(), Language::French);
    EXPECT_EQ(driver.Engine().Find("Play/Text")->GetComponent<host::Label>()->text, "Jouer");
}

}  // namespace
