#pragma once
// The fading scene loader: covers the screen with a colour along a curve, loads the scene while it
// is covered and uncovers it along the same curve walked backwards. One instance lives for the whole
// run (it survives scene loads); later copies remove themselves, and the static calls reach it.
#include <string>

#include "host/Curve.hpp"
#include "host/Engine.hpp"
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Task.hpp"
#include "host/Widgets.hpp"

namespace Zintra {

class SceneUtilsVisuals : public host::Component {
  public:
    /// Alpha of the fade image over time; its last key's time is the length of each half.
    host::AnimationCurve fadeCurve;
    /// The full-screen image that is faded; it must survive loads with this object (a child of it).
    host::Ref<host::Image> fadeImage;
    /// Colour of the fade; its alpha is ignored, the curve gives the alpha.
    host::Color fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Logs the start of each half and the two durations.
    bool debugPrint = false;

    /// Starts a fading load of `sceneName` on the one instance and returns at once. Refused with a
    /// warning (nothing changes) when there is no instance, when its curve has no keys, or while a
    /// fading load is already running. A scene that cannot be loaded is reported as an error once
    /// the screen is covered, and the screen is uncovered again over the old scene.
    static void LoadScene(const std::string& sceneName);
    /// Fading load of the active scene, by its name.
    static void ReloadScene();

    /// The live instance, or nullptr.
    static SceneUtilsVisuals* Instance() { return fade.Get(); }
    /// True while a fading load runs on the instance.
    static bool IsFading();

    float StartTime() const { return startTime; }
    float FadeOutCompleteTime() const { return fadeOutCompleteTime; }
    float FadeInCompleteTime() const { return fadeInCompleteTime; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    host::Task _LoadScene(std::string sceneName);
    void OnSceneLoaded(host::Scene& scene, host::LoadSceneMode mode);
    void ShowColor(const host::Color& color);

    static inline host::Ref<SceneUtilsVisuals> fade;
    bool sceneLoaded = false;
    float startTime = 0.0f;
    float fadeOutCompleteTime = 0.0f;
    float fadeInCompleteTime = 0.0f;
    bool fading_ = false;
};

}  // namespace Zintra
