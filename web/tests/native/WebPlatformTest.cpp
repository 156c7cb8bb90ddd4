// The browser platform without a browser: DOM keys to host keys, the accessibility list that the
// page mirrors, the draw-list form the canvas code reads, and the frame session between them.
#include <gtest/gtest.h>

#include <functional>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/Engine.hpp"
#include "host/FileOffer.hpp"
#include "host/Json.hpp"
#include "host/Locale.hpp"
#include "host/Log.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"
#include "platform/KeyboardLayouts.hpp"
#include "platform/web/AccessibilityTree.hpp"
#include "platform/web/DrawEncoding.hpp"
#include "platform/web/WebKeys.hpp"
#include "platform/web/WebSession.hpp"

namespace {

using host::Key;
using platform::web::AccessibleNode;
using platform::web::AccessibleRole;
using platform::web::PointerPhase;
using platform::web::WebSession;

constexpr float kDt = 1.0f / 60;

TEST(WebKeysTest, DomCodesAndKeysMapToHostKeys) {
    struct Case {
        const char* code;
        const char* key;
        std::optional<Key> expected;
    };
    const Case cases[] = {
        {"Digit7", "7", Key::Alpha7},
        {"Numpad7", "7", Key::Keypad7},
        {"NumpadEnter", "Enter", Key::KeypadEnter},
        {"Enter", "Enter", Key::Return},
        {"Backspace", "Backspace", Key::Backspace},
        {"Minus", "-", Key::Minus},
        {"NumpadSubtract", "-", Key::KeypadMinus},
        {"KeyQ", "q", Key::Q},
        {"Escape", "Escape", Key::Escape},
        // Phones' on-screen keyboards often leave the code empty: the key value stands in.
        {"", "4", Key::Alpha4},
        {"", "Enter", Key::Return},
        {"", "z", Key::Z},
        {"Unidentified", "-", Key::Minus},
        // Keys the host has no name for, and malformed names.
        {"F5", "F5", std::nullopt},
        {"Digit", "", std::nullopt},
        {"Digit77", "", std::nullopt},
        {"Keya", "", std::nullopt},
        {"", "", std::nullopt},
        {"", "\xc3\xa9", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::web::KeyFromDom(c.code, c.key), c.expected)
            << "code '" << c.code << "' key '" << c.key << "'";
}

// The same table as the desktop's key test: a key means the same in the browser and in the window.
TEST(WebKeysTest, KeyboardLayoutsGiveTheDesktopsKeys) {
    for (const auto& k : key_layouts::kLayoutKeys) {
        const std::optional<Key> expected =
            k.expected == Key::None ? std::nullopt : std::optional<Key>(k.expected);
        EXPECT_EQ(platform::web::KeyFromDom(k.code, k.key), expected)
            << k.layout << " code '" << k.code << "' key '" << k.key << "'";
    }
}

/// A small screen: a captioned button, a pad key, a toggle, a free label, and whatever a test adds.
class WebScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { host::Log::SetConsoleEnabled(false); }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    host::SceneObject& Obj(const std::string& name, host::Vec2 pos, host::SceneObject* parent = nullptr) {
        host::SceneObject& o =
            parent ? parent->CreateChild(name) : engine.PersistentScene().CreateObject(name);
        o.SetPosition({pos.x, pos.y, 0});
        return o;
    }
    host::Button& MakeButton(const std::string& name, host::Vec2 pos, const std::string& caption) {
        host::SceneObject& o = Obj(name, pos);
        auto& b = o.AddComponent<host::Button>();
        b.size = {120, 60};
        b.onClick = [this, name] {
            clicks.push_back(name);
            assistive.push_back(ui.AssistivePress());
        };
        if (!caption.empty()) {
            auto& l = Obj(name + " Text", pos, &o).AddComponent<host::Label>();
            l.text = caption;
            l.size = b.size;
        }
        return b;
    }
    host::Label& MakeLabel(const std::string& name, host::Vec2 pos, const std::string& text) {
        auto& l = Obj(name, pos).AddComponent<host::Label>();
        l.text = text;
        l.size = {200, 40};
        return l;
    }
    void BuildScreen() {
        play = &MakeButton("Play Button", {240, 200}, "Play");
        key7 = &MakeButton("Key 7", {100, 400}, "7");
        auto& t = Obj("Negative Toggle", {240, 500}).AddComponent<host::Toggle>();
        t.size = {200, 50};
        auto& caption = Obj("Negative Caption", {240, 500}, &t.Object()).AddComponent<host::Label>();
        caption.text = "Negative answers";
        toggle = &t;
        title = &MakeLabel("Title", {240, 800}, "Flash Cards");
    }
    const AccessibleNode* Node(const std::string& name) const {
        for (const AccessibleNode& n : tree.Nodes())
            if (n.name == name) return &n;
        return nullptr;
    }
    bool Update() {
        engine.Frame({}, kDt);
        return tree.Update(ui);
    }

    host::LogCapture log;
    host::Engine engine;
    host::UiService& ui = engine.Service<host::UiService>();
    platform::web::AccessibilityTree tree;
    std::vector<std::string> clicks;
    std::vector<bool> assistive;  // whether each click came from assistive technology
    host::Button* play = nullptr;
    host::Button* key7 = nullptr;
    host::Toggle* toggle = nullptr;
    host::Label* title = nullptr;
};

TEST_F(WebScreenTest, MirrorsWidgetsWithRoleNameStateAndBox) {
    BuildScreen();
    play->interactable = false;
    toggle->isOn = true;
    ASSERT_TRUE(Update());

    // Captions are the buttons' names, not nodes of their own.
    std::vector<std::string> names;
    for (const AccessibleNode& n : tree.Nodes()) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "7", "Negative answers", "Flash Cards"}));

    const AccessibleNode* p = Node("Play");
    EXPECT_EQ(p->role, AccessibleRole::Button);
    EXPECT_TRUE(p->disabled);
    EXPECT_EQ(p->rect.center, (host::Vec2{240, 200}));
    EXPECT_EQ(p->rect.size, (host::Vec2{120, 60}));
    EXPECT_EQ(Node("Negative answers")->role, AccessibleRole::CheckBox);
    EXPECT_TRUE(Node("Negative answers")->checked);
    EXPECT_EQ(Node("Flash Cards")->role, AccessibleRole::Text);

    // A key is named by its object: "Key 7" reads as 7 whatever its caption says.
    key7->Object().GetComponentInChildren<host::Label>()->text = "seven";
    Update();
    EXPECT_NE(Node("7"), nullptr);
    // A name of its own comes first (a key captioned "OK" that a screen reader calls "Valider").
    key7->accessibleName = "Valider";
    play->accessibleName = "Jouer";
    Update();
    EXPECT_NE(Node("Valider"), nullptr);
    EXPECT_NE(Node("Jouer"), nullptr);
    EXPECT_EQ(Node("7"), nullptr);
    key7->accessibleName.clear();
    play->accessibleName.clear();
    // A caption drawn on two lines is read as one.
    title->text = "Lire à\nvoix haute";
    Update();
    EXPECT_NE(Node("Lire à voix haute"), nullptr);
    title->text = "Flash Cards";
    Update();

    const host::Json json = host::Json::parse(tree.ToJson());
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[2]["role"], "checkbox");
    EXPECT_EQ(json[2]["checked"], true);
    EXPECT_EQ(json[0]["disabled"], true);
    EXPECT_EQ(json[0]["x"], 240);
    EXPECT_EQ(json[0]["h"], 60);
}

