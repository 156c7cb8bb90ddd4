// What the UI service keeps between frames: the draw order and the objects' world transforms are
// reused while nothing changed, so every change that matters must show in the very next draw list
// and hit test; and draw commands wholly off the canvas, or beneath an opaque layer over all of it,
// are left out while their objects live on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"

namespace {

using host::DrawCommand;
using host::DrawList;
using host::DrawRect;
using host::DrawText;
using host::Image;
using host::Label;
using host::SceneObject;
using host::Vec2;
using host::Vec3;

/// A small screen: a big pointer-catching panel with a caption, a button in front of it with a
/// caption, and a note elsewhere. Everything hangs from "Root" except the note.
struct Screen {
    // Must stay declared before `ui`, whose initialiser asks this engine for the service; members
    // are built in declaration order.
    host::Engine engine;
    host::UiService& ui = engine.Service<host::UiService>();
    // These pointers own nothing; the objects are created by the engine's persistent scene and by
    // each other.
    SceneObject* root = nullptr;
    SceneObject* back = nullptr;
    SceneObject* front = nullptr;
    SceneObject* other = nullptr;

    Screen() {
        // The console switch is static, so it acts on the whole process and not just on this
        // engine.
        host::Log::SetConsoleEnabled(false);
        root = &engine.PersistentScene().CreateObject("Root");
        back = &root->CreateChild("Back");
        back->SetPosition({240, 400, 0});
        auto& panel = back->AddComponent<Image>();
        panel.size = {300, 300};
        panel.raycastTarget = true;
        back->AddComponent<Label>().SetText("back");
        // Same centre as Back, so which of the two takes a press there depends on draw order
        // alone. Created second, Front is drawn later and is hit first.
        front = &root->CreateChild("Front");
        front->SetPosition({240, 400, 0});
        auto& button = front->AddComponent<host::Button>();
        button.size = {100, 100};
        front->AddComponent<Label>().SetText("front");
        // Its caption is drawn last because this root object was created after Root, whose whole
        // subtree comes first.
        other = &engine.PersistentScene().CreateObject("Other");
        other->SetPosition({100, 100, 0});
        other->AddComponent<Label>().SetText("other");
    }
    // Builds a new list on each call without running a frame, so it also serves to bring the kept
    // draw order up to date in the middle of a change.
    DrawList Draw() {
        DrawList d;
        engine.BuildDrawList(d);
        return d;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& c : Draw().commands)
            if (auto* t = std::get_if<DrawText>(&c)) out.push_back(t->text);
        return out;
    }
    // A text that isn't drawn gives NaN, which equals nothing and is near nothing, so a position
    // check on a missing caption fails instead of matching by chance.
    Vec2 TextCenter(const std::string& text) {
        for (const auto& c : Draw().commands)
            if (auto* t = std::get_if<DrawText>(&c); t && t->text == text) return t->center;
        return {NAN, NAN};
    }
    // Names the object that owns the widget, not the widget itself: a hit on the button reads
    // "Front".
    std::string HitAt(Vec2 p) {
        host::Widget* w = ui.HitTest(p);
        return w ? w->Object().Name() : "nothing";
    }
};

