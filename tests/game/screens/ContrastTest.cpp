// Every label and button caption of the title, card, summary and Progress screens is readable against
// what is drawn behind it: a contrast ratio (WCAG's relative luminance) of at least 4.5 : 1, or 3 : 1
// for text of 24 canvas units and more. The Progress screen's state colours, which carry what a cell
// and the legend mean, stand out from what lies behind them at 3 : 1 (a graphical object's least):
// by their fill, or, for an empty cell of a fact not played, by its outline. The ratio is computed from the
// draw list itself, sampling the area the text covers, so a change of palette, layout or state colours that
// makes a text unreadable fails here. Text off the canvas (a card flying away) or hidden under a dim layer or
// a panel (the game behind the summary) is not on show, and is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "card_model/FlashCardDeck.hpp"
#include "card_model/GameInfo.hpp"
#include "event_bus/Messenger.hpp"
#include "game_screen/FlashCardDeckBehavior.hpp"
#include "game_sound/GameSound.hpp"
#include "host/DrawList.hpp"
#include "host/Log.hpp"
#include "host/UiService.hpp"
#include "language/ReadAloud.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/ProgressReport.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "progress/ProgressBehavior.hpp"
#include "progress/VariedRecord.hpp"
#include "screens/DrawListKit.hpp"
#include "screens/GameScenes.hpp"
#include "screens/SceneTestKit.hpp"

namespace {

using host::Color;
using host::DrawRect;
using host::DrawText;
using host::Vec2;
using scene_test::Covers;
using scene_test::Hidden;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(Color top, Color under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

/// The colour behind point `p` when command `upTo` is drawn: the clear colour with every rectangle
/// drawn before it blended on top.
Color Behind(const host::DrawList& list, std::size_t upTo, Vec2 p) {
    Color c = list.clearColor;
    for (std::size_t i = 0; i < upTo; ++i)
        if (const auto* r = std::get_if<DrawRect>(&list.commands[i]); r && Covers(*r, p))
            c = Over(r->color, c);
    return c;
}

/// Points spread over where the glyphs of an upright line of text lie: its width estimated from the
/// character count, within its box, and the middle of its line height.
std::vector<Vec2> Samples(const DrawText& t) {
    std::size_t longest = 0, count = 0;
    for (char ch : t.text) {
        if (ch == '\n') {
            count = 0;
            continue;
        }
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++count);
    }
    const float width = std::min(std::fabs(t.box.x), 0.62f * t.size * static_cast<float>(longest));
    float left = t.center.x - width / 2;
    if (t.align == host::TextAlign::Left) left = t.center.x - std::fabs(t.box.x) / 2;
    if (t.align == host::TextAlign::Right) left = t.center.x + std::fabs(t.box.x) / 2 - width;
    std::vector<Vec2> out;
    for (int i = 0; i < 5; ++i)
        for (float dy : {-0.3f, 0.0f, 0.3f})
            out.push_back({left + width * (0.1f + 0.2f * i), t.center.y + dy * t.size});
    return out;
}

struct Reading {
    std::string text;
    double ratio;
    float size;
};

/// The lowest contrast of every visible text in the list.
std::vector<Reading> Readings(const host::DrawList& list) {
    std::vector<Reading> out;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const auto* t = std::get_if<DrawText>(&list.commands[i]);
        if (!t || t->text.empty() || !(t->color.a > 0)) continue;
        // Off the canvas (a card flying away) or under the summary: not on show.
        const bool onCanvas = t->center.x >= 0 && t->center.x <= host::kCanvasWidth && t->center.y >= 0 &&
                              t->center.y <= list.canvasHeight;
        if (!onCanvas || Hidden(list, i, t->center)) continue;
        double lowest = 1e9;
        for (Vec2 p : Samples(*t)) {
            const Color back = Behind(list, i, p);
            lowest = std::min(lowest, Contrast(Over(t->color, back), back));
        }
        out.push_back({t->text, lowest, t->size});
    }
    return out;
}

class TextContrast : public scene_test::GameScenesTest {
  protected:
    void SetUp() override {
        GameScenesTest::SetUp();
        FlashCardDeck::SeedRandom(99);
    }

