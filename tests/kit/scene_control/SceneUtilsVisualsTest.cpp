// The fading loader through the host: curve sampling on fixed steps, the pointer block, the single
// instance across loads, the debug lines, and every way a request can fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Curve.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"
#include "scene_control/SceneUtils.hpp"
#include "scene_control/SceneUtilsDemo.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"
#include "utilities/ExtensionMethods.hpp"

namespace {

using Zintra::SceneUtilsVisuals;
// Drives the fading scene loader frame by frame: a request covers the screen by raising an image's
// alpha along a curve, loads the scene, then walks the curve back. AddLoader builds the loader for
// the scenes that FadeTest registers, Open brings up a first scene, and FramesUntilIdle steps the
// engine until the fade is over. Other tests cover refused and failing requests, the demo
// component and the plain SceneUtils calls. One frame advances 0.02 s, so a 0.5 s curve takes
// about 25 frames each way.
constexpr float kStep = 0.02f;  // one fixed step per frame

// Counts builds of a scene, so a reload is visible.
int g_builds = 0;

// The image is centred at (240, 427), half of its 480 by 854, so it spans from (0, 0) to the full
// size. The high sort order puts it in front of the button used below.
void AddLoader(host::Scene& s, host::AnimationCurve curve, bool debugPrint = false) {
    auto& root = s.CreateObject("Fade");
    auto& imageObject = root.CreateChild("Fade Image");
    imageObject.SetLocalPosition({240, 427, 0});
    auto& image = imageObject.AddComponent<host::Image>();
    image.size = {480, 854};
    image.sortOrder = 1000;
    auto& fade = root.AddComponent<SceneUtilsVisuals>();
    fade.fadeCurve = std::move(curve);
    fade.fadeImage = image;
    // The 0.9 is not expected to show up anywhere, since the alpha on screen comes from the curve.
    fade.fadeColor = {0.2f, 0.4f, 0.6f, 0.9f};
    fade.debugPrint = debugPrint;
}

// Records the fade image's alpha at every fixed step, before the fade's task takes its next step.
struct AlphaRecorder : host::EngineService {
    // Grows by one entry per fixed step while a loader with an image exists, so an index stands
    // for time in steps.
    std::vector<float> alphas;
    void OnFixedStep(float) override {
        if (auto* f = SceneUtilsVisuals::Instance())
            if (auto* image = f->fadeImage.Get()) alphas.push_back(image->color.a);
    }
};

class FadeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        // The global counter outlives a test, so it has to start from zero here.
        g_builds = 0;
        // The lambda reads curve and debugPrint when the scene is built, not now, so a test can
        // still change them before Open.
        host::Engine::RegisterScene("Fade Start",
                                    [this](host::Scene& s) { AddLoader(s, curve, debugPrint); });
        host::Engine::RegisterScene("Fade Target", [](host::Scene& s) {
            ++g_builds;
            s.CreateObject("Target Marker");
        });
        // Brings in a second loader while the first is still alive.
        host::Engine::RegisterScene("Fade Target With Loader", [](host::Scene& s) {
            AddLoader(s, host::AnimationCurve::Linear(0, 0, 3, 1));
            s.CreateObject("Second Marker");
        });
        host::Engine::RegisterScene("No Loader", [](host::Scene& s) { s.CreateObject("Bare"); });
    }
    void TearDown() override { host::Log::SetConsoleEnabled(true); }

    // A failed ASSERT returns from this helper but does not stop the calling test. The frame lets
    // the new scene run once before the test acts on it.
    void Open(const std::string& first = "Fade Start") {
        ASSERT_TRUE(engine.LoadSceneNow(first));
        Frame();
    }
    void Frame(const host::InputEvents& events = {}) { engine.Frame(events, kStep); }
    // The cap keeps an unending fade from hanging the run; 1000 frames are 20 s of game time.
    // Reaching it reports nothing, so callers check the outcome themselves.
    void FramesUntilIdle(int max = 1000) {
        for (int i = 0; i < max && SceneUtilsVisuals::IsFading(); ++i) Frame();
    }
    // Needs a live loader with an image, so it is not for use after opening "No Loader".
    host::Image& FadeImage() { return *SceneUtilsVisuals::Instance()->fadeImage; }
    std::string Active() const { return engine.ActiveScene()->Name(); }

    host::AnimationCurve curve = host::AnimationCurve::Linear(0, 0, 0.5f, 0.5f);  // alpha = t
    bool debugPrint = false;
    host::LogCapture log;
    // Declared last and so destroyed first, while the log and the curve still exist.
    host::Engine engine;
};

