/*
 * Runs a scene load as a coroutine on the one registered component. Awake claims the static
 * reference, and the static LoadScene checks that instance before starting the task. The task
 * covers the screen, requests the load, waits until OnSceneLoaded sets the shared flag, then
 * uncovers it. OnEnable needs Awake to have claimed the reference first; otherwise no listener is
 * added and the wait would not end.
 */
#include "scene_control/SceneUtilsVisuals.hpp"

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "utilities/ExtensionMethods.hpp"

namespace Zintra {

namespace {
std::string Tagged(const std::string& text) {
    return ExtensionMethods::DebugTime() + "[Zintra] " + text;
}
}  // namespace

void SceneUtilsVisuals::LoadScene(const std::string& sceneName) {
    SceneUtilsVisuals* instance = fade.Get();
    if (!instance) {
        host::Log::Warning(Tagged("No fading instance; scene \"" + sceneName + "\" not loaded"));
        return;
    }
    if (instance->fadeCurve.Length() == 0) {
        host::Log::Warning(Tagged("Fade curve has no keys; scene \"" + sceneName + "\" not loaded"));
        return;
    }
    if (instance->fading_) {
        // Two fades would fight over one image and one set of timings; the first one wins.
        host::Log::Warning(Tagged("A fade is already running; scene \"" + sceneName + "\" not loaded"));
        return;
    }
    instance->StartTask(instance->_LoadScene(sceneName));
}

void SceneUtilsVisuals::ReloadScene() {
    LoadScene(host::SceneManager::ActiveSceneName());
}

bool SceneUtilsVisuals::IsFading() {
    const SceneUtilsVisuals* instance = fade.Get();
    return instance && instance->fading_;
}

void SceneUtilsVisuals::Awake() {
    if (SceneUtilsVisuals* existing = fade.Get(); existing && existing != this) {
        host::Destroy(Object());
        return;
    }
    fade = this;
}

void SceneUtilsVisuals::OnEnable() {
    if (fade.Get() != this) return;  // a copy on its way out
    host::SceneManager::SceneLoaded().Add(this, &SceneUtilsVisuals::OnSceneLoaded);
}

void SceneUtilsVisuals::OnDisable() {
    host::SceneManager::SceneLoaded().Remove(this, &SceneUtilsVisuals::OnSceneLoaded);
}

void SceneUtilsVisuals::Start() {
    if (fade.Get() != this) return;
    // The coroutine spans the load, so its object must outlive the old scene.
    host::SceneManager::KeepAcrossLoads(Object());
    ShowColor({fadeColor.r, fadeColor.g, fadeColor.b, 0.0f});
    if (host::Image* image = fadeImage.Get()) image->raycastTarget = false;
}

void SceneUtilsVisuals::OnSceneLoaded(host::Scene&, host::LoadSceneMode) {
    sceneLoaded = true;
}

void SceneUtilsVisuals::ShowColor(const host::Color& color) {
    if (host::Image* image = fadeImage.Get()) image->color = color;
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first co_await.
host::Task SceneUtilsVisuals::_LoadScene(std::string sceneName) {
    if (fadeCurve.Length() == 0) co_return;
    fading_ = true;
    const float fadeDuration = fadeCurve.Key(fadeCurve.Length() - 1).time;

    startTime = host::Clock::Time();
    // Cleared before the load is requested: the listener also hears loads made elsewhere, and a
    // leftover true would end the wait at once.
    sceneLoaded = false;
    if (host::Image* image = fadeImage.Get()) image->raycastTarget = true;
    float t = 0.0f;
    host::Color imgColor = fadeColor;
    if (debugPrint) host::Log::Info(Tagged("Start Fade Out"));

    // With a last key at 1 and a fixed step of 0.25, the curve is read at 0, 0.25, 0.5 and 0.75;
    // full cover is then set outright, whatever value the curve ends on.
    while (t < fadeDuration) {
        imgColor.a = fadeCurve.Evaluate(t);
        ShowColor(imgColor);
        co_await host::WaitForFixedStep();
        t += host::Clock::FixedDeltaTime();
    }
    imgColor.a = 1.0f;
    ShowColor(imgColor);
    fadeOutCompleteTime = host::Clock::Time();

    if (host::Engine::HasScene(sceneName)) {
        host::SceneManager::LoadScene(sceneName);
        co_await host::WaitUntil([this] { return sceneLoaded; });
    } else {
        // Waiting for a load that never comes would leave the screen covered for good.
        host::Log::Error(
            Tagged("Scene \"" + sceneName + "\" cannot be loaded; staying on the current scene"));
    }

    t = fadeDuration;
    if (debugPrint) host::Log::Info(Tagged("Start Fade In"));
    // The same example reads the curve at 1, 0.75, 0.5 and 0.25 but not at 0, so zero alpha is set
    // explicitly afterwards.
    while (t > 0.0f) {
        imgColor.a = fadeCurve.Evaluate(t);
        ShowColor(imgColor);
        co_await host::WaitForFixedStep();
        t -= host::Clock::FixedDeltaTime();
    }
    imgColor.a = 0.0f;
    ShowColor(imgColor);
    if (host::Image* image = fadeImage.Get()) image->raycastTarget = false;
    fadeInCompleteTime = host::Clock::Time();
    // Cleared only once the image is transparent again; from here LoadScene accepts the next
    // request.
    fading_ = false;

    if (debugPrint)
        host::Log::Info(Tagged(
            "Fade Out Duration: " + ExtensionMethods::TimeText(fadeOutCompleteTime - startTime) +
            " Fade In Duration: " + ExtensionMethods::TimeText(fadeInCompleteTime - fadeOutCompleteTime)));
}

}  // namespace Zintra
