// A "prefs.json" of any shape in the app-data folder: the preferences read it, the save is
// loaded from it, and the accessors and a map start read the save.
#include "fuzz/FuzzSave.hpp"

#include "engine/Prefs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    engine::Files::WriteAtomic(engine::Prefs::FilePath(), FuzzText(data, size));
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
