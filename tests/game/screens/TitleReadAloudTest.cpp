// The title screen for a child who cannot read: with reading aloud on, a first tap on a button says
// what it does and marks it, a second tap on it within five seconds (or holding it down) does it, and
// the switches act at once and say their new state. With reading off, or no voice to read with,
// every tap acts at once. The note beside the read-aloud switch says when the voices are still being
// looked for.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "card_model/GameInfo.hpp"
#include "host/Speech.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/ReadAloud.hpp"
#include "language/TestSpeech.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "menus/PlayerPanelBehavior.hpp"
#include "screens/DrawListKit.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

using language::Language;

/// Voices for every language once `checking` turns false; none while it is true.
class LateVoices : public language_test::RecordingSpeech {
  public:
    LateVoices(std::vector<language_test::Said>& said, const bool& checking)
        : RecordingSpeech(said), checking_(checking) {}
    bool HasVoice(const std::string& language) override {
        return !checking_ && RecordingSpeech::HasVoice(language);
    }
    host::SpeechResult Speak(const std::string& text, const std::string& language) override {
        return checking_ ? host::SpeechResult::NoVoice : RecordingSpeech::Speak(text, language);
    }
    bool Checking() override { return checking_; }

  private:
    const bool& checking_;
};

class TitleReadAloud : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        host::Speech::SetBackend(std::make_unique<LateVoices>(said, checking));
    }
    /// The title screen with reading aloud on (or not), in `language`.
    void Open(bool reading = true, Language language = Language::English) {
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
        language::SetCurrentLanguage(language);
        language::SetReadAloud(reading);
        driver.Frames(2);
    }
    void Click(const std::string& name) {
        GameScenesTest::Click(name);
        driver.Frames(1);
    }
    host::SceneObject* Find(const std::string& path) { return driver.Engine().Find(path); }
    /// What was said since the last look.
    std::vector<std::string> Heard() {
        std::vector<std::string> texts;
        for (const auto& s : said) texts.push_back(s.text);
        said.clear();
        return texts;
    }
    /// The name of the widget the read mark is drawn around, "" when none is drawn.
    std::string Marked() {
        host::SceneObject* mark = Find("Read Mark");
        if (!mark || !mark->ActiveInHierarchy() || !mark->Parent()) return "";
        const auto* outline = mark->GetComponent<host::Image>();
        const auto* widget = mark->Parent()->GetComponent<host::Selectable>();
        if (!outline || !widget || outline->outlineColor.a <= 0 || outline->outlineWidth <= 0) return "";
        // Around the widget, not hidden inside it.
        if (outline->ScreenSize().x <= widget->ScreenSize().x ||
            outline->ScreenSize().y <= widget->ScreenSize().y)
            return "";
        return mark->Parent()->Name();
    }
    /// Whether the picture shows an outline around the widget, over whatever lies above it (the
    /// players' panel over its dim layer).
    bool OutlineDrawnAround(const std::string& name) {
        const auto* widget = Find(name)->GetComponent<host::Selectable>();
        const host::Rect box = widget->ScreenRect();
        const host::DrawList list = driver.Draw();
        for (std::size_t i = 0; i < list.commands.size(); ++i) {
            const auto* r = std::get_if<host::DrawRect>(&list.commands[i]);
            if (!r || r->outline.a <= 0 || r->outlineWidth < 3 || r->size.x <= box.size.x ||
                r->size.y <= box.size.y || std::abs(r->center.x - box.center.x) > 1 ||
                std::abs(r->center.y - box.center.y) > 1)
                continue;
            // Its left edge, just outside the widget, is not covered by anything drawn later.
            if (!scene_test::Hidden(list, i, {box.center.x - box.size.x / 2 - 1, box.center.y})) return true;
        }
        return false;
    }
    /// Whether the game has left the title screen for a game.
    bool Playing() {
        return driver.RunUntil([&] { return Deck() != nullptr; }, 200);
    }
    void PickNumberAndOperator() {
        Click("Number 3");
        Click("Add");
        Heard();
    }
    /// Holds the pointer down on the widget for `seconds`, then lifts it.
    void Hold(const std::string& name, float seconds) {
        const host::Vec2 at = Find(name)->GetComponent<host::Selectable>()->ScreenCenter();
        driver.Queue(host::InputEvent::PointerMove(at));
        driver.Queue(host::InputEvent::PointerDown(at));
        driver.RunSeconds(seconds);
        driver.Queue(host::InputEvent::PointerUp(at));
        driver.Frames(2);
    }

    std::vector<language_test::Said> said;
    bool checking = false;
    learning::LearningRecord* record = nullptr;
};

