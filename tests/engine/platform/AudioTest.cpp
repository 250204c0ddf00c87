/*
 * Plays sounds and music through the audio layer and the sound pool, both in silent mode and with
 * a real or dummy device. Small WAV files are generated for each test, so nothing depends on
 * shipped assets. Several tests run the same calls in both modes, because callers must see the
 * same ids, states and single warnings whether or not a device exists. The audio state is global,
 * so it is shut down after each test.
 */
#include "engine/platform/Audio.hpp"

#include "engine/platform/MainThread.hpp"
#include "engine/platform/SoundPool.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <SDL_mixer.h>

#include <cstdint>
#include <fstream>

namespace {

// A short 16-bit mono PCM WAV file.
void WriteWav(const std::string& path, int samples = 2205) {
    // Bytes go out in the machine's own order, which matches the WAV format on little-endian
    // machines.
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 36 bytes of further headers plus the data.
    // For 2205 samples of 2 bytes that is 36 + 4410 = 4446.
    u32(o, 36 + data);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, 22050);
    // Bytes per second: 22050 samples of 2 bytes. It must agree with the rate above and the block
    // size and bit depth below.
    u32(o, 44100);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, data);
    // A sawtooth that repeats every 50 samples and peaks at 49 * 400 = 19600, within the signed
    // 16-bit range. The default length plays for a tenth of a second.
    for (int i = 0; i < samples; ++i) u16(o, static_cast<std::uint16_t>((i % 50) * 400));
}

class AudioTest : public testsupport::MainThreadFixture {
protected:
    void SetUp() override {
        // The base comes first, because the path below is built from its appData.
        MainThreadFixture::SetUp();
        wav = (appData / "blip.wav").string();
        WriteWav(wav);
    }
    void TearDown() override {
        engine::Audio::Shutdown();
        // The master volume is global and tests change it, so a later test would otherwise start
        // with the wrong one.
        engine::Audio::SetMasterVolume(1.f);
        MainThreadFixture::TearDown();
    }
    std::string wav;
};