    /// Checks every text now on screen; returns how many were read.
    int Check(const std::string& screen) {
        const auto readings = Readings(driver.Draw());
        for (const Reading& r : readings) {
            const double needed = r.size >= 24.0f ? 3.0 : 4.5;
            EXPECT_GE(r.ratio, needed) << screen << ": \"" << r.text << "\" at " << r.size << " units";
        }
        return static_cast<int>(readings.size());
    }
    void Submit(int value) {
        Messenger<int32_t>::Broadcast("UpdateValue", value);
        Messenger<int32_t>::Broadcast("SubmitValue", value, MessengerMode::DONT_REQUIRE_LISTENER);
    }
    void Play(std::vector<int32_t> numbers, FlashCard::OperatorType op) {
        GameInfo::numbers = std::move(numbers);
        GameInfo::operators = {op};
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Main"));
        driver.RunSeconds(1.5f);
    }
};

TEST_F(TextContrast, TitleScreenInEveryState) {
    for (float height : {host::kCanvasHeight, 1039.0f}) {
        SCOPED_TRACE(height);
        driver.Engine().SetCanvasHeight(height);
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
        EXPECT_GT(Check("title, nothing chosen (Play disabled, hint shown)"), 20);
        Click("Number 4");
        driver.Frames(2);
        Check("title, a number without an operator");
        for (const char* t : {"Number 7", "Add", "Subtract", "Multiply", "Allow Negative", "Sound Toggle"})
            Click(t);
        driver.Frames(2);
        Check("title, everything switched on but the sound");
        Click("Sound Toggle");
        // Hovered and pressed faces: the pointer held down over Play.
        host::Widget* play = driver.Engine().Service<host::UiService>().FindWidget("Play");
        ASSERT_NE(play, nullptr);
        driver.Queue(host::InputEvent::PointerMove(play->ScreenCenter()));
        driver.Queue(host::InputEvent::PointerDown(play->ScreenCenter()));
        driver.Frame();
        Check("title, Play pressed");
    }
}

// The title screen with a learning record (the player chip, Same as last time, the read-aloud
// switch on) and its players' panel in each of its views, over the dimmed screen.
TEST_F(TextContrast, ThePlayersPanelAndTheOptions) {
    auto& record =
        learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
    learning::ProfileSettings s = record.Settings();
    s.last = learning::LastChoice{{3}, {FlashCard::OperatorType::add}, false};
    record.SaveSettings(s);
    for (const char* name : {"Ana", "Ben", "Cy", "Dee", "Eve"}) record.AddProfile(name);
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
    driver.RunSeconds(1.0f);
    Click("Read Aloud Toggle");
    driver.Frames(2);
    EXPECT_GT(Check("title, a player with a last game, reading aloud on"), 20);
    Click("Player Chip");
    driver.RunSeconds(0.5f);
    EXPECT_GT(Check("the players' panel, five players and more"), 8);
    Click("Add Player");
    Click("Name OK");
    driver.Frames(2);
    Check("a name refused");
    Click("Name Cancel");
    Click("Delete Player");
    driver.Frames(2);
    Check("the question before deleting");
    language::SetReadAloud(false);
}

TEST_F(TextContrast, CardsOfEveryOperatorAndTheirFeedback) {
    for (FlashCard::OperatorType op : {FlashCard::OperatorType::add, FlashCard::OperatorType::subtract,
                                       FlashCard::OperatorType::multiply, FlashCard::OperatorType::divide}) {
        SCOPED_TRACE(FlashCard::OperatorTypeString.at(op));
        Play({9}, op);
        Messenger<int32_t>::Broadcast("UpdateValue", 4);
        driver.Frame();
        EXPECT_GT(Check("a card with a typed answer"), 15);
        const int answer = Deck()->CurrentFlashCard()->Answer();
        Submit(answer + 1);
        driver.RunSeconds(1.5f);  // the flash over, the card at rest
        Check("a card shown again");
        Submit(answer + 2);
        driver.RunSeconds(1.5f);
        Check("a card giving its answer");
    }
}