// Each change is made after a frame has drawn and hit-tested the screen (so the caches are warm);
// the next frame must show it.
TEST(DrawCache, EveryChangeThatMattersShowsInTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> change;
        std::vector<std::string> texts;  // in draw order
        Vec2 probe;
        const char* hit;  // what a press at `probe` lands on
        std::function<void(Screen&)> check;
    };
    constexpr Vec2 middle{240, 400};
    const std::vector<std::string> all{"back", "front", "other"};
    const Case cases[] = {
        {"nothing changed", [](Screen&) {}, all, middle, "Front", nullptr},
        {"object hidden",
         [](Screen& s) { s.front->SetActive(false); },
         {"back", "other"},
         middle,
         "Back",
         nullptr},
        {"parent hidden", [](Screen& s) { s.root->SetActive(false); }, {"other"}, middle, "nothing", nullptr},
        {"parent hidden and shown again",
         [](Screen& s) {
             s.root->SetActive(false);
             s.Draw();
             s.root->SetActive(true);
         },
         all, middle, "Front", nullptr},
        {"button disabled", [](Screen& s) { s.front->GetComponent<host::Button>()->SetEnabled(false); }, all,
         middle, "Back", nullptr},
        {"caption disabled",
         [](Screen& s) { s.front->GetComponent<Label>()->SetEnabled(false); },
         {"back", "other"},
         middle,
         "Front",
         nullptr},
        {"moved under another parent",
         [](Screen& s) { s.front->SetParent(s.other); },
         {"back", "other", "front"},
         middle,
         "Front",
         [](Screen& s) {
             EXPECT_EQ(s.TextCenter("front"), (Vec2{240, 400})) << "kept its world placement";
         }},
        {"moved under a parent placed elsewhere, keeping its local placement",
         [](Screen& s) { s.front->SetParent(s.other, false); },
         {"back", "other", "front"},
         middle,
         "Back",
         [](Screen& s) {
             EXPECT_EQ(s.TextCenter("front"), (Vec2{340, 500}));
         }},
        {"moved",
         [](Screen& s) {
             s.front->SetPosition({400, 700, 0});
         },
         all, middle, "Back",
         [](Screen& s) {
             EXPECT_EQ(s.TextCenter("front"), (Vec2{400, 700}));
             EXPECT_EQ(s.HitAt({400, 700}), "Front");
         }},
        {"parent moved",
         [](Screen& s) {
             s.root->SetLocalPosition({-100, 50, 0});
         },
         all,
         {140, 450},
         "Front",
         [](Screen& s) {
             EXPECT_EQ(s.TextCenter("back"), (Vec2{140, 450}));
             EXPECT_EQ(s.HitAt({240, 400}), "Back") << "the panel still reaches the old centre";
         }},
        {"parent turned a quarter and scaled",
         [](Screen& s) {
             s.root->SetLocalPosition({400, 0, 0});
             s.root->SetLocalRotation(90);
             s.root->SetLocalScale({0.5f, 0.5f, 1});
         },
         all,
         {200, 120},
         "Front",
         [](Screen& s) {
             const Vec2 c = s.TextCenter("front");
             EXPECT_NEAR(c.x, 200, 1e-3f);
             EXPECT_NEAR(c.y, 120, 1e-3f);
             EXPECT_EQ(s.HitAt({240, 400}), "nothing");
         }},
        {"sortOrder raised",
         [](Screen& s) {
             s.back->GetComponent<Image>()->sortOrder = 5;
             s.back->GetComponent<Label>()->sortOrder = 5;
         },
         {"front", "other", "back"},
         middle,
         "Back",
         nullptr},
        {"element added",
         [](Screen& s) {
             auto& cover = s.other->AddComponent<Image>();
             cover.size = {480, 854};
             cover.raycastTarget = true;
             s.other->AddComponent<Label>().SetText("added");
         },
         {"back", "front", "other", "added"},
         middle,
         "Other",
         nullptr},
        {"child with an element added",
         [](Screen& s) { s.back->CreateChild("Note").AddComponent<Label>().SetText("note"); },
         {"back", "note", "front", "other"},
         middle,
         "Front",
         nullptr},
        {"object destroyed",
         [](Screen& s) {
             host::Destroy(*s.front);
             s.engine.Frame({}, 1.0f / 60);
         },
         {"back", "other"},
         middle,
         "Back",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.engine.Frame({}, 1.0f / 60);
        ASSERT_EQ(s.Texts(), all);
        ASSERT_EQ(s.HitAt(middle), "Front");
        c.change(s);
        s.engine.Frame({}, 1.0f / 60);
        EXPECT_EQ(s.Texts(), c.texts);
        EXPECT_EQ(s.HitAt(c.probe), c.hit);
        if (c.check) c.check(s);
    }
}

