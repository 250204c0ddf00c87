// Prints what the scripted whole game costs: the driver's play-game from a new save through
// every shipped level and chest, its wall and processor seconds, the game seconds it played and
// the scenes it loaded. Reports, never judges.
#include "bench/BenchSupport.hpp"

#include "app/ScriptRunner.hpp"

#include "engine/GameClock.hpp"
#include "engine/SceneManager.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

// Before and after the kept links, the shared physics sync of a look, the button look-up by
// name and the kept sound samples (Release, a shared machine at a load of about 60 on 15 cores,
// so the wall time is about three times the processor time):
//   whole_game   wall_s before/after   cpu_s before/after   game_s   scenes
//                  167.7 / 31.9           51.9 / 9.5          2686     197
// Before and after the screen and field builder found among their live instances, one walk up
// the parents per object in the physics sync and the kept canvas scale (Release, main and this
// branch in turn on a shared machine at a load of 33 to 36 on 15 cores; the median of three):
//   whole_game   wall_s before/after   cpu_s before/after   game_s   scenes
//                  11.90 / 10.29          8.63 / 7.82         3476     197
int main() {
    const auto dir = bench::FreshRun("game");
    int scenes = 0;
    engine::SceneManager::SetLoadedListener([&scenes](const std::string&) { ++scenes; });
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return 1;

    ScriptRunner runner(runtime, 1.f / 60.f); // the driver's default step
    std::istringstream script("wait 1\nplay-game\n");
    const double game0 = engine::GameClock::realElapsed;
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = bench::Clock::now();
    std::string error;
    const bool ok = runner.Run(script, error);
    const double wall = bench::Seconds(bench::Clock::now() - t0);
    const double cpu = ProcessCpuSeconds() - cpu0;
    const double game = engine::GameClock::realElapsed - game0;

    if (!ok) std::printf("the scripted game stopped: %s\n", error.c_str());
    std::printf("%-11s %10s %10s %10s %8s\n", "run", "wall_s", "cpu_s", "game_s", "scenes");
    std::printf("%-11s %10.2f %10.2f %10.0f %8d\n", "whole_game", wall, cpu, game, scenes);

    runtime.Shutdown();
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
