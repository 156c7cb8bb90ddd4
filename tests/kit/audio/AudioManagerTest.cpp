// The audio manager on the real host and SDL_mixer: ids, pools, the play forms, single-item and
// whole-pool operations, the mute flags, counters, the single instance and scene loads.
#include "AudioTestKit.hpp"

namespace {

using Zintra::AudioItemComponent;
using Zintra::AudioManager;
using Access = Zintra::AudioManagerTestAccess;
using audio_test::AudioFixture;

// The inspector's grouping of what a scene sets: both pool sizes under "Pool Information:" (the
// header stands above the first), editable like the other settings.
static_assert(FieldHeader<&AudioManager::musicPoolSize>() == "Pool Information:");
// These checks run at compile time, so a moved header or a changed attribute stops the build
// instead of failing a test. An empty header here means the field starts no group of its own.
static_assert(FieldHeader<&AudioManager::audioPoolSize>().empty());
static_assert(!HasFieldAttribute<ReadOnlyAttribute, &AudioManager::musicPoolSize> &&
              !HasFieldAttribute<ReadOnlyAttribute, &AudioManager::dontDestroyOnLoad>);
static_assert(FieldTooltip<&AudioManager::musicPoolSize>() != FieldTooltip<&AudioManager::audioPoolSize>());

// Adds the two shortcuts that need a live manager. Driver, log capture and scene building come
// from AudioFixture, whose SetUp also resets the id counter; that is why tests can expect exact
// ids such as 1 for the first play.
class AudioManagerTest : public AudioFixture {
  protected:
    // Dereferences the instance without a null check, so call it only while a manager exists. The
    // tests that run without one use the static functions instead.
    AudioManager& Manager() { return *Access::Manager(); }
    // Builds the whole expected log line. The prefix is that of the current frame, so call this in
    // the same frame in which the warning was logged. The text has to bring its own leading space.
    std::string Warning(const char* operation, const std::string& text) {
        return Prefix(Manager(), operation) + text;
    }
};

// Traces three plays: music gets 1, audio gets 2, and after music 1 is stopped the next music play
// gets 3, although it lands in the same pool item as the first.
TEST_F(AudioManagerTest, IdsComeFromOneCounterAcrossBothPoolsAndAreNeverReused) {
    StartStandard();
    EXPECT_EQ(AudioManager::PlayMusic("Song"), 1);
    EXPECT_EQ(AudioManager::PlayAudio("Test"), 2);
    // A music id is nothing to the audio pool.
    EXPECT_FALSE(AudioManager::StopAudio(1));
    // Guards against a StopAudio that answers false but still touches the music item with that
    // number.
    EXPECT_TRUE(SourceOf(*Item("MusicPool", 1)).IsPlaying());
    EXPECT_TRUE(AudioManager::StopMusic(1));
    EXPECT_EQ(Item("MusicPool", 1)->ID(), 0);
    EXPECT_EQ(AudioManager::PlayMusic("Song"), 3);
    EXPECT_EQ(ItemWithId("MusicPool", 3), Item("MusicPool", 1)) << "the first free item is taken";
}

TEST_F(AudioManagerTest, PoolsAreBuiltOnceFromTheTemplateAndNamed) {
    // The size 3 differs from the 10 items of the audio pool, so a build that used one size for
    // both pools would be caught.
    StartStandard([](AudioManager& m) { m.musicPoolSize = 3; });
    host::SceneObject* manager = Engine().Find("Audio Manager");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->ChildCount(), 2u);
    // Child order is part of the check: the music pool is created before the audio pool.
    EXPECT_EQ(manager->Child(0)->Name(), "MusicPool");
    EXPECT_EQ(manager->Child(1)->Name(), "AudioPool");
    EXPECT_EQ(manager->Child(0)->ChildCount(), 3u);
    // Item looks up "Item (n)" by path and gives nullptr when there is none, so this pair shows
    // that the numbering ends at exactly 3.
    EXPECT_NE(Item("MusicPool", 3), nullptr);
    EXPECT_EQ(Item("MusicPool", 4), nullptr);
    EXPECT_EQ(AudioManager::UnallocatedMusicItems(), 3);
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 10);
    driver->Frames(3);
    EXPECT_EQ(manager->Child(1)->ChildCount(), 10u) << "nothing is created after the first frame";
    EXPECT_TRUE(log.Texts(host::LogLevel::Warning).empty());
}

TEST_F(AudioManagerTest, TemplateWithoutItemComponentLeavesThePoolShortWithAWarningPerCopy) {
    StartStandard([](AudioManager& m) {
        // This template creates an object that lacks the AudioItemComponent the pool needs.
        m.audioItemPrefab = [](host::Scene& s) -> host::SceneObject& {
            return s.CreateObject("Not An Item");
        };
        m.musicPoolSize = 2;
        // With no audio items wanted, the warnings below come from the music pool alone: two
        // copies, two lines.
        m.audioPoolSize = 0;
    });
    const std::string text = Warning("InitPool",
                                     " Attempting to initialize AudioItem pool with a GameObject that does "
                                     "NOT have an AudioItem component.");
    EXPECT_EQ(log.Texts(host::LogLevel::Warning), std::vector<std::string>(2, text));
    EXPECT_EQ(Engine().Find("Audio Manager/MusicPool")->ChildCount(), 2u) << "the copies stay under the pool";
    // The copies exist as children but are not pool items, so both counters are 0. A value of -1
    // would mean that there is no manager.
    EXPECT_EQ(AudioManager::UnallocatedMusicItems(), 0);
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 0);
    EXPECT_EQ(AudioManager::PlayMusic("Song"), -1);
}