TEST(DrawCache, SceneLoadsReplaceTheCachedOrder) {
    // Builders are registered before this test has an engine, so they work only on the scene
    // handed to them when it is loaded.
    host::Engine::RegisterScene("DrawCache A", [](host::Scene& scene) {
        scene.CreateObject("A").AddComponent<Label>().SetText("a");
    });
    host::Engine::RegisterScene("DrawCache B", [](host::Scene& scene) {
        auto& b = scene.CreateObject("B");
        b.SetPosition({240, 400, 0});
        auto& i = b.AddComponent<Image>();
        i.size = {50, 50};
        i.raycastTarget = true;
        b.AddComponent<Label>().SetText("b");
    });
    Screen s;
    // This load takes effect at once: the list is read with no frame in between, and the scene's
    // own object comes before the persistent ones.
    ASSERT_TRUE(s.engine.LoadSceneNow("DrawCache A"));
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"a", "back", "front", "other"}));
    EXPECT_EQ(s.HitAt({240, 400}), "Front");
    // Requested through a static call and checked after a frame has run. Caption "a" must then be
    // gone, not just joined by "b".
    host::SceneManager::LoadScene("DrawCache B");
    s.engine.Frame({}, 1.0f / 60);
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"b", "back", "front", "other"}));
    // The kept objects come after the scene's, so the scene's image is beneath the button.
    EXPECT_EQ(s.HitAt({240, 400}), "Front");
    // With the button hidden, the press falls to the panel and not to B's image, which lies lower
    // still. No frame runs here, so the hit test has to notice the change by itself.
    s.front->SetActive(false);
    EXPECT_EQ(s.HitAt({240, 400}), "Back");
    // Keeping an object across loads moves it behind the others in the draw order.
    s.engine.KeepAcrossLoads(*s.engine.Find("B"));
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"back", "other", "b"}));
    // Now drawn last, B's small image lies over the panel and takes the press.
    EXPECT_EQ(s.HitAt({240, 400}), "B");
}

