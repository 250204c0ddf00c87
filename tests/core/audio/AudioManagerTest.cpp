/*
 * Runs the audio manager inside the engine fixture and checks its sound table, group preloading,
 * one-shot sounds and music tracks. The manager keeps its switches, loaded files, preloaded clips
 * and current music in static members, so the base fixture puts shared state back before and after
 * a test. A sound test usually creates the manager, preloads a scene's group, asks for a sound,
 * and then reads what the play observer recorded. Music loads arrive through the main-thread
 * queue, so a music test has to run frames between asking for a track and looking at its source.
 */
#include "core/audio/AudioManager.hpp"
#include "core/audio/AudioPlayLogic.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Files.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/SoundPool.hpp"
#include "tests/support/EngineFixture.hpp"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Entry = AudioManager::SoundEntry;

// Order and repeats are kept, so comparing two results checks the order of the rows as well as
// their presence.
std::vector<std::string> Ids(const std::vector<Entry>& list) {
    std::vector<std::string> ids;
    for (const auto& e : list) ids.push_back(e.id);
    return ids;
}

// Rows that share a file collapse into one element, so the size of the set is the number of
// distinct files and not of sounds.
std::set<std::string> Files(const std::vector<Entry>& list) {
    std::set<std::string> files;
    for (const auto& e : list) files.insert(e.sourceName);
    return files;
}

// Static members outlive a single test. Both SetUp and TearDown therefore write them, so that a
// test that turns sound off or fills the save does not change the next one.
class AudioManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MainThread::Reset();
        engine::MainThread::Install(); // delivers the music loads
        AudioManager::isSoundOn = true;
        AudioManager::preloadSoundIsDone = false;
        AudioManager::unloadSoundIsDone = false;
        engine::Audio::SetMasterVolume(1.f);
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
        // The observer captures this fixture by pointer, so it may stay installed only while the
        // fixture exists.
        AudioManager::SetPlayObserver([this](const AudioManager::PlayRecord& r) { played.push_back(r); });
    }
    void TearDown() override {
        // Removed first: a sound played after this fixture is gone would otherwise append to a
        // destroyed vector.
        AudioManager::SetPlayObserver({});
        EngineFixture::TearDown();
        engine::MainThread::Reset();
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
        AudioManager::isSoundOn = true;
        engine::Audio::SetMasterVolume(1.f);
    }
    // The saved switches are applied during creation, so a test that depends on them must fill
    // UserData before calling this. The reference is to the component on the new entity, not to a
    // copy.
    AudioManager& Start() { return engine::Entity::Create("AudioManager").AddComponent<AudioManager>(); }
    // Records arrive when a sound is really played, not when it is asked for. A delayed sound is
    // missing here until its delay has run out.
    std::vector<AudioManager::PlayRecord> played;
};

// ---- the table ----------------------------------------------------------------------------------

TEST_F(AudioManagerTest, TableHoldsFortyNineUniqueIdsInThreeGroups) {
    const auto& table = AudioManager::SoundTable();
    ASSERT_EQ(table.size(), 49u);
    std::set<std::string> ids;
    std::map<std::string, int> groups;
    for (const auto& e : table) {
        // insert reports false in second when the id is already in the set, which names the
        // repeated row.
        EXPECT_TRUE(ids.insert(e.id).second) << e.id;
        ++groups[e.scene];
    }
    // The groups must add up to the whole table: 6 + 10 + 33 = 49. A misspelt group name would
    // show up here as a fourth key.
    EXPECT_EQ(groups, (std::map<std::string, int>{{"common", 6}, {"selector", 10}, {"game", 33}}));
    // The net-caught id carries a Cyrillic capital Es (U+0421, bytes D0 A1) before "aught".
    EXPECT_EQ(table[47].id, "ObstacleNetPlayer\xD0\xA1"
                            "aughtSound");
    EXPECT_EQ(SoundIds::kObstacleNetPlayerCaughtSound, table[47].id);
    EXPECT_EQ(table.front().id, "BtnClickSound");
    EXPECT_EQ(table.back().id, "RewindPlayerSound");
}

