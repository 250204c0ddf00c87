// The selectors table "JsonData/selectors" of any shape: the page layout falls back to its
// built-in one when the table does not fit, and the world map is built from it.
#include "fuzz/FuzzSave.hpp"

#include "core/data/Utils.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource(MapNames::kSelectorsResource, FuzzText(data, size));
    (void)Utils::LoadSelectorsData();
    SelectorPageLayout::Reload();
    (void)SelectorPageLayout::Pages();
    UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
    FuzzUseTheSave();
    return 0;
}