TEST_F(WebScreenTest, ReportsChangesOnlyAndKeepsIdsWhileWidgetsLive) {
    BuildScreen();
    ASSERT_TRUE(Update());
    const std::uint32_t playId = Node("Play")->id;
    EXPECT_FALSE(Update()) << "nothing changed";

    toggle->SetIsOn(true);
    EXPECT_TRUE(Update());
    EXPECT_TRUE(Node("Negative answers")->checked);
    EXPECT_EQ(Node("Play")->id, playId);

    // A destroyed widget's id is never given to another one.
    host::Destroy(play->Object());
    EXPECT_TRUE(Update());
    EXPECT_EQ(Node("Play"), nullptr);
    MakeButton("Play Button", {240, 200}, "Play");
    Update();
    ASSERT_NE(Node("Play"), nullptr);
    EXPECT_NE(Node("Play")->id, playId);
}

// The list is rebuilt only when one of its inputs changed: each kind of input, changed alone between
// two frames, reaches the list (and an unchanged screen rebuilds nothing).
TEST_F(WebScreenTest, FollowsEveryInputOfTheList) {
    BuildScreen();
    ASSERT_TRUE(Update());
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> seen;
    };
    const Case cases[] = {
        {"a label moved",
         [&] {
             title->Object().SetPosition({240, 700, 0});
         },
         [&] { return Node("Flash Cards") && Node("Flash Cards")->rect.center.y == 700; }},
        {"a label's text", [&] { title->text = "Times Tables"; },
         [&] { return Node("Times Tables") != nullptr; }},
        {"a label made transparent", [&] { title->color.a = 0; },
         [&] { return Node("Times Tables") == nullptr; }},
        {"a button disabled", [&] { play->interactable = false; }, [&] { return Node("Play")->disabled; }},
        {"a key's object renamed", [&] { key7->Object().SetName("Key 8"); },
         [&] { return Node("8") != nullptr; }},
        {"a toggle's field set", [&] { toggle->isOn = true; },
         [&] { return Node("Negative answers")->checked; }},
        {"an object hidden", [&] { play->Object().SetActive(false); },
         [&] { return Node("Play") == nullptr; }},
        {"the canvas grown over a widget",
         [&] {
             MakeLabel("High", {240, 1000}, "Up here");
         },
         [&] { return Node("Up here") == nullptr; }},
        {"", [&] { engine.SetCanvasHeight(1100); }, [&] { return Node("Up here") != nullptr; }},
    };
    for (const Case& c : cases) {
        c.change();
        engine.Frame({}, kDt);
        tree.Update(ui);
        EXPECT_TRUE(c.seen()) << c.what;
        EXPECT_FALSE(Update()) << c.what << ": nothing changed since";
    }
}