TEST_F(TextContrast, TheSummaryOfEveryKindOfGame) {
    struct Case {
        const char* name;
        int misses;
    };
    for (const Case& c : {Case{"no mistakes", 0}, Case{"a few", 1}, Case{"many", 9}}) {
        SCOPED_TRACE(c.name);
        Play({2}, FlashCard::OperatorType::multiply);
        Deck()->nextCardDelay = 0.1f;
        int missed = 0;
        ASSERT_TRUE(driver.RunUntil(
            [&] {
                if (driver.Engine().Find("Game Over")) return true;
                FlashCardDeckBehavior* d = Deck();
                if (d->WaitingForAnswer()) {
                    if (missed < c.misses) {
                        ++missed;
                        Submit(d->CurrentFlashCard()->Answer() + 1);
                    } else {
                        Submit(d->CurrentFlashCard()->Answer());
                    }
                }
                return false;
            },
            20000));
        driver.RunSeconds(0.5f);
        EXPECT_GT(Check("the summary"), 8);
    }
}

/// The lowest contrast of the image `face` against what is drawn behind it, by its fill or, when it
/// has one, its outline; the face is found in the list by its place and size.
double GraphicContrast(const host::DrawList& list, const host::Image& face) {
    const Vec2 c = face.ScreenCenter(), size = face.ScreenSize();
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const auto* r = std::get_if<DrawRect>(&list.commands[i]);
        if (!r || r->center != c || r->size != size) continue;
        // Just inside its edge, where the outline is drawn, and what the page is there.
        const Color back = Behind(list, i, {c.x - size.x / 2 + 0.5f, c.y});
        double best = Contrast(Over(r->color, back), back);
        if (r->outline.a > 0 && r->outlineWidth >= 1)
            best = std::max(best, Contrast(Over(r->outline, back), back));
        return best;
    }
    ADD_FAILURE() << face.Object().Name() << " is not drawn";
    return 0;
}

TEST_F(TextContrast, TheProgressScreenItsStateColoursAndTheirLegend) {
    auto store = std::make_unique<learning::MemoryStore>();
    const auto maya = progress_test::FillVariedRecord(*store, learning::LocalDay(learning::LocalNow()));
    auto& record = learning::LearningRecord::Install(driver.Engine(), std::move(store));
    ASSERT_TRUE(record.Select(maya));
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Progress"));
    driver.RunSeconds(1.0f);
    const auto* view = driver.Engine().Find("Progress")->GetComponent<progress::ProgressBehavior>();
    ASSERT_NE(view, nullptr);
    const auto checkColours = [&](const std::string& screen) -> std::array<int, 4> {
        const host::DrawList list = driver.Draw();
        std::array<int, 4> seen{};
        for (const learning::FactProgress& p : view->Report().facts) {
            const std::string name = std::to_string(p.fact.first) + " " + learning::OperatorText(p.fact.op) +
                                     " " + std::to_string(p.fact.second);
            host::SceneObject* cell = driver.Engine().Find(name);
            if (!cell) continue;  // another operator's grid, or outside the magnified block
            ++seen[static_cast<std::size_t>(p.state)];
            EXPECT_GE(GraphicContrast(list, *cell->GetComponent<host::Image>()), 3.0)
                << screen << ": " << name << ", " << learning::FactStateName(p.state);
        }
        EXPECT_GT(seen[0] + seen[1] + seen[2] + seen[3], 0) << screen;
        for (const char* state : {"Fluent", "Slow", "Learning", "Unseen"}) {
            host::SceneObject* swatch = driver.Engine().Find(std::string("Counts/") + state + "/Swatch");
            if (!swatch) {
                ADD_FAILURE() << state << " has no swatch";
                continue;
            }
            EXPECT_GE(GraphicContrast(list, *swatch->GetComponent<host::Image>()), 3.0)
                << screen << ": " << state;
        }
        return seen;
    };
    EXPECT_GT(Check("Progress, multiplication"), 30);
    const std::array<int, 4> seen = checkColours("Progress, multiplication");
    for (int state = 0; state < 4; ++state)
        EXPECT_GT(seen[static_cast<std::size_t>(state)], 0) << "the record shows every state: " << state;
    Click("7 x 8");
    driver.Frames(2);
    Check("Progress, a fact magnified");
    checkColours("Progress, a fact magnified");
    for (const char* tab : {"Addition", "Subtraction"}) {
        Click(tab);
        driver.Frames(2);
        Check(std::string("Progress, ") + tab);
        checkColours(std::string("Progress, ") + tab);
    }
}

}  // namespace
