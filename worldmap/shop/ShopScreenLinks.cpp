/*
 * Finds the dialogs and HUD panels of whichever screen is current, so shop code need not know
 * whether it runs on the map or in a level. Each lookup checks the screen root's tag first, then
 * reads the map's component references or searches the level's entities for the component. Nothing
 * is cached, so results follow a screen change, and callers must expect null.
 */
#include "worldmap/shop/ShopScreenLinks.hpp"

#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/Utils.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/startup/ScreenNames.hpp"
#include "level/screen/GameScreen.hpp"

#include "engine/Log.hpp"

namespace ShopScreenLinks {

namespace {

engine::Entity* ScreenRoot() { return Utils::GetCurrentScreenObj(); }

// The tag check comes before the lookup, so a map object that is not the current screen is not
// used.
SelectorsScreen* Map() { return OnMap() ? Utils::GetSelectorScreenObj<SelectorsScreen>().second : nullptr; }

GameScreen* Level() { return OnLevel() ? GameScreen::Get() : nullptr; }

} // namespace

// A null root, as when no screen is current, counts as not being on the map.
bool OnMap() {
    engine::Entity* root = ScreenRoot();
    return root && root->CompareTag(ScreenNames::kSelectorScreenTag);
}

bool OnLevel() {
    engine::Entity* root = ScreenRoot();
    return root && root->CompareTag(ScreenNames::kGameScreenTag);
}

AddItemCntLogic* AddItemDisplay() {
    if (auto* map = Map()) return map->_addItemCntLogic.get();
    // Two nulls are possible on a level, an empty reference or an entity without the component,
    // and both end in the final return.
    if (auto* level = Level())
        if (auto* o = level->AddItemDialogObj.get()) return o->GetComponent<AddItemCntLogic>();
    return nullptr;
}

InfoDialog* Info() {
    if (auto* map = Map()) return map->_infoDialog.get();
    if (auto* level = Level())
        if (auto* o = level->InfoDialogObj.get()) return o->GetComponent<InfoDialog>();
    return nullptr;
}

CoinsPanelLogic* CoinsPanel() {
    if (auto* map = Map()) return map->_coinsPanelLogic.get();
    if (auto* level = Level())
        if (auto* o = level->CoinPanelObj.get()) return o->GetComponent<CoinsPanelLogic>();
    return nullptr;
}

EnergyPanelLogic* EnergyPanel() {
    if (auto* map = Map()) return map->_energyPanelLogic.get();
    if (auto* level = Level())
        if (auto* o = level->EnergyPanelObj.get()) return o->GetComponent<EnergyPanelLogic>();
    return nullptr;
}

LifePanelLogic* LifePanel() {
    // The map keeps its life panel inside a container, which needs a null check of its own before
    // it is asked.
    if (auto* map = Map()) return map->_lifePanelCntLogic ? map->_lifePanelCntLogic->GetLifePanelLogic() : nullptr;
    if (auto* level = Level())
        if (auto* o = level->LifePanelObj.get()) return o->GetComponent<LifePanelLogic>();
    return nullptr;
}

// On a screen that is neither map nor level this does nothing.
void CancelAllAdviser() {
    if (auto* map = Map()) map->SelectorScreenCancelAllAdviser();
    else if (auto* level = Level()) level->GameScreenCancelAllAdviser();
}

void OpenBank(std::function<void(bool)> callback) {
    if (auto* map = Map()) {
        // The return after the move matters: the callback is spent here and must not reach the
        // later branches.
        map->SelectorScreenOpenBankDialog(std::move(callback), false);
        return;
    }
    if (auto* level = Level()) {
        level->GameScreenOpenBankDialog(std::move(callback));
        return;
    }
    engine::Log::Warning("shop: no screen with a bank; the purchase waits");
    // With no bank to open, the caller gets its answer at once, inside this call.
    if (callback) callback(false);
}

} // namespace ShopScreenLinks
