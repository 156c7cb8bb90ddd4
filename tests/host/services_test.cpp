// The host's small services: the clock as the frame loop drives it, random numbers, the file system,
// and the display and quit requests that platforms pick up.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/FileSystem.hpp"
#include "host/Log.hpp"
#include "host/Random.hpp"

namespace {

namespace fs = std::filesystem;
using host::Clock;

// The clock is static state shared by the tests, so fixed ticks, dates and elapsed time are
// cleared after each one.
class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override { Clock::Reset(); }
};

TEST_F(ClockTest, FrameLoopAdvancesTimeWithClampedFrameDurations) {
    host::Engine engine;
    EXPECT_EQ(Clock::Time(), 0.0f);
    EXPECT_EQ(Clock::FixedDeltaTime(), 0.02f);
    // Time adds up the clamped durations: 0.05 + 0.1 (from 0.5) = 0.15, then a zero frame leaves
    // it there, and 0.1, right at the limit, passes unchanged to give 0.25.
    struct Step {
        float dt, delta, time;
    };
    // A long stall (a breakpoint, a suspended phone) counts as 0.1 s, so physics does not explode.
    for (const Step s : {Step{0.05f, 0.05f, 0.05f}, Step{0.5f, 0.1f, 0.15f}, Step{0.0f, 0.0f, 0.15f},
                         Step{0.1f, 0.1f, 0.25f}}) {
        engine.Frame({}, s.dt);
        EXPECT_FLOAT_EQ(Clock::DeltaTime(), s.delta);
        EXPECT_FLOAT_EQ(Clock::Time(), s.time);
    }
}

TEST_F(ClockTest, GameTimeKeepsStepWithTheFramesOverALongRun) {
    // Two hours at 60 frames per second: a single-precision running sum would be off by seconds.
    host::Engine engine;
    const float dt = 1.0f / 60.0f;
    const int frames = 2 * 60 * 60 * 60;
    for (int i = 0; i < frames; ++i) engine.Frame({}, dt);
    // The expected value widens the float dt before multiplying, so the rounding of 1/60 itself is
    // not counted as drift. Floats near 7200 lie about 0.0005 apart, so the tolerance leaves room
    // for rounding the result but not for an error that grows with the 432000 frames.
    EXPECT_NEAR(Clock::Time(), static_cast<double>(dt) * frames, 1e-3);
}

TEST_F(ClockTest, TickCountAndDateComeFromTheirSourceOrTheSystem) {
    Clock::SetTickCount(1234);
    EXPECT_EQ(Clock::TickCount(), 1234u);
    // The source is a function that Now() calls in place of the system's clock. A leap day shows
    // that the date passes through as given.
    Clock::SetDateTimeSource([] { return host::LocalDateTime{2024, 2, 29, 23, 59, 58, 7}; });
    const host::LocalDateTime d = Clock::Now();
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.millisecond, 7);

    // Reset drops the fixed tick count and the date source, so the reads below come from the
    // system.
    Clock::Reset();
    const uint32_t a = Clock::TickCount();
    const uint32_t b = Clock::TickCount();
    // The subtraction is unsigned, so it stays right if the counter wraps between the two reads. A
    // step backwards would turn into a huge number and fail.
    EXPECT_LE(b - a, 1000u) << "the system's milliseconds go forward";
    const host::LocalDateTime now = Clock::Now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond < 1000);
}

