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

/// The no-ads offer panel, in the offer dialog or at the top of the bank; its countdown
/// "NoAdsRealTimer" is the offer itself.
class NoAdsOfferLogic final : public engine::Component {
public:
    static inline const std::string kTimerName = "NoAdsRealTimer";

    OfferPanelParts::Common common{"noAdsPack"};

    std::string noAdsSpr = "UI/Dialogs/BankDialog/offer_item_no_ads";

    static NoAdsOfferLogic& Create(engine::Entity& parent);

    void InitNoAdsOffer();
    void SpecialOfferDialogModeSetActive(bool isActive);
    void CheckUpdateRealTimeTimer();
    void StartSpecialOfferRealTimeTimer();
    void InitLastCallRealTimeTimer();
    void NoAdsRealTimerOnFinishCallback(int /*count*/) {}
    void NoAdsRealTimerOnLastCallCallback();
    void TakeOfferClickHandler();
    void GoToBankClickHandler();
    void StartVisualEffectAddBankItem();
    void AddBankItemCallbackHandler(engine::Entity* addItemObj);
};
