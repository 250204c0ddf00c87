/*
 * Drives one level button from the saved progress. InitLevelBtnObj stores the level and its slot,
 * then sets the number, look, stars, path piece and key picture. A tap goes through
 * PlayLvlBtnClick, which checks the save again, records the level to start and opens the start
 * dialog. The unlock routine writes Open to the save first and animates afterwards without
 * touching `_state`, so the save can be ahead of that field until the button is set up again.
 */
#include "worldmap/map/LevelBtnLogic.hpp"

#include "core/audio/SoundIds.hpp"
#include "worldmap/map/LevelBtnStarPanelLogic.hpp"
#include "worldmap/map/LevelPathLogic.hpp"
#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Resources.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Text.hpp"

namespace {

void SetActive(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* obj = o.get()) obj->SetActive(on);
}

SelectorCntLogic* ContainerOf(const SelBtnObj* slot) {
    if (!slot) return nullptr;
    auto* page = slot->_page.get();
    return page ? page->_selectorCntLogic.get() : nullptr;
}

} // namespace

bool LevelBtnLogic::LevelFileExists(int levelIndex) {
    // The shipped resource is looked up without an extension and the override with ".json"; either
    // one is enough.
    const std::string name = Utils::GetLevelNameByIndex(levelIndex);
    return engine::Resources::Exists(ResourceManager::kLevelsFolder + name) ||
           engine::Files::Exists(engine::Paths::AppDataFile(name + ".json"));
}

Utils::LevelState LevelBtnLogic::InitLevelBtnObj(int lvlInd, Utils::LevelType lvlType, LevelPathLogic* levelPathLogic,
                                                 SelBtnObj& selBtnObj) {
    _levelindex = lvlInd;
    _levelType = lvlType;
    _selBtnObj = &selBtnObj;
    _levelPathLogic = levelPathLogic;
    // The fields above are set first because SetLevelNumber and SetBtnState read `_levelType`, and
    // the label's text comes from `_levelindex`.
    SetLevelNumber();

    const Utils::LevelState state = UserDataManager::GetLevelState(lvlInd);
    selBtnObj._selBtnObjState = state;
    SetBtnState(state);
    if (auto* stars = _levelBtnStarPanelLogic.get()) stars->UpdateStarPanel(lvlInd, state);
    // Level 1 has no path piece leading to it.
    if (lvlInd >= 2 && levelPathLogic) levelPathLogic->InitLevelPathObj(state);
    // Has to follow SetBtnState, which hides the found-key picture each time for this level type.
    if (_levelType == Utils::LevelType::OpenSpaceLevel) UpdateKeyItemState();
    return state;
}

void LevelBtnLogic::SetBtnState(Utils::LevelState newState) {
    _state = newState;
    const bool openSpace = _levelType == Utils::LevelType::OpenSpaceLevel;
    // Opened shows the lock object too, together with the unlock animation started below.
    const bool locked = newState == Utils::LevelState::Lock || newState == Utils::LevelState::Opened;
    SetActive(_levelLockObj, locked);
    SetActive(_levelBtnObj, !locked);
    if (openSpace) {
        SetActive(_emptyKeyItemObj, newState != Utils::LevelState::Lock);
        SetActive(_collectKeyItemObj, false);
    }
    if (auto* anim = _levelBtnAnimator.get()) {
        const bool opening = newState == Utils::LevelState::Opened;
        anim->SetEnabled(opening);
        if (opening) anim->Play(MapNames::kLvlButtonUnlockAnim);
    }
}

void LevelBtnLogic::SetLevelNumber() {
    auto* lbl = _levelNumLbl.get();
    if (!lbl) return;
    if (_levelType == Utils::LevelType::OpenSpaceLevel) {
        lbl->entity().SetActive(false);
        return;
    }
    lbl->entity().SetActive(true);
    lbl->text = std::to_string(_levelindex);
}

void LevelBtnLogic::UpdateKeyItemState() {
    const engine::Json& keys = UserDataManager::FindLevelKeysData(_levelindex);
    // A level without key data leaves the picture as it was. Otherwise the first found key settles
    // it, however many the level has.
    if (!keys.is_object()) return;
    for (const auto& [id, value] : keys.items()) {
        const auto s = Utils::ParseEnum<Utils::StarState>(value);
        if (s == Utils::StarState::CollectInLevel || s == Utils::StarState::CollectOnSelector) {
            SetActive(_collectKeyItemObj, true);
            return;
        }
    }
}

