// Prints how long the game data takes to load: a large old save through its migration, and
// the largest shipped level file through the validator and reader. Figures only.
#include "bench/BenchSupport.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "engine/Resources.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {
using bench::Clock;
using bench::Ms;

// A version-1.0.0 save with the old per-world layout and a long history, as a long-time
// player's device would hold it.
std::string LargeOldSave() {
    engine::Json doc = UserDataManager::BuiltInDefaultDocument();
    doc["gameVersion"] = {{"curVersion", "1.0.0"}, {"usedDataPath", engine::Json::array()}};
    engine::Json worlds = engine::Json::object();
    for (int w = 1; w <= 8; ++w) {
        engine::Json levels = engine::Json::array();
        for (int l = 0; l < 12; ++l)
            levels.push_back(
                {{"levelIsUnlocked", true}, {"levelIsCompleted", true}, {"tasksState", {true, true, l % 2 == 0}}});
        char name[8];
        std::snprintf(name, sizeof name, "sel_%02d", w);
        worlds[name] = levels;
    }
    doc["selectorsData"]["selectors"] = worlds;
    for (int i = 0; i < 400; ++i) doc["checpointLevels"]["levels"][std::to_string(i)] = std::string(4000, 'x');
    for (int i = 0; i < 500; ++i) doc["crashlog"][std::to_string(i * 7919)] = 1;
    return engine::Json::array({doc}).dump(2);
}
} // namespace

int main() {
    const auto dir = bench::FreshRun("data");
    engine::Paths::SetAppDataDir(dir.string());

    const std::string save = LargeOldSave();
    const int rounds = 10;
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        engine::Prefs::DeleteAll();
        engine::Prefs::SetString(UserDataManager::kSaveKey, save);
        auto t0 = Clock::now();
        UserDataManager::InitializeManager();
        total += Ms(Clock::now() - t0);
    }
    std::printf("large_old_save_load_and_migrate_ms %.2f (save %.1f MiB, now version %s)\n", total / rounds,
                save.size() / 1048576.0,
                UserDataManager::UserData["gameVersion"]["curVersion"].get<std::string>().c_str());

    std::string largest;
    std::uintmax_t largestSize = 0;
    for (const auto& path : engine::Resources::List("Levels")) {
        auto file = engine::Resources::Resolve(path);
        auto size = std::filesystem::file_size(file);
        if (size > largestSize) {
            largestSize = size;
            largest = path;
        }
    }
    const std::string text = engine::Files::ReadText(engine::Resources::Resolve(largest)).value_or("[]");
    const int parses = 200;
    auto t1 = Clock::now();
    std::size_t rows = 0;
    for (int i = 0; i < parses; ++i) {
        auto doc = engine::ParseJson(ResourceManager::ClearCommentSymbol(text));
        if (!doc || !LevelFileValidator::Validate(*doc, largest)) continue;
        rows += LevelFileReader::Read(*doc).objects.size();
    }
    std::printf("largest_level_parse_ms %.3f (%s, %.1f KiB, %zu rows)\n", Ms(Clock::now() - t1) / parses,
                largest.c_str(), largestSize / 1024.0, rows / parses);

    // One object at the key cap: the library's own tree builder finds each new key by a
    // linear search, the game's parser by a hash index.
    std::string keys = "{";
    for (std::size_t i = 0; i < engine::kMaxJsonObjectKeys; ++i)
        keys += (i ? ",\"" : "\"") + std::to_string(i * 7919) + "\":1";
    keys += "}";
    auto t2 = Clock::now();
    const auto limited = engine::ParseJson(keys);
    const double limitedMs = Ms(Clock::now() - t2);
    auto t3 = Clock::now();
    const auto library = engine::Json::parse(keys);
    const double libraryMs = Ms(Clock::now() - t3);
    std::printf("object_of_%zu_keys_parse_ms %.2f (library's own builder %.2f, %zu keys)\n", engine::kMaxJsonObjectKeys,
                limitedMs, libraryMs, limited ? limited->size() : library.size());
    std::filesystem::remove_all(dir);
    return 0;
}
