/*
 * Keeps one shared set of hooks, made on first use; Reset overwrites it in place, so references
 * stay valid.
 */
#include "devtools/DevToolsHooks.hpp"

#include "engine/Files.hpp"

DevToolsHooks& DevToolsHooks::Get() {
    static DevToolsHooks hooks;
    return hooks;
}

void DevToolsHooks::Reset() { Get() = DevToolsHooks{}; }

std::string DevToolsHooks::LevelFolder() {
    const auto& folder = Get().projectLevelFolder;
    return folder.empty() ? engine::Paths::DataDir() + "/Levels" : folder;
}
