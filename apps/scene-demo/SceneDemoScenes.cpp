/*
 * Builds two scenes from the same parts, differing in backdrop, note and the scene that W leads
 * to. RegisterSceneDemo gives the engine a builder under each scene's name, and must run before
 * either is loaded by that name. The builder makes its objects anew on each load, so a reload
 * starts from scratch. Both scenes bring a fade loader, so either can be the one that starts.
 */
#include "SceneDemoScenes.hpp"

#include "card_model/Logic.hpp"
#include "host/Curve.hpp"
#include "host/DrawList.hpp"
#include "host/Engine.hpp"
#include "host/Widgets.hpp"
#include "scene_control/SceneUtilsDemo.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

namespace scene_demo {

namespace {

using host::Color;
using host::Scene;
using host::SceneObject;
using host::Vec2;

constexpr Vec2 kCanvasCentre{host::kCanvasWidth / 2, host::kCanvasHeight / 2};
constexpr Color kInk{0.15f, 0.15f, 0.22f, 1.0f};
constexpr int kFadeSortOrder = 1000;  // above everything, so the fade hides and blocks all of it

// The position is relative to the parent, which for the fade image is the "Fade" object, itself
// never moved. The returned image lets the caller set more, such as the sort order.
host::Image& AddImage(SceneObject& o, Vec2 centre, Vec2 size, Color color) {
    o.SetLocalPosition({centre.x, centre.y, 0});
    auto& image = o.AddComponent<host::Image>();
    image.size = size;
    image.color = color;
    return image;
}

void AddLabel(Scene& scene, const std::string& name, float canvasY, float fontSize, bool bold,
              const std::string& text) {
    SceneObject& o = scene.CreateObject(name);
    o.SetPosition({kCanvasCentre.x, canvasY, 0});
    auto& label = o.AddComponent<host::Label>();
    // The box is four lines high at 1.4 times the font size: 20 * 1.4 * 4 = 112 for the legend,
    // which has three lines.
    label.size = {460, fontSize * 1.4f * 4};
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = kInk;
    label.text = text;
}

// The loader's image is its child, so it survives loads together with the loader.
void AddFadeLoader(Scene& scene) {
    SceneObject& root = scene.CreateObject("Fade");
    // Starts with alpha 0, so the scene shows until a fade begins.
    host::Image& image = AddImage(root.CreateChild("Fade Image"), kCanvasCentre,
                                  {host::kCanvasWidth, host::kCanvasHeight}, {0, 0, 0, 0});
    image.sortOrder = kFadeSortOrder;
    auto& loader = root.AddComponent<Zintra::SceneUtilsVisuals>();
    // Rises from 0 at the start to 1 at kHalfFadeSeconds, so changing that constant changes the
    // fade's speed with no edit here.
    loader.fadeCurve = host::AnimationCurve::EaseInOut(0.0f, 0.0f, kHalfFadeSeconds, 1.0f);
    loader.fadeImage = image;
    loader.fadeColor = kFadeColor;
    loader.debugPrint = true;  // the demo shows the fade's timing in the log
}

void BuildScene(Scene& scene, const std::string& title, Color backdrop, const std::string& otherScene,
                const std::string& note) {
    AddImage(scene.CreateObject("Backdrop"), kCanvasCentre, {host::kCanvasWidth, host::kCanvasHeight},
             backdrop);
    AddLabel(scene, "Title", 600, 40, true, title);
    AddLabel(scene, "Legend", 420, 20, false,
             "W: fade to " + otherScene + "\nE: fade and reload this scene\nEscape: quit");
    AddLabel(scene, "Note", 250, 16, false, note);
    scene.CreateObject("Scene Keys").AddComponent<SceneUtilsDemo>().sceneToLoad = otherScene;
    AddFadeLoader(scene);
}

}  // namespace

void RegisterSceneDemo() {
    host::Engine::RegisterScene(kFirstScene, [](Scene& scene) {
        BuildScene(scene, kFirstScene, kFirstBackdrop, kSecondScene,
                   "This scene carries Logic:\nit logs \"0 [Add] 12\" each time it starts.");
        scene.CreateObject("Logic").AddComponent<Logic>();
    });
    host::Engine::RegisterScene(kSecondScene, [](Scene& scene) {
        BuildScene(scene, kSecondScene, kSecondBackdrop, kFirstScene,
                   "Its own fade loader steps aside:\nthe first one lives on across loads.");
    });
}

}  // namespace scene_demo
