// The selectors table "JsonData/selectors" of any shape: each value that does not fit is read
// as the built-in one, clamped or dropped, and the world map is built from what was read.
#include "fuzz/FuzzSave.hpp"

#include "core/data/Utils.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitializeWithSave(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource(MapNames::kSelectorsResource, FuzzText(data, size));
    const engine::Json table = Utils::LoadSelectorsData();
    SelectorPageLayout::Reload();
    (void)SelectorPageLayout::Pages();
    // The map is built from the table read and the default save: once per distinct table.
    if (!FuzzFirstTimeForDocument(table)) return 0;
    UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
    FuzzUseTheSave(false);
    return 0;
}