TEST_F(AudioManagerTest, EveryTableRowIsWellFormedAndFoundByItsId) {
    auto& am = Start();
    const std::set<std::string> groups{SoundIds::kGroupCommon, SoundIds::kGroupSelector, SoundIds::kGroupGame};
    for (const auto& e : AudioManager::SoundTable()) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(groups.count(e.scene), 1u) << e.scene;
        EXPECT_GT(e.volume, 0.f);
        EXPECT_LE(e.volume, 1.f);
        // A row that does not set its own volume has to carry 1, so code that multiplies by the
        // volume needs no special case.
        EXPECT_TRUE(e.hasVolume || e.volume == 1.f);
        EXPECT_GE(e.delay, 0.f);
        EXPECT_LT(e.delay, 2.f);
        // A bare file name: the folder and the ending are added where it is loaded.
        EXPECT_FALSE(e.sourceName.empty());
        EXPECT_EQ(e.sourceName.find_first_of("/."), std::string::npos) << e.sourceName;

        // Looking each row up by its own id would expose a duplicate id or a lookup that stops at
        // the wrong row, since the fields are compared with the row just visited.
        const Entry found = am.GetSoundDataById(e.id);
        EXPECT_EQ(found.scene, e.scene);
        EXPECT_EQ(found.sourceName, e.sourceName);
        EXPECT_FLOAT_EQ(found.volume, e.volume);
        EXPECT_FLOAT_EQ(found.delay, e.delay);
    }
    // 13 entries reuse a file: 36 files in all.
    EXPECT_EQ(Files(AudioManager::SoundTable()).size(), 36u);
    // An unknown id yields an empty entry, so callers test empty() and need no error handling.
    EXPECT_TRUE(am.GetSoundDataById("NoSuchSound").empty());
}

TEST_F(AudioManagerTest, SourceFileListsKeepTableOrder) {
    auto& am = Start();
    // A scene's list: the common rows and its own, in table order; scenes without sounds of
    // their own get the common ones.
    auto expected = [](const std::string& group) {
        // Builds the expected list straight from the table with the rule stated above. For
        // "common" the two conditions pick the same rows, so these are not listed twice.
        std::vector<std::string> ids;
        for (const auto& e : AudioManager::SoundTable())
            if (e.scene == SoundIds::kGroupCommon || e.scene == group) ids.push_back(e.id);
        return ids;
    };
    // No row uses "levelEditor" or "main" as its group, so both scenes fall back to the 6 common
    // rows.
    for (const std::string scene : {"common", "levelEditor", "main"})
        EXPECT_EQ(Ids(am.GetSourceFileList(scene)), expected(SoundIds::kGroupCommon)) << scene;
    EXPECT_EQ(Ids(am.GetSourceFileList("selector")), expected(SoundIds::kGroupSelector));
    const auto game = am.GetSourceFileList("game");
    EXPECT_EQ(Ids(game), expected(SoundIds::kGroupGame));
    // 6 common rows and 33 game rows make 39.
    ASSERT_EQ(game.size(), 39u);

    // File counts per scene: 5 on the title, 12 on the map, 33 in a level.
    EXPECT_EQ(Files(am.GetSourceFileList("common")).size(), 5u);
    // The 6 common and 10 selector rows are 16 sounds on 12 files, and the 39 sounds of a level
    // use 33. The difference is what sharing a file saves when loading.
    EXPECT_EQ(Files(am.GetSourceFileList("selector")).size(), 12u);
    EXPECT_EQ(Files(game).size(), 33u);
}

