/*
 * Declares the dialog that sells aliens, with one instance serving each alien type in turn. Create
 * fills the refs to its parts, OpenBuyAlienDialog sets the type, the tile and the placement, and
 * the click handlers work on that state until the next opening.
 */
#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <vector>

class AdsBtnLogic;
class AlienItemLogic;
class CoinsPanelLogic;
class CommonDialog;
class PriceBtnLogic;

namespace engine {
class Button;
}

/// Sells a pack of one alien for coins or one alien for a watched ad; opened by a charging or
/// locked alien tile of the level-start dialog, which it fills and selects after a grant.
class BuyAlienDialog : public engine::Component {
public:
    static inline const std::string kObjectName = "BuyAlienDialog";

    engine::Ref<CommonDialog> commonDialog;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<CoinsPanelLogic> CoinPanelObj;
    engine::Ref<engine::Entity> AdsBtnObj;
    engine::Ref<engine::Entity> BuyPackBtnObj;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    engine::Ref<PriceBtnLogic> _adsPriceLogic;
    engine::Ref<PriceBtnLogic> _packPriceLogic;
    std::vector<engine::Ref<engine::Entity>> AlienImgObj;
    engine::Ref<AlienItemLogic> AlienItemInfoObj;
    // Used as an index and cast to Utils::AlienType for the balance lookup and the placement.
    int alienType = 1;
    // The tile that opened the dialog, held as a Ref and checked after the delay because it may be
    // gone by then.
    engine::Ref<AlienItemLogic> alienItemObj;
    engine::Ref<engine::Entity> _levelStartDialog;
    AdNetworkManager::PlacementType _placementType = AdNetworkManager::PlacementType::redAlienCharge;

    static BuyAlienDialog& Create(engine::Entity& parent, CoinsPanelLogic* coins);

    void OpenBuyAlienDialog(int _alienType, AlienItemLogic& _alienItemObj, engine::Entity* levelStartDialog);
    void CloseBuyAlienDialogClickHandler();
    void CloseBuyAlienDialog();
    // A tap enters with true; BuyForCoins may call BuyAlienItemPack again through its retry
    // callback with its own flag.
    void BuyAlienItemPackClickHandler() { BuyAlienItemPack(true); }
    void BuyAlienItemPack(bool isPurchased);
    void AdsBuyAlienItemClickHandler();
    void AdsAlienCallback(AdNetworkManager::ShowResult showResult);
    void AdsAlienFreeCallback();
    // Takes the number of coins still flying; anything but 0 is ignored.
    void BuyPackAlienOnFinishHandler(int flyCoinsCount);
    void AddAlienItemOnFinishMove(engine::Entity* item);
    int CoinPrice() const;
    int PackAmount() const;

    bool isOpen() const { return entity().isActive(); }

private:
    engine::Routine CoroutineStartAddItemVisualEffect(float delay, int amount);
    void SetCloseEnabled(bool enabled);
    void GrantOne(const std::string& type);
    // Set when a pack's flight starts and cleared by the next coin grant, so the two coin
    // callbacks start one flight between them.
    bool packFlightStarted_ = false;
};