TEST_F(WebScreenTest, LeavesOutWhatAPressCouldNotReach) {
    BuildScreen();
    MakeLabel("Empty", {240, 600}, "");
    MakeButton("Off Canvas", {-300, 200}, "Gone");
    // A pointer-catching image over the top half, like a fade or a dimmed panel.
    auto& shield = Obj("Shield", {240, 640}).AddComponent<host::Image>();
    shield.size = {480, 428};
    shield.raycastTarget = true;
    Update();
    EXPECT_NE(Node("Play"), nullptr);
    EXPECT_NE(Node("7"), nullptr);
    EXPECT_EQ(Node("Negative answers"), nullptr) << "under the shield";
    EXPECT_EQ(Node("Flash Cards"), nullptr) << "under the shield";
    EXPECT_EQ(Node("Gone"), nullptr);
    EXPECT_EQ(Node(""), nullptr);

    shield.raycastTarget = false;
    Update();
    EXPECT_NE(Node("Negative answers"), nullptr);
    EXPECT_NE(Node("Flash Cards"), nullptr);
}

class WebSessionTest : public WebScreenTest {
  protected:
    std::uint32_t IdOf(const std::string& name) {
        for (const AccessibleNode& n : session.AccessibleNodes())
            if (n.name == name) return n.id;
        ADD_FAILURE() << "no node " << name;
        return 0;
    }
    std::string announcement = "7 times 3";
    host::Widget* focusTarget = nullptr;
    WebSession session{engine, [this](host::Engine&) { return announcement; },
                       [this](host::Engine&) { return focusTarget; }};
};

