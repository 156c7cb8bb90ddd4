// The fading loader of every game scene: a short ease to a deep blue and back.
#include "scenes/FadeLoader.hpp"
#include "host/Curve.hpp"
#include "host/DrawList.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "scenes/SceneKit.hpp"

namespace scenes {

namespace {
constexpr float kHalfFadeSeconds = 0.4f;
constexpr int kFadeSortOrder = 1000;  // above everything else, so it hides and blocks all of it
}  // namespace

void AddFadeLoader(host::Scene& scene) {
    host::SceneObject& root = scene.CreateObject("Fade");
    host::Image& image = AddImage(root, "Fade Image", {host::kCanvasWidth / 2, host::kCanvasHeight / 2},
                                  {host::kCanvasWidth, host::kCanvasHeight}, {0, 0, 0, 0});
    image.sortOrder = kFadeSortOrder;
    Anchor(image.Object(), CanvasAnchor::Edge::Fill);
    auto& loader = root.AddComponent<Zintra::SceneUtilsVisuals>();
    loader.fadeCurve = host::AnimationCurve::EaseInOut(0.0f, 0.0f, kHalfFadeSeconds, 1.0f);
    loader.fadeImage = image;
    loader.fadeColor = palette::kFade;
}

}  // namespace scenes