TEST_F(TitleReadAloud, AFirstTapSaysAndMarksASecondWithinFiveSecondsActs) {
    Open();
    PickNumberAndOperator();
    Click("Play");
    EXPECT_EQ(
        Heard(),
        (std::vector<std::string>{"Play a game with the numbers and operators you picked. Tap again."}));
    EXPECT_EQ(Marked(), "Play");
    EXPECT_TRUE(OutlineDrawnAround("Play"));
    driver.RunSeconds(4.0f);
    EXPECT_EQ(Deck(), nullptr) << "only heard";
    EXPECT_EQ(Marked(), "Play");
    Click("Play");
    EXPECT_EQ(Marked(), "");
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(GameInfo::randomGame);
}

TEST_F(TitleReadAloud, AfterFiveSecondsATapIsAFirstTapAgain) {
    Open();
    PickNumberAndOperator();
    Click("Play");
    driver.RunSeconds(5.5f);
    EXPECT_EQ(Marked(), "") << "the mark goes when the second tap would no longer act";
    Heard();
    Click("Play");
    EXPECT_EQ(Heard().size(), 1u) << "read again";
    EXPECT_EQ(Marked(), "Play");
    EXPECT_FALSE(Playing());
}

TEST_F(TitleReadAloud, ATapOnAnotherButtonMovesTheMark) {
    Open();
    PickNumberAndOperator();
    Click("Play");
    Click("Quick Play");
    EXPECT_EQ(Heard().back(), "Quick Play: twenty cards with every number and operator. Tap again.");
    EXPECT_EQ(Marked(), "Quick Play");
    Click("Play");
    EXPECT_EQ(Marked(), "Play") << "Play was unmarked: this tap is its first again";
    EXPECT_FALSE(Playing());
    Click("Play");
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(GameInfo::randomGame) << "Play acted, not Quick Play";
}

TEST_F(TitleReadAloud, HoldingAButtonActsOnceAndItsReleaseAddsNothing) {
    Open();
    PickNumberAndOperator();
    Hold("Play", 0.3f);
    EXPECT_EQ(Marked(), "Play") << "a short press is a tap";
    EXPECT_EQ(Deck(), nullptr);
    Hold("Quick Play", 0.7f);
    EXPECT_EQ(Heard().size(), 1u) << "only the tap on Play was read; the hold and its release said nothing";
    EXPECT_EQ(Marked(), "");
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(GameInfo::randomGame);
}

// Switches act on the first tap in every language and say their new state.
TEST_F(TitleReadAloud, SwitchesActAtOnceAndSayTheirNewState) {
    struct Case {
        Language language;
        const char* toggle;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {Language::English, "Number 3", "three, on", "three, off"},
        {Language::French, "Add", "plus, activé", "plus, désactivé"},
        {Language::German, "Multiply", "mal, an", "mal, aus"},
        {Language::Spanish, "Divide", "dividido entre, activado", "dividido entre, desactivado"},
        {Language::Spanish, "Allow Negative", "Resultados negativos, activado",
         "Resultados negativos, desactivado"},
        {Language::English, "Sound Toggle", "Sound on", "Sound off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        Open(true, c.language);
        Heard();
        auto* toggle = Find(c.toggle)->GetComponent<host::Toggle>();
        const bool before = toggle->isOn;
        Click(c.toggle);
        EXPECT_NE(toggle->isOn, before) << "acted on the first tap";
        EXPECT_EQ(Heard(), (std::vector<std::string>{before ? c.off : c.on}));
        Click(c.toggle);
        EXPECT_EQ(toggle->isOn, before);
        EXPECT_EQ(Heard(), (std::vector<std::string>{before ? c.on : c.off}));
        EXPECT_EQ(Marked(), "");
    }
}

// Without a voice to say it (reading off, or on with no voice for the language), a tap acts at once
// and nothing is marked: a tap must never do nothing at all.
TEST_F(TitleReadAloud, WithNothingToHearEveryTapActsAtOnce) {
    struct Case {
        bool reading;
        bool voices;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.reading ? "reading on, no voice" : "reading off");
        if (!c.voices) host::Speech::SetBackend(nullptr);
        Open(c.reading);
        PickNumberAndOperator();
        Click("Quick Play");
        EXPECT_EQ(Marked(), "");
        EXPECT_TRUE(Playing());
        EXPECT_EQ(Heard(), std::vector<std::string>{});
    }
}

