// A "prefs.json" of any shape in the app-data folder: the preferences read it, the save is
// loaded from it, and the accessors and a map start read the save.
#include "fuzz/FuzzSave.hpp"

#include "engine/Prefs.hpp"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitializeWithSave(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    // Written plainly: the atomic writer's sync would cost more than the rest of a refused input.
    std::ofstream(engine::Prefs::FilePath(), std::ios::binary | std::ios::trunc) << FuzzText(data, size);
    engine::Prefs::Reload();
    (void)engine::Prefs::HasKey(UserDataManager::kSaveKey);
    (void)engine::Prefs::GetString(UserDataManager::kSaveKey);
    UserDataManager::LoadUserDataInPreferences();
    UserDataManager::RepairDocumentShape(false);
    UserDataManager::UserDataPatch();
    UserDataManager::RepairDocumentShape(true);
    FuzzUseTheSave();
    // A broken file was set aside; start the next input from none.
    engine::Prefs::DeleteAll();
    return 0;
}
