// Prints steady-frame figures for the title, the world map and the busiest shipped level, side
// by side: game seconds played per wall second by the headless game at the driver's default
// step, heap allocations per steady frame, the cost of a frame without drawing, and the cost
// of drawing one frame through the software renderer (the window's fallback path). Reports,
// never judges.
#include "bench/BenchSupport.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"

#include "engine/Engine.hpp"
#include "engine/SceneManager.hpp"
#include "engine/ui/UiSystem.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// Every heap allocation of the process passes here, so a frame's count is exact.
namespace {
std::atomic<long long> g_allocations{0};

// TRACE_ALLOC=SCENE (title, map, level): in that scene's counted frames every allocation
// calls TraceHere, where a debugger's breakpoint shows who still allocates.
bool g_trace = false;
[[gnu::noinline]] void TraceHere() { asm volatile(""); }
void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace) TraceHere();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    const std::size_t size = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
using bench::Clock;
using bench::Seconds;

constexpr float kStep = 1.f / 60.f; // the headless driver's default step

// The costs count this thread's processor time, so a busy machine changes them less.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures {
    std::string scene;
    double gameSecondsPerWallSecond = 0;
    double allocationsPerFrame = 0;
    double updateMs = 0;
    double drawMs = 0;
};

void Settle(GameRuntime& runtime, int frames) {
    for (int i = 0; i < frames; ++i) runtime.Frame(kStep);
}

Figures Measure(GameRuntime& runtime, const std::string& scene) {
    Figures f;
    f.scene = scene;
    Settle(runtime, 120);

    const int playFrames = 1200;
    auto t0 = Clock::now();
    Settle(runtime, playFrames);
    f.gameSecondsPerWallSecond = playFrames * kStep / std::max(Seconds(Clock::now() - t0), 1e-9);

    const int countFrames = 300;
    const long long a0 = g_allocations.load();
    g_trace = std::getenv("TRACE_ALLOC") && scene.rfind(std::getenv("TRACE_ALLOC"), 0) == 0;
    Settle(runtime, countFrames);
    g_trace = false;
    f.allocationsPerFrame = static_cast<double>(g_allocations.load() - a0) / countFrames;

    // The loop alone: the render hook is taken out, then put back as it was.
    const int updateFrames = 1200;
    engine::Renderer& r = runtime.display().renderer();
    engine::Engine::Get().SetRenderHook(nullptr);
    const double u0 = CpuMs();
    Settle(runtime, updateFrames);
    f.updateMs = (CpuMs() - u0) / updateFrames;
    engine::UiSystem::Install(r);

    // Drawing alone, every canvas into the software surface, once the pictures are made.
    for (int i = 0; i < 10; ++i) engine::UiSystem::Render();
    const int drawFrames = 100;
    const double d0 = CpuMs();
    for (int i = 0; i < drawFrames; ++i) engine::UiSystem::Render();
    f.drawMs = (CpuMs() - d0) / drawFrames;
    return f;
}

bool WaitForFade(GameRuntime& runtime) {
    for (int i = 0; i < 600 && (!FadeManager::instance || FadeManager::instance->IsSwitching()); ++i)
        runtime.Frame(kStep);
    return FadeManager::instance && !FadeManager::instance->IsSwitching();
}

} // namespace

// Before the frame work (Release, a shared and busy 15-core machine; the play speed moves with
// the load, from 2.7 down to 0.8 in the title):
//   scene     game_s/wall_s   allocs/frame  update_cpu_ms sw_draw_cpu_ms
//   title         0.8 - 2.7           55.7         0.0101          6.631
//   map           1.2 - 2.1          249.2         0.0591          6.671
//   level12       0.7 - 2.4          313.7         0.1434          7.663
//
// Before and after the turned-picture copies, particle discs, kept UI draw list and hook
// registries (Release, same busy machine; the lowest of several runs, as load only adds):
//   scene     update_cpu_ms before/after   sw_draw_cpu_ms before/after
//   title         0.0009 / 0.0006              1.80 / 1.86
//   map           0.0030 / 0.0008              2.42 / 2.31
//   level12       0.0095 / 0.0077              4.07 / 2.43
// 0 allocations per steady frame in all three, before and after.
//
// Before and after blending large translucent fills in the renderer's own vector loop and
// copying the opaque middles of pictures without blending (Release, the two builds run in
// turn on the same busy machine, the lowest of eight runs each):
//   scene     sw_draw_cpu_ms before/after
//   title         1.75 / 0.85
//   map           2.23 / 1.28
//   level12       2.26 / 1.47
// Before and after the kept screen and field links, one walk per object in the physics sync and
// the kept canvas scale (Release, the two builds in turn, load about 24 on 15 cores; one run
// each, and the play speed moves with the load):
//   scene     game_s/wall_s before/after   update_cpu_ms before/after
//   level98        337 / 585                   0.0502 / 0.0285
//   level7        1057 / 1979                  0.0149 / 0.0084
// Left in level 98's update: visibility checks (about 40 %: every coin is checked twice a
// frame, by its magnet and by the alchemist, each a world matrix with anchor offsets up the
// parents) and the physics sync (about 30 %, the same matrices). Keeping world matrices per
// object needs the transform's fields behind setters that mark a change, so a matrix is made
// again only when its object or a parent moved.
int main() {
    const auto dir = bench::FreshRun("frame");
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return 1;
    std::vector<Figures> all;

    Settle(runtime, 60);
    all.push_back(Measure(runtime, "title"));

    UserDataManager::UserData["tutorialData"]["isFirstStart"] = false;
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
    if (!WaitForFade(runtime)) {
        std::printf("the world map did not load\n");
        return 1;
    }
    all.push_back(Measure(runtime, "map"));

    const bench::LevelPick level = bench::LargestShippedLevel();
    const int gameScene = engine::SceneManager::IndexOf(ScreenNames::kGameScene);
    if (level.index <= 0 || gameScene < 0) {
        std::printf("no shipped level or no game scene\n");
        return 1;
    }
    bench::ChooseLevel(level.index);
    engine::SceneManager::LoadScene(gameScene);
    Settle(runtime, 200); // the player appears after about 2.4 s
    all.push_back(Measure(runtime, "level" + std::to_string(level.index)));

    // Every other open-space level: the same figures, from a fresh load of its own.
    for (int other : bench::OpenSpaceLevels(level.index)) {
        bench::ChooseLevel(other);
        engine::SceneManager::LoadScene(gameScene);
        Settle(runtime, 200);
        all.push_back(Measure(runtime, "level" + std::to_string(other)));
    }

    std::printf("%-8s %14s %14s %14s %14s\n", "scene", "game_s/wall_s", "allocs/frame", "update_cpu_ms",
                "sw_draw_cpu_ms");
    for (const Figures& f : all)
        std::printf("%-8s %14.1f %14.1f %14.4f %14.3f\n", f.scene.c_str(), f.gameSecondsPerWallSecond,
                    f.allocationsPerFrame, f.updateMs, f.drawMs);

    runtime.Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