TEST_F(AudioTest, SilentModeLogsOnceAndEveryCallStillWorks) {
    testsupport::LogCapture log;
    // False means that no device was opened, not that the calls below are refused.
    EXPECT_FALSE(engine::Audio::Init({.silent = true}));
    EXPECT_TRUE(engine::Audio::IsSilent());
    EXPECT_EQ(log.lines.size(), 1u);

    EXPECT_EQ(engine::Audio::PlaySound(wav, 0.5f), -1);
    engine::Audio::PlayMusic(wav, true, 0.5f);
    // Silent music still keeps its state, so game code waiting for a track to end behaves as it
    // would with sound.
    EXPECT_TRUE(engine::Audio::IsMusicPlaying());
    engine::Audio::SetMusicVolume(0.3f);
    engine::Audio::SetMasterVolume(0.f);
    engine::Audio::FadeOutMusic(0.5f);
    EXPECT_TRUE(engine::Audio::IsMusicPlaying()); // until the fade would have ended
    // Runs 0.6 s, just past the 0.5 s fade.
    RunFor(0.6f);
    EXPECT_FALSE(engine::Audio::IsMusicPlaying());
    engine::Audio::StopSounds();
    engine::SoundPool pool;
    int id = pool.Load(wav);
    EXPECT_TRUE(pool.IsLoaded(id));
    // The pool hands out a stream id even in silence, unlike PlaySound, which answers -1.
    EXPECT_GT(pool.Play(id, 0.7f), 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(AudioTest, DummyDeviceOpensOrFallsBackToSilence) {
    // With the dummy driver the mixer usually opens; either way the calls must work.
    bool device = engine::Audio::Init();
    EXPECT_EQ(device, !engine::Audio::IsSilent());
    int ch = engine::Audio::PlaySound(wav, 0.5f);
    if (device) {
        ASSERT_GE(ch, 0);
        // Passing -1 reads the volume without changing it. The mixer's full volume is 128, so 0.5
        // gives 64, and a master volume of 0.5 halves that to 32.
        EXPECT_EQ(Mix_Volume(ch, -1), 64);
        engine::Audio::SetMasterVolume(0.5f); // scales the sources that are playing
        EXPECT_EQ(Mix_Volume(ch, -1), 32);
    }
    engine::Audio::PlayMusic(wav, false, 1.f);
    engine::Audio::StopMusic();
    EXPECT_FALSE(engine::Audio::IsMusicPlaying());
}

TEST_F(AudioTest, MissingFileIsLoggedOncePerPath) {
    for (bool silent : {true, false}) {
        engine::Audio::Init({.silent = silent});
        // A fresh capture for each mode. The second round expects one message again, so what has
        // already been reported must not outlive the shutdown.
        testsupport::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(engine::Audio::PlaySound("Sounds/NoSuchSound", 1.f), -1);
            engine::Audio::PlayMusic("Musics/NoSuchTrack", true, 1.f);
        }
        engine::SoundPool pool;
        int id = pool.Load("Sounds/NoSuchSound");
        // A missing file still takes an id; only IsLoaded and a Play result of 0 show the failure.
        EXPECT_GT(id, 0);
        EXPECT_FALSE(pool.IsLoaded(id));
        EXPECT_EQ(pool.Play(id, 1.f), 0);
        EXPECT_FALSE(engine::Audio::IsMusicPlaying());
        // Three plays and one pool load name this path, so the two must share the record of what
        // was reported.
        EXPECT_EQ(log.Count("Sounds/NoSuchSound"), 1) << "silent " << silent;
        EXPECT_EQ(log.Count("Musics/NoSuchTrack"), 1) << "silent " << silent;
        engine::Audio::Shutdown();
    }
}

TEST_F(AudioTest, SoundPoolIdsLoadPlayAndUnload) {
    for (bool silent : {true, false}) {
        engine::Audio::Init({.silent = silent});
        // Two streams at most, so the third play below goes beyond the limit.
        engine::SoundPool pool(2);
        std::string wav2 = (appData / "blip2.wav").string();
        WriteWav(wav2);
        int a = pool.Load(wav);
        int b = pool.Load(wav2);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        EXPECT_EQ(pool.Load(""), 0);
        EXPECT_TRUE(pool.IsLoaded(a));
        EXPECT_TRUE(pool.IsLoaded(b));
        EXPECT_FALSE(pool.IsLoaded(99));

        // More plays than streams: each still gets its own stream id.
        int s1 = pool.Play(a, 0.5f), s2 = pool.Play(b, 0.5f), s3 = pool.Play(a, 1.f);
        EXPECT_GT(s1, 0);
        EXPECT_GT(s2, s1);
        EXPECT_GT(s3, s2);
        EXPECT_EQ(pool.Play(99, 1.f), 0);

        pool.Unload(a);
        EXPECT_FALSE(pool.IsLoaded(a));
        EXPECT_EQ(pool.Play(a, 1.f), 0);
        EXPECT_TRUE(pool.IsLoaded(b));
        pool.UnloadAll();
        EXPECT_FALSE(pool.IsLoaded(b));
        EXPECT_EQ(pool.soundCount(), 0);
        EXPECT_EQ(pool.Load(wav), 3); // ids are not reused
        engine::Audio::Shutdown();
        // A shutdown invalidates what the pool holds, in silent mode as well, while the pool
        // object itself lives on.
        EXPECT_FALSE(pool.IsLoaded(3)); // the device went away
    }
}

TEST_F(AudioTest, LoadCompleteAndAsyncLoadArriveOnALaterFrame) {
    engine::Audio::Init({.silent = true});
    engine::SoundPool pool;
    std::vector<std::pair<int, bool>> loads;
    pool.SetOnLoadComplete([&](int id, bool ok) { loads.emplace_back(id, ok); });
    int id = pool.Load(wav);
    // Optionals tell "not called yet" from "called with an invalid clip", which is how a missing
    // file is reported.
    std::optional<engine::AudioClip> found, missing;
    engine::Audio::LoadAsync(wav, [&](const engine::AudioClip& c) { found = c; });
    engine::Audio::LoadAsync("Musics/NoSuchTrack", [&](const engine::AudioClip& c) { missing = c; });
    // Callbacks must not run inside the call that starts the load, or a caller could be entered
    // before it has stored the id.
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(found || missing);
    Frames(1);
    EXPECT_EQ(loads, (std::vector<std::pair<int, bool>>{{id, true}}));
    ASSERT_TRUE(found && missing);
    EXPECT_TRUE(found->valid());
    EXPECT_EQ(found->file, wav);
    EXPECT_FALSE(missing->valid());
}

TEST_F(AudioTest, ResolvesResourcePathsUnderData) {
    // Points the data directory at the test's own folder, so the relative names below resolve
    // there.
    engine::Paths::SetDataDir(appData.string());
    std::filesystem::create_directories(appData / "Sounds");
    WriteWav((appData / "Sounds" / "Click.wav").string());
    const std::string expected = (appData / "Sounds" / "Click.wav").string();
    // The extension may be left out, a leading "Resources/" is dropped, and a full path comes back
    // unchanged.
    EXPECT_EQ(engine::Audio::ResolveFile("Sounds/Click"), expected);
    EXPECT_EQ(engine::Audio::ResolveFile("Resources/Sounds/Click.wav"), expected);
    EXPECT_EQ(engine::Audio::ResolveFile(expected), expected);
}

} // namespace