TEST_F(AudioManagerTest, MissingTemplateIsReportedAndLeavesThePoolsEmpty) {
    StartStandard([](AudioManager& m) { m.audioItemPrefab = nullptr; });
    // One line for each pool, not one for each of the twenty missing items. Matching by the start
    // of the text leaves the rest of the message free.
    EXPECT_EQ(log.CountStartingWith(Prefix(Manager(), "InitPool") + " Attempting"), 2u);
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 0);
    EXPECT_EQ(AudioManager::PlayAudio("Test"), -1);
}

TEST_F(AudioManagerTest, FullPoolRefusesTheEleventhPlayAndKeepsTheTenPlaying) {
    StartStandard();
    // ASSERT, because the checks below make sense only with a full pool. The first free item is
    // taken each time, so play i sits in item i.
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(AudioManager::PlayAudio("Test"), i);
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 10);
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 0);
    log.Clear();
    EXPECT_EQ(AudioManager::PlayAudio("Test"), -1);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              std::vector<std::string>{Warning("_PlayAudio", " No available audio sources.")});
    // The refused play must not have taken over an item that was already sounding.
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(SourceOf(*Item("AudioPool", n)).IsPlaying()) << n;
    // The music pool is separate and still has room.
    EXPECT_EQ(AudioManager::PlayMusic("Song"), 11);
}

// Every play form reports an undefined name as such, also when the pool is full, and a full pool as
// such for a defined name.
TEST_F(AudioManagerTest, EveryPlayFormReportsUndefinedNamesBeforeAFullPool) {
    // With one item in each pool, a single successful play is enough to fill the pool.
    StartStandard([](AudioManager& m) {
        m.audioPoolSize = 1;
        m.musicPoolSize = 1;
    });
    using Play = std::function<int32_t(const std::string&)>;
    // The volume and loop forms differ only in the type of the second argument, so the literals
    // must stay 0.5f and true to pick the intended overload.
    const std::vector<std::pair<const char*, Play>> forms = {
        {"PlayAudio(name)", [](const std::string& n) { return AudioManager::PlayAudio(n); }},
        {"PlayAudio(name, volume)", [](const std::string& n) { return AudioManager::PlayAudio(n, 0.5f); }},
        {"PlayAudio(name, loop)", [](const std::string& n) { return AudioManager::PlayAudio(n, true); }},
        {"PlayAudio(name, volume, loop)",
         [](const std::string& n) { return AudioManager::PlayAudio(n, 0.5f, true); }},
        {"PlayMusic(name)", [](const std::string& n) { return AudioManager::PlayMusic(n); }},
        {"PlayMusic(name, volume)", [](const std::string& n) { return AudioManager::PlayMusic(n, 0.5f); }},
        {"PlayMusic(name, loop)", [](const std::string& n) { return AudioManager::PlayMusic(n, true); }},
        {"PlayMusic(name, volume, loop)",
         [](const std::string& n) { return AudioManager::PlayMusic(n, 0.5f, true); }},
    };
    // The music forms report under "_PlayAudio" as well, so one pair of expected texts serves all
    // eight rows.
    const std::string undefined = Warning("_PlayAudio", " 'Nope' can not be found. Did you define it?");
    const std::string full = Warning("_PlayAudio", " No available audio sources.");
    for (const auto& [form, play] : forms) {
        // The label also selects the definition: a name is looked up in its own pool's list, so
        // the music forms need "Song" and the audio forms "Test".
        const std::string defined = std::string(form).starts_with("PlayAudio") ? "Test" : "Song";
        log.Clear();
        EXPECT_EQ(play("Nope"), -1) << form;
        // Names match exactly: case counts.
        EXPECT_EQ(play(defined == "Test" ? "test" : "song"), -1) << form;
        // Two warnings are in the log by now, the second naming the wrongly cased name, so just
        // the first is compared.
        EXPECT_EQ(log.Texts(host::LogLevel::Warning).front(), undefined) << form;
        const int32_t id = play(defined);
        // The exact id depends on how many rows ran before, hence the lower bound.
        EXPECT_GE(id, 1) << form;
        log.Clear();
        EXPECT_EQ(play("Nope"), -1) << form;
        EXPECT_EQ(play(defined), -1) << form;
        // Both calls meet a full pool, yet the first still reports the name. This fixes the order
        // of the two checks inside a play.
        EXPECT_EQ(log.Texts(host::LogLevel::Warning), (std::vector<std::string>{undefined, full})) << form;
        // Frees the single item again. Without this the next form of the same pool would find it
        // occupied and its first valid play would fail.
        if (defined == "Test")
            AudioManager::StopAudio(id);
        else
            AudioManager::StopMusic(id);
    }
}