// A finger that lifts leaves no key hovered; a mouse that stays keeps its hover.
TEST_F(WebSessionTest, ALiftedFingerLeavesNoHover) {
    BuildScreen();
    session.Frame(kDt);
    session.Pointer(PointerPhase::Down, 240, 200);
    session.Pointer(PointerPhase::Up, 240, 200);
    session.Frame(kDt);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play Button"});
    EXPECT_TRUE(play->IsHovered()) << "as a mouse would leave it";
    session.Pointer(PointerPhase::Leave, 240, 200);
    session.Frame(kDt);
    EXPECT_FALSE(play->IsHovered());
    EXPECT_EQ(clicks.size(), 1u) << "leaving presses nothing";
}

// The page's shape sets the canvas height: the draw list says so, and widgets in the extra height
// are mirrored (the mirror covers the whole taller canvas).
TEST_F(WebSessionTest, ATallerPageGetsATallerCanvasAndItsWidgetsAreMirrored) {
    BuildScreen();
    MakeLabel("High Up", {240, 1000}, "up here");
    session.Frame(kDt);
    EXPECT_EQ(Node("up here"), nullptr) << "off the reference canvas";
    session.SetCanvasHeight(1039);
    const platform::web::FrameResult r = session.Frame(kDt);
    EXPECT_TRUE(r.drawChanged);
    EXPECT_EQ(session.Drawing().numbers[4], 1039.0f);
    bool found = false;
    for (const AccessibleNode& n : session.AccessibleNodes()) found |= n.name == "up here";
    EXPECT_TRUE(found);
    session.SetCanvasHeight(std::numeric_limits<float>::quiet_NaN());
    session.Frame(kDt);
    EXPECT_EQ(engine.CanvasSize().y, 1039.0f) << "a height that is no number changes nothing";
}

// Focus moves once to the widget the game names, when it can be reached, and again only when the
// game names another.
TEST_F(WebSessionTest, FocusMovesToTheNamedWidgetOnce) {
    BuildScreen();
    EXPECT_FALSE(session.Frame(kDt).focusChanged);
    EXPECT_EQ(session.FocusId(), 0u);
    // Covered by a pointer-catching image (a fade): not mirrored, so not focused yet.
    auto& cover = Obj("Cover", {240, 427}).AddComponent<host::Image>();
    cover.size = {480, 854};
    cover.raycastTarget = true;
    focusTarget = title;
    EXPECT_FALSE(session.Frame(kDt).focusChanged);
    cover.raycastTarget = false;
    platform::web::FrameResult r = session.Frame(kDt);
    EXPECT_TRUE(r.focusChanged);
    EXPECT_EQ(session.FocusId(), IdOf("Flash Cards"));
    EXPECT_FALSE(session.Frame(kDt).focusChanged) << "told once";
    focusTarget = play;
    EXPECT_TRUE(session.Frame(kDt).focusChanged);
    EXPECT_EQ(session.FocusId(), IdOf("Play"));
}

// The multiplication "x" is read as the sign it is drawn as; an x in a word stays a letter.
TEST_F(WebScreenTest, TheMultiplicationXIsReadAsTheSign) {
    MakeLabel("Operator", {240, 400}, "x");
    MakeLabel("Card", {240, 300}, "7 x 8 = 56");
    MakeLabel("Word", {240, 200}, "six boxes");
    MakeButton("Multiply", {240, 600}, "x");
    Update();
    EXPECT_NE(Node("\xC3\x97"), nullptr);
    EXPECT_NE(Node("7 \xC3\x97 8 = 56"), nullptr);
    EXPECT_NE(Node("six boxes"), nullptr);
    int signs = 0;
    for (const AccessibleNode& n : tree.Nodes()) signs += n.name == "\xC3\x97";
    EXPECT_EQ(signs, 2) << "the label and the button";
}

