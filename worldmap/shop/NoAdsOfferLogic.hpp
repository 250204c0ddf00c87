#pragma once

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
class NoAdsOfferLogic : public engine::Component {
public:
    static inline const std::string kTimerName = "NoAdsRealTimer";

    engine::Ref<BankDialogModule> bankDialogModule;
    engine::Ref<SpecialOfferDialogLogic> _specialOfferDialogLogic;
    engine::Ref<engine::Entity> BankBtnObj;
    engine::Ref<engine::Entity> TakeOfferBtnObj;
    engine::Ref<RealTimeTimer> realTimeTimer;
    std::string packId = "noAdsPack";
    engine::Json entry;
    engine::Ref<CoinsPanelLogic> _coinsPanelLogic;
    std::string noAdsSpr = "UI/Dialogs/BankDialog/offer_item_no_ads";
    bool isGranting = false;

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