// The shorter forms take what they do not name from the definition ("Test": 0.6, not looping;
// "Song": 1.0, looping).
TEST_F(AudioManagerTest, PlayFormsFillInTheDefinitionsVolumeAndLooping) {
    StartStandard();
    // The last three fields are the expected results; they repeat what the lambda passes, or else
    // the values of the definition.
    struct Case {
        const char* form;
        std::function<int32_t()> play;
        bool music;
        float volume;
        bool loop;
    };
    const Case cases[] = {
        {"PlayAudio(name)", [] { return AudioManager::PlayAudio("Test"); }, false, 0.6f, false},
        {"PlayAudio(name, volume)", [] { return AudioManager::PlayAudio("Test", 0.3f); }, false, 0.3f, false},
        {"PlayAudio(name, loop)", [] { return AudioManager::PlayAudio("Test", true); }, false, 0.6f, true},
        {"PlayAudio(name, volume, loop)", [] { return AudioManager::PlayAudio("Test", 0.2f, true); }, false,
         0.2f, true},
        {"PlayMusic(name)", [] { return AudioManager::PlayMusic("Song"); }, true, 1.0f, true},
        {"PlayMusic(name, volume)", [] { return AudioManager::PlayMusic("Song", 0.4f); }, true, 0.4f, true},
        {"PlayMusic(name, loop)", [] { return AudioManager::PlayMusic("Song", false); }, true, 1.0f, false},
        {"PlayMusic(name, volume, loop)", [] { return AudioManager::PlayMusic("Song", 0.7f, false); }, true,
         0.7f, false},
    };
    // Nothing is stopped between rows: the eight plays put four items in each pool of ten, so each
    // row gets an item of its own.
    for (const Case& c : cases) {
        const int32_t id = c.play();
        AudioItemComponent* item = ItemWithId(c.music ? "MusicPool" : "AudioPool", id);
        ASSERT_NE(item, nullptr) << c.form;
        host::AudioSource& source = SourceOf(*item);
        EXPECT_TRUE(source.IsPlaying()) << c.form;
        EXPECT_FLOAT_EQ(source.volume, c.volume) << c.form;
        EXPECT_EQ(static_cast<bool>(source.loop), c.loop) << c.form;
        // The looping flag is held twice, on the host source and in the item's record, and the two
        // must agree.
        EXPECT_EQ(item->audioItem.Looping(), c.loop) << c.form;
        EXPECT_EQ(item->audioItem.AudioName(), c.music ? "Song" : "Test") << c.form;
    }
}

TEST_F(AudioManagerTest, ClipWithItsOwnVolumeWinsUntilAdjusted) {
    StartStandard();
    // Three volumes compete here: the definition says 1.0, the call asks for 0.9 and the clip
    // carries 0.25 with its override set. The source ends up at 0.25.
    const int32_t id = AudioManager::PlayAudio("Loud", 0.9f);
    host::AudioSource& source = SourceOf(*ItemWithId("AudioPool", id));
    EXPECT_FLOAT_EQ(source.volume, 0.25f);
    EXPECT_TRUE(AudioManager::AdjustAudio(id, 0.7f));
    EXPECT_FLOAT_EQ(source.volume, 0.7f);
    // An audio id means nothing to the music pool, so the call answers false and the 0.7 set
    // before must stand.
    EXPECT_FALSE(AudioManager::AdjustMusic(id, 0.1f));
    EXPECT_FLOAT_EQ(source.volume, 0.7f);
}

TEST_F(AudioManagerTest, DefinitionWithoutClipsFailsWithAWarningAndTakesNothing) {
    StartStandard();
    EXPECT_EQ(AudioManager::PlayAudio("Empty"), -1);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              std::vector<std::string>{Warning("_PlayAudio", " 'Empty' has no clips to play.")});
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 10);
    // A null source shows that the clip check comes before the item is touched. A later check
    // would leave an item that is free but partly set up.
    EXPECT_EQ(Item("AudioPool", 1)->audioItem.Source(), nullptr) << "the item was not half configured";
    EXPECT_EQ(AudioManager::PlayAudio("Test"), 1) << "no id was used up";
}

