#pragma once

#include "app/GameRuntime.hpp"

#include "engine/Log.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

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

} // namespace bench