TEST_F(FadeTest, SamplesTheCurveForwardOnEachFixedStepThenBackward) {
    Open();
    auto& recorder = engine.Service<AlphaRecorder>();
    EXPECT_EQ(FadeImage().color, (host::Color{0.2f, 0.4f, 0.6f, 0.0f})) << "invisible before any fade";
    EXPECT_FALSE(FadeImage().raycastTarget);

    SceneUtilsVisuals::LoadScene("Fade Target");
    // The image catches the pointer from the request on, before a frame has run.
    EXPECT_TRUE(FadeImage().raycastTarget);
    FramesUntilIdle();
    ASSERT_EQ(Active(), "Fade Target");

    const std::vector<float>& a = recorder.alphas;
    // Covering: 0, 0.02, ... while below 0.5; then exactly 1 (the curve ends at 0.5) until the load.
    std::size_t i = 0;
    for (; i < a.size() && a[i] < 1.0f; ++i) EXPECT_NEAR(a[i], kStep * static_cast<float>(i), 1e-4f) << i;
    // Times 0 to 0.48 make 25 samples; rounding in the summed time may add one just under 0.5.
    ASSERT_GE(i, 25u);
    EXPECT_GT(a[i - 1], 0.5f - kStep - 1e-4f);
    EXPECT_LT(a[i - 1], 0.5f);
    while (i < a.size() && a[i] == 1.0f) ++i;
    // Uncovering starts at the curve's end and walks back while above 0.
    ASSERT_LT(i, a.size());
    EXPECT_FLOAT_EQ(a[i], 0.5f);
    EXPECT_NEAR(a[i + 1], 0.48f, 1e-4f);
    // The recorder looks before the fade steps, so the closing 0 is not among its samples and is
    // read from the image below.
    EXPECT_GT(a.back(), 0.0f);
    EXPECT_EQ(FadeImage().color.a, 0.0f) << "ends at exactly 0";
    EXPECT_FALSE(FadeImage().raycastTarget);
    EXPECT_EQ((FadeImage().color.r), 0.2f) << "the fade colour, alpha from the curve";
}

TEST_F(FadeTest, CurveEndingAtTimeZeroCoversAndUncoversAtOnce) {
    curve = host::AnimationCurve{{0.0f, 0.3f}};
    Open();
    SceneUtilsVisuals::LoadScene("Fade Target");
    EXPECT_EQ(FadeImage().color.a, 1.0f);
    Frame();  // the load happens at the end of this frame
    EXPECT_EQ(Active(), "Fade Target");
    EXPECT_EQ(FadeImage().color.a, 1.0f);
    Frame();
    EXPECT_EQ(FadeImage().color.a, 0.0f);
    EXPECT_FALSE(SceneUtilsVisuals::IsFading());
}

