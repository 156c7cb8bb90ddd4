// Audio sources on the silent backend (which keeps time on the host clock), and the WAV reader/writer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "host/Audio.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/Log.hpp"

namespace {

using host::Audio;
using host::AudioClip;
using host::AudioSource;
using host::Clock;

// Checks audio sources by setting the host clock by hand, then the WAV reader and writer on files
// built byte by byte. Tone supplies a clip of known length, the test moves the clock, and
// IsPlaying together with the backend's voice count and volumes shows what came of it. The clock
// and the backend are global, so the fixture sets both up and resets them afterwards. WavTest
// works in a directory of its own, and Riff, Fmt, U16 and U32 put headers together so that a case
// can be wrong in a single field.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 1000, int channels = 1) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
    std::vector<int16_t> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
    return AudioClip::FromSamples("tone", std::move(s), channels, rate);
}

// A silent backend whose voice volumes the tests can read.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Clock::Reset();
        auto b = std::make_unique<host::SilentAudioBackend>();
        // Kept before the move hands ownership to Audio; it must not be used once another backend
        // has been set.
        backend = b.get();
        Audio::SetBackend(std::move(b));
        source = &engine.PersistentScene().CreateObject("Speaker").AddComponent<AudioSource>();
        // One second long, so clock times in the tests read directly as positions in the clip.
        source->clip = Tone(1.0f);
    }
    void TearDown() override {
        // The engine is a member and goes after TearDown, so the source is destroyed when its
        // backend has already been replaced.
        Audio::SetBackend(nullptr);
        Clock::Reset();
    }
    /// The volume the backend was last given for the source's voice (-1: no voice).
    float HeardVolume() { return backend->Volume(source->Voice()); }

    host::Engine engine;
    host::SilentAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOnTheClockThenEnds) {
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Clock::SetTime(0.99f);
    EXPECT_TRUE(source->IsPlaying());
    // The end itself no longer counts as playing: started at 0 with a length of 1 s, the sound is
    // over at exactly 1.0.
    Clock::SetTime(1.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PausedTimeDoesNotCountAndPausedIsNotPlaying) {
    source->Play();
    Clock::SetTime(0.5f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    Clock::SetTime(10.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->VoiceCount(), 1u);  // a paused voice does not run out
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    // Half a second had been played before the pause, so after resuming at 10.0 the other half
    // runs out at 10.5.
    Clock::SetTime(10.49f);
    EXPECT_TRUE(source->IsPlaying());
    Clock::SetTime(10.5f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseAndUnpauseOnlyActWhenTheyApply) {
    source->Pause();  // nothing playing
    EXPECT_FALSE(source->IsPaused());
    source->Play();
    Clock::SetTime(2.0f);  // finished on its own
    // Pausing after the end must not hold on to the finished voice, or UnPause would bring the
    // sound back.
    source->Pause();
    EXPECT_FALSE(source->IsPaused());
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopEndsPlayingAndPausedSounds) {
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->Pause();
    source->Stop();
    EXPECT_FALSE(source->IsPaused());
    // Stop also discards the pause, which leaves UnPause nothing to resume.
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    source->Play();
    Clock::SetTime(0.75f);
    source->Play();
    EXPECT_EQ(backend->VoiceCount(), 1u);  // the first voice is gone, not left running
    // 1.5 lies past 1.0, where the first start would have ended; counted from the restart at 0.75
    // the end is 1.75.
    Clock::SetTime(1.5f);
    EXPECT_TRUE(source->IsPlaying());
    Clock::SetTime(1.75f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAPausedSound) {
    source->Play();
    source->Pause();
    Clock::SetTime(3.0f);
    // Play on a paused source starts a new pass and clears the pause; UnPause is not needed first.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
}

TEST_F(AudioSourceTest, LoopsNeverEndAndTurningLoopOffFinishesThePass) {
    source->loop = true;
    source->Play();
    // 1000.25 is exact in a float, so the position within the pass is a clean quarter second.
    Clock::SetTime(1000.25f);
    EXPECT_TRUE(source->IsPlaying());
    source->loop = false;  // at 0.25 s into a pass: 0.75 s remain
    Clock::SetTime(1000.99f);
    EXPECT_TRUE(source->IsPlaying());
    Clock::SetTime(1001.0f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, TurningLoopOnWhilePlayingKeepsItGoing) {
    source->Play();
    Clock::SetTime(0.5f);
    // Set before the end at 1.0, while there is still a voice to change; at 7.3 a single pass
    // would be long over.
    source->loop = true;
    Clock::SetTime(7.3f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MuteKeepsPlayingAtVolumeZeroAndRestoresTheVolume) {
    source->volume = 0.6f;
    source->Play();
    EXPECT_FLOAT_EQ(HeardVolume(), 0.6f);
    // Assigning mute or volume reaches the running voice at once: the backend's volume is read
    // straight afterwards, with no frame in between.
    source->mute = true;
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(HeardVolume(), 0.0f);
    source->volume = 0.3f;  // remembered, still silent
    EXPECT_FLOAT_EQ(HeardVolume(), 0.0f);
    source->mute = false;
    EXPECT_FLOAT_EQ(HeardVolume(), 0.3f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayWhileMutedStartsSilent) {
    // There is no voice to silence yet, so Play itself has to start the new one at volume zero.
    source->mute = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(HeardVolume(), 0.0f);
}

TEST_F(AudioSourceTest, VolumeIsClampedToZeroToOne) {
    // NaN needs its own rule: comparisons with it are false, so an ordinary clamp would let it
    // through. It becomes 0 here.
    const struct {
        float in, out;
    } cases[] = {
        {-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // A voice must exist before the loop, since each volume is also checked at the backend.
    source->Play();
    for (const auto& c : cases) {
        source->volume = c.in;
        EXPECT_FLOAT_EQ(source->volume, c.out) << c.in;
        EXPECT_FLOAT_EQ(HeardVolume(), c.out) << c.in;
    }
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrWithAnEmptyClipDoesNotPlay) {
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // No samples with a valid format still make a clip, not null; it is Play that declines to
    // start it.
    source->clip = AudioClip::FromSamples("empty", {}, 1, 8000);
    ASSERT_NE(source->clip, nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // None of the three has a voice to act on, and none may create one.
    source->Pause();
    source->UnPause();
    source->Stop();
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoice) {
    // Looping, so the voice cannot have gone by running out; only the destruction can end it.
    source->loop = true;
    source->Play();
    host::Engine::Current().Destroy(source->Object());
    // Destroy takes effect with the frame, so one has to pass before the voice is counted.
    engine.Frame({}, 1.0f / 60);
    EXPECT_EQ(backend->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, ANewBackendDoesNotInheritOrConfuseOldVoices) {
    source->loop = true;
    source->Play();
    auto fresh = std::make_unique<host::SilentAudioBackend>();
    auto* other = fresh.get();
    Audio::SetBackend(std::move(fresh));
    EXPECT_FALSE(source->IsPlaying());
    // The new backend hands out the same first id; the source must not stop that voice.
    const auto clip = Tone(1.0f);
    // Started directly on the backend, outside the source, at volume 1.0, so that a stray Stop or
    // volume change from the source would show.
    const host::AudioVoice theirs = other->Play(clip, 1.0f, true);
    source->Stop();
    source->volume = 0.2f;
    EXPECT_TRUE(other->IsPlaying(theirs));
    EXPECT_FLOAT_EQ(other->Volume(theirs), 1.0f);
}

TEST(SilentAudioBackend, VoicesAreIndependent) {
    // This test has no fixture, so it resets the clock itself, here and at the end.
    Clock::Reset();
    host::SilentAudioBackend b;
    const auto longClip = Tone(2.0f), shortClip = Tone(0.5f);
    const auto a = b.Play(longClip, 1.0f, false), c = b.Play(shortClip, 1.0f, false);
    ASSERT_NE(a, c);
    b.Pause(a);
    // 0.6 is past the short clip's 0.5 s, while the long one was paused at 0 and still has its
    // full 2 s.
    Clock::SetTime(0.6f);
    EXPECT_FALSE(b.IsPlaying(c));
    b.Resume(a);
    EXPECT_TRUE(b.IsPlaying(a));
    b.Stop(c);  // already finished: nothing to do
    EXPECT_TRUE(b.IsPlaying(a));
    EXPECT_FALSE(b.IsPlaying(host::kNoVoice));
    EXPECT_EQ(b.Play(nullptr, 1.0f, false), host::kNoVoice);
    Clock::Reset();
}

// ---- clips and WAV files ----

class WavTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name in the path keeps tests that run side by side in separate processes out
        // of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("fc_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = (dir / name).string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir;
};

// WAV numbers are stored low byte first: 400 is 0x190 and becomes 90 01 00 00. The braces build
// the string from single characters, so zero bytes are kept.
std::string U32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string U16(uint16_t v) {
    return {char(v), char(v >> 8)};
}
// Writes a 16-byte format chunk whose block size and byte rate follow from the other fields:
// 16-bit stereo at 22050 Hz has 4-byte frames and 88200 bytes a second. For the huge rates in the
// bad-file table the unsigned product wraps modulo 2^32; a mono 16-bit rate of 0x80000000 gives a
// byte rate of 0.
std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return "fmt " + U32(16) + U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) +
           U16(bits);
}
// The RIFF size counts what follows it, the four letters of WAVE and the chunks, but not the first
// eight bytes.
std::string Riff(const std::string& chunks) {
    return "RIFF" + U32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

TEST_F(WavTest, WrittenFileReadsBackExactly) {
    // Eight interleaved samples in two channels are four frames; both ends of the 16-bit range are
    // among them.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    const auto path = (dir / "beep.wav").string();
    ASSERT_TRUE(host::WriteWav(path, samples, 2, 22050));
    const auto clip = AudioClip::LoadWav(path);
    ASSERT_NE(clip, nullptr);
    // The clip takes its name from the file, without folder and extension.
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->Samples(), samples);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->FrameCount(), 4u);
    EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 22050);
}

TEST_F(WavTest, ReadsEightBitAndSkipsOtherChunksWithTheirPadding) {
    // An odd-sized LIST chunk with its pad byte sits between the format and the data.
    const std::string data = std::string("\x00\x80\xff", 3);
    // A chunk's size leaves out its pad byte: LIST says 3 but takes up 4. A reader that skipped
    // only 3 would look for the next chunk one byte too early and miss the data.
    const auto path = Write("eight.wav", Riff(Fmt(1, 1, 8000, 8) + "LIST" + U32(3) + "abc" + '\0' + "data" +
                                              U32(3) + data + '\0'));
    const auto clip = AudioClip::LoadWav(path);
    ASSERT_NE(clip, nullptr);
    // Eight-bit WAV samples are unsigned with 128 as silence, and each becomes (v - 128) * 256: 0
    // gives -32768, 128 gives 0 and 255 gives 127 * 256 = 32512.
    EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{-32768, 0, 32512}));
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 8000);
}

TEST_F(WavTest, BadFilesGiveNullAndOneErrorNamingTheFile) {
    // Two 16-bit samples, four bytes, which is what most of the data chunks below announce.
    const std::string pcm = U16(1) + U16(2);
    // Each reason is a part of the message, not all of it. In truncated.wav the data chunk
    // announces 400 bytes and holds 4; in halfframe.wav it holds 2 bytes where a 16-bit stereo
    // frame needs 4; in shortfmt.wav the format chunk has 8 bytes instead of 16.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty.wav", "", "not a RIFF/WAVE file"},
        {"text.wav", "hello, this is not a sound file", "not a RIFF/WAVE file"},
        {"nofmt.wav", Riff("data" + U32(4) + pcm), "data chunk comes before a format chunk"},
        {"nodata.wav", Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
        {"truncated.wav", Riff(Fmt(1, 1, 8000, 16) + "data" + U32(400) + pcm), "data chunk is truncated"},
        {"float.wav", Riff(Fmt(3, 1, 8000, 32) + "data" + U32(4) + pcm), "unsupported format"},
        {"24bit.wav", Riff(Fmt(1, 1, 8000, 24) + "data" + U32(3) + "abc"), "unsupported format"},
        {"surround.wav", Riff(Fmt(1, 6, 8000, 16) + "data" + U32(12) + pcm + pcm + pcm),
         "unsupported format"},
        // The rate is named, with the range that is read, not hidden behind "unsupported format".
        {"zerorate.wav", Riff(Fmt(1, 1, 0, 16) + "data" + U32(4) + pcm),
         "its sample rate of 0 Hz is not supported (1000 to 768000 Hz are read)"},
        {"onehertz.wav", Riff(Fmt(1, 1, 1, 16) + "data" + U32(4) + pcm),
         "its sample rate of 1 Hz is not supported"},
        {"hugerate.wav", Riff(Fmt(1, 1, 0x80000000u, 16) + "data" + U32(4) + pcm),
         "its sample rate of 2147483648 Hz is not supported"},
        {"maxrate.wav", Riff(Fmt(1, 2, 0xFFFFFFFFu, 8) + "data" + U32(4) + pcm),
         "its sample rate of 4294967295 Hz is not supported"},
        {"halfframe.wav", Riff(Fmt(1, 2, 8000, 16) + "data" + U32(2) + U16(1)),
         "not a whole number of frames"},
        {"shortfmt.wav", Riff("fmt " + U32(8) + U32(0) + U32(0)), "format chunk is truncated"},
    };
    for (const auto& c : cases) {
        const auto path = Write(c.name, c.bytes);
        // A new capture for each file, so the one error counted below belongs to this file alone.
        host::LogCapture log;
        EXPECT_EQ(AudioClip::LoadWav(path), nullptr) << c.name;
        const auto errors = log.Texts(host::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find("'" + path + "'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    }
}

TEST_F(WavTest, MissingFileOrDirectoryGivesNullAndOneError) {
    // A directory exists but cannot be read as a file; it has to give the same message as a path
    // that is not there.
    for (const auto& path : {(dir / "missing.wav").string(), dir.string()}) {
        host::LogCapture log;
        EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
        ASSERT_EQ(log.Texts(host::LogLevel::Error).size(), 1u);
        EXPECT_TRUE(log.Contains("Cannot load audio clip '" + path + "': the file cannot be opened."));
    }
}

TEST_F(WavTest, BadSampleArgumentsAreRefused) {
    const struct {
        std::size_t count;
        // In order: three channels, no channels, a zero rate, a negative rate, and three samples
        // that do not fill whole stereo frames.
        int channels, rate;
    } cases[] = {{4, 3, 8000}, {4, 0, 8000}, {4, 1, 0}, {4, 1, -5}, {3, 2, 8000}};
    for (const auto& c : cases) {
        host::LogCapture log;
        EXPECT_EQ(AudioClip::FromSamples("x", std::vector<int16_t>(c.count), c.channels, c.rate), nullptr);
        const auto path = (dir / "bad.wav").string();
        EXPECT_FALSE(host::WriteWav(path, std::vector<int16_t>(c.count), c.channels, c.rate));
        EXPECT_FALSE(std::filesystem::exists(path));
        // One error from FromSamples and one from WriteWav.
        EXPECT_EQ(log.Texts(host::LogLevel::Error).size(), 2u);
    }
}

TEST_F(WavTest, ARateTheHeaderCannotHoldIsRefused) {
    host::LogCapture log;
    const auto path = (dir / "fast.wav").string();
    // 2^30 frames a second of 16-bit stereo is 2^32 bytes a second: one more than the header holds.
    EXPECT_FALSE(host::WriteWav(path, {1, 2}, 2, 1 << 30));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("Cannot write WAV file '" + path +
                             "': its sample rate 1073741824 is too high for a WAV file."));
    // One channel halves the byte rate to 2^31, which a 32-bit field holds.
    EXPECT_TRUE(host::WriteWav(path, {1, 2}, 1, 1 << 30)) << "mono still fits";
}

TEST_F(WavTest, UnwritablePathFailsWithAnError) {
    host::LogCapture log;
    // The folders in between do not exist, and the writer is not expected to create them.
    const auto path = (dir / "no" / "such" / "folder.wav").string();
    EXPECT_FALSE(host::WriteWav(path, {1, 2}, 1, 8000));
    EXPECT_TRUE(log.Contains("Cannot write WAV file '" + path + "': the file cannot be written."));
}

}  // namespace
