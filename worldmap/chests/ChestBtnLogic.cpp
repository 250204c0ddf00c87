/*
 * Ties a chest to its map button, first when the slot is set up and later when the player reaches
 * it. Setup turns the saved chest state into a slot state, passes it to the path piece and lets
 * ChestRewardLogic show the chest. The unlock routine moves the chest from locked to Close, marks
 * the slot Open, scrolls the map there and reports back through a callback.
 */
#include "worldmap/chests/ChestBtnLogic.hpp"

#include "worldmap/chests/ChestRewardLogic.hpp"
#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/save/UserDataManager.hpp"

#include "engine/anim/Animator.hpp"

Utils::LevelState ChestBtnLogic::InitChestBtnObj(Utils::Chests chestId, LevelPathLogic* levelPathLogic,
                                                 SelBtnObj& selBtnObj) {
    _chestId = chestId;
    _levelPathLogic = levelPathLogic;
    _selBtnObj = &selBtnObj;
    const int id = static_cast<int>(chestId);
    const Utils::LevelState state = SelBtnObj::ChestSlotState(UserDataManager::GetChestRewardState(id));
    if (auto* piece = _levelPathLogic.get()) piece->UpdateLevelPathState(state);
    if (auto* chest = _chestRewardLogic.get()) {
        chest->_selBtnObj = &selBtnObj;
        chest->InitChestReward(id);
    }
    return state;
}

void ChestBtnLogic::StartUnlockEffect(std::function<void(int)> callback, bool isCheat) {
    StartRoutine(MapNames::kEffectUnlockChestBtn, CoroutineEffectUnlockChestRewardBtn(std::move(callback), isCheat));
}

engine::Routine ChestBtnLogic::CoroutineEffectUnlockChestRewardBtn(std::function<void(int)> callback, bool isCheat) {
    auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    SelBtnObj* slot = _selBtnObj.get();
    // Without a slot the index is -1, and that value is also what gets stored as the active
    // button.
    const int buttonIndex = slot ? slot->_buttonIndex : -1;
    UserDataManager::UpdateActiveSelBtnObjIndex(buttonIndex);
    // SetState both saves Close and changes the look; with no chest component the save is written
    // directly, so progress is kept either way.
    if (auto* chest = _chestRewardLogic.get()) chest->SetState(ChestRewardLogic::ChestState::Close);
    else UserDataManager::SetChestRewardState(static_cast<int>(_chestId), ChestRewardLogic::ChestState::Close);
    if (slot) slot->_selBtnObjState = Utils::LevelState::Open;
    const float delay = screen ? screen->delayAddNewStar : 0.f;
    if (delay > 0.f) co_await engine::WaitSeconds(delay);

    SelectorCntLogic* container = nullptr;
    if (slot)
        if (auto* page = slot->_page.get()) container = page->_selectorCntLogic.get();
    if (container) container->SelectorCntMoveToActualLevel(buttonIndex, true);
    // The path piece's animator is switched on; its show clip is not played here.
    if (auto* piece = _levelPathLogic.get())
        if (auto* pathAnim = piece->_levelPathAnimator.get()) pathAnim->SetEnabled(true);
    // With no callback the routine ends here and skips the 1.5 second pause. A cheat unlock
    // reports -1 in place of the button's index.
    if (!callback) co_return;
    co_await engine::WaitSeconds(1.5f);
    callback(isCheat ? -1 : buttonIndex);
}
