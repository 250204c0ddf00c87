#pragma once

#include "app/GameRuntime.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Resources.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sched.h>

namespace bench {

using Clock = std::chrono::steady_clock;
inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Errors only in the log, and a fresh, empty app-data folder "orbitrun-bench-NAME".
inline std::filesystem::path FreshRun(const std::string& name) {
    engine::Log::SetMinLevel(engine::Log::Level::Error);
    auto dir = std::filesystem::temp_directory_path() / ("orbitrun-bench-" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

/// A windowless, silent game keeping its app data in `dir`.
inline GameRuntime::Options HeadlessOptions(const std::filesystem::path& dir) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameRuntime::Options options;
    options.headless = true;
    options.appDataDir = dir.string();
    return options;
}

struct LevelPick {
    int index = 0;
    size_t objects = 0;
};

/// The shipped level with the most field objects (the later one of equals).
inline LevelPick LargestShippedLevel() {
    LevelPick best;
    for (const std::string& path : engine::Resources::List("Levels")) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.rfind("lvl_", 0) != 0 || name.find('_', 4) != std::string::npos) continue;
        const int index = std::atoi(name.c_str() + 4);
        const engine::Json doc = ResourceManager::LoadLevel(name);
        if (!doc.is_array() || doc.empty() || !doc[0].contains("objects")) continue;
        const size_t n = doc[0]["objects"].size();
        if (n >= best.objects) best = {index, n};
    }
    return best;
}

/// The shipped open-space levels but `except`, in order.
inline std::vector<int> OpenSpaceLevels(int except) {
    std::vector<int> out;
    for (const std::string& path : engine::Resources::List("Levels")) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.rfind("lvl_", 0) != 0 || name.find('_', 4) != std::string::npos) continue;
        const int index = std::atoi(name.c_str() + 4);
        const engine::Json doc = ResourceManager::LoadLevel(name);
        if (index == except || !doc.is_array() || doc.empty()) continue;
        if (Utils::GetLevelType(doc[0]) == Utils::LevelType::OpenSpaceLevel) out.push_back(index);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// A returning player who chose `level` on the map, with no try running.
inline void ChooseLevel(int level) {
    auto& data = UserDataManager::UserData;
    data["tutorialData"]["isFirstStart"] = false;
    data["game"] = nullptr;
    data["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", level}, {"selBtnIndex", level}};
}

/// One core, so a speed figure means the same on any machine size.
inline void PinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof(one), &one);
}

} // namespace bench
