#pragma once

#include "worldmap/shop/OfferPanelParts.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <string>

class BankDialogModule;
class CoinsPanelLogic;
class RealTimeTimer;
class SpecialOfferDialogLogic;

namespace engine {
class Text;
}

/// The starter-pack offer panel (coins and hours of unlimited energy), in the offer dialog or at
/// the top of the bank; its countdown "StartPackRealTimer" is the offer itself.
class StarterPackLogic final : public engine::Component {
public:
    static inline const std::string kTimerName = "StartPackRealTimer";
    static inline const std::string kPackSprite = "UI/Dialogs/BankDialog/offer_item_coin_pack";
    static inline const std::string kEnergySprite = "UI/Dialogs/ShopItemDialog/shop_item_dlg_one_energy";
    static inline const std::string kHoursKey = "timeFormatHLbl";

    OfferPanelParts::Common common{"starterPack"};

    engine::Ref<engine::Text> CoinsCountLbl;
    engine::Ref<engine::Entity> UnlimEnergyCountLbl;

    /// Builds the panel (hidden) under `parent`.
    static StarterPackLogic& Create(engine::Entity& parent);
    /// The unlimited time of the pack in whole hours, all of them.
    static int WholeHours(double actionTimeSeconds);

    void InitStarterPackOffer();
    void SetActualCoinsCount();
    void SetActualEnergyCount() {}
    void SpecialOfferDialogModeSetActive(bool isActive);
    void CheckUpdateRealTimeTimer();
    void StartSpecialOfferRealTimeTimer();
    void InitLastCallRealTimeTimer();
    void StarterPackRealTimerOnFinishCallback(int /*count*/) {}
    void StarterPackRealTimerOnLastCallCallback();
    /// The take-offer button: grants the pack.
    void TakeOfferClickHandler();
    void GoToBankClickHandler();
    void StartVisualEffectAddBankItem();
    void FirstItemCallBackHandler(engine::Entity* addItemObj);
    void StartVisualEffectAddEnergyItem();
    void AddBankItemCallbackHandler(engine::Entity* addItemObj);

    /// The unlimited-energy pack the offer grants ("itemPacksId"[0]); empty without one.
    std::string UnlimPackId() const;
    int CoinsAmount() const;
};
