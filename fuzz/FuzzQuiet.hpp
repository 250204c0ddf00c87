#pragma once

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/GameClock.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "engine/Resources.hpp"
#include "engine/World.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The run's folders: a memory-backed one where the system has it. The loaders write and sync
// files for many inputs (the preferences, a damaged save set aside, the resource under test),
// and a disk's sync costs more than the rest of such an input. TMPDIR, when set, wins.
inline std::filesystem::path FuzzRunFolderRoot() {
    if (const char* chosen = std::getenv("TMPDIR"); chosen && *chosen) return chosen;
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

inline std::vector<std::filesystem::path>& FuzzRunFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

// Logs are expected for bad input; keep the fuzzer's output readable. Each run gets its own
// app-data folder and its own copy of the shipped data, so a target can put its input in place
// of one resource and the game's real loader reads it from there. Both go at a normal exit; a
// crashed run leaves them for a look.
inline void FuzzQuietOnce() {
    static bool done = [] {
        engine::Log::SetMinLevel(engine::Log::Level::Error);
        engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        const std::string run = std::to_string(::getpid());
        const auto root = FuzzRunFolderRoot();
        const auto appData = root / ("orbitrun-fuzz-" + run);
        const auto data = root / ("orbitrun-fuzz-data-" + run);
        std::filesystem::remove_all(appData);
        std::filesystem::remove_all(data);
        FuzzRunFolders() = {appData, data};
        std::atexit([] {
            std::error_code ec;
            for (const auto& folder : FuzzRunFolders()) std::filesystem::remove_all(folder, ec);
        });
        std::filesystem::copy(ORBITRUN_FUZZ_DATA_DIR, data, std::filesystem::copy_options::recursive);
        engine::Paths::SetAppDataDir(appData.string());
        engine::Paths::SetDataDir(data.string());
        engine::Prefs::Reload();
        engine::PhysicsWorld::Get().Install();
        engine::AnimationSystem::Install();
        return true;
    }();
    (void)done;
}

inline std::string FuzzText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Puts `text` where the resource `resourcePath` is read from (its shipped file, or a new
/// ".json" one).
inline void FuzzPutResource(const std::string& resourcePath, const std::string& text) {
    std::string file = engine::Resources::Resolve(resourcePath);
    if (file.empty()) file = engine::Paths::DataDir() + "/" + resourcePath + ".json";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    engine::Files::WriteAtomic(file, text);
}

/// An empty object tree and a fresh clock, as before a scene load.
inline void FuzzFreshWorld() {
    engine::World::Get().Clear();
    engine::GameClock::Reset();
    engine::Engine::Get().ResetClock();
    engine::Input::Reset();
}

inline void FuzzFrames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(1.f / 60.f);
}

/// For LLVMFuzzerInitialize: the run's folders and data copied once, and inputs allowed to grow
/// to -max_len at once. Without -len_control=0 libFuzzer raises its length limit from the
/// seeds' size by small steps, so a short run never tries a long input.
inline void FuzzInitialize(int* argc, char*** argv) {
    FuzzQuietOnce();
    static std::vector<char*> args;
    static char fullLength[] = "-len_control=0";
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-len_control=", 13) == 0) return;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, fullLength);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

/// True the first time a state is seen (by its hash), false when it was seen lately. The same
/// state runs the same code again, so the heavy part of an input (a scene built from it) is
/// skipped for it: most mutated inputs are refused and end in one fallback state. A fixed ring,
/// so no input leaves an allocation behind (one that did would cost a leak check each time).
inline bool FuzzFirstTimeForHash(std::size_t h) {
    static std::array<std::size_t, 4096> seen{};
    static std::size_t next = 0, used = 0;
    for (std::size_t i = 0; i < used; ++i)
        if (seen[i] == h) return false;
    seen[next] = h;
    next = (next + 1) % seen.size();
    if (used < seen.size()) ++used;
    return true;
}

/// FuzzFirstTimeForHash of a state told by its text.
inline bool FuzzFirstTimeFor(std::string_view state) {
    return FuzzFirstTimeForHash(std::hash<std::string_view>{}(state));
}

/// FuzzFirstTimeForHash of a document: its tree is hashed as it is, with no text written for it
/// (writing out a whole save cost more than the rest of a refused input).
inline bool FuzzFirstTimeForDocument(const engine::Json& state) {
    return FuzzFirstTimeForHash(std::hash<engine::Json>{}(state));
}