void LevelBtnLogic::PlayLvlBtnClick() {
    // Only a playable level starts; the saved state counts, since an unlock effect opens the
    // level in the save before the page shows it again.
    const Utils::LevelState saved = UserDataManager::GetLevelState(_levelindex);
    if (_levelindex < 1 || (saved != Utils::LevelState::Open && saved != Utils::LevelState::Complete)) return;
    SelectorsScreen* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    if (!screen) {
        engine::Log::Warning("map: a level button with no map screen to start from");
        return;
    }
    if (!screen->LevelFileExists(_levelindex)) {
        engine::Log::Warning("map: " + Utils::GetLevelNameByIndex(_levelindex) +
                             " has no level file; the button opens nothing");
        return;
    }
    SelBtnObj* slot = _selBtnObj.get();
    // Written before OpenLevelStartDialog, so that whatever the dialog starts finds the chosen
    // level in the save data and no state from an earlier try. The button index comes from the
    // slot, or from the world table when there is none.
    auto& sel = UserDataManager::GetSelectorsUserData();
    sel["currentLevel"] = {{"lvlTag", Utils::ToString(_levelType)},
                           {"isRestart", false},
                           {"passthroughIndex", _levelindex},
                           {"selBtnIndex", slot ? slot->_buttonIndex : WorldTables::ButtonByLevel(_levelindex)}};
    UserDataManager::UserData["game"] = nullptr;
    screen->SelectorScreenCancelAllAdviser();
    screen->OpenLevelStartDialog(_levelindex, false);
    if (auto* container = ContainerOf(slot)) UserDataManager::SetActiveSelector(container->activeSelector);
}

void LevelBtnLogic::StartUnlockEffect(std::function<void(int)> callback, bool isCheat) {
    StartRoutine(MapNames::kEffectOpenedLvlBtn, CoroutineEffectOpenedLvlBtn(std::move(callback), isCheat));
}

engine::Routine LevelBtnLogic::CoroutineEffectOpenedLvlBtn(std::function<void(int)> callback, bool isCheat) {
    auto* screen = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    SelBtnObj* slot = _selBtnObj.get();
    const int button = slot ? slot->_buttonIndex : WorldTables::ButtonByLevel(_levelindex);
    // Both writes come before the first wait, so the level counts as open even if the routine is
    // cut short during the delay.
    UserDataManager::UpdateActiveSelBtnObjIndex(button);
    UserDataManager::SetLevelState(_levelindex, Utils::LevelState::Open);
    // The unlock follows the new stars of this visit.
    const float delay = screen ? screen->delayAddNewStar : 0.f;
    if (delay > 0.f) co_await engine::WaitSeconds(delay);

    // The slot is read from its reference again instead of reusing the pointer taken before the
    // wait, since objects can go away while the routine is suspended.
    if (auto* container = ContainerOf(_selBtnObj.get())) container->SelectorCntMoveToActualLevel(button, true);
    if (auto* anim = _levelBtnAnimator.get()) {
        anim->SetEnabled(true);
        anim->Play(_levelType == Utils::LevelType::OpenSpaceLevel ? MapNames::kBossButtonUnlockAnim
                                                                  : MapNames::kLvlButtonUnlockAnim);
    }
    // The path piece's animator is switched on; its show clip is not played here.
    if (auto* piece = _levelPathLogic.get())
        if (auto* pathAnim = piece->_levelPathAnimator.get()) pathAnim->SetEnabled(true);
    AudioManager::PlaySound(SoundIds::kUnlockLvlBtnSound, false);
    // Without a callback nothing is left to do. Otherwise the caller hears back 1.5 seconds after
    // the clip and the sound were started.
    if (!callback) co_return;
    co_await engine::WaitSeconds(1.5f);
    // A cheat unlock reports -1 in place of the level index, so the callback can tell it from a
    // normal one.
    callback(isCheat ? -1 : _levelindex);
}