TEST_F(AudioManagerTest, EveryTableFileAndTrackShipsAndDecodes) {
    // The dummy driver opens a device, so the files are really decoded here.
    const bool device = engine::Audio::Init();
    {
        // The enclosing block ends the pool's life before Audio::Shutdown runs below, so its
        // sounds are released while the audio engine is still up.
        engine::SoundPool pool(5);
        for (const auto& file : Files(AudioManager::SoundTable())) {
            SCOPED_TRACE(file);
            // The check on disk needs the real path below the data folder, while the pool is given
            // the "Resources/" form of the same name.
            const std::string path = engine::Paths::DataDir() + "/Sounds/" + file + ".ogg";
            ASSERT_TRUE(std::filesystem::is_regular_file(path));
            EXPECT_LT(std::filesystem::file_size(path), 40'000u);
            EXPECT_TRUE(pool.IsLoaded(pool.Load("Resources/Sounds/" + file + ".ogg")));
        }
    }
    // Tracks are looked up without an ending; an empty result from ResolveFile means that no file
    // matched.
    for (const auto& track : {SoundIds::kSelectorMusic, SoundIds::kGamePlayMusic})
        EXPECT_FALSE(engine::Audio::ResolveFile("Musics/" + track).empty()) << track;
    engine::Audio::Shutdown();
    if (!device) GTEST_LOG_(INFO) << "no audio device: files found but not decoded";
}

// ---- preload and unload -------------------------------------------------------------------------

TEST_F(AudioManagerTest, PreloadLoadsSharedFilesOnce) {
    Start();
    AudioManager::PreloadSoundFile("game");
    EXPECT_TRUE(AudioManager::preloadSoundIsDone);
    // Clips are kept per sound id and loaded files per file name, hence 39 entries in one map and
    // 33 in the other.
    EXPECT_EQ(AudioManager::_preloadedClips.size(), 39u);
    EXPECT_EQ(AudioManager::_loadSoundList.size(), 33u);
    const auto& clips = AudioManager::_preloadedClips;
    // Two ids that name the same file must hold the same pool index; the third comparison makes
    // sure that different files do not.
    EXPECT_EQ(clips.at("ObstacleNetShowSound").soundIndex, clips.at("UIOpenDialogSound").soundIndex);
    EXPECT_EQ(clips.at("KeyFoundSound").soundIndex, clips.at("GameCollectStarSound").soundIndex);
    EXPECT_NE(clips.at("PlayerJumpSound").soundIndex, clips.at("GameCollectStarSound").soundIndex);
    EXPECT_EQ(clips.at("PlayerJumpSound").level, 1);
    // A preloaded clip stores its table volume already multiplied by 0.7. For a row at 0.5 that
    // gives 0.35, and for a row at 1 it gives 0.7.
    EXPECT_FLOAT_EQ(clips.at("PlayerJumpSound").volume, 0.5f * 0.7f);
    EXPECT_FLOAT_EQ(clips.at("HomePlanetVictorySound").volume, 0.7f);
}

TEST_F(AudioManagerTest, MapSoundsPlayAtTableVolumeTimesSeventyPercent) {
    Start();
    AudioManager::PreloadSoundFile("selector");
    AudioManager::PlaySound("SelectorCollectStarSound");
    AudioManager::PlaySound("AddItemSound");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_FLOAT_EQ(played[0].volume, 0.35f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.7f);
    // The map is keyed by file name: the selector's star sound has an id of its own but plays the
    // file GameCollectStarSound.
    EXPECT_EQ(played[0].soundIndex, AudioManager::_loadSoundList.at("GameCollectStarSound"));
}

TEST_F(AudioManagerTest, UnloadFreesThePoolAndSignalsHalfARealSecondLaterOnAStoppedClock) {
    auto& am = Start();
    AudioManager::PreloadSoundFile("selector");
    std::vector<int> ids;
    // The pool ids are copied out first, because unloading empties the list they come from.
    for (const auto& [file, id] : AudioManager::_loadSoundList) ids.push_back(id);
    ASSERT_EQ(ids.size(), 12u);

    engine::GameClock::timeScale = 0.f; // a switch out of a paused level
    AudioManager::UnloadSoundInternal();
    // Both maps are emptied within the call itself; only the done flag comes later.
    EXPECT_TRUE(AudioManager::_loadSoundList.empty());
    EXPECT_TRUE(AudioManager::_preloadedClips.empty());
    for (int id : ids) EXPECT_FALSE(am.soundPool()->IsLoaded(id));
    EXPECT_FALSE(AudioManager::unloadSoundIsDone);
    // The flag is due after 0.5 s of real time. It must still be down at 0.4 s and up at 0.6 s,
    // even with timeScale at 0. If the wait used the scaled clock, a scene change out of a paused
    // level would never finish.
    RunFor(0.4f);
    EXPECT_FALSE(AudioManager::unloadSoundIsDone);
    RunFor(0.2f);
    EXPECT_TRUE(AudioManager::unloadSoundIsDone);

    AudioManager::PlaySound("SelectorCollectStarSound");
    ASSERT_EQ(played.size(), 1u);
    // Played again after the unload: loaded anew, not through a stale id.
    EXPECT_TRUE(am.soundPool()->IsLoaded(played[0].soundIndex));
}

TEST_F(AudioManagerTest, SoundOutsideThePreloadedGroupsPlaysAtOnceAtFullVolumeAndIsFreedWithTheRest) {
    auto& am = Start();
    AudioManager::PreloadSoundFile("selector");
    AudioManager::PlaySound("PlayerJumpSound"); // a level sound on the map
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0].volume, 1.f) << "the pool's own full volume, not the table's";
    const int id = played[0].soundIndex;
    EXPECT_TRUE(am.soundPool()->IsLoaded(id));
    EXPECT_EQ(AudioManager::_preloadedClips.count("PlayerJumpSound"), 0u) << "it does not join the preloaded";
    // A second request plays the file already loaded.
    AudioManager::PlaySound("PlayerJumpSound");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].soundIndex, id);
    // 12 files from the selector preload plus the one loaded on demand. A second load of the same
    // file would make it 14.
    EXPECT_EQ(am.soundPool()->soundCount(), 13);

    // Files loaded on demand must be covered by the unload too, or they would pile up in the pool
    // from scene to scene.
    AudioManager::UnloadSoundInternal();
    EXPECT_FALSE(am.soundPool()->IsLoaded(id));
}

