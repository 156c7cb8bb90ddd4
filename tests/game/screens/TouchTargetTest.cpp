// Every button, key, switch and Progress cell a finger can reach takes a press over at least 44 x 44
// CSS pixels (the least a touch target should be) on the narrowest phone the game is laid out for,
// 360 x 740 CSS px, where the page fits the 480-unit-wide canvas to the screen: the whole square
// around the widget's centre has to press that widget, so a neighbour's larger catch area drawn over
// it fails as much as a small one does. A widget under a dim layer or a panel is not on show; one
// covered by another button of its own layer is a fault, unless that button stands for what it
// covers (the Progress grid's magnifier, which picks the cell beneath the finger).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

using host::Selectable;
using host::Vec2;

/// The phone, and the canvas the page lays out for it (web/page.js, fit()): 480 units wide and as
/// tall as the screen's shape asks, 854 to 1200 units, scaled to fit inside the window.
struct Phone {
    float width = 360, height = 740;
    float CanvasHeight() const { return std::round(std::clamp(480.0f * height / width, 854.0f, 1200.0f)); }
    float CssPerUnit() const { return std::min(width / 480.0f, height / CanvasHeight()); }
};

/// The selectable a press on `w` goes to, as the UI service routes it: the widget itself, or the first
/// one on its object or the nearest ancestor's.
Selectable* Owner(host::Widget* w) {
    if (!w) return nullptr;
    if (Selectable* s = w->AsSelectable()) return s;
    for (host::SceneObject* o = &w->Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

std::string NameOf(const Selectable& s) {
    std::string path = s.Object().Name();
    for (const host::SceneObject* o = s.Object().Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

class TouchTargets : public scene_test::GameScenesTest {
  public:
    void SetUp() override {
        GameScenesTest::SetUp();
        FlashCardDeck::SeedRandom(7);
        driver.Engine().SetCanvasHeight(phone.CanvasHeight());
    }

    /// A record with a last game and more players than a page of the panel holds, so the chip, Same as
    /// last time, Practise and the panel's page buttons are all on show.
    void Record() {
        auto& record =
            learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        learning::ProfileSettings s = record.Settings();
        s.last = learning::LastChoice{{3}, {FlashCard::OperatorType::add}, false};
        record.SaveSettings(s);
        for (const char* name : {"Ana", "Ben", "Cy", "Dee", "Eve"}) record.AddProfile(name);
    }
    void Press(const std::string& name) { Click(name); }
    platform::HeadlessDriver& Driver() { return driver; }
    void Load(const std::string& scene) {
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scene));
        driver.RunSeconds(1.2f);
    }
    void Submit(int value) {
        Messenger<int32_t>::Broadcast("UpdateValue", value);
        Messenger<int32_t>::Broadcast("SubmitValue", value, MessengerMode::DONT_REQUIRE_LISTENER);
    }
    void PlayToTheEnd() {
        GameInfo::numbers = {2};
        GameInfo::operators = {FlashCard::OperatorType::add};
        Load("Main");
        Deck()->nextCardDelay = 0.1f;
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                if (driver.Engine().Find("Game Over")) return true;
                if (Deck()->WaitingForAnswer()) Submit(Deck()->CurrentFlashCard()->Answer());
                return false;
            },
            20000));
        driver.RunSeconds(0.6f);
    }

    /// Checks every selectable on show; returns how many were.
    int Check(const std::string& screen) {
        auto& ui = driver.Engine().Service<host::UiService>();
        const float side = 44.0f / phone.CssPerUnit();  // canvas units
        const float height = driver.Engine().CanvasSize().y;
        int checked = 0;
        for (host::Widget* w : ui.WidgetsInDrawOrder()) {
            Selectable* s = w->AsSelectable();
            if (!s) continue;
            const Vec2 c = s->ScreenCenter();
            if (c.x < 0 || c.x > host::kCanvasWidth || c.y < 0 || c.y > height) continue;
            host::Widget* top = ui.HitTest(c);
            Selectable* owner = Owner(top);
            if (owner != s) {
                // A button of the same layer over another hides it by mistake; a panel's own
                // buttons lie above the screen they cover.
                if (owner && owner->sortOrder == s->sortOrder && !owner->standsForCovered)
                    ADD_FAILURE() << screen << ": " << NameOf(*s) << " is covered by " << NameOf(*owner);
                continue;  // under a dim layer or a panel, or picked through a magnifier
            }
            ++checked;
            int misses = 0;
            for (float fx : {-0.5f, 0.0f, 0.5f})
                for (float fy : {-0.5f, 0.0f, 0.5f})
                    if (Owner(ui.HitTest(c + Vec2{fx * side, fy * side})) != s) ++misses;
            const Vec2 size = s->ScreenSize() * phone.CssPerUnit();
            EXPECT_EQ(misses, 0) << screen << ": " << NameOf(*s) << " takes presses over " << size.x << " x "
                                 << size.y << " CSS px, not 44 x 44 around its centre";
        }
        return checked;
    }

    Phone phone;
};

struct Screen {
    const char* name;
    void (*open)(TouchTargets&);
    int least;  // pressable widgets expected on show, so a screen that failed to open does not pass
};

void OpenPanel(TouchTargets& t) {
    t.Record();
    t.Load("Title Screen");
    t.Press("Player Chip");
    t.Driver().RunSeconds(0.5f);
}

const Screen kScreens[] = {
    {"title", [](TouchTargets& t) { t.Load("Title Screen"); }, 22},
    {"title with a record",
     [](TouchTargets& t) {
         t.Record();
         t.Load("Title Screen");
     },
     25},
    {"players' panel", OpenPanel, 10},
    {"a new player's name",
     [](TouchTargets& t) {
         OpenPanel(t);
         t.Press("Add Player");
         t.Driver().Frames(2);
     },
     2},
    {"a player's settings",
     [](TouchTargets& t) {
         OpenPanel(t);
         t.Press("Player Settings");
         t.Driver().Frames(2);
     },
     11},
    {"the question before deleting",
     [](TouchTargets& t) {
         OpenPanel(t);
         t.Press("Delete Player");
         t.Driver().Frames(2);
     },
     2},
    {"a card",
     [](TouchTargets& t) {
         GameInfo::numbers = {4};
         GameInfo::operators = {FlashCard::OperatorType::add};
         t.Load("Main");
     },
     16},
    {"the summary", [](TouchTargets& t) { t.PlayToTheEnd(); }, 2},
    {"Progress",
     [](TouchTargets& t) {
         t.Record();
         t.Load("Progress");
     },
     5},
    {"Progress, a cell magnified",
     [](TouchTargets& t) {
         t.Record();
         t.Load("Progress");
         t.Press("Multiplication");
         t.Press("Progress/Multiplication Grid/7 x 8");
         t.Driver().Frames(2);
     },
     20},
};

class EveryScreen : public TouchTargets, public ::testing::WithParamInterface<Screen> {};

TEST_P(EveryScreen, TakesAFingerOnANarrowPhone) {
    const Screen& screen = GetParam();
    screen.open(*this);
    EXPECT_GE(Check(screen.name), screen.least);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