TEST_F(AudioManagerTest, PauseResumeAndStopByIdFollowTheItemsGuards) {
    StartStandard();
    const int32_t id = AudioManager::PlayMusic("Song");
    // This reference stays valid through the whole test, because pool items are reused and not
    // destroyed when their play ends.
    AudioItemComponent& item = *ItemWithId("MusicPool", id);
    host::AudioSource& source = SourceOf(item);

    EXPECT_TRUE(AudioManager::PauseMusic(id));
    EXPECT_TRUE(source.IsPaused());
    // The result tells whether the id was found, not whether the state changed.
    EXPECT_TRUE(AudioManager::PauseMusic(id)) << "found, though nothing changes";
    EXPECT_TRUE(source.IsPaused());
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 1) << "a paused item is in use";
    driver->Frames(5);
    EXPECT_FALSE(item.Available()) << "the finalize task waits while paused";

    EXPECT_TRUE(AudioManager::UnpauseMusic(id));
    EXPECT_TRUE(source.IsPlaying());
    // Paused once more so that the stop below meets a paused item, not a playing one.
    EXPECT_TRUE(AudioManager::PauseMusic(id));

    // Stopping a paused item frees it and clears the pause mark.
    EXPECT_TRUE(AudioManager::StopMusic(id));
    EXPECT_TRUE(item.Available());
    EXPECT_EQ(item.ID(), 0);
    EXPECT_FALSE(item.Paused());
    EXPECT_FALSE(source.IsPlaying());
    // Stopping set the item's id to 0, so a search for the old id no longer matches anything.
    EXPECT_FALSE(AudioManager::StopMusic(id)) << "the id is gone with the play";
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 0);
    EXPECT_EQ(AudioManager::UnallocatedMusicItems(), 10);

    // Reused for a short clip, the same item is freed by its finalize task when the sound ends.
    const int32_t again = AudioManager::PlayMusic("Blip");
    // Compares addresses, which proves that the very same component was taken again and not merely
    // one with the right id.
    EXPECT_EQ(ItemWithId("MusicPool", again), &item);
    // "Blip" is 0.004 s at 8000 Hz, which is 32 samples, so it ends long before the three-second
    // bound of FramesUntil.
    EXPECT_TRUE(FramesUntil([&] { return item.Available(); }));
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 0);
}

TEST_F(AudioManagerTest, SingleIdOperationsAnswerWhetherTheIdWasFound) {
    StartStandard();
    // The two ids also serve as wrong ids for each other: every operation is tried with a live id
    // that belongs to the other pool.
    const int32_t music = AudioManager::PlayMusic("Song");
    const int32_t audio = AudioManager::PlayAudio("Test");
    struct Op {
        const char* name;
        std::function<bool(int32_t)> music, audio;
    };
    // The order matters. Pause precedes Unpause and Mute precedes Unmute, so that each has
    // something to undo, and Stop has to be last because it frees the items and ends both ids.
    const Op ops[] = {
        {"Pause", AudioManager::PauseMusic, AudioManager::PauseAudio},
        {"Unpause", AudioManager::UnpauseMusic, AudioManager::UnpauseAudio},
        {"Adjust", [](int32_t i) { return AudioManager::AdjustMusic(i, 0.5f); },
         [](int32_t i) { return AudioManager::AdjustAudio(i, 0.5f); }},
        {"Mute", AudioManager::MuteMusic, AudioManager::MuteAudio},
        {"Unmute", AudioManager::UnmuteMusic, AudioManager::UnmuteAudio},
        {"Stop", AudioManager::StopMusic, AudioManager::StopAudio},
    };
    for (const Op& op : ops) {
        // Keep 0 out of these lists: free items carry that id, so a call such as MuteAudio(0)
        // finds one and answers true.
        for (int32_t wrong : {-1, 99, audio}) EXPECT_FALSE(op.music(wrong)) << op.name << " music " << wrong;
        for (int32_t wrong : {-1, 99, music}) EXPECT_FALSE(op.audio(wrong)) << op.name << " audio " << wrong;
        EXPECT_TRUE(op.music(music)) << op.name;
        EXPECT_TRUE(op.audio(audio)) << op.name;
    }
    EXPECT_EQ(AudioManager::MusicItemsPlaying() + AudioManager::AudioItemsPlaying(), 0) << "Stop came last";
    // An unknown id is answered with false alone; it is not worth a warning.
    EXPECT_TRUE(log.Texts(host::LogLevel::Warning).empty());
}

TEST_F(AudioManagerTest, PauseAllAndStopAllActOnlyWhereTheGuardsAllow) {
    StartStandard();
    const int32_t a = AudioManager::PlayAudio("Test");
    // The second play loops, so the pool-wide calls are tried on both kinds of item.
    const int32_t b = AudioManager::PlayAudio("Test", true);
    AudioManager::PauseAllAudio();
    EXPECT_TRUE(SourceOf(*ItemWithId("AudioPool", a)).IsPaused());
    EXPECT_TRUE(SourceOf(*ItemWithId("AudioPool", b)).IsPaused());
    EXPECT_FALSE(Item("AudioPool", 3)->Paused()) << "free items are skipped";
    AudioManager::UnpauseAllAudio();
    EXPECT_TRUE(SourceOf(*ItemWithId("AudioPool", a)).IsPlaying());
    // Pauses again so that StopAllAudio has to deal with paused items and clear their pause marks.
    AudioManager::PauseAllAudio();
    AudioManager::StopAllAudio();
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 0);
    EXPECT_FALSE(Item("AudioPool", 1)->Paused());

    const int32_t m = AudioManager::PlayMusic("Song");
    // No audio is playing at this point, so any effect of this call could only be on the wrong
    // pool.
    AudioManager::StopAllAudio();
    EXPECT_TRUE(SourceOf(*ItemWithId("MusicPool", m)).IsPlaying()) << "each form keeps to its pool";
    AudioManager::PauseAllMusic();
    EXPECT_TRUE(SourceOf(*ItemWithId("MusicPool", m)).IsPaused());
    AudioManager::UnpauseAllMusic();
    AudioManager::StopAllMusic();
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 0);
}