TEST_F(WebSessionTest, ActivatingAMirroredWidgetPressesIt) {
    BuildScreen();
    session.Frame(kDt);
    ASSERT_TRUE(session.Activate(IdOf("7")));
    ASSERT_TRUE(session.Activate(IdOf("Negative answers")));
    session.Frame(kDt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Key 7"}));
    EXPECT_EQ(assistive, std::vector<bool>{true}) << "told apart from a tap";
    EXPECT_TRUE(toggle->isOn);

    // Nothing is queued for text, disabled widgets or ids that are not shown.
    play->interactable = false;
    session.Frame(kDt);
    EXPECT_FALSE(session.Activate(IdOf("Play")));
    EXPECT_FALSE(session.Activate(IdOf("Flash Cards")));
    EXPECT_FALSE(session.Activate(999999));
    session.Frame(kDt);
    EXPECT_EQ(clicks.size(), 1u);
}

// A button over smaller ones that acts for the one under the finger (the Progress grid's magnifier):
// a screen reader is shown what it covers, and activating one of those presses at its centre, so the
// press reaches the magnifier there; without the flag the covered buttons are out of reach.
TEST_F(WebSessionTest, AButtonStandingForWhatItCoversListsThoseInstead) {
    BuildScreen();
    auto& over = Obj("Magnifier", {240, 300}).AddComponent<host::Button>();
    over.size = {480, 380};  // over Play and the pad key, not the toggle
    over.sortOrder = 1;
    std::vector<host::Vec2> pressedAt;
    over.onClick = [&] { pressedAt.push_back(engine.PointerPosition()); };
    const auto listed = [&](const std::string& name) {
        for (const AccessibleNode& n : session.AccessibleNodes())
            if (n.name == name) return true;
        return false;
    };
    session.Frame(kDt);
    EXPECT_EQ(session.AccessibleNodes().size(), 3u) << "the magnifier, the toggle and the title";
    EXPECT_FALSE(listed("Play"));

    over.standsForCovered = true;
    session.Frame(kDt);
    EXPECT_FALSE(listed("Magnifier"));
    ASSERT_TRUE(listed("Play"));
    ASSERT_TRUE(listed("7"));
    ASSERT_TRUE(session.Activate(IdOf("7")));
    session.Frame(kDt);
    EXPECT_TRUE(clicks.empty()) << "the press goes to what is on top";
    ASSERT_EQ(pressedAt.size(), 1u);
    EXPECT_EQ(pressedAt[0], (host::Vec2{100, 400}));
}

TEST_F(WebSessionTest, PointerTapsPressAndCancelledTouchesDoNot) {
    BuildScreen();
    session.Frame(kDt);
    session.Pointer(PointerPhase::Down, 240, 200);
    session.Pointer(PointerPhase::Up, 240, 200);
    session.Frame(kDt);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play Button"}));
    EXPECT_EQ(assistive, std::vector<bool>{false});

    session.Pointer(PointerPhase::Down, 100, 400);
    session.Frame(kDt);
    session.Pointer(PointerPhase::Cancel, 100, 400);
    session.Pointer(PointerPhase::Down, std::numeric_limits<float>::infinity(), 400);  // dropped
    session.Frame(kDt);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(WebSessionTest, KeysGoDownOnceAndUpOnlyWhenHeld) {
    session.Frame(kDt);
    EXPECT_TRUE(session.KeyEvent(true, "Digit7", "7"));
    EXPECT_TRUE(session.KeyEvent(true, "Digit7", "7"));  // a repeat
    session.Frame(kDt);
    EXPECT_TRUE(engine.KeyDown(Key::Alpha7));
    EXPECT_TRUE(engine.KeyHeld(Key::Alpha7));
    session.Frame(kDt);
    EXPECT_FALSE(engine.KeyDown(Key::Alpha7)) << "the repeat did not press again";
    EXPECT_TRUE(engine.KeyHeld(Key::Alpha7));

    EXPECT_FALSE(session.KeyEvent(true, "F5", "F5"));
    EXPECT_TRUE(session.KeyEvent(false, "Enter", "Enter"));  // never went down: ignored
    session.Frame(kDt);
    EXPECT_FALSE(engine.KeyUp(Key::Return));

    // The page lost focus: held keys are let go.
    session.ReleaseAllKeys();
    session.Frame(kDt);
    EXPECT_TRUE(engine.KeyUp(Key::Alpha7));
    EXPECT_FALSE(engine.KeyHeld(Key::Alpha7));
}

// "11", Enter, "1", Enter as a page delivers it, with frames ('|') falling anywhere between the
// keys' downs ('1', 'E') and ups ('u', 'e'). A game reads a frame's presses in its own order (the
// number pad takes digits before Enter), so every press must reach a frame of its own, in order.
TEST_F(WebSessionTest, PressesReachTheGameOneFrameEachInTheOrderTyped) {
    const char* const cases[] = {
        "1u1u Ee 1u Ee",        // all typed before a frame runs
        "1u1||u Ee 1u Ee",      // frames run between the second 1's down and up
        "1|u|1|u|E|e|1|u|E|e",  // a frame between every event
        "1u|1uEe|1uEe",         // a frame after each answer's first press
        "1u1uE|e1uE|e",         // ups left for the next frame
    };
    for (const char* typed : cases) {
        SCOPED_TRACE(typed);
        std::string seen;
        auto frame = [&] {
            session.Frame(kDt);
            std::string presses;
            if (engine.KeyDown(Key::Alpha1)) presses += '1';
            if (engine.KeyDown(Key::Return)) presses += 'E';
            if (!presses.empty()) seen += (seen.empty() ? "" : " ") + presses;
        };
        for (const char* c = typed; *c; ++c) {
            switch (*c) {
                case '1':
                    session.KeyEvent(true, "Digit1", "1");
                    break;
                case 'u':
                    session.KeyEvent(false, "Digit1", "1");
                    break;
                case 'E':
                    session.KeyEvent(true, "Enter", "Enter");
                    break;
                case 'e':
                    session.KeyEvent(false, "Enter", "Enter");
                    break;
                case '|':
                    frame();
                    break;
                default:
                    break;
            }
        }
        for (int i = 0; i < 8; ++i) frame();
        EXPECT_EQ(seen, "1 1 E 1 E");
        EXPECT_FALSE(engine.KeyHeld(Key::Alpha1));
        EXPECT_FALSE(engine.KeyHeld(Key::Return));
    }

    // A key held while another is pressed (Shift, then Tab) is still down when the second arrives.
    session.KeyEvent(true, "ShiftLeft", "Shift");
    session.KeyEvent(true, "Tab", "Tab");
    session.Frame(kDt);
    EXPECT_TRUE(engine.KeyDown(Key::LeftShift));
    EXPECT_FALSE(engine.KeyDown(Key::Tab));
    session.Frame(kDt);
    EXPECT_TRUE(engine.KeyDown(Key::Tab));
    EXPECT_TRUE(engine.KeyHeld(Key::LeftShift));
}

TEST_F(WebSessionTest, FramesReportOnlyWhatChanged) {
    BuildScreen();
    platform::web::FrameResult r = session.Frame(kDt);
    EXPECT_TRUE(r.drawChanged);
    EXPECT_TRUE(r.accessibilityChanged);
    EXPECT_TRUE(r.announcementChanged);
    EXPECT_EQ(session.Announcement(), "7 times 3");

    r = session.Frame(kDt);
    EXPECT_FALSE(r.drawChanged);
    EXPECT_FALSE(r.accessibilityChanged);
    EXPECT_FALSE(r.announcementChanged);

    title->text = "Well done!";
    announcement = "";
    r = session.Frame(kDt);
    EXPECT_TRUE(r.drawChanged);
    EXPECT_TRUE(r.accessibilityChanged);
    EXPECT_TRUE(r.announcementChanged);
    EXPECT_NE(session.Drawing().texts.find("Well done!"), std::string::npos);

    session.Invalidate();  // the canvas was resized: draw again although nothing changed
    EXPECT_TRUE(session.Frame(kDt).drawChanged);
    EXPECT_FALSE(session.Frame(kDt).drawChanged);

    // A move by a fraction of a pixel is not painted; once the moves add up past a hair, it is.
    int moves = 0;
    do {
        title->Object().SetPosition(title->Object().Position() + host::Vec3{0.01f, 0, 0});
        ++moves;
    } while (!session.Frame(kDt).drawChanged && moves < 10);
    EXPECT_GE(moves, 3) << "the first hundredths of a unit are not painted";
    EXPECT_LE(moves, 4) << "about 1/32 of a unit is";
}

// The page's lang attribute: given in the first frame, then again only when the game's language changes.
TEST_F(WebSessionTest, TheLanguageReachesThePageWhenItChanges) {
    host::Locale::SetCurrent("en");
    EXPECT_TRUE(session.Frame(kDt).languageChanged);
    EXPECT_EQ(session.Language(), "en");
    EXPECT_FALSE(session.Frame(kDt).languageChanged);
    host::Locale::SetCurrent("fr");
    EXPECT_TRUE(session.Frame(kDt).languageChanged);
    EXPECT_EQ(session.Language(), "fr");
    host::Locale::SetCurrent("fr");
    EXPECT_FALSE(session.Frame(kDt).languageChanged);
    host::Locale::SetCurrent("en");
}

// The page's editor over a text entry: told when the entry opens, changes and closes; its whole text
// comes back as the entry's text; offered files reach the page once.
TEST_F(WebSessionTest, TheTextEntryAndOfferedFilesReachThePage) {
    EXPECT_TRUE(engine.Service<host::TextInput>().DrawsText());
    EXPECT_TRUE(host::FileOffer::Available());
    session.Frame(kDt);
    EXPECT_FALSE(session.Frame(kDt).textEntryChanged);

    host::TextInput::Begin("Ann", {{240, 700}, {400, 60}}, 40, "Name");
    platform::web::FrameResult r = session.Frame(kDt);
    EXPECT_TRUE(r.textEntryChanged);
    EXPECT_TRUE(session.TextEntry().active);
    EXPECT_EQ(session.TextEntry().text, "Ann");
    EXPECT_EQ(session.TextEntry().label, "Name");
    EXPECT_EQ(session.TextEntry().rect.center, (host::Vec2{240, 700}));
    EXPECT_FALSE(session.Frame(kDt).textEntryChanged);

    session.TextSet("Zoë 🦊\x01");
    EXPECT_TRUE(session.Frame(kDt).textEntryChanged);
    EXPECT_EQ(host::TextInput::Text(), "Zoë 🦊");

    host::TextInput::End();
    EXPECT_TRUE(session.Frame(kDt).textEntryChanged);
    EXPECT_FALSE(session.TextEntry().active);

    EXPECT_TRUE(host::FileOffer::Offer({"Zoë answers.csv", "text/csv", "a,b\r\n"}));
    r = session.Frame(kDt);
    ASSERT_TRUE(r.file.has_value());
    EXPECT_EQ(r.file->name, "Zoë answers.csv");
    EXPECT_EQ(r.file->contents, "a,b\r\n");
    EXPECT_FALSE(session.Frame(kDt).file.has_value());
}

TEST_F(WebSessionTest, DisplayRequestsAndQuitReachThePage) {
    BuildScreen();
    play->onClick = [] { host::Application::SetResolution(600, 800, false); };
    key7->onClick = [] { host::Application::Quit(); };
    session.Frame(kDt);

    session.Pointer(PointerPhase::Down, 240, 200);
    session.Pointer(PointerPhase::Up, 240, 200);
    platform::web::FrameResult r = session.Frame(kDt);
    ASSERT_TRUE(r.display.has_value());
    EXPECT_EQ(r.display->width, 600);
    EXPECT_FALSE(session.Frame(kDt).display.has_value()) << "a request is delivered once";

    session.Pointer(PointerPhase::Down, 100, 400);
    session.Pointer(PointerPhase::Up, 100, 400);
    EXPECT_TRUE(session.Frame(kDt).quit);
    const std::uint64_t frames = engine.FrameCount();
    session.Pointer(PointerPhase::Down, 240, 200);
    r = session.Frame(kDt);
    EXPECT_FALSE(r.drawChanged);
    EXPECT_EQ(engine.FrameCount(), frames) << "no frames run after a quit";
}

// The page's canvas code reads records at fixed offsets; this pins the layout it relies on.
TEST(DrawEncodingTest, RecordsSitAtTheOffsetsThePageReads) {
    host::DrawList list;
    list.clearColor = {0.1f, 0.2f, 0.3f, 1};
    host::DrawRect rect;
    rect.center = {10, 20};
    rect.size = {30, 40};
    rect.rotation = 5;
    rect.color = {1, 0, 0, 0.5f};
    rect.cornerRadius = 6;
    rect.fill = 0.25f;
    rect.fillOrigin = host::FillOrigin::Bottom;
    rect.outline = {0, 1, 0, 1};
    rect.outlineWidth = 2;
    host::DrawText text;
    text.center = {50, 60};
    text.box = {70, 80};
    text.text = std::string("a\nb\0c", 5);
    text.size = 24;
    text.align = host::TextAlign::Right;
    text.bold = true;
    host::DrawPolyline line;
    line.points = {{1, 2}, {3, 4}};
    line.width = 3;
    host::DrawText second = text;
    second.text = "\xc3\x97";
    list.commands = {rect, text, line, second};

    platform::web::EncodedDrawList out;
    platform::web::EncodeDrawList(list, out);
    const std::vector<float> expected = {
        0.1f, 0.2f, 0.3f, 1,  // clear colour
        854,                  // canvas height
        0.1f, 0.2f, 0.3f, 1,  // edge colour: no rectangle covers the canvas
        1,    10,   20,   30, 40, 5,  1, 0, 0, 0.5f, 6, 0.25f, 1, 0, 1, 0, 1, 2,  // rect
        2,    50,   60,   70, 80, 24, 0, 0, 0, 1,    2, 0,     1, 0,              // text 0
        3,    3,    1,    1,  1,  1,  2, 1, 2, 3,    4,                           // polyline
        2,    50,   60,   70, 80, 24, 0, 0, 0, 1,    2, 0,     1, 1,              // text 1
    };
    EXPECT_EQ(out.numbers, expected);
    EXPECT_EQ(out.texts, std::string("a\nb\0\xc3\x97\0", 7)) << "cut at the NUL, each text NUL-terminated";

    // Encoding again into the same buffers gives equal buffers: how unchanged frames are spotted.
    platform::web::EncodedDrawList again = out;
    platform::web::EncodeDrawList(list, again);
    EXPECT_EQ(again, out);
}

}  // namespace

// The page may stop its frames only while nothing waits for one: the game at rest, no queued press
// (a press and its release take a frame each) and no repaint asked for.
TEST_F(WebSessionTest, ThePageRestsOnlyWhenNoPressOrRepaintWaitsForAFrame) {
    BuildScreen();
    auto settle = [&] {
        for (int i = 0; i < 5 && !session.AtRest(); ++i) session.Frame(kDt);
        return session.AtRest();
    };
    ASSERT_TRUE(settle());
    session.Pointer(PointerPhase::Down, 240, 200);
    session.Pointer(PointerPhase::Up, 240, 200);
    EXPECT_FALSE(session.AtRest()) << "the press waits";
    session.Frame(kDt);
    EXPECT_FALSE(session.AtRest()) << "the release waits for a frame of its own";
    ASSERT_TRUE(settle());
    EXPECT_EQ(clicks, std::vector<std::string>{"Play Button"});
    session.Invalidate();
    EXPECT_FALSE(session.AtRest()) << "a resized canvas is painted first";
    ASSERT_TRUE(settle());
    // After a sleep the whole time slept is the game's.
    const double before = engine.Time();
    session.Frame(30.0f, true);
    EXPECT_NEAR(engine.Time() - before, 30.0, 1e-4);
}