TEST_F(FadeTest, BlocksPointerPressesWhileItRuns) {
    int clicks = 0;
    host::Engine::RegisterScene("With Button", [&clicks](host::Scene& s) {
        AddLoader(s, host::AnimationCurve::Linear(0, 0, 0.5f, 1));
        auto& o = s.CreateObject("Button");
        o.SetLocalPosition({240, 400, 0});
        o.AddComponent<host::Button>().onClick = [&clicks] { ++clicks; };
    });
    Open("With Button");
    // Press and release go into separate frames, at a point where the button lies under the fade
    // image.
    auto tap = [&] {
        Frame({host::InputEvent::PointerDown({240, 400})});
        Frame({host::InputEvent::PointerUp({240, 400})});
    };
    tap();
    EXPECT_EQ(clicks, 1);
    // Loads the same scene again, so a new button is there for the last tap. The curve starts at
    // alpha 0, so the image must block presses while it is still nearly clear.
    SceneUtilsVisuals::LoadScene("With Button");
    tap();
    EXPECT_EQ(clicks, 1) << "the fade image catches the press";
    FramesUntilIdle();
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(FadeTest, OneInstanceSurvivesLoadsAndCopiesRemoveThemselves) {
    Open();
    SceneUtilsVisuals* first = SceneUtilsVisuals::Instance();
    ASSERT_NE(first, nullptr);
    SceneUtilsVisuals::LoadScene("Fade Target With Loader");
    FramesUntilIdle();
    Frame();
    EXPECT_EQ(Active(), "Fade Target With Loader");
    EXPECT_EQ(SceneUtilsVisuals::Instance(), first);
    std::vector<SceneUtilsVisuals*> all;
    // Looks through the live scenes and not just the active one, since the first loader outlives
    // the scene that built it.
    for (host::Scene* s : engine.LiveScenes())
        for (host::SceneObject* r : s->Roots()) r->GetComponentsInChildren(all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(first->fadeImage->color.a, 0.0f);

    // The reload builds the scene's own loader once more, so a copy has to give way a second time.
    SceneUtilsVisuals::ReloadScene();
    FramesUntilIdle();
    EXPECT_EQ(Active(), "Fade Target With Loader");
    EXPECT_NE(engine.Find("Second Marker"), nullptr);
}

TEST_F(FadeTest, DebugPrintLogsThreeLinesPerLoad) {
    Open();
    SceneUtilsVisuals::LoadScene("Fade Target");
    FramesUntilIdle();
    EXPECT_TRUE(log.Lines().empty()) << "nothing with debugPrint off";

    // Set on the surviving instance, because the fixture's debugPrint takes effect only when the
    // start scene is built.
    SceneUtilsVisuals::Instance()->debugPrint = true;
    SceneUtilsVisuals::LoadScene("Fade Target");
    FramesUntilIdle();
    const auto lines = log.Texts(host::LogLevel::Info);
    ASSERT_EQ(lines.size(), 3u);
    const SceneUtilsVisuals& f = *SceneUtilsVisuals::Instance();
    EXPECT_EQ(lines[0], "[" + ExtensionMethods::TimeText(f.StartTime()) + "][Zintra] Start Fade Out");
    // The time stamp is cut off, as this test does not work out when uncovering starts.
    EXPECT_EQ(lines[1].substr(lines[1].find(']')), "][Zintra] Start Fade In");
    // Fade out is the covering part, from the start to FadeOutCompleteTime; fade in runs from
    // there to FadeInCompleteTime.
    EXPECT_EQ(lines[2], "[" + ExtensionMethods::TimeText(f.FadeInCompleteTime()) +
                            "][Zintra] Fade Out Duration: " +
                            ExtensionMethods::TimeText(f.FadeOutCompleteTime() - f.StartTime()) +
                            " Fade In Duration: " +
                            ExtensionMethods::TimeText(f.FadeInCompleteTime() - f.FadeOutCompleteTime()));
    EXPECT_GT(f.FadeOutCompleteTime() - f.StartTime(), 0.49f);
}

TEST_F(FadeTest, RefusedRequestsWarnAndLoadNothing) {
    // No instance at all.
    ASSERT_TRUE(engine.LoadSceneNow("No Loader"));
    Frame();
    SceneUtilsVisuals::LoadScene("Fade Target");
    // A load takes effect at the end of a frame, so some frames must pass before an unchanged
    // scene proves the refusal.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Active(), "No Loader");
    ASSERT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);

    // An instance whose curve has no keys.
    curve = host::AnimationCurve();
    Open();
    // Drops the warning from the first part, so the count below is for this request alone.
    log.Clear();
    SceneUtilsVisuals::LoadScene("Fade Target");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Active(), "Fade Start");
    EXPECT_EQ(FadeImage().color.a, 0.0f);
    EXPECT_FALSE(FadeImage().raycastTarget);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);

    // A second request while one runs: the first one finishes alone.
    SceneUtilsVisuals::Instance()->fadeCurve = host::AnimationCurve::Linear(0, 0, 0.2f, 1);
    log.Clear();
    SceneUtilsVisuals::LoadScene("Fade Target");
    // One frame in, the 0.2 s curve is still covering, so the next request meets a running fade.
    Frame();
    SceneUtilsVisuals::LoadScene("No Loader");
    FramesUntilIdle();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Active(), "Fade Target");
    // The two refused requests above named this same scene, so a count of one also shows that they
    // built nothing.
    EXPECT_EQ(g_builds, 1);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning).size(), 1u);
}