TEST_F(AudioManagerTest, ANonLoopingClipIsFreedByItsFinalizeTaskAndALoopingOneIsNot) {
    StartStandard();
    const int32_t once = AudioManager::PlayAudio("Tick");
    // The same clip for both items; the argument overrides the definition's "not looping", so
    // looping is the one difference between them.
    const int32_t looped = AudioManager::PlayAudio("Tick", true);
    AudioItemComponent& onceItem = *ItemWithId("AudioPool", once);
    AudioItemComponent& loopItem = *ItemWithId("AudioPool", looped);
    // Muted on purpose, so that the unmute done by the finalize task can be seen below.
    ASSERT_TRUE(AudioManager::MuteAudio(once));
    EXPECT_FALSE(onceItem.Available());
    EXPECT_TRUE(FramesUntil([&] { return onceItem.Available(); }));
    EXPECT_EQ(onceItem.ID(), 0);
    EXPECT_FALSE(SourceOf(onceItem).mute) << "the finalize task unmutes";
    // Many passes of the 4 ms loop have gone by; it is still in use until stopped.
    EXPECT_FALSE(loopItem.Available());
    EXPECT_TRUE(SourceOf(loopItem).IsPlaying());
    EXPECT_TRUE(AudioManager::StopAudio(looped));
    // One frame lets the finalize task of the stopped play run, and the item must still be free
    // afterwards.
    driver->Frame();
    EXPECT_TRUE(loopItem.Available());
}

// ---- mute flags ----

TEST_F(AudioManagerTest, MuteEverythingThenUnmuteAllMusicStillRefusesSingleUnmutes) {
    StartStandard();
    const int32_t music = AudioManager::PlayMusic("Song");
    const int32_t audio = AudioManager::PlayAudio("Test");
    host::AudioSource& musicSource = SourceOf(*ItemWithId("MusicPool", music));
    host::AudioSource& audioSource = SourceOf(*ItemWithId("AudioPool", audio));

    AudioManager::MuteEverything();
    // The flags are read through the test access struct. The calls below change them separately,
    // so the source states alone would not tell which flag is still set.
    EXPECT_TRUE(Access::MuteEverythingFlag(Manager()));
    EXPECT_TRUE(Access::MuteAllMusicFlag(Manager()));
    EXPECT_TRUE(Access::MuteAllAudioFlag(Manager()));
    EXPECT_TRUE(musicSource.mute);
    EXPECT_TRUE(audioSource.mute);

    // Lifts the music flag and unmutes the sources but leaves the manager-wide flag standing, the
    // mixed state that the rest of the test relies on.
    AudioManager::UnmuteAllMusic();
    EXPECT_FALSE(musicSource.mute);
    EXPECT_FALSE(Access::MuteAllMusicFlag(Manager()));
    EXPECT_TRUE(Access::MuteEverythingFlag(Manager()));

    // Mutes the song again, as UnmuteAllMusic has just made it audible. Otherwise the refused
    // unmute would have nothing to preserve.
    AudioManager::MuteMusic(music);
    log.Clear();
    EXPECT_FALSE(AudioManager::UnmuteMusic(music));
    EXPECT_FALSE(AudioManager::UnmuteAudio(audio));
    EXPECT_EQ(
        log.Texts(host::LogLevel::Warning),
        (std::vector<std::string>{
            Warning("UnmuteMusic", " Cannot unmute an audio item when the whole manager is in Mute mode"),
            Warning("UnmuteAudio", " Cannot unmute an audio item when the whole manager is in Mute mode")}));
    EXPECT_TRUE(musicSource.mute);
    EXPECT_TRUE(audioSource.mute);

    // Clears the manager-wide flag and the audio flag together. The single mute and unmute below
    // then show that no refusal is left over.
    AudioManager::UnmuteEverything();
    EXPECT_FALSE(Access::MuteEverythingFlag(Manager()));
    EXPECT_FALSE(Access::MuteAllAudioFlag(Manager()));
    EXPECT_FALSE(musicSource.mute);
    EXPECT_FALSE(audioSource.mute);
    EXPECT_TRUE(AudioManager::MuteAudio(audio));
    EXPECT_TRUE(AudioManager::UnmuteAudio(audio));
    EXPECT_FALSE(audioSource.mute);
}

