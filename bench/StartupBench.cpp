// Prints start-up and title-screen figures. Not a test: it reports, it does not judge.
#include "bench/BenchSupport.hpp"

#include "core/save/UserDataManager.hpp"

#include "engine/Log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using bench::Clock;
using bench::Ms;

int main() {
    const auto dir = bench::FreshRun("startup");
    GameRuntime runtime;
    const GameRuntime::Options options = bench::HeadlessOptions(dir);
    auto t0 = Clock::now();
    if (!runtime.Start(options)) return 1;
    runtime.Frame(1.f / 60.f);
    auto t1 = Clock::now();
    std::printf("startup_to_first_title_frame_ms %.2f\n", Ms(t1 - t0));

    const int frames = 600;
    auto t2 = Clock::now();
    for (int i = 0; i < frames; ++i) runtime.Frame(1.f / 60.f);
    auto t3 = Clock::now();
    std::printf("title_headless_frames_per_second %.1f\n", frames / (Ms(t3 - t2) / 1000.0));

    // A large save: many checkpoint levels and long timer lists on top of the real document.
    auto& doc = UserDataManager::UserData;
    for (int i = 0; i < 2000; ++i) {
        doc["checpointLevels"]["levels"][std::to_string(i)] = std::string(2000, 'x');
        doc["realTimer"].push_back(
            {{"name", "timer" + std::to_string(i)}, {"checkRealTimerTicks", 0}, {"timeToFinish", 1}});
    }
    const int writes = 10;
    auto t4 = Clock::now();
    for (int i = 0; i < writes; ++i) UserDataManager::SaveUserData();
    auto t5 = Clock::now();
    auto bytes = std::filesystem::file_size(dir / "prefs.json");
    std::printf("large_save_write_ms %.2f (file %.1f MiB)\n", Ms(t5 - t4) / writes, bytes / 1048576.0);

    runtime.Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