// A chain of nested objects: the deepest one's world placement follows a change anywhere above it,
// and points go to world space and back.
TEST(DrawCache, DeepChainsFollowEveryAncestor) {
    host::Log::SetConsoleEnabled(false);
    host::Engine engine;
    std::vector<SceneObject*> chain{&engine.PersistentScene().CreateObject("0")};
    for (int i = 1; i < 40; ++i) {
        // The child is created before push_back changes the vector, so back() is still the parent.
        // Growth of the vector moves pointers, not objects.
        chain.push_back(&chain.back()->CreateChild(std::to_string(i)));
        chain.back()->SetLocalPosition({1, 0, 0});
    }
    SceneObject& leaf = *chain.back();
    // 39 links of length 1, each a local offset from its parent.
    EXPECT_EQ(leaf.Position(), (Vec3{39, 0, 0}));
    chain[10]->SetLocalRotation(90);  // the 29 links below now point up
    EXPECT_NEAR(leaf.Position().x, 10, 1e-4f);
    EXPECT_NEAR(leaf.Position().y, 29, 1e-4f);
    EXPECT_NEAR(leaf.Rotation(), 90, 1e-4f);
    // Scaling object 20 stretches what hangs below it, not its own offset: the 10 links from
    // object 10 to 20 keep their length and the 19 below double, so y is 10 + 38 = 48.
    chain[20]->SetLocalScale({2, 2, 2});
    EXPECT_NEAR(leaf.Position().y, 10 + 19 * 2, 1e-4f);
    EXPECT_EQ(leaf.LossyScale(), (Vec3{2, 2, 2}));
    chain[0]->SetPosition({5, 5, 0});
    EXPECT_NEAR(leaf.Position().x, 15, 1e-4f);
    const Vec3 p{3, -2, 0};
    // Goes through the turn, the scale and the shift and back, so an inverse applied in the wrong
    // order would not return the point.
    const Vec3 back = leaf.InverseTransformPoint(leaf.TransformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    // Setting the world position of the leaf under the turned, scaled chain lands it there.
    leaf.SetPosition({-7, 3, 0});
    EXPECT_NEAR(leaf.Position().x, -7, 1e-3f);
    EXPECT_NEAR(leaf.Position().y, 3, 1e-3f);
    // Cut out of the chain, it keeps that world placement.
    leaf.SetParent(chain[5]);
    EXPECT_NEAR(leaf.Position().x, -7, 1e-3f);
    EXPECT_NEAR(leaf.Position().y, 3, 1e-3f);
    // Object 5 stood at local x 1, so it moves by 10. Nothing above it is turned or scaled, hence
    // the leaf goes from -7 to 3, which shows it now follows its new parent.
    chain[5]->SetLocalPosition({11, 0, 0});
    EXPECT_NEAR(leaf.Position().x, 3, 1e-3f);
    host::Log::SetConsoleEnabled(true);
}

TEST(DrawCache, OnlyCommandsWhollyOffTheCanvasAreLeftOut) {
    const Vec2 canvas{480, 854};
    struct Case {
        const char* name;
        DrawCommand command;
        bool seen;
    };
    // Takes a centre and a full size: a 10 by 10 rect reaches 5 units either way.
    auto rect = [](Vec2 c, Vec2 size, float rotation = 0, float outline = 0) {
        DrawRect r;
        r.center = c;
        r.size = size;
        r.rotation = rotation;
        r.outlineWidth = outline;
        return r;
    };
    auto text = [](Vec2 c, Vec2 box, std::string s) {
        DrawText t;
        t.center = c;
        t.box = box;
        t.text = std::move(s);
        t.size = 20;
        return t;
    };
    auto line = [](std::vector<Vec2> points, float width) {
        host::DrawPolyline l;
        l.points = std::move(points);
        l.width = width;
        return l;
    };
    // The pairs sit close around the edge. At x -4 the rect reaches 1, at -6 it stops at -1.
    // Turned by 45 degrees its half diagonal is 7.07, so -6 reaches 1.07 and -8 stops at -0.93. A
    // line of width 6 at x -2 reaches 1. A centre that isn't finite counts as seen, so in doubt
    // the command is kept.
    const Case cases[] = {
        {"inside", rect({240, 427}, {10, 10}), true},
        {"over the left edge", rect({-4, 427}, {10, 10}), true},
        {"just past the left edge", rect({-6, 427}, {10, 10}), false},
        {"past the right edge", rect({486, 427}, {10, 10}), false},
        {"past the bottom", rect({240, -6}, {10, 10}), false},
        {"past the top", rect({240, 860}, {10, 10}), false},
        {"its outline reaches in", rect({-6, 427}, {10, 10}, 0, 2), true},
        {"turned, a corner reaches in", rect({-6, 427}, {10, 10}, 45), true},
        {"turned, wholly out", rect({-8, 427}, {10, 10}, 45), false},
        {"size given negative", rect({-4, 427}, {-10, -10}), true},
        {"not finite", rect({NAN, 427}, {10, 10}), true},
        {"text over the edge", text({-10, 427}, {30, 30}, "7"), true},
        {"a long text runs past its box onto the canvas", text({-60, 427}, {20, 20}, "Correct!"), true},
        {"text far off", text({-400, 427}, {20, 20}, "Correct!"), false},
        {"line crossing", line({{-50, -50}, {50, 50}}, 2), true},
        {"line off, its width reaching in", line({{-2, 0}, {-2, 800}}, 6), true},
        {"line off", line({{-20, 0}, {-20, 800}}, 6), false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::MayBeSeen(c.command, canvas), c.seen) << c.name;
    // The same rect against two heights: its lower edge at 995 is above 854 but below 1200.
    EXPECT_FALSE(host::MayBeSeen(rect({240, 1000}, {10, 10}), canvas));
    EXPECT_TRUE(host::MayBeSeen(rect({240, 1000}, {10, 10}), {480, 1200})) << "a taller canvas sees more";
}

// Beneath an opaque layer over the whole canvas (a fade at its darkest) nothing is drawn; anything
// less than that (some transparency, a gap at an edge, rounded corners, a turn) hides nothing.
TEST(DrawCache, WhatAnOpaqueLayerHidesIsLeftOut) {
    Screen s;
    SceneObject& veil = s.engine.PersistentScene().CreateObject("Veil");
    veil.SetPosition({240, 427, 0});
    auto& image = veil.AddComponent<Image>();
    image.size = {480, 854};
    image.color = {0, 0, 0, 1};
    SceneObject& late = s.engine.PersistentScene().CreateObject("Late");
    late.SetPosition({240, 700, 0});
    late.AddComponent<Label>().SetText("late");
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"late"})) << "only what is drawn after the veil";
    EXPECT_EQ(s.Draw().commands.size(), 2u);

    const std::vector<std::string> all{"back", "front", "other", "late"};
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"not quite opaque", [&] { image.color.a = 0.99f; }},
        {"a gap at the top",
         [&] {
             image.size = {480, 852};
         }},
        {"rounded corners", [&] { image.cornerRadius = 4; }},
        {"turned a little", [&] { veil.SetLocalRotation(0.5f); }},
        {"partly filled", [&] { image.fillAmount = 0.99f; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(s.Texts(), all) << c.name;
        image.color.a = 1;
        image.size = {480, 854};
        image.cornerRadius = 0;
        veil.SetLocalRotation(0);
        image.fillAmount = 1;
        EXPECT_EQ(s.Texts(), (std::vector<std::string>{"late"})) << "after " << c.name;
    }
    image.size = {600, 1000};  // bigger than the canvas hides it all the same
    EXPECT_EQ(s.Texts(), (std::vector<std::string>{"late"}));
    s.engine.SetCanvasHeight(1100);  // a taller canvas shows past the veil's top
    EXPECT_EQ(s.Texts(), all);
}

