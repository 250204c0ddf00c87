#pragma once

#include "core/dialogs/DialogManager.hpp"
#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <functional>

class AdsBtnLogic;
class CoinsPanelLogic;
class CommonDialog;
class EnergyPanelLogic;
class PriceBtnLogic;

namespace engine {
class Button;
}

/// Sells a full tank of energy for coins or one unit for a watched ad, on the map and in the
/// level. It waits its turn in the dialog queue; a caller that asked for energy (the level-start
/// dialog's Play) is called back once the energy has landed on the panel.
class BuyEnergyDialog final : public engine::Component {
public:
    /// The dialog carries no queue parameters.
    struct DialogParam {};
    static inline const std::string kObjectName = "BuyEnergyDialog";
    /// What a full tank adds, whatever the gauge shows.
    static constexpr int kFullTankAmount = 5;

    engine::Ref<CommonDialog> commonDialog;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<CoinsPanelLogic> CoinPanelObj;
    engine::Ref<EnergyPanelLogic> EnergyPanelObj;
    engine::Ref<engine::Entity> AddOneEnergyBtn;
    engine::Ref<engine::Entity> AddFullTankEnergyBtn;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    engine::Ref<PriceBtnLogic> _adsPriceLogic;
    engine::Ref<PriceBtnLogic> _fullTankPriceLogic;
    engine::Ref<engine::Entity> OneEnergyItemObj;
    engine::Ref<engine::Entity> FullTankEnergyItemObj;
    std::function<void()> addEnergyCallback;
    DialogParam _param;

    static BuyEnergyDialog& Create(engine::Entity& parent, CoinsPanelLogic* coins, EnergyPanelLogic* energy);

    void OnDestroy() override;

    void ShowEnergyNeedDialog(std::function<void()> callback);
    /// The map's own opening; the opening reports as automatic when `autoOpen`.
    void ShowEnergyNeedDialogFromMap(bool autoOpen);
    void OpenBuyEnergyDialogClickHandler();
    void OpenBuyEnergyDialog(const DialogQueueParam& _serializeParam);
    void InitEnergyItemDialog();
    void AdsEnergyButtonUpdateState();
    void CloseDialogBtnClickHandler();
    void CloseBuyEnergyDialog();
    void AddOneEnergyBtnClickHandler();
    void AddFullTankEnergyBtnClickHandler() { AddFullTankEnergy(true); }
    /// True for the player's click and a bank grant, false when the bank closed.
    void AddFullTankEnergy(bool isPurchased);
    void AdsEnergyCallback(AdNetworkManager::ShowResult showResult);
    void AdsEnergyFreeCallback();
    void AddEnergyOnPanel();
    void FinishAddEnergyItemOnPanelCallback(engine::Entity* effectObj);
    static bool CheckAvailableNeedEnergyAmount(int needCount);
    int FullTankCost() const;

    bool isOpen() const { return entity().isActive(); }
    /// Waiting in the dialog queue for its turn.
    bool isQueued() const { return queued_; }

private:
    engine::Routine CoroutineStartAddItemVisualEffect(float delay, int amount);
    void SetCloseEnabled(bool enabled);
    void GrantOneEnergy(const std::string& type);
    int adsStateHandlerId_ = 0;
    bool queued_ = false;
    bool isAutoOpenEvent = false;
};