TEST_F(AudioManagerTest, SoundWithADelayOutsideThePreloadedGroupsPlaysAtOnce) {
    auto& am = Start();
    AudioManager::PreloadSoundFile("game");
    // These two assertions guard the premise: the sound is not in the game preload and does have a
    // delay in the table. Without them the test could pass for the wrong reason.
    ASSERT_EQ(AudioManager::_preloadedClips.count("DailyQuestGiftCollect"), 0u);
    ASSERT_GT(am.GetSoundDataById("DailyQuestGiftCollect").delay, 0.f);
    AudioManager::PlaySound("DailyQuestGiftCollect");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].soundId, "DailyQuestGiftCollect");
    // Neither the table's delay nor the 0.7 factor applies, because both belong to the path for
    // preloaded clips.
    EXPECT_FLOAT_EQ(played[0].volume, 1.f);
}

TEST_F(AudioManagerTest, UnknownIdPlaysNothing) {
    Start();
    AudioManager::PreloadSoundFile("game");
    AudioManager::PlaySound("NoSuchSound");
    EXPECT_TRUE(played.empty());
    // A failed request must not leave an empty clip behind, which a later request would find and
    // try to play.
    EXPECT_EQ(AudioManager::_preloadedClips.count("NoSuchSound"), 0u);
}

TEST_F(AudioManagerTest, DelayedSoundWaitsOnTheScaledClock) {
    Start();
    AudioManager::PreloadSoundFile("selector");
    engine::GameClock::timeScale = 0.f;
    AudioManager::PlaySound("DailyQuestGiftCollect");
    // Two seconds of running frames at timeScale 0 use up none of the delay.
    RunFor(2.f);
    EXPECT_TRUE(played.empty());
    engine::GameClock::timeScale = 1.f;
    // With the clock running again, 0.3 s is too short and 0.45 s in total is enough, which also
    // shows that the delay starts from its full length.
    RunFor(0.3f);
    EXPECT_TRUE(played.empty());
    RunFor(0.15f);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].soundId, "DailyQuestGiftCollect");
    EXPECT_FLOAT_EQ(played[0].volume, 0.7f);
}

TEST_F(AudioManagerTest, SoundSwitchGatesOnlyLaterRequests) {
    Start();
    AudioManager::PreloadSoundFile("selector");
    AudioManager::PlaySound("UnlockLvlBtnSound"); // 0.5 s delay, asked while on
    AudioManager::SoundOff();
    // Asked for while the switch is off, this request is dropped and not queued: after SoundOn
    // only the new request adds a record.
    AudioManager::PlaySound("BtnClickSound");
    EXPECT_TRUE(played.empty());
    RunFor(0.6f);
    ASSERT_EQ(played.size(), 1u); // the request made while on still sounds
    EXPECT_EQ(played[0].soundId, "UnlockLvlBtnSound");
    AudioManager::SoundOn();
    AudioManager::PlaySound("BtnClickSound");
    ASSERT_EQ(played.size(), 2u);
    // The row's 0.3 times the preload factor 0.7 gives 0.21.
    EXPECT_FLOAT_EQ(played[1].volume, 0.3f * 0.7f);
}

