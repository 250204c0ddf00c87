/*
 * Checks a process-wide queue that carries callbacks to the main thread, where a pump runs them
 * once per frame. Post waits a number of frames, one by default, and PostDelayed waits real
 * seconds. Other threads may add work but may not pump it.
 */
#include "engine/platform/MainThread.hpp"

#include "engine/Engine.hpp"
#include "engine/GameClock.hpp"
#include "tests/support/AssertsThrow.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <thread>
#include <vector>

namespace {

using MainThreadTest = testsupport::MainThreadFixture;

TEST_F(MainThreadTest, RunsOnALaterFrameNeverInline) {
    std::int64_t ranAt = -1;
    engine::MainThread::Post([&] { ranAt = engine::GameClock::frameCount; });
    EXPECT_EQ(ranAt, -1);
    Frames(1);
    EXPECT_EQ(ranAt, 1);
}

TEST_F(MainThreadTest, PostedDuringAFrameWaitsForTheNextOne) {
    std::vector<std::int64_t> frames;
    // Posted from inside the pump of frame 1, as a callback that answers with another callback.
    engine::MainThread::Post([&] {
        frames.push_back(engine::GameClock::frameCount);
        // Due in frame 2. If the running pump took it as well, callbacks that post again could
        // keep one frame from ending.
        engine::MainThread::Post([&] { frames.push_back(engine::GameClock::frameCount); });
    });
    Frames(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(MainThreadTest, CountsFramesAndRealSeconds) {
    std::int64_t byFrames = -1, bySeconds = -1;
    engine::MainThread::Post([&] { byFrames = engine::GameClock::frameCount; }, 3);
    engine::MainThread::PostDelayed([&] { bySeconds = engine::GameClock::frameCount; }, 0.5f);
    engine::GameClock::timeScale = 0.f; // real time still runs
    // Steps of 0.02 s reach 0.5 s at frame 25. With timeScale at 0, a delay on scaled time would
    // never end.
    Frames(40, 0.02f);
    EXPECT_EQ(byFrames, 3);
    EXPECT_EQ(bySeconds, 25);
}

TEST_F(MainThreadTest, SecondInstallDoesNotPumpTwice) {
    engine::MainThread::Install();
    int runs = 0;
    // The fixture has installed the pump already. If a second one ran, the two-frame wait would be
    // over after one frame.
    engine::MainThread::Post([&] { ++runs; }, 2);
    Frames(1);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(MainThreadTest, AcceptsWorkFromAnotherThread) {
    int runs = 0;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) engine::MainThread::Post([&] { ++runs; });
    });
    t.join();
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 100);
}

TEST_F(MainThreadTest, PumpFromAnotherThreadStopsBeforeRunningAnything) {
    testsupport::AssertsThrow asserts;
    int runs = 0;
    engine::MainThread::Post([&] { ++runs; });
    bool stopped = false;
    std::thread t([&] {
        // An exception that leaves a thread's function ends the program, so the failed assert is
        // caught inside the thread.
        try {
            engine::MainThread::Pump();
        } catch (const testsupport::AssertFailed&) {
            stopped = true;
        }
    });
    t.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1) << "the main thread's pump still runs it";
}

} // namespace