// Only the audio flag makes new plays start muted, for music as well; a pool's own flag only blocks
// single unmutes of its pool.
TEST_F(AudioManagerTest, NewPlaysStartMutedOnlyUnderMuteAllAudio) {
    // The first pair of flags says how a play that starts after set() sounds; the second pair says
    // whether a single unmute in that pool is turned down.
    struct Case {
        const char* flag;
        std::function<void()> set;
        bool musicMuted, audioMuted;
        bool unmuteMusicRefused, unmuteAudioRefused;
    };
    const Case cases[] = {
        {"none", [] {}, false, false, false, false},
        {"MuteAllAudio", AudioManager::MuteAllAudio, true, true, false, true},
        {"MuteAllMusic", AudioManager::MuteAllMusic, false, false, true, false},
        {"MuteEverything", AudioManager::MuteEverything, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Each row needs a new host and manager, since the mute flags live in the manager and
        // would carry over into the next row. The id counter is reset once per test, so rows go by
        // the returned ids.
        StartStandard();
        c.set();
        const int32_t music = AudioManager::PlayMusic("Song");
        const int32_t audio = AudioManager::PlayAudio("Test");
        host::AudioSource& musicSource = SourceOf(*ItemWithId("MusicPool", music));
        host::AudioSource& audioSource = SourceOf(*ItemWithId("AudioPool", audio));
        EXPECT_EQ(static_cast<bool>(musicSource.mute), c.musicMuted) << c.flag;
        EXPECT_EQ(static_cast<bool>(audioSource.mute), c.audioMuted) << c.flag;
        // Mutes both by hand, because in some rows the plays start audible and the unmute would
        // otherwise prove nothing.
        EXPECT_TRUE(AudioManager::MuteMusic(music));
        EXPECT_TRUE(AudioManager::MuteAudio(audio));
        EXPECT_EQ(AudioManager::UnmuteMusic(music), !c.unmuteMusicRefused) << c.flag;
        EXPECT_EQ(AudioManager::UnmuteAudio(audio), !c.unmuteAudioRefused) << c.flag;
        // A refused unmute leaves the source muted and a granted one clears it, so the expected
        // mute state equals the refusal flag.
        EXPECT_EQ(static_cast<bool>(musicSource.mute), c.unmuteMusicRefused) << c.flag;
        EXPECT_EQ(static_cast<bool>(audioSource.mute), c.unmuteAudioRefused) << c.flag;
    }
}

TEST_F(AudioManagerTest, MuteAllMusicReachesUsedFreeItemsButNotNeverPlayedOnes) {
    StartStandard();
    // Item 1 plays a short clip to its end (its finalize task frees and unmutes it); item 2 is
    // stopped by hand, so nothing unmutes it later.
    const int32_t first = AudioManager::PlayMusic("Blip");
    const int32_t second = AudioManager::PlayMusic("Song");
    AudioItemComponent& item1 = *Item("MusicPool", 1);
    AudioItemComponent& item2 = *Item("MusicPool", 2);
    // The reasoning below is tied to item numbers, so the test stops here if the first play did
    // not take item 1.
    ASSERT_EQ(ItemWithId("MusicPool", first), &item1);
    ASSERT_TRUE(FramesUntil([&] { return item1.Available(); }));
    ASSERT_TRUE(AudioManager::StopMusic(second));
    driver->Frame();  // the stopped play's finalize task has run

    // Both used items are free and unmuted now. The call reaches them because they still hold the
    // source of their last play.
    AudioManager::MuteAllMusic();
    EXPECT_TRUE(SourceOf(item1).mute) << "a used free item is muted too";
    EXPECT_TRUE(SourceOf(item2).mute);
    EXPECT_FALSE(SourceOf(*Item("MusicPool", 3)).mute) << "a never-configured item has no source to mute";

    // The next play takes item 1: still muted, with no mute of its own from the flag.
    const int32_t third = AudioManager::PlayMusic("Blip");
    ASSERT_EQ(ItemWithId("MusicPool", third), &item1);
    EXPECT_TRUE(SourceOf(item1).mute);
    // Its natural end unmutes it, and a play after that starts audibly under the same flag.
    ASSERT_TRUE(FramesUntil([&] { return item1.Available(); }));
    EXPECT_FALSE(SourceOf(item1).mute);
    const int32_t fourth = AudioManager::PlayMusic("Song");
    // Item 1 is the first free one again. MuteAllMusic acts once on the sources that exist and
    // does not mute later plays, so this one starts audible.
    ASSERT_EQ(ItemWithId("MusicPool", fourth), &item1);
    EXPECT_FALSE(SourceOf(item1).mute);
}

TEST_F(AudioManagerTest, MuteAudioZeroMutesTheFirstFreeItemThatTheNextPlayTakes) {
    StartStandard();
    // The lookup matches the id 0 of the first free item and answers true, even though that item
    // has no source yet.
    EXPECT_TRUE(AudioManager::MuteAudio(0)) << "free items carry id 0";
    EXPECT_FALSE(SourceOf(*Item("AudioPool", 1)).mute) << "never configured: nothing to mute";

    const int32_t id = AudioManager::PlayAudio("Test");
    ASSERT_TRUE(AudioManager::StopAudio(id));
    // Lets the stopped play's finalize task run and unmute first, so the mute set next is the one
    // that the following play inherits.
    driver->Frame();
    EXPECT_TRUE(AudioManager::MuteAudio(0));
    EXPECT_TRUE(SourceOf(*Item("AudioPool", 1)).mute);
    const int32_t next = AudioManager::PlayAudio("Test");
    EXPECT_EQ(ItemWithId("AudioPool", next), Item("AudioPool", 1));
    EXPECT_TRUE(SourceOf(*Item("AudioPool", 1)).mute) << "starts muted";
    EXPECT_TRUE(SourceOf(*Item("AudioPool", 1)).IsPlaying());
}

TEST_F(AudioManagerTest, AMutedItemStoppedAndReusedAtOnceStaysMutedUntilItsPlayEnds) {
    StartStandard();
    const int32_t id = AudioManager::PlayAudio("Test");
    AudioItemComponent& item = *ItemWithId("AudioPool", id);
    ASSERT_TRUE(AudioManager::MuteAudio(id));
    ASSERT_TRUE(AudioManager::StopAudio(id));
    const int32_t reused = AudioManager::PlayAudio("Test");  // same frame: the old task has not run
    ASSERT_EQ(ItemWithId("AudioPool", reused), &item);
    // Neither stopping nor being taken again clears the mute; that is left to the finalize task.
    EXPECT_TRUE(SourceOf(item).mute);
    driver->Frames(3);
    EXPECT_TRUE(SourceOf(item).mute) << "the earlier play's task waits for this one";
    // The waiting task of the first play must not free the item either while the second play holds
    // it.
    EXPECT_EQ(item.ID(), reused);
    ASSERT_TRUE(AudioManager::StopAudio(reused));
    driver->Frame();
    EXPECT_FALSE(SourceOf(item).mute) << "once the item ends, its tasks unmute it";
    EXPECT_TRUE(item.Available());
}

// ---- counters, no manager, single instance, scene loads ----

TEST_F(AudioManagerTest, CountersAlwaysAddUpToThePoolSize) {
    StartStandard([](AudioManager& m) { m.audioPoolSize = 4; });
    // Adds items in use and free items. Paused ones count as in use, so the sum stays at 4 through
    // the whole test.
    const auto sum = [] { return AudioManager::AudioItemsPlaying() + AudioManager::UnallocatedAudioItems(); };
    EXPECT_EQ(sum(), 4);
    const int32_t a = AudioManager::PlayAudio("Test");
    AudioManager::PlayAudio("Tick");
    AudioManager::PlayAudio("Test");
    AudioManager::PauseAudio(a);
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), 3);
    EXPECT_EQ(sum(), 4);
    // Of the three plays just "Tick" is short enough to end here; both "Test" clips last ten
    // seconds, and one of them is paused. The counters go from 3 and 1 to 2 and 2.
    ASSERT_TRUE(FramesUntil([] { return AudioManager::AudioItemsPlaying() == 2; }));
    EXPECT_EQ(sum(), 4);
    AudioManager::StopAllAudio();
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 4);
}

