// Prints level-play figures: building the largest shipped level, one physics step with the
// object window full, and how fast the headless game simulates play. Reports, never judges.
#include "bench/BenchSupport.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelTags.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using bench::Clock;
using bench::Ms;
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

constexpr float kStep = 0.02f; // one physics step per frame

CreateGameField* Builder() {
    auto* move = engine::Entity::Find(LevelTags::kMoveContainerName);
    return move ? move->GetComponent<CreateGameField>() : nullptr;
}
} // namespace

// The build of level 98 with the level file parsed afresh and from the kept document, in turn in
// one run (Release, load about 24 on 15 cores): median 1.350 / 1.215 ms, least 1.209 / 1.025 ms.
int main() {
    bench::PinToOneCore();
    const auto dir = bench::FreshRun("field");
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return 1;
    for (int i = 0; i < 30; ++i) runtime.Frame(kStep);

    const bench::LevelPick level = bench::LargestShippedLevel();
    const int gameScene = engine::SceneManager::IndexOf(ScreenNames::kGameScene);
    if (level.index <= 0 || gameScene < 0) {
        std::printf("no shipped level or no game scene\n");
        return 1;
    }

    // Build: the scene's objects are made at load, the field at its first frame. Builds that
    // read and parse the level file afresh (as every build did before the parsed shipped levels
    // were kept) take turns with builds from the kept document, so both meet the same machine.
    const int builds = 20;
    std::vector<double> freshMs, keptMs;
    for (int i = 0; i < 2 * builds; ++i) {
        const bool fresh = i % 2 == 0;
        if (fresh) ResourceManager::ForgetKeptLevels();
        bench::ChooseLevel(level.index);
        auto t0 = Clock::now();
        engine::SceneManager::LoadScene(gameScene);
        runtime.Frame(kStep);
        (fresh ? freshMs : keptMs).push_back(Ms(Clock::now() - t0));
        for (int f = 0; f < 5; ++f) runtime.Frame(kStep); // let the destroyed scene go
    }
    std::sort(freshMs.begin(), freshMs.end());
    std::sort(keptMs.begin(), keptMs.end());
    double steadyMs = 0;
    {
        auto t0 = Clock::now();
        for (int f = 0; f < 50; ++f) runtime.Frame(kStep);
        steadyMs = Ms(Clock::now() - t0) / 50;
    }
    std::printf("level_build_level %d objects %zu\n", level.index, level.objects);
    std::printf("level_build_ms_median parsed_afresh %.3f kept_document %.3f (min %.3f / %.3f; scene load + first "
                "frame)\n",
                freshMs[builds / 2], keptMs[builds / 2], freshMs.front(), keptMs.front());
    std::printf("level_build_ms_over_plain_frame parsed_afresh %.3f kept_document %.3f (a plain frame %.3f)\n",
                freshMs[builds / 2] - steadyMs, keptMs[builds / 2] - steadyMs, steadyMs);

    // The player has appeared by now (the sequence takes about 2.4 s). Moving the window on to
    // the first row that has its full span behind it keeps the start row, and the player on it.
    for (int f = 0; f < 200; ++f) runtime.Frame(kStep);
    int windowRows = 0;
    if (CreateGameField* field = Builder()) {
        const int a = field->objectBeforeActive;
        field->UpdateObjectFieldState(a);
        windowRows = field->WindowHi(a) - field->WindowLo(a);
    }
    runtime.Frame(kStep);
    auto& physics = engine::PhysicsWorld::Get();
    const int steps = 5000;
    auto p0 = Clock::now();
    for (int i = 0; i < steps; ++i) physics.Step(kStep);
    const double stepUs = Ms(Clock::now() - p0) * 1000.0 / steps;
    std::printf("physics_step_us %.2f (window %d rows, %d bodies, %d fixtures)\n", stepUs, windowRows,
                physics.bodyCount(), physics.fixtureCount());

    // Whole headless frames (loop, physics, drawing) at one physics step each.
    bench::ChooseLevel(level.index);
    engine::SceneManager::LoadScene(gameScene);
    for (int f = 0; f < 200; ++f) runtime.Frame(kStep);
    const int frames = 3000;
    const double cpu0 = CpuSeconds();
    auto s0 = Clock::now();
    for (int f = 0; f < frames; ++f) runtime.Frame(kStep);
    const double wall = Ms(Clock::now() - s0) / 1000.0;
    const double cpu = CpuSeconds() - cpu0;
    const double played = frames * kStep;
    std::printf("play_seconds_per_wall_second %.1f (%.0f s played in %.2f s wall, %.2f s cpu)\n", played / wall, played,
                wall, cpu);

    runtime.Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
