/*
 * Declares the life dialog as a component that Create builds together with its widgets and leaves
 * hidden. ShowLifeNeedDialog opens it for a caller that waits for lives,
 * OpenBuyLifeDialogClickHandler opens it without setting a callback, and either purchase ends in
 * FinishAddLifeItemOnPanelCallback.
 */
#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <functional>

class AdsBtnLogic;
class CoinsPanelLogic;
class CommonDialog;
class LifePanelLogic;
class PriceBtnLogic;

namespace engine {
class Button;
}

/// Sells a pack of lives for coins or one life for a watched ad, on the map and in the level.
/// It opens at once (not through the queue).
class BuyLifeDialog : public engine::Component {
public:
    static inline const std::string kObjectName = "BuyLifeDialog";
    // Used for the saved lives, the statistics and the number on the flying item, so the three
    // agree.
    static constexpr int kLifePackAmount = 3;

    engine::Ref<CommonDialog> commonDialog;
    engine::Ref<engine::Button> CloseBtn;
    // The two HUD panels come from outside through Create; purchases still go through when they
    // are null, just without their animation.
    engine::Ref<CoinsPanelLogic> CoinPanelObj;
    engine::Ref<LifePanelLogic> LifePanelObj;
    engine::Ref<engine::Entity> AddOneLifeBtn;
    engine::Ref<engine::Entity> AddPackLifeItemBtn;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    engine::Ref<PriceBtnLogic> _adsPriceLogic;
    engine::Ref<PriceBtnLogic> _packPriceLogic;
    engine::Ref<engine::Entity> OneLifeItemObj;
    engine::Ref<engine::Entity> PackLifeItemObj;
    // Runs when the item arrives; the close button clears it.
    std::function<void()> addLifeCallback;

    static BuyLifeDialog& Create(engine::Entity& parent, CoinsPanelLogic* coins, LifePanelLogic* lives);

    void OnDestroy() override;

    void OpenBuyLifeDialogClickHandler();
    void ShowLifeNeedDialog(std::function<void()> callback);
    void AdsLifeButtonUpdateState();
    void CloseDialogBtnClickHandler();
    void CloseBuyLifeDialog();
    void AddOneLifeBtnClickHandler();
    void AddLifePackBtnClickHandler() { AddPackLife(true); }
    // True for the player's click and a bank grant, false when the bank closed without one.
    void AddPackLife(bool isPurchased);
    void AdsLifeCallback(AdNetworkManager::ShowResult showResult);
    void AdsLifeFreeCallback();
    void AddLifeOnPanel();
    // Takes over `effectObj` and destroys it; null is accepted.
    void FinishAddLifeItemOnPanelCallback(engine::Entity* effectObj);
    static bool CheckAvailableNeedLifeAmount(int needCount);
    int LifePackCost() const;

    bool isOpen() const { return entity().isActive(); }

private:
    engine::Routine CoroutineStartAddItemVisualEffect(float delay, int amount);
    void SetCloseEnabled(bool enabled);
    void GrantOneLife(const std::string& type);
    // 0 while no ads listener is registered.
    int adsStateHandlerId_ = 0;
};
