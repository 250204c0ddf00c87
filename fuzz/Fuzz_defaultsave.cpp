// The shipped default save "UserData/UserData" of any shape: the loader falls back to the
// built-in copy, and the accessors and a map start read what it gave.
#include "fuzz/FuzzSave.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitializeWithSave(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource(UserDataManager::kDefaultResource, FuzzText(data, size));
    UserDataManager::UserData = UserDataManager::LoadDefaultDocument();
    UserDataManager::RepairDocumentShape(true);
    FuzzUseTheSave();
    return 0;
}
