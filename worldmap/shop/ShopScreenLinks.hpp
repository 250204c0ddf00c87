#pragma once

#include <functional>

class AddItemCntLogic;
class CoinsPanelLogic;
class EnergyPanelLogic;
class InfoDialog;
class LifePanelLogic;

/// What the bank, the offers and the buy dialogs need of the screen they are shown on (the world
/// map or the level), found through the screen's tag.
namespace ShopScreenLinks {

bool OnMap();
bool OnLevel();
/// The screen's item-added popup; null on a screen without one.
AddItemCntLogic* AddItemDisplay();
/// The screen's info dialog; null on a screen without one.
InfoDialog* Info();
/// The screen's HUD panels; null where the screen has none.
CoinsPanelLogic* CoinsPanel();
EnergyPanelLogic* EnergyPanel();
LifePanelLogic* LifePanel();
/// Removes every hand pointer of the screen.
void CancelAllAdviser();
/// Opens the screen's bank with a result callback (not an automatic opening).
void OpenBank(std::function<void(bool)> callback);

} // namespace ShopScreenLinks