TEST_F(AudioManagerTest, CreationAppliesTheSavedSwitches) {
    // The save has to be in place and marked as loaded before Start, since creation is when the
    // switches are read.
    UserDataManager::UserData = {{"options", {{"soundOn", false}, {"musicOn", false}}}};
    UserDataManager::isLoaded = true;
    auto& am = Start();
    EXPECT_EQ(AudioManager::instance, &am);
    EXPECT_TRUE(AudioManager::isAndroidFixOn);
    EXPECT_FALSE(AudioManager::isSoundOn);
    // Music off is done by setting the master volume to 0, while the manager's own volume stays at
    // 1 as the level to go back to. Switching music on below restores that 1.
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
    EXPECT_FLOAT_EQ(am.volume, 1.f);
    ASSERT_NE(am.soundPool(), nullptr);
    EXPECT_EQ(am.soundPool()->maxStreams(), 5);

    UserDataManager::ChangeMusicState();
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.f);
    UserDataManager::ChangeSoundState();
    EXPECT_TRUE(AudioManager::isSoundOn);
}

TEST_F(AudioManagerTest, SecondManagerRemovesItself) {
    auto& first = Start();
    // The second object gets a name of its own so that Find can tell whether this one is gone.
    auto& secondObj = engine::Entity::Create("AudioManager2");
    secondObj.AddComponent<AudioManager>();
    // The lookup comes a frame later, which gives the removal time to take effect.
    Frames(1);
    EXPECT_EQ(AudioManager::instance, &first);
    EXPECT_EQ(engine::Entity::Find("AudioManager2"), nullptr);
}

// ---- music --------------------------------------------------------------------------------------

class AudioMusicTest : public AudioManagerTest {
protected:
    // Null once the source has been destroyed. A pointer kept from an earlier call must not be
    // used after a fade-out has finished; ask again instead.
    AudioPlayLogic* Source() { return AudioManager::currentMusicSource.get(); }
    // Counts the music sources below the manager, leaving out children already marked as
    // destroyed. More than 1 would mean that two tracks exist side by side.
    int MusicObjects(AudioManager& am) {
        int n = 0;
        for (auto& c : am.entity().children())
            if (!c->isDestroyed() && c->GetComponent<AudioPlayLogic>()) ++n;
        return n;
    }
};

TEST_F(AudioMusicTest, TrackStartsLoopedAndFadesInToHalfVolume) {
    auto& am = Start();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    // The name is set at once, whereas the source appears only after the load has been delivered,
    // hence the frames before Source is read.
    EXPECT_EQ(AudioManager::currentMusicName, SoundIds::kSelectorMusic);
    Frames(3);
    AudioPlayLogic* src = Source();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->entity().name(), SoundIds::kSelectorMusic);
    EXPECT_EQ(src->entity().parent(), &am.entity());
    EXPECT_EQ(AudioManager::MusicSourceGameObj.get(), &src->entity());
    EXPECT_TRUE(src->clip.valid());
    EXPECT_TRUE(src->loop);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(engine::Audio::IsMusicPlaying());
    // Samples the fade twice: after 0.3 s the volume lies strictly between 0 and 0.5, and after
    // another 0.4 s it has reached 0.5 and the fadeIn flag is down.
    RunFor(0.3f);
    EXPECT_GT(src->sourceVolume(), 0.f);
    EXPECT_LT(src->sourceVolume(), 0.5f);
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(src->sourceVolume(), 0.5f);
    EXPECT_FALSE(src->fadeIn);
    EXPECT_FLOAT_EQ(engine::Audio::MusicVolume(), 0.5f);
}