// What the platforms compare the next picture with the shown one by: the same picture within a hair.
TEST(DrawCache, ListsLookTheSameWithinAHairAndNoFurther) {
    DrawList base;
    DrawRect r;
    r.center = {100, 200};
    r.size = {50, 20};
    r.rotation = 10;
    r.fill = 0.5f;
    DrawText t;
    t.center = {240, 400};
    t.box = {100, 30};
    t.text = "7";
    host::DrawPolyline l;
    l.points = {{0, 0}, {10, 10}};
    base.commands = {r, t, l};
    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
        bool same;
    };
    const Case cases[] = {
        {"unchanged", [](DrawList&) {}, true},
        {"moved a hundredth", [](DrawList& d) { std::get<DrawRect>(d.commands[0]).center.x += 0.01f; }, true},
        {"moved a tenth", [](DrawList& d) { std::get<DrawRect>(d.commands[0]).center.x += 0.1f; }, false},
        {"turned a thousandth of a degree",
         [](DrawList& d) { std::get<DrawRect>(d.commands[0]).rotation += 0.001f; }, true},
        {"turned a tenth of a degree",
         [](DrawList& d) { std::get<DrawRect>(d.commands[0]).rotation += 0.1f; }, false},
        {"filled a little more", [](DrawList& d) { std::get<DrawRect>(d.commands[0]).fill += 0.01f; }, false},
        {"colour a shade off", [](DrawList& d) { std::get<DrawRect>(d.commands[0]).color.a -= 0.001f; },
         false},
        {"text changed", [](DrawList& d) { std::get<DrawText>(d.commands[1]).text = "8"; }, false},
        {"text grew a hair", [](DrawList& d) { std::get<DrawText>(d.commands[1]).size += 0.01f; }, true},
        {"bold", [](DrawList& d) { std::get<DrawText>(d.commands[1]).bold = true; }, false},
        {"line point moved",
         [](DrawList& d) { std::get<host::DrawPolyline>(d.commands[2]).points[1].y += 1; }, false},
        {"line point added",
         [](DrawList& d) { std::get<host::DrawPolyline>(d.commands[2]).points.push_back({}); }, false},
        {"a command fewer", [](DrawList& d) { d.commands.pop_back(); }, false},
        {"kinds swapped", [](DrawList& d) { std::swap(d.commands[0], d.commands[1]); }, false},
        {"background", [](DrawList& d) { d.clearColor.r = 0; }, false},
        {"not a number", [](DrawList& d) { std::get<DrawRect>(d.commands[0]).center.x = NAN; }, false},
    };
    for (const Case& c : cases) {
        DrawList changed = base;
        c.change(changed);
        EXPECT_EQ(host::LooksTheSame(changed, base), c.same) << c.name;
        EXPECT_EQ(host::LooksTheSame(base, changed), c.same) << c.name << ", the other way";
    }
}

