// Prints world-map figures: a headless scroll over the whole map, end to end and back.
// Not a test: it reports, it does not judge.
#include "bench/BenchSupport.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/WorldTables.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
using bench::Clock;
using bench::Seconds;

// Counts by walking all objects of the world. main does this after each timed frame, so the walk
// is part of the measured wall time.
int LiveObjects() {
    int n = 0;
    engine::World::Get().ForEachObject([&](engine::Entity&) { ++n; });
    return n;
}

// Every level won with all stars, every chest open: each button shows its richest look.
void FinishedSave() {
    auto& doc = UserDataManager::UserData;
    doc["tutorialData"]["isFirstStart"] = false;
    // Levels count from 1 up to and including the last index, while stars and chests count from 0.
    for (int l = 1; l <= WorldTables::kMaxLevelIndex; ++l) {
        UserDataManager::SetLevelState(l, Utils::LevelState::Complete);
        for (int i = 0; i < 3; ++i) UserDataManager::SetLevelStarState(l, i, Utils::StarState::CollectOnSelector);
    }
    for (int c = 0; c < WorldTables::kChestCount; ++c)
        UserDataManager::SetChestRewardState(c, ChestRewardLogicEnums::ChestState::Open);
    // Index 1 is also where the second leg of the measured scroll ends.
    UserDataManager::UpdateActiveSelBtnObjIndex(1);
    UserDataManager::ClearLastActiveLevelData();
}
} // namespace

int main() {
    const auto dir = bench::FreshRun("worldmap");
    GameRuntime runtime;
    if (!runtime.Start(bench::HeadlessOptions(dir))) return 1;
    constexpr float dt = 1.f / 60.f;
    runtime.Frame(dt);
    // The save is filled before the fade to the map is requested, so the map scene loads with the
    // finished state in place.
    FinishedSave();
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
    // Waits while there is no fade manager yet or it is still switching, for at most 600 frames,
    // which is 10 s of game time. A load that takes longer ends in the error below.
    for (int i = 0; i < 600 && (!FadeManager::instance || FadeManager::instance->IsSwitching()); ++i) runtime.Frame(dt);
    auto* screen = Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag);
    SelectorCntLogic* cnt = screen ? screen->_selectorCntLogic.get() : nullptr;
    if (!cnt) {
        std::fprintf(stderr, "world map did not load\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i) runtime.Frame(dt); // the arrival scroll settles

    // The count starts from the settled map, so the maximum is right even if no frame is run.
    int frames = 0, most = LiveObjects();
    const auto t0 = Clock::now();
    // Two legs: up to the last button, then back to the first.
    for (int target : {WorldTables::kMaxButtonIndex, 1}) {
        cnt->SelectorCntMoveToActualLevel(target, false);
        // The scroll clears the flag when it arrives. The cap of 3600 frames, 60 s of game time a
        // leg, keeps a scroll that never arrives from hanging the bench.
        for (int i = 0; i < 60 * 60 && cnt->isSelectorCntMove; ++i) {
            runtime.Frame(dt);
            ++frames;
            most = std::max(most, LiveObjects());
        }
    }
    const double wall = Seconds(Clock::now() - t0);
    // Game time comes from the fixed step, not the clock: 1200 frames are 20.0 s.
    std::printf("worldmap_scroll_frames %d (%.1f s of game time)\n", frames, frames * dt);
    // The lower bound on the time keeps the division from meeting zero.
    std::printf("worldmap_scroll_headless_frames_per_second %.1f\n", frames / std::max(wall, 1e-9));
    std::printf("worldmap_scroll_max_live_objects %d\n", most);

    runtime.Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