TEST_F(AudioManagerTest, WithoutAManagerEveryOperationFailsQuietly) {
    // The driver is created directly, without Start, so no scene is loaded and no manager exists.
    driver = std::make_unique<platform::HeadlessDriver>();
    driver->Frame();
    EXPECT_EQ(AudioManager::PlayMusic("Song"), -1);
    EXPECT_EQ(AudioManager::PlayMusic("Song", 1.0f), -1);
    EXPECT_EQ(AudioManager::PlayMusic("Song", true), -1);
    EXPECT_EQ(AudioManager::PlayMusic("Song", 1.0f, true), -1);
    EXPECT_EQ(AudioManager::PlayAudio("Test"), -1);
    EXPECT_EQ(AudioManager::PlayAudio("Test", 1.0f), -1);
    EXPECT_EQ(AudioManager::PlayAudio("Test", true), -1);
    EXPECT_EQ(AudioManager::PlayAudio("Test", 1.0f, true), -1);
    // These functions share one signature, which lets a braced list deduce its type. The Adjust
    // functions take a volume too and are therefore checked separately.
    for (auto op : {AudioManager::PauseMusic, AudioManager::PauseAudio, AudioManager::UnpauseMusic,
                    AudioManager::UnpauseAudio, AudioManager::StopMusic, AudioManager::StopAudio,
                    AudioManager::MuteMusic, AudioManager::MuteAudio, AudioManager::UnmuteMusic,
                    AudioManager::UnmuteAudio})
        EXPECT_FALSE(op(0));
    EXPECT_FALSE(AudioManager::AdjustMusic(0, 1.0f));
    EXPECT_FALSE(AudioManager::AdjustAudio(0, 1.0f));
    for (auto op :
         {AudioManager::PauseAllMusic, AudioManager::PauseAllAudio, AudioManager::UnpauseAllMusic,
          AudioManager::UnpauseAllAudio, AudioManager::StopAllMusic, AudioManager::StopAllAudio,
          AudioManager::MuteAllMusic, AudioManager::MuteAllAudio, AudioManager::UnmuteAllMusic,
          AudioManager::UnmuteAllAudio, AudioManager::MuteEverything, AudioManager::UnmuteEverything})
        op();
    // The counters give -1 here so that a caller can tell a missing manager from an empty pool,
    // which gives 0.
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), -1);
    EXPECT_EQ(AudioManager::UnallocatedMusicItems(), -1);
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), -1);
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), -1);
    // Looks at lines of every level, not just warnings: calls without a manager log nothing at
    // all.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioManagerTest, APlayBeforeTheManagersFirstFrameFindsNoSource) {
    // Uses Start, because StartStandard also runs the first frame and that frame builds the pools.
    Start("Audio Early", [](host::Scene& scene) {
        auto& m = scene.CreateObject("Audio Manager").AddComponent<AudioManager>();
        m.audioItemPrefab = audio_test::AudioItemTemplate;
        m.audioItems.emplace_back("Test", 1.0f, false, audio_test::ClipsOf({audio_test::Tone("t", 1.0)}));
    });
    // The manager can be reached already, so the play fails with a warning and not silently as it
    // does without a manager.
    EXPECT_EQ(AudioManager::PlayAudio("Test"), -1);
    EXPECT_EQ(log.Texts(host::LogLevel::Warning),
              std::vector<std::string>{Warning("_PlayAudio", " No available audio sources.")});
    EXPECT_EQ(AudioManager::UnallocatedAudioItems(), 0);
    driver->Frame();
    // The failed play used no id, so the first real one still gets 1.
    EXPECT_EQ(AudioManager::PlayAudio("Test"), 1);
}

