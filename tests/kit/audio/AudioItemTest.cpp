// The audio item's two halves on their own: the record's ids, clip choice and source guard, and the
// component's guards around play, pause and resume.
#include <set>

#include "AudioTestKit.hpp"

namespace {

using audio_test::ClipsOf;
using audio_test::Tone;
using Zintra::AudioItemComponent;
using Zintra::AudioItemRecord;

// Runs an audio record and the component around it against AudioSource objects in the persistent
// scene. Configure ties a clip list and a source to a record and hands out an id, Play picks a
// clip and sets the source's volume, and Stop frees the record for another Configure. The
// component adds pausing and tasks that follow a sound, which need driver frames to end. Several
// tests expect the first id to be 1, so they rely on the numbering starting over for each test.
class AudioItemTest : public audio_test::AudioFixture {
  protected:
    void SetUp() override {
        AudioFixture::SetUp();
        driver = std::make_unique<platform::HeadlessDriver>();
    }
};

TEST_F(AudioItemTest, ConfigureTakesTheNextIdAndPreparesTheSourceWithoutSounding) {
    host::SceneObject& o = Engine().PersistentScene().CreateObject("Speaker");
    host::AudioSource& source = o.AddComponent<host::AudioSource>();
    source.mute = true;
    const auto clips = ClipsOf({Tone("a", 1.0)});
    AudioItemRecord first, second;
    EXPECT_EQ(first.Configure("One", 0.4f, true, clips, source), 1);
    EXPECT_EQ(second.Configure("Two", 0.4f, false, clips, source), 2);
    first.Stop();
    EXPECT_EQ(first.ID(), 0);
    EXPECT_TRUE(first.Available());
    // Id 1 was freed by the stop but is not handed out again; 3 follows the 2 held by the second
    // record. The second Configure had set loop to false, so the loop check below shows that this
    // call wrote it anew.
    EXPECT_EQ(first.Configure("One", 0.4f, true, clips, source), 3) << "ids only grow";
    EXPECT_FALSE(first.Available());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.mute) << "Configure leaves the mute flag alone";
    EXPECT_TRUE(source.loop);
    EXPECT_FLOAT_EQ(source.volume, 0.4f);
    EXPECT_NE(&first.Clips(), &clips) << "its own list";
    EXPECT_EQ(first.Clips().front(), clips.front()) << "of the same entries";
}

TEST_F(AudioItemTest, ARecordWithoutASourceDoesNothing) {
    AudioItemRecord record("Song", 0.5f, false, ClipsOf({Tone("a", 1.0)}));
    record.AdjustAudio(0.9f);
    record.Play();
    record.Stop();
    record.Mute();
    EXPECT_FLOAT_EQ(record.Volume(), 0.5f);
    EXPECT_TRUE(record.Available());

    // Nor once the source's object is gone.
    host::SceneObject& o = Engine().PersistentScene().CreateObject("Speaker");
    // The list passed in is the record's own, so Configure must cope with an argument that is the
    // very list it is about to replace.
    const int32_t id =
        record.Configure("Song", 0.5f, false, record.Clips(), o.AddComponent<host::AudioSource>());
    host::Destroy(o);
    // A frame is run after Destroy before the record is expected to see its source as null.
    driver->Frame();
    EXPECT_EQ(record.Source(), nullptr);
    record.Stop();
    EXPECT_EQ(record.ID(), id) << "a stop without a source frees nothing";
}

TEST_F(AudioItemTest, AnEmptyClipListIsRefusedWithoutTouchingTheRecord) {
    host::SceneObject& o = Engine().PersistentScene().CreateObject("Speaker");
    AudioItemRecord record;
    // An empty list gives -1 before an id is drawn, so the next call gets 1. That call passes a
    // null source and still succeeds: a missing source is allowed, a missing clip is not.
    EXPECT_EQ(record.Configure("None", 1.0f, false, {}, o.AddComponent<host::AudioSource>()), -1);
    EXPECT_TRUE(record.Available());
    EXPECT_EQ(record.ID(), 0);
    EXPECT_EQ(record.Source(), nullptr);
    EXPECT_EQ(record.Configure("One", 1.0f, false, ClipsOf({Tone("a", 1.0)}), nullptr), 1)
        << "no id was used";
}

TEST_F(AudioItemTest, EveryPlayDrawsAClipAnewWithItsOwnVolumeWhenItHasOne) {
    host::SceneObject& o = Engine().PersistentScene().CreateObject("Speaker");
    host::AudioSource& source = o.AddComponent<host::AudioSource>();
    auto clips = ClipsOf({Tone("plain", 1.0)});
    auto loud = ClipsOf({Tone("own", 1.0)}, true, 0.2f);
    clips.push_back(loud.front());

    AudioItemRecord record;
    record.Configure("Mixed", 0.8f, false, clips, source);
    std::set<std::string> heard;
    // If both clips were equally likely, 40 plays would miss one of them about twice in 10^12
    // runs, so the random choice does not make the test flaky.
    for (int i = 0; i < 40; ++i) {
        record.Play();
        heard.insert(source.clip->name);
        EXPECT_FLOAT_EQ(source.volume, source.clip->name == "own" ? 0.2f : 0.8f);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"plain", "own"}));

    // AdjustAudio replaces the clip's own volume until the next play, and stays for later plays.
    record.AdjustAudio(0.6f);
    EXPECT_FLOAT_EQ(source.volume, 0.6f);
    record.Configure("Plain", 0.8f, false, ClipsOf({Tone("only", 1.0)}), source);
    // The clip has no volume of its own, so each play uses the record's volume, which is now 0.3
    // and no longer the configured 0.8.
    record.AdjustAudio(0.3f);
    for (int i = 0; i < 5; ++i) {
        record.Play();
        EXPECT_EQ(source.clip->name, "only");
        EXPECT_FLOAT_EQ(source.volume, 0.3f);
    }
}

TEST_F(AudioItemTest, ComponentGuardsPlayPauseAndResume) {
    AudioItemComponent& item =
        *audio_test::AudioItemTemplate(Engine().PersistentScene()).GetComponent<AudioItemComponent>();
    host::AudioSource& source = *item.Object().GetComponent<host::AudioSource>();

    // Before Configure there is nothing to act on: these calls must neither mark the item as
    // paused nor start a task.
    item.Pause();
    item.Unpause();
    item.Stop();
    EXPECT_FALSE(item.Paused());
    EXPECT_EQ(item.RunningTasks(), 0u);

    ASSERT_EQ(item.Configure("Song", 1.0f, true, ClipsOf({Tone("a", 5.0)})), 1);
    item.Play(false);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(item.RunningTasks(), 1u);
    item.Play(true);
    EXPECT_EQ(item.RunningTasks(), 1u) << "already playing: no new task";
    EXPECT_FALSE(source.mute) << "and no mute";

    item.Pause();
    EXPECT_TRUE(item.Paused());
    // The guard asks whether the source is playing, and a paused one is not. The first play's task
    // is still waiting, so a second one joins it.
    item.Play(true);  // not playing while paused: this play restarts the sound, muted
    EXPECT_TRUE(source.mute);
    EXPECT_EQ(item.RunningTasks(), 2u);
    item.Stop();
    EXPECT_FALSE(item.Paused());
    // Stop clears the paused flag at once, but the tasks notice the end only when a frame runs. By
    // then the mute flag is cleared too and the item can be configured again.
    driver->Frame();
    EXPECT_EQ(item.RunningTasks(), 0u) << "both tasks end with the sound";
    EXPECT_FALSE(source.mute);
    EXPECT_TRUE(item.Available());
}

}  // namespace
