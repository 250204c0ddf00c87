/*
 * Gives a page's slots their button numbers, path pieces and level numbers. InitSelectorObj stores
 * the container before the slots are set up, because button numbers are looked up there; without a
 * container they are -1.
 */
#include "worldmap/map/SelectorObjLogic.hpp"

#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"

#include "engine/Log.hpp"

void SelectorObjLogic::InitSelectorObj(SelectorCntLogic& container, const std::vector<int>& levelList) {
    _selectorCntLogic = &container;
    _levelList = levelList;
    InstanceUpdateSelectorLevelState();
}

void SelectorObjLogic::InstanceUpdateSelectorLevelState() {
    // i walks the slots and j the levels, and a chest advances only i: with slots level, chest,
    // level and levels {4, 5}, the third slot gets 5.
    std::size_t j = 0;
    for (std::size_t i = 0; i < selBtnObjList.size(); ++i) {
        SelBtnObj* slot = selBtnObjList[i].get();
        if (!slot) continue;
        const int button = _selectorCntLogic ? _selectorCntLogic->GetSelBtnObjIndex(*slot) : -1;
        LevelPathLogic* piece = i < levelPathList.size() ? levelPathList[i].get() : nullptr;
        if (slot->IsChestSlot()) {
            slot->InitSelBtnObj(button, slot->_levelType, *this, piece, -1);
            continue;
        }
        if (j >= _levelList.size()) {
            engine::Log::Error("map: page " + WorldTables::SelectorsNames.Name(curSelId) +
                               " has more level buttons than levels");
            break;
        }
        slot->InitSelBtnObj(button, slot->_levelType, *this, piece, _levelList[j++]);
    }
}