TEST_F(TitleReadAloud, TheLanguageButtonSaysTheNextLanguageInItself) {
    Open();
    Click("Language Button");
    EXPECT_EQ(said, (std::vector<language_test::Said>{{"Language: English. Tap again.", "en"}}));
    EXPECT_EQ(language::CurrentLanguage(), Language::English);
    said.clear();
    Click("Language Button");
    EXPECT_EQ(language::CurrentLanguage(), Language::French);
    EXPECT_EQ(said, (std::vector<language_test::Said>{{"Langue\u00a0: Français", "fr"}}));
}

TEST_F(TitleReadAloud, PlayPressedTooSoonSaysWhatIsMissing) {
    Open();
    Click("Play");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Play a game with the numbers and operators you picked. "
                                                 "Pick a number and an operator"}));
    Click("Number 3");
    Heard();
    Click("Play");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Play a game with the numbers and operators you picked. "
                                                 "Pick an operator"}));
    EXPECT_EQ(Marked(), "") << "nothing to tap again";
}

// A screen reader presses a button by name after saying what it is: the press acts at once.
TEST_F(TitleReadAloud, AScreenReadersPressActsAtOnce) {
    Open();
    PickNumberAndOperator();
    const host::Vec2 at = Find("Play")->GetComponent<host::Selectable>()->ScreenCenter();
    for (host::InputEvent e : {host::InputEvent::PointerDown(at), host::InputEvent::PointerUp(at)}) {
        e.assistive = true;
        driver.Queue(e);
    }
    driver.Frames(2);
    EXPECT_EQ(Heard(), std::vector<std::string>{});
    EXPECT_TRUE(Playing());
}

TEST_F(TitleReadAloud, ThePlayersPanelIsHeardBeforeItActs) {
    record->AddProfile("Léa");
    Open();
    Click("Player Chip");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Who is playing? Player 1. Tap again."}));
    driver.RunSeconds(0.4f);
    EXPECT_EQ(Find("Players Panel"), nullptr) << "still closed";
    Click("Player Chip");
    driver.RunSeconds(0.4f);
    auto& panel = *Find("Title Screen")->GetComponent<PlayerPanelBehavior>();
    ASSERT_EQ(panel.CurrentMode(), PlayerPanelBehavior::Mode::List);

    Click("Player Row 2");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Léa. Tap again."}));
    EXPECT_EQ(Marked(), "Player Row 2");
    EXPECT_TRUE(OutlineDrawnAround("Player Row 2")) << "in the panel's layer, over its dim";
    EXPECT_FALSE(Find("Player Row 2")->GetComponent<host::Toggle>()->isOn) << "not picked";
    EXPECT_EQ(record->Current().name, "Player 1");
    Click("Delete Player");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Delete Player 1. Tap again."}));
    EXPECT_EQ(panel.CurrentMode(), PlayerPanelBehavior::Mode::List);
    Click("Player Row 2");
    Click("Player Row 2");
    EXPECT_EQ(record->Current().name, "Léa");
    EXPECT_EQ(panel.CurrentMode(), PlayerPanelBehavior::Mode::Closed);
}

TEST_F(TitleReadAloud, TheSwitchSaysCheckingVoicesUntilTheDeviceKnows) {
    checking = true;
    Open(true, Language::French);
    auto note = [&] { return Find("Voice Note")->GetComponent<host::Label>()->text; };
    auto* readAloud = Find("Read Aloud Toggle")->GetComponent<host::Toggle>();
    EXPECT_EQ(note(), "Recherche des voix…");
    EXPECT_EQ(readAloud->accessibleName, "Lire à voix haute. Recherche des voix…");
    // Meanwhile nothing can be heard, so a tap acts at once.
    auto& panel = *Find("Title Screen")->GetComponent<PlayerPanelBehavior>();
    Click("Player Chip");
    EXPECT_EQ(panel.CurrentMode(), PlayerPanelBehavior::Mode::List);
    driver.RunSeconds(0.4f);
    Click("Players Done");
    EXPECT_EQ(panel.CurrentMode(), PlayerPanelBehavior::Mode::Closed);
    driver.RunSeconds(0.4f);
    PickNumberAndOperator();
    checking = false;
    driver.Frames(1);
    EXPECT_EQ(note(), "") << "a voice was found";
    EXPECT_EQ(readAloud->accessibleName, "Lire à voix haute");
    Click("Play");
    EXPECT_EQ(Marked(), "Play") << "now heard first";

    host::Speech::SetBackend(nullptr);
    driver.RunSeconds(1.1f);
    EXPECT_EQ(note(), "Pas de voix pour cette langue");
}

}  // namespace