TEST(RandomTest, RangesAreHalfOpenAndCoverEveryValue) {
    host::RandomGenerator g(42);
    struct Case {
        int32_t lo, hi;
    };
    for (const Case c : {Case{0, 13}, Case{-5, 5}, Case{7, 8}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::set<int32_t> seen;
        // With at most 13 values, 2000 draws leave practically no chance of missing one, and the
        // fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = g.Next(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        // The asserts above keep each value inside the range, so hi - lo distinct values mean that
        // all of them came up. The range 7..8 can give just 7.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo));
    }
    // Empty ranges give their lower bound; the widest range does not overflow.
    EXPECT_EQ(g.Next(5, 5), 5);
    EXPECT_EQ(g.Next(9, 3), 9);
    // The one-argument form draws from zero up to its bound, so a zero or negative bound is an
    // empty range and gives 0.
    EXPECT_EQ(g.Next(0), 0);
    EXPECT_EQ(g.Next(-4), 0);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The width here is 2^32 - 1, which does not fit in int32_t. Seeing both signs shows that
        // the draw was not squeezed into one half of the range.
        const int32_t v = g.Next(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, SamplesStayBelowOneAndSeedsReplay) {
    host::RandomGenerator g(1);
    // The two start at the wrong ends so that the first sample replaces both. Out of 10000 even
    // samples about 100 fall below 0.01 and as many above 0.99.
    double lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        const double v = g.NextDouble();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);

    // The generator is taken by reference, so each call carries on from where the previous one
    // stopped. Comparing two generators needs both at the same point.
    auto draw = [](host::RandomGenerator& r) {
        std::vector<int32_t> out;
        for (int i = 0; i < 20; ++i) out.push_back(r.Next(0, 1000));
        return out;
    };
    host::RandomGenerator a(99), b(99), other(100);
    EXPECT_EQ(draw(a), draw(b));
    EXPECT_NE(draw(a), draw(other));
    // Unseeded generators take the tick count, so a fixed tick count replays too.
    Clock::SetTickCount(99);
    // The tick count is read when the generator is made, so it has to be fixed before this line.
    host::RandomGenerator fromTicks;
    host::RandomGenerator seeded(99);
    EXPECT_EQ(draw(fromTicks), draw(seeded));
    // This test has no fixture to reset the clock, so the fixed tick count must be dropped by
    // hand.
    Clock::Reset();

    host::Random::Seed(5);
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i) first.push_back(host::Random::Range(0, 13));
    // Random is one shared generator. Seeding it again restarts the sequence, and the 20 draws
    // must repeat one for one.
    host::Random::Seed(5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(host::Random::Range(0, 13), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(host::Random::Range(3, 3), 3);
}

class FileSystemTest : public ::testing::Test {
  protected:
    // The test's name in the path keeps tests from sharing a directory, and the removal clears
    // what an aborted run left. The root itself is not created, so a test that needs it has to
    // make it.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("fc_host_fs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Reads through the standard library, so writes are checked independently of FileSystem's own
    // reader. Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads
    // as empty.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root;
};

TEST_F(FileSystemTest, CreatesNestedDirectoriesAndReplacesWholeFiles) {
    const std::string dir = (root / "a" / "b" / "c").string();
    EXPECT_FALSE(host::FileSystem::DirectoryExists(dir));
    std::string error;
    ASSERT_TRUE(host::FileSystem::CreateDirectories(dir, &error)) << error;
    EXPECT_TRUE(host::FileSystem::DirectoryExists(dir));
    EXPECT_TRUE(host::FileSystem::CreateDirectories(dir)) << "an existing directory is fine";

    const std::string file = dir + "/deck.json";
    // The first text is 25 bytes and the next 11, so a write that failed to truncate would leave a
    // visible tail.
    ASSERT_TRUE(host::FileSystem::WriteAllText(file, "a much longer first text\n"));
    // The explicit length keeps the embedded nul; without it the string would end after "short".
    // The count is 5 + 1 + 3 letters and nul, plus 2 bytes for the accented letter.
    ASSERT_TRUE(host::FileSystem::WriteAllText(file, std::string("short\0nul\xc3\xa9", 11)));
    EXPECT_EQ(Read(file), std::string("short\0nul\xc3\xa9", 11)) << "bytes as given, old content gone";
    EXPECT_FALSE(host::FileSystem::DirectoryExists(file));
    // The vector starts with other content to show that a read replaces it instead of appending.
    std::vector<unsigned char> bytes{1, 2, 3};
    ASSERT_TRUE(host::FileSystem::ReadAllBytes(file, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("short\0nul\xc3\xa9", 11))
        << "read back whole";
    const std::string big(100000, 'x');  // longer than one read
    ASSERT_TRUE(host::FileSystem::WriteAllText(file, big));
    ASSERT_TRUE(host::FileSystem::ReadAllBytes(file, bytes));
    EXPECT_EQ(bytes.size(), big.size());
}

TEST_F(FileSystemTest, FailuresReturnFalseWithAReasonAndTouchNothing) {
    // The root has to exist so that the write below fails for its missing subdirectory alone.
    ASSERT_TRUE(host::FileSystem::CreateDirectories(root.string()));
    const std::string file = (root / "plain").string();
    ASSERT_TRUE(host::FileSystem::WriteAllText(file, "keep"));

    std::string error;
    EXPECT_FALSE(host::FileSystem::WriteAllText((root / "missing" / "x.txt").string(), "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // Clearing the text before each call makes sure the next check sees a new reason, not the
    // previous one.
    error.clear();
    EXPECT_FALSE(host::FileSystem::CreateDirectories(file + "/sub", &error)) << "a file is in the way";
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(host::FileSystem::WriteAllText(root.string(), "x", &error)) << "a directory is in the way";
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(host::FileSystem::WriteAllText(file + "/x", "x")) << "no error text asked for";
    // Starting with one byte shows that a failed read empties the vector, so a caller cannot
    // mistake old content for the file's.
    std::vector<unsigned char> bytes{1};
    error.clear();
    EXPECT_FALSE(host::FileSystem::ReadAllBytes((root / "missing.wav").string(), bytes, &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    error.clear();
    EXPECT_FALSE(host::FileSystem::ReadAllBytes(root.string(), bytes, &error)) << "a directory is no file";
    EXPECT_FALSE(error.empty());
    // After all the failures the file in the way still has its text, and the failed write did not
    // create its parent directory.
    EXPECT_EQ(Read(file), "keep");
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST(ApplicationTest, DisplayAndQuitRequestsWaitForThePlatform) {
    host::Engine engine;
    EXPECT_FALSE(engine.TakeDisplayRequest());
    host::Application::SetResolution(800, 600, false);
    host::Application::SetResolution(480, 854, false);  // the latest request wins
    // Taking the request hands it over and clears it, so a platform that polls applies each change
    // once.
    const auto r = engine.TakeDisplayRequest();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 480);
    EXPECT_EQ(r->height, 854);
    EXPECT_FALSE(engine.TakeDisplayRequest()) << "taken once";

    EXPECT_FALSE(engine.QuitRequested());
    host::Application::Quit();
    EXPECT_TRUE(engine.QuitRequested());
    host::Engine other;
    // The event arrives through the frame's input, the path a platform uses, and a duration of 0
    // is enough for it to be handled.
    other.Frame({host::InputEvent::QuitRequest()}, 0);
    EXPECT_TRUE(other.QuitRequested()) << "a window's close button is a quit request too";
}

}  // namespace
