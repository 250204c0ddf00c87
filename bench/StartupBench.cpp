// Prints start-up and title-screen figures. Not a test: it reports, it does not judge.
// The figures from process start run this program again as a child ("--first-frame DIR"), so the
// dynamic linker's work and the save's reading count as a player's start counts them.
#include "bench/BenchSupport.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Log.hpp"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using bench::Clock;
using bench::Ms;

namespace {

/// The monotonic clock in ms, the same in the parent and its child.
double StartupNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// The child: the first title frame on the app data in `dir`; prints when main began, when
/// the frame was done and the peak memory.
int FirstFrameChild(const std::string& dir) {
    const double atMain = StartupNowMs();
    engine::Log::SetMinLevel(engine::Log::Level::Error);
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return 1;
    runtime.Frame(1.f / 60.f);
    const double atFrame = StartupNowMs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld\n", atMain, atFrame, usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0); // the figure is taken; a shutdown is no part of starting
}

struct StartupFigures {
    double beforeMainMs = 0, firstFrameMs = 0, peakMiB = 0;
};

/// Medians over `runs` children started on the app data in `dir`.
StartupFigures FromProcessStart(const std::string& self, const std::string& dir, int runs) {
    std::vector<StartupFigures> all;
    for (int i = 0; i < runs; ++i) {
        const std::string command = "'" + self + "' --first-frame '" + dir + "'";
        const double t0 = StartupNowMs();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) continue;
        double atMain = 0, atFrame = 0;
        long peakKiB = 0;
        const int read = std::fscanf(pipe, "%lf %lf %ld", &atMain, &atFrame, &peakKiB);
        if (pclose(pipe) != 0 || read != 3) continue;
        all.push_back({atMain - t0, atFrame - t0, static_cast<double>(peakKiB) / 1024.0});
    }
    if (all.empty()) return {};
    auto median = [&](double StartupFigures::*field) {
        std::vector<double> v;
        for (const auto& f : all) v.push_back(f.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(&StartupFigures::beforeMainMs), median(&StartupFigures::firstFrameMs),
            median(&StartupFigures::peakMiB)};
}

/// A save of `levels` levels of history: each level's generated checkpoint stored, as the game
/// stores them, cycling through the shipped levels.
void WriteLongHistorySave(const std::filesystem::path& dir, int levels) {
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return;
    runtime.Frame(1.f / 60.f);
    std::vector<engine::Json> shipped;
    for (int i = 1; i <= 98; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "lvl_%03d", i);
        engine::Json doc = ResourceManager::LoadLevel(name);
        if (doc.is_array() && !doc.empty()) shipped.push_back(doc[0]);
    }
    for (int i = 1; i <= levels && !shipped.empty(); ++i)
        UserDataManager::AddCheckpointLevelInUserData(i, shipped[static_cast<std::size_t>(i) % shipped.size()]);
    UserDataManager::SaveUserData();
    runtime.Shutdown();
}

} // namespace

// Before and after SDL2_image (and TIFF, WebP, JPEG and theirs, 7 of 86 libraries) left to the
// first PNG (Release, the two builds in turn, load 17 to 25 on 15 cores, the median of the runs'
// medians, six runs each): first title frame from process start about 58 / 46 ms. Most of the
// time before main is the dynamic linker's symbol look-ups and mapping the libraries SDL2_mixer
// brings; the title plays music at once, so the mixer cannot wait.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--first-frame") return FirstFrameChild(argv[2]);
    // Leaves the long-history save in DIR, for a profiler run of "--first-frame DIR".
    if (argc == 3 && std::string(argv[1]) == "--make-history") {
        WriteLongHistorySave(argv[2], 1000);
        return 0;
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    {
        const auto fresh = bench::FreshRun("startup-fresh");
        const StartupFigures f = FromProcessStart(self, fresh.string(), 9);
        std::printf("process_start_to_main_ms_median %.2f\n", f.beforeMainMs);
        std::printf("process_start_to_first_title_frame_ms_median %.2f (peak %.1f MiB)\n", f.firstFrameMs, f.peakMiB);
        std::filesystem::remove_all(fresh);
    }
    {
        const auto history = bench::FreshRun("startup-history");
        WriteLongHistorySave(history, 1000);
        const StartupFigures f = FromProcessStart(self, history.string(), 5);
        std::printf("save_of_1000_levels_first_title_frame_ms_median %.2f peak_rss_mib %.1f\n", f.firstFrameMs,
                    f.peakMiB);
        std::filesystem::remove_all(history);
    }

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
