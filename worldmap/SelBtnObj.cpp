/*
 * Drives one slot on a map page, which is either a level button or a chest. Level slots delegate
 * their set-up, taps and unlock effect to the level button logic, while chest slots keep their own
 * state here and mirror it in their child objects. InitSelBtnObj has to run first, because it
 * stores the indices, page and path piece that the later effects use. For chests, the saved reward
 * state is translated into the level states the path understands.
 */
#include "worldmap/SelBtnObj.hpp"

#include "worldmap/LevelBtnLogic.hpp"
#include "worldmap/LevelPathLogic.hpp"
#include "worldmap/MapHooks.hpp"
#include "worldmap/MapNames.hpp"
#include "worldmap/SelectorCntLogic.hpp"
#include "worldmap/SelectorObjLogic.hpp"
#include "worldmap/SelectorsScreen.hpp"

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
    // The position is negated, and y comes from the page alone: a page at (1000, 50) with this
    // slot at local x 200 gives (-1200, -50, 0).
    _globalPosition = {-(pagePos.x + transform().localPosition.x), -pagePos.y, 0};

    if (IsChestSlot()) {
        // The id is checked before it is used to read the save. A slot outside 0 to kChestCount -
        // 1 is shown locked, and its path piece is left as it was.
        if (_chestId < 0 || _chestId >= WorldTables::kChestCount) {
            engine::Log::Error("map: chest slot " + std::to_string(btnInd) + " has no chest id; shown locked");
            ShowChestState(ChestState::Lock);
            _selBtnObjState = Utils::LevelState::Lock;
            return;
        }
        const ChestState saved = UserDataManager::GetChestRewardState(_chestId);
        ShowChestState(saved);
        _selBtnObjState = ChestSlotState(saved);
        // The path piece follows the slot: a saved Close gives Open here, a saved Opened gives
        // Complete.
        if (auto* piece = _levelPathLogic.get()) piece->UpdateLevelPathState(_selBtnObjState);
        return;
    }
    // The level button works out the state from its own data and returns it; a slot without that
    // logic keeps the state it had.
    if (auto* btn = _levelBtnLogic.get()) _selBtnObjState = btn->InitLevelBtnObj(lvlInd, lvlType, pathPiece, *this);
}

void SelBtnObj::SelBtnClickHandler() {
    if (IsLevelSlot()) {
        if (auto* btn = _levelBtnLogic.get()) btn->PlayLvlBtnClick();
    } else if (IsChestSlot()) {
        if (MapHooks::Get().chestClick) MapHooks::Get().chestClick(*this);
    }
}

// A level slot passes the callback on to its button, a chest slot moves it into a named routine; a
// slot of neither kind drops it without calling it.
void SelBtnObj::StartUnlockEffect(std::function<void(int)> callback, bool isCheat) {
    if (IsLevelSlot()) {
        if (auto* btn = _levelBtnLogic.get()) btn->StartUnlockEffect(std::move(callback), isCheat);
    } else if (IsChestSlot()) {
        StartRoutine(MapNames::kEffectUnlockChestBtn,
                     CoroutineEffectUnlockChestRewardBtn(std::move(callback), isCheat));
    }
}

// Close and NeedOpen both mean the road has reached the chest but it still holds its reward, so
// they count as Open; only an opened chest counts as Complete.
Utils::LevelState SelBtnObj::ChestSlotState(ChestState state) {
    switch (state) {
        case ChestState::Lock: return Utils::LevelState::Lock;
        case ChestState::Close:
        case ChestState::NeedOpen: return Utils::LevelState::Open;
        case ChestState::Opened:
        case ChestState::Open: return Utils::LevelState::Complete;
    }
    // Reached only by a value outside the enum, which is treated as locked.
    return Utils::LevelState::Lock;
}

// Opened shows the close and open objects together, while Open hides the close object. A locked
// chest is tinted grey.
void SelBtnObj::ShowChestState(ChestState state) {
    _chestState = state;
    const bool open = state == ChestState::Opened || state == ChestState::Open;
    if (auto* o = ChestLockObj.get()) o->SetActive(state == ChestState::Lock);
    if (auto* o = ChestCloseObj.get()) o->SetActive(state != ChestState::Open);
    if (auto* o = ChestOpenObj.get()) o->SetActive(open);
    if (auto* body = ChestDownObj.get())
        if (auto* img = body->GetComponent<engine::Image>())
            img->color = state == ChestState::Lock ? engine::Color{0.55f, 0.55f, 0.6f, 1.f} : engine::Color{1, 1, 1, 1};
    // Only an opened chest stops taking taps; a locked one stays tappable, so the click handler
    // must check the state itself.
    if (auto* b = entity().GetComponent<engine::Button>()) b->interactable = !open;
}

// The callback is taken by value because the routine outlives the call that started it.
engine::Routine SelBtnObj::CoroutineEffectUnlockChestRewardBtn(std::function<void(int)> callback, bool isCheat) {
    auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    // The active index and the chest's Close state are stored before the first wait, so leaving
    // the map in the middle of the effect does not lose the unlock.
    UserDataManager::UpdateActiveSelBtnObjIndex(_buttonIndex);
    if (_chestId >= 0) UserDataManager::SetChestRewardState(_chestId, ChestState::Close);
    ShowChestState(ChestState::Close);
    const float delay = screen ? screen->delayAddNewStar : 0.f;
    // With no screen or a delay of 0 the routine goes on in the same step.
    if (delay > 0.f) co_await engine::WaitSeconds(delay);

    SelectorCntLogic* container = nullptr;
    if (auto* page = _page.get()) container = page->_selectorCntLogic.get();
    if (container) container->SelectorCntMoveToActualLevel(_buttonIndex, true);
    // The path piece's animator is switched on; its show clip is not played here.
    if (auto* piece = _levelPathLogic.get())
        if (auto* pathAnim = piece->_levelPathAnimator.get()) pathAnim->SetEnabled(true);
    // Without a callback the routine ends here and skips the last wait. Otherwise the callback
    // receives the button index, for example 12, or -1 when the unlock came from a cheat.
    if (!callback) co_return;
    co_await engine::WaitSeconds(1.5f);
    callback(isCheat ? -1 : _buttonIndex);
}
