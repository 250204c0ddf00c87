// A stored "Save" text of any shape: parse, repair and migrate must never crash.
#include "fuzz/FuzzQuiet.hpp"

#include "core/save/UserDataManager.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = UserDataManager::ParseSaveText(text);
    if (!doc) return 0;
    UserDataManager::UserData = *doc;
    UserDataManager::RepairDocumentShape(false);
    UserDataManager::UserDataPatch();
    UserDataManager::RepairDocumentShape(true);
    (void)UserDataManager::SerializeUserData();
    return 0;
}