// No scene is registered as "Nowhere". The fade must still uncover after the failed load, or the
// image would stay opaque and go on catching presses.
TEST_F(FadeTest, UnloadableSceneEndsTheFadeUncoveredWithAnError) {
    Open();
    SceneUtilsVisuals::LoadScene("Nowhere");
    FramesUntilIdle(200);
    EXPECT_FALSE(SceneUtilsVisuals::IsFading());
    EXPECT_EQ(Active(), "Fade Start");
    EXPECT_EQ(FadeImage().color.a, 0.0f);
    EXPECT_FALSE(FadeImage().raycastTarget);
    EXPECT_EQ(log.Texts(host::LogLevel::Error).size(), 1u);
}

TEST_F(FadeTest, DemoLoadsOnWOrReloadsOnEAndQuitsOnEscapeReleases) {
    host::Engine::RegisterScene("Demo", [](host::Scene& s) {
        AddLoader(s, host::AnimationCurve::Linear(0, 0, 0.1f, 1));
        s.CreateObject("Demo").AddComponent<SceneUtilsDemo>().sceneToLoad = "Fade Target";
    });
    Open("Demo");
    using host::InputEvent;
    using host::Key;
    Frame({InputEvent::KeyDown(Key::W), InputEvent::KeyDown(Key::E), InputEvent::KeyDown(Key::Escape)});
    EXPECT_FALSE(SceneUtilsVisuals::IsFading()) << "keys act on release";
    EXPECT_FALSE(engine.QuitRequested());
    // The three releases share a frame: W starts the fade, Escape asks to quit, and E gives way to
    // W.
    Frame({InputEvent::KeyUp(Key::W), InputEvent::KeyUp(Key::E), InputEvent::KeyUp(Key::Escape)});
    EXPECT_TRUE(engine.QuitRequested());
    FramesUntilIdle();
    EXPECT_EQ(Active(), "Fade Target");
    // A reload asked for during the running fade would be refused with a warning, so an empty list
    // shows that E asked for none.
    EXPECT_TRUE(log.Texts(host::LogLevel::Warning).empty()) << "E in the same frame does not reload";
}

TEST_F(FadeTest, PlainLoadsReloadsAndQuitCheck) {
    Open("No Loader");
    EXPECT_EQ(Zintra::SceneUtils::CurrentSceneName(), "No Loader");
    Zintra::SceneUtils::LoadScene("Fade Target");
    EXPECT_EQ(Active(), "No Loader") << "the load happens at the end of the frame";
    Frame();
    EXPECT_EQ(Zintra::SceneUtils::CurrentSceneName(), "Fade Target");
    Zintra::SceneUtils::ReloadScene();
    Frame();
    // One build comes from the load and one from the reload.
    EXPECT_EQ(g_builds, 2);

    // Calls the check from Update, so that it runs inside a frame while that frame's key events
    // are current.
    struct Quitter : host::Component {
        void Update() override { Zintra::SceneUtils::CheckForQuit(); }
    };
    engine.PersistentScene().CreateObject("Quitter").AddComponent<Quitter>();
    Frame({host::InputEvent::KeyDown(host::Key::Escape)});
    EXPECT_FALSE(engine.QuitRequested());
    Frame({host::InputEvent::KeyUp(host::Key::Escape)});
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
