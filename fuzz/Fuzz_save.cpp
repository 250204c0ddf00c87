// A stored "Save" text of any shape: parse, repair and migrate, then the accessors and a map
// start read it; never a crash, a hang or a throw.
#include "fuzz/FuzzSave.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitializeWithSave(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    auto doc = UserDataManager::ParseSaveText(FuzzText(data, size));
    if (!doc) return 0;
    UserDataManager::UserData = *doc;
    UserDataManager::RepairDocumentShape(false);
    UserDataManager::UserDataPatch();
    UserDataManager::RepairDocumentShape(true);
    (void)UserDataManager::SerializeUserData();
    FuzzUseTheSave();
    return 0;
}
