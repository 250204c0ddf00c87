/*
 * Sets up one map slot and routes its taps and unlock effects by slot type. Setup stores the
 * slot's place on the map first, then lets the level button or the chest work out the state, which
 * is kept in _selBtnObjState. Types that are neither level nor chest ignore taps and effects.
 */
#include "worldmap/map/SelBtnObj.hpp"

#include "worldmap/chests/ChestBtnLogic.hpp"
#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/map/LevelBtnLogic.hpp"
#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

void SelBtnObj::InitSelBtnObj(int btnInd, Utils::LevelType lvlType, SelectorObjLogic& page, LevelPathLogic* pathPiece,
                              int lvlInd) {
    _buttonIndex = btnInd;
    _levelIndex = lvlInd;
    _levelPathLogic = pathPiece;
    _page = &page;
    const engine::Vec3 pagePos = page.transform().localPosition;
    // The content has to move opposite to the slot to bring it to the middle. A page at x 2000
    // with a slot at x 300 gives -2300. The page must therefore have its final position before its
    // slots are set up.
    _globalPosition = {-(pagePos.x + transform().localPosition.x), -pagePos.y, 0};

    if (IsChestSlot()) {
        auto* chest = _chestBtnLogic.get();
        // The id is checked before the cast to Utils::Chests. A slot that fails stays on the map
        // as locked, and its chest is not initialised.
        if (_chestId < 0 || _chestId >= WorldTables::kChestCount || !chest) {
            engine::Log::Error("map: chest slot " + std::to_string(btnInd) + " has no chest; shown locked");
            _selBtnObjState = Utils::LevelState::Lock;
            return;
        }
        _selBtnObjState = chest->InitChestBtnObj(static_cast<Utils::Chests>(_chestId), pathPiece, *this);
        return;
    }
    if (auto* btn = _levelBtnLogic.get()) _selBtnObjState = btn->InitLevelBtnObj(lvlInd, lvlType, pathPiece, *this);
}

void SelBtnObj::SelBtnClickHandler() {
    if (IsLevelSlot()) {
        if (auto* btn = _levelBtnLogic.get()) btn->PlayLvlBtnClick();
    } else if (IsChestSlot()) {
        // Taps go to the reward logic, whereas setup and the unlock effect go to _chestBtnLogic; a
        // chest slot needs both references.
        if (auto* chest = _chestRewardLogic.get()) chest->ChestRewardBtnClickHandler();
        else engine::Log::Warning("map: chest slot " + std::to_string(_buttonIndex) + " has no chest to tap");
    }
}

void SelBtnObj::StartUnlockEffect(std::function<void(int)> callback, bool isCheat) {
    if (IsLevelSlot()) {
        if (auto* btn = _levelBtnLogic.get()) btn->StartUnlockEffect(std::move(callback), isCheat);
    } else if (IsChestSlot()) {
        if (auto* chest = _chestBtnLogic.get()) chest->StartUnlockEffect(std::move(callback), isCheat);
    }
}

Utils::LevelState SelBtnObj::ChestSlotState(ChestState state) {
    switch (state) {
        case ChestState::Lock: return Utils::LevelState::Lock;
        case ChestState::Close:
        case ChestState::NeedOpen: return Utils::LevelState::Open;
        case ChestState::Opened:
        case ChestState::Open: return Utils::LevelState::Complete;
    }
    // Reached just for a value that none of the cases names; it counts as locked.
    return Utils::LevelState::Lock;
}