// A world-space card flying off: drawn while any of it is on the canvas, left out once it is off,
// while the object itself lives and moves on. A taller canvas keeps it longer.
TEST(DrawCache, ObjectsOffTheCanvasAreNotDrawnButLiveOn) {
    Screen s;
    SceneObject& card = s.engine.PersistentScene().CreateObject("Card");
    auto& face = card.AddComponent<Image>();
    // Size and position are now in metres, with the origin at the canvas centre, unlike the
    // screen's other widgets, which use canvas units.
    face.worldSpace = true;
    face.size = {2, 3};
    auto& caption = card.AddComponent<Label>();
    caption.SetText("card");
    caption.worldSpace = true;
    caption.size = {2, 1};
    caption.fontSize = 0.5f;
    // Tells whether the object still exists, which a plain reference could not.
    host::Ref<SceneObject> alive = card;
    const auto drawn = [&] {
        const auto texts = s.Texts();
        return std::find(texts.begin(), texts.end(), "card") != texts.end();
    };
    // 48 canvas units a metre: the canvas is 10 m wide and 17.8 m high around the origin.
    card.SetPosition({0, 0, 0});
    EXPECT_TRUE(drawn());
    card.SetPosition({5.5f, 0, 0});  // half a metre over the right edge, its left part inside
    EXPECT_TRUE(drawn());
    // Counted while the face and the caption are both partly inside, as the baseline for the drop
    // of two below.
    const std::size_t onCanvas = s.Draw().commands.size();
    // The right edge is at 240 / 48 = 5 m and the card's left side is now at 7 m.
    card.SetPosition({8, 0, 0});
    EXPECT_FALSE(drawn());
    EXPECT_EQ(s.Draw().commands.size(), onCanvas - 2) << "the face and the caption are both left out";
    // Moved while it is not being drawn, then a frame is run: being left out of the list must
    // neither destroy the object nor freeze its transform.
    card.SetPosition({8, 3, 0});
    s.engine.Frame({}, 1.0f / 60);
    ASSERT_TRUE(alive);
    EXPECT_EQ(card.Position(), (Vec3{8, 3, 0})) << "it still moves";
    EXPECT_EQ(s.HitAt({240, 400}), "Front");
    // The face spans y 9 to 12 m. Half of 854 units is 8.9 m, just below it; half of 1200 is 12.5
    // m, which takes in the whole card.
    card.SetPosition({0, 10.5f, 0});  // above the 854-unit canvas, on a 1200-unit one
    EXPECT_FALSE(drawn());
    // The new height must count in the very next list, with no frame run and nothing in the scene
    // changed.
    s.engine.SetCanvasHeight(1200);
    EXPECT_TRUE(drawn());
}

}  // namespace