TEST_F(AudioMusicTest, SameTrackWhilePlayingIsLeftAlone) {
    auto& am = Start();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    // No source exists yet at this point, so the repeat has to be recognised from the pending
    // load. Otherwise two sources would be created, and the count below would be 2.
    AudioManager::PlayMusic(SoundIds::kSelectorMusic); // still loading
    RunFor(1.f);
    AudioPlayLogic* src = Source();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    RunFor(1.f);
    // The same pointer and the full volume show that the track was neither rebuilt nor faded in
    // again.
    EXPECT_EQ(Source(), src);
    EXPECT_EQ(MusicObjects(am), 1);
    EXPECT_FLOAT_EQ(src->sourceVolume(), 0.5f);
}

TEST_F(AudioMusicTest, FadedOutTrackCanBeStartedAgain) {
    auto& am = Start();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    RunFor(1.f);
    am.StartMusicFadeOut();
    RunFor(1.f);
    EXPECT_EQ(Source(), nullptr); // faded out and destroyed
    EXPECT_FALSE(engine::Audio::IsMusicPlaying());
    EXPECT_EQ(MusicObjects(am), 0);

    // Arriving on the map after the title's play button faded the same track out.
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    RunFor(1.f);
    ASSERT_NE(Source(), nullptr);
    EXPECT_TRUE(Source()->isPlaying());
    EXPECT_TRUE(engine::Audio::IsMusicPlaying());
    EXPECT_FLOAT_EQ(Source()->sourceVolume(), 0.5f);
}

TEST_F(AudioMusicTest, FadeOutDuringFadeInJumpsToFullThenFadesAway) {
    auto& am = Start();
    AudioManager::PlayMusic(SoundIds::kGamePlayMusic);
    Frames(3);
    AudioPlayLogic* src = Source();
    ASSERT_NE(src, nullptr);
    RunFor(0.1f);
    // Makes sure the fade-in is still running; otherwise the jump checked next would prove
    // nothing.
    ASSERT_TRUE(src->fadeIn);
    am.StartMusicFadeOut();
    // The jump to 0.5 happens inside the call. The flags are read after the next frame, when
    // fadeIn has given way to fadeOut.
    EXPECT_FLOAT_EQ(src->sourceVolume(), 0.5f);
    Frames(1, 0.02f);
    EXPECT_FALSE(src->fadeIn);
    EXPECT_TRUE(src->fadeOut);
    RunFor(1.f);
    EXPECT_EQ(Source(), nullptr);
    EXPECT_EQ(MusicObjects(am), 0);
}

TEST_F(AudioMusicTest, NewTrackReplacesTheFadingOne) {
    auto& am = Start();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    RunFor(1.f);
    am.StartMusicFadeOut(); // leaving the map
    AudioManager::PlayMusic(SoundIds::kGamePlayMusic);
    // Long enough for the old track to fade out and be destroyed and for the new one to load and
    // start.
    RunFor(1.5f);
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->soundName, SoundIds::kGamePlayMusic);
    // Both sources share the engine's single music stream. The end of the old one must not stop
    // the stream that the new one has taken over.
    EXPECT_TRUE(Source()->ownsStream());
    EXPECT_TRUE(engine::Audio::IsMusicPlaying());
    EXPECT_EQ(MusicObjects(am), 1);
}

TEST_F(AudioMusicTest, MissingTrackMakesASilentSource) {
    Start();
    AudioManager::PlayMusic("NoSuchTrack");
    RunFor(0.2f);
    // A track that cannot be found still gets a source object, only without a valid clip, so code
    // that holds the source need not expect null here.
    ASSERT_NE(Source(), nullptr);
    EXPECT_FALSE(Source()->clip.valid());
    EXPECT_FALSE(engine::Audio::IsMusicPlaying());
    // An empty name is ignored: the current name stays as it was.
    AudioManager::PlayMusic("");
    EXPECT_EQ(AudioManager::currentMusicName, "NoSuchTrack");
}

TEST_F(AudioMusicTest, MusicPauseKeepsAndRestoresTheListenerVolume) {
    auto& am = Start();
    // 0.8 differs from the default of 1, so a resume that simply set full volume would fail here.
    engine::Audio::SetMasterVolume(0.8f);
    AudioManager::MusicPaused();
    EXPECT_FLOAT_EQ(am.volume, 0.8f);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.f);
    AudioManager::MusicUnPaused();
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.8f);
}

} // namespace
