#pragma once

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <filesystem>

// Logs are expected for bad input; keep the fuzzer's output readable.
inline void FuzzQuietOnce() {
    static bool done = [] {
        engine::Log::SetMinLevel(engine::Log::Level::Error);
        engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        auto dir = std::filesystem::temp_directory_path() / "orbitrun-fuzz";
        engine::Paths::SetAppDataDir(dir.string());
        engine::Paths::SetDataDir(ORBITRUN_FUZZ_DATA_DIR);
        return true;
    }();
    (void)done;
}