// A second manager: its own scene's music list defines "Other", which must never become playable.
void BuildTwoManagers(host::Scene& scene, bool keep) {
    // The order counts: the manager created first is the one that stays when both live in the same
    // scene.
    for (const char* name : {"First Manager", "Second Manager"}) {
        auto& m = scene.CreateObject(name).AddComponent<AudioManager>();
        m.dontDestroyOnLoad = keep;
        m.audioItemPrefab = audio_test::AudioItemTemplate;
        // The first letter of the object's name picks the definition, so "Song" belongs to the
        // first manager and "Other" to the second. A play of either name shows whose list is in
        // use.
        m.musicItems.emplace_back(name[0] == 'F' ? "Song" : "Other", 1.0f, true,
                                  audio_test::ClipsOf({audio_test::Tone("s", 10.0)}));
    }
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItsOwnObject) {
    Start("Two Managers", [](host::Scene& s) { BuildTwoManagers(s, true); });
    driver->Frame();
    EXPECT_NE(Engine().Find("First Manager"), nullptr);
    EXPECT_EQ(Engine().Find("Second Manager"), nullptr);
    // The survivor has built its own two pools, undisturbed by the removal of the other object.
    EXPECT_EQ(Engine().Find("First Manager")->ChildCount(), 2u);
    EXPECT_GE(AudioManager::PlayMusic("Song"), 1);
    EXPECT_EQ(AudioManager::PlayMusic("Other"), -1);
    EXPECT_EQ(AudioManager::MusicItemsPlaying(), 1);
}

TEST_F(AudioManagerTest, AKeptManagerSurvivesLoadsAndTheNewScenesManagerRemovesItself) {
    host::Engine::RegisterScene("Next Scene", [](host::Scene& s) { BuildTwoManagers(s, true); });
    StartStandard();
    const int32_t id = AudioManager::PlayMusic("Song");
    // The load is requested while the song plays, and the frames after it let the new scene come
    // up and its managers remove themselves.
    Engine().LoadScene("Next Scene");
    driver->Frames(2);
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Next Scene");
    // Item (10) is the last of the pool, so finding it shows that the pool came across with its
    // manager.
    EXPECT_NE(Engine().Find("Audio Manager/MusicPool/Item (10)"), nullptr);
    EXPECT_EQ(Engine().Find("First Manager"), nullptr);
    EXPECT_EQ(Engine().Find("Second Manager"), nullptr);
    EXPECT_TRUE(SourceOf(*ItemWithId("MusicPool", id)).IsPlaying()) << "music goes on across the load";
    // The id given out before the load still leads to the same play.
    EXPECT_TRUE(AudioManager::StopMusic(id));
    EXPECT_EQ(AudioManager::PlayMusic("Other"), -1);
}

TEST_F(AudioManagerTest, AManagerThatIsNotKeptGoesWithItsScene) {
    host::Engine::RegisterScene("Empty Scene", [](host::Scene&) {});
    // Without this flag the manager belongs to its scene and is destroyed when the next one loads.
    StartStandard([](AudioManager& m) { m.dontDestroyOnLoad = false; });
    ASSERT_GE(AudioManager::PlayAudio("Test"), 1);
    Engine().LoadScene("Empty Scene");
    driver->Frame();
    EXPECT_EQ(AudioManager::PlayAudio("Test"), -1);
    // A result of -1 shows that the instance itself is gone. A manager with idle pools would give
    // 0.
    EXPECT_EQ(AudioManager::AudioItemsPlaying(), -1);
    // A manager in a later scene takes over.
    host::Engine::RegisterScene("Managed Again", [](host::Scene& s) { BuildTwoManagers(s, false); });
    Engine().LoadScene("Managed Again");
    driver->Frames(2);
    // The new manager starts with a full pool of ten free items; nothing is left of the play in
    // the first scene.
    EXPECT_EQ(AudioManager::UnallocatedMusicItems(), 10);
    // The id counter runs on across scene loads, so the check asks for a valid id and not for 1.
    EXPECT_GE(AudioManager::PlayMusic("Song"), 1);
}

}  // namespace
