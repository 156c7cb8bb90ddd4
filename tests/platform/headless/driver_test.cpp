// The headless driver: caller-chosen frame time and input, and runs that repeat exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Log.hpp"
#include "host/Random.hpp"
#include "host/Widgets.hpp"
#include "platform/headless/HeadlessDriver.hpp"

namespace {

// Draws numbers from the shared range and from a generator seeded by the tick count, on a timer,
// and answers keys and presses: everything a run's log can differ in.
class Drill : public host::Component {
  public:
    void Start() override { StartTask(Deal()); }
    void Update() override {
        if (host::Input::GetKeyDown(host::Key::Return))
            host::Log::Info("return at " + std::to_string(host::Clock::Time()));
    }
    // Five draws 0.3 s apart, so the last comes about 1.2 s after the first. Each line joins a
    // shared draw, a local draw and the clock, so a change in either seed or in the frame timing
    // shows up in the log.
    host::Task Deal() {
        host::RandomGenerator local;  // seeded from the tick count
        for (int i = 0; i < 5; ++i) {
            host::Log::Info(std::to_string(host::Random::Range(0, 100)) + " " +
                            std::to_string(local.Next(0, 100)) + " at " +
                            std::to_string(host::Clock::Time()));
            co_await host::WaitForSeconds(0.3f);
        }
    }
};

void BuildDrill(host::Scene& s) {
    auto& o = s.CreateObject("Drill");
    o.AddComponent<Drill>();
    auto& key = s.CreateObject("Key");
    key.SetPosition({240, 100, 0});
    auto& b = key.AddComponent<host::Button>();
    b.onClick = [] { host::Log::Info("pressed at " + std::to_string(host::Clock::Time())); };
    auto& hidden = s.CreateObject("Hidden");
    hidden.AddComponent<host::Button>();
    hidden.SetActive(false);
}

// Plays the same script on a new driver each time. The shared generator is reseeded with 11, or a
// second run would go on from where the first left its sequence. The driver takes its ticks before
// the scene loads, because Deal seeds its local generator from them.
std::vector<host::LogLine> Play(uint32_t ticks) {
    host::Log::SetConsoleEnabled(false);
    host::LogCapture log;
    host::Random::Seed(11);
    platform::HeadlessDriver driver(1.0f / 30, ticks);
    EXPECT_TRUE(driver.Engine().LoadSceneNow("Drill"));
    driver.RunSeconds(0.5f);
    driver.PressKey(host::Key::Return);
    EXPECT_TRUE(driver.Click("Key"));
    driver.RunSeconds(1.0f);
    host::Log::SetConsoleEnabled(true);
    return log.Lines();
}

TEST(HeadlessDriver, AScriptedRunWithAFixedSeedAndFrameTimeGivesTheSameLogEveryTime) {
    host::Engine::RegisterScene("Drill", BuildDrill);
    const auto first = Play(1000);
    // Five draws, one key press and one click. The run lasts at least 1.5 s, which leaves room for
    // the fifth draw.
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first, Play(1000));
    EXPECT_NE(first, Play(2000)) << "the tick count seeds the unseeded generator";
}

TEST(HeadlessDriver, RunsForGameTimeOrUntilAConditionAndClicksOnlyActiveWidgets) {
    host::Engine::RegisterScene("Drill", BuildDrill);
    host::Log::SetConsoleEnabled(false);
    host::LogCapture log;
    // A sixteenth of a second is exact in binary, so sixteen frames add up to 1.0 with no rounding
    // and the clock can be compared with ==.
    platform::HeadlessDriver driver(0.0625f);
    ASSERT_TRUE(driver.Engine().LoadSceneNow("Drill"));
    driver.RunSeconds(1.0f);
    EXPECT_EQ(driver.Engine().FrameCount(), 16u);
    EXPECT_EQ(host::Clock::Time(), 1.0f);
    driver.RunSeconds(0.0f);
    EXPECT_EQ(driver.Engine().FrameCount(), 17u) << "at least one frame";
    driver.SetFrameSeconds(0.5f);  // the frame loop counts a long frame as 0.1 s
    driver.RunSeconds(0.5f);
    // Each 0.5 s frame moves the clock only 0.1 s, so half a second of game time takes five
    // frames: 17 + 5 = 22.
    EXPECT_EQ(driver.Engine().FrameCount(), 22u);

    int frames = 0;
    // The condition is tested before the first frame as well as after each one. It holds on its
    // third call, when two frames have run: 22 + 2 = 24.
    EXPECT_TRUE(driver.RunUntil([&] { return ++frames == 3; }));
    EXPECT_EQ(driver.Engine().FrameCount(), 24u);
    // A condition that stays false uses up the limit of 10 frames, and the result is false.
    EXPECT_FALSE(driver.RunUntil([] { return false; }, 10));
    EXPECT_EQ(driver.Engine().FrameCount(), 34u);

    std::string why;
    EXPECT_FALSE(driver.Click("Hidden", &why));
    EXPECT_EQ(why, "widget not active");
    EXPECT_FALSE(driver.Click("Nobody", &why));
    EXPECT_EQ(why, "no such widget");
    EXPECT_EQ(driver.Engine().FrameCount(), 34u) << "a failed click runs no frame";
    EXPECT_TRUE(driver.Click("Key"));
    // A click that lands takes two frames, 34 to 36, and the button has logged its press by then.
    EXPECT_EQ(driver.Engine().FrameCount(), 36u);
    EXPECT_EQ(log.CountStartingWith("pressed at "), 1u);
    host::Log::SetConsoleEnabled(true);
}

TEST(HeadlessDriver, TheDateStartsFixedAndMovesWithGameTime) {
    struct Expect {
        float time;
        int day, hour, minute, second, millisecond;
    };
    platform::HeadlessDriver driver;
    // The clock is set directly and no frame runs. The fraction .0625 is 62.5 ms, cut to 62, and a
    // float still holds it exactly at 43201. Twelve hours after noon, 43200 s, the day turns to 2.
    for (const Expect e : {Expect{0, 1, 12, 0, 0, 0}, Expect{1.0625f, 1, 12, 0, 1, 62},
                           Expect{3601.0625f, 1, 13, 0, 1, 62}, Expect{43201.0625f, 2, 0, 0, 1, 62}}) {
        SCOPED_TRACE(e.time);
        host::Clock::SetTime(e.time);
        const host::LocalDateTime d = host::Clock::Now();
        EXPECT_EQ(d.year, 2024);
        EXPECT_EQ(d.month, 1);
        EXPECT_EQ(d.day, e.day);
        EXPECT_EQ(d.hour, e.hour);
        EXPECT_EQ(d.minute, e.minute);
        EXPECT_EQ(d.second, e.second);
        EXPECT_EQ(d.millisecond, e.millisecond);
    }
}

TEST(HeadlessDriver, GivesTheClockBackToTheSystemWhenItGoes) {
    { platform::HeadlessDriver driver(1.0f / 60, 5); }
    // With the game clock at 0, a calendar still held by the driver would read exactly kStartDate,
    // so one differing field is enough to show that it has let go.
    host::Clock::SetTime(0);
    const host::LocalDateTime d = host::Clock::Now();
    const host::LocalDateTime fixed = platform::HeadlessDriver::kStartDate;
    EXPECT_FALSE(d.year == fixed.year && d.month == fixed.month && d.day == fixed.day &&
                 d.hour == fixed.hour && d.minute == fixed.minute && d.second == fixed.second &&
                 d.millisecond == fixed.millisecond)
        << "the machine's date again";
    EXPECT_NE(host::Clock::TickCount(), 5u);
}

}  // namespace
