// A generated checkpoint level kept in the save as text, of any shape: the field builder checks
// it before it builds it, and the field runs a few frames; never a crash, a hang or a throw.
#include "fuzz/FuzzLevel.hpp"

#include "core/data/ResourceManager.hpp"
#include "level/format/LevelFileValidator.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    LevelFileValidator::Install();
    static const bool overridden = [] {
        // Level 1 as a checkpoint level, so the builder asks the save for its stored rows.
        engine::Json level = ResourceManager::LoadLevel("lvl_001");
        level[0]["level_type"] = "CheckPointLevel";
        return engine::Files::WriteAtomic(engine::Paths::AppDataFile("lvl_001.json"), level.dump());
    }();
    (void)overridden;
    FuzzChooseLevelOne();
    UserDataManager::UserData["checpointLevels"] = {{"levels", {{"1", FuzzText(data, size)}}}};
    engine::Json stored;
    // A refused text builds the template's level, the same every time: built once.
    const bool kept = UserDataManager::TryGetCheckpointLevelUserData(1, stored);
    if (!(kept ? FuzzFirstTimeForDocument(stored) : FuzzFirstTimeFor("refused"))) return 0;
    FuzzPlayChosenLevel();
    return 0;
}
