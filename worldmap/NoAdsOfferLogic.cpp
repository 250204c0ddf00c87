/*
 * Runs the no-ads offer panel, which sits either in the timed-offer dialog or in the bank. Create
 * builds the objects, InitNoAdsOffer loads the pack's balance entry, and the timer methods pass
 * this offer's name, type and callbacks to the shared OfferPanelParts code. Taking the offer first
 * writes the grant to the user data, then shows a flying icon, and the icon's arrival closes the
 * owner. The isGranting flag spans that whole stretch and blocks a second take.
 */
#include "worldmap/NoAdsOfferLogic.hpp"

#include "worldmap/BankDialogModule.hpp"
#include "worldmap/OfferPanelParts.hpp"
#include "worldmap/ShopScreenLinks.hpp"
#include "worldmap/TimedOfferDialogLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"

#include <memory>

// The button handlers must be passed to BuildFrame before the component exists, so they capture a
// shared handle that is still empty. It is filled once AddComponent returns, and each click looks
// the panel up through it; a click that finds nothing does nothing.
NoAdsOfferLogic& NoAdsOfferLogic::Create(engine::Entity& parent) {
    auto handle = std::make_shared<engine::Ref<NoAdsOfferLogic>>();
    auto via = [handle](void (NoAdsOfferLogic::*fn)()) {
        return [handle, fn] {
            if (auto* p = handle->get()) (p->*fn)();
        };
    };
    OfferPanelParts::Frame f = OfferPanelParts::BuildFrame(parent, "NoAdsOfferPanel", "offerNoAdsTitleLbl",
                                                           via(&NoAdsOfferLogic::GoToBankClickHandler),
                                                           via(&NoAdsOfferLogic::TakeOfferClickHandler));
    auto& logic = f.root->AddComponent<NoAdsOfferLogic>();
    *handle = &logic;
    logic.BankBtnObj = f.bankBtn;
    logic.TakeOfferBtnObj = f.takeOfferBtn;
    logic.realTimeTimer = f.timer;
    UiFactory::Picture(*f.root, "NoAdsImg", "icon_no_ads", {160, 160}, {-300, -30});
    return logic;
}

// The entry is copied, and becomes an empty Json when the pack is unknown. A coins panel that is
// already set stays; otherwise it is taken from the owner, so the owner links should be in place
// before this call.
void NoAdsOfferLogic::InitNoAdsOffer() {
    const engine::Json* found = BalanceManager::GetCurrentInAppData(packId);
    entry = found ? *found : engine::Json();
    if (!found) engine::Log::Warning("offers: no balance entry for pack \"" + packId + "\"");
    if (!_coinsPanelLogic)
        _coinsPanelLogic = OfferPanelParts::OwnerCoinsPanel(bankDialogModule.get(), _speсialOfferDialogLogic.get());
}

void NoAdsOfferLogic::SpecialOfferDialogModeSetActive(bool isActive) {
    OfferPanelParts::SetDialogLook(BankBtnObj.get(), TakeOfferBtnObj.get(), isActive);
}

// The callbacks hold a Ref and test it when they fire, because the timer may call them long after
// this method has returned.
void NoAdsOfferLogic::CheckUpdateRealTimeTimer() {
    engine::Ref<NoAdsOfferLogic> self(this);
    OfferPanelParts::CheckUpdateCountdown(
        realTimeTimer.get(), kTimerName, OfferType::NoAds,
        [self](int count) {
            if (auto* s = self.get()) s->NoAdsRealTimerOnFinishCallback(count);
        },
        [self] {
            if (auto* s = self.get()) s->NoAdsRealTimerOnLastCallCallback();
        });
}

void NoAdsOfferLogic::StartSpecialOfferRealTimeTimer() {
    OfferPanelParts::StartCountdown(realTimeTimer.get(), OfferType::NoAds);
}

// Passes only a finish callback: the offer is already in its last call, so there is no further
// switch to announce.
void NoAdsOfferLogic::InitLastCallRealTimeTimer() {
    engine::Ref<NoAdsOfferLogic> self(this);
    OfferPanelParts::InitLastCallCountdown(realTimeTimer.get(), kTimerName, [self](int count) {
        if (auto* s = self.get()) s->NoAdsRealTimerOnFinishCallback(count);
    });
}

void NoAdsOfferLogic::NoAdsRealTimerOnLastCallCallback() {
    OfferPanelParts::LastCallReached(bankDialogModule.get(), _speсialOfferDialogLogic.get(), OfferType::NoAdsLastCall);
}

// Acts only when a dialog owns the panel; inside the bank the link is null and the tap has no
// effect.
void NoAdsOfferLogic::GoToBankClickHandler() {
    if (auto* dialog = _speсialOfferDialogLogic.get()) dialog->GoToBankDialogKlickHandler();
}

void NoAdsOfferLogic::TakeOfferClickHandler() {
    if (isGranting) return;
    // A missing countdown entry means the offer is over, even if the panel is still on screen.
    if (!UserDataManager::RealTimerGetUserData(kTimerName)) {
        engine::Log::Info("offers: the no-ads offer has ended; nothing granted");
        return;
    }
    // The coins panel is needed twice below, as the target of the flight and for hiding the sale
    // sticker, so a panel not yet initialised catches up here.
    if (!_coinsPanelLogic) InitNoAdsOffer();
    isGranting = true;
    if (BankDialogModule* bank = bankDialogModule.get()) bank->isGranting = true;
    // The grant and the purchase mark are written before the effect starts, so the player has the
    // no-ads mode even if the flight never finishes.
    UserDataManager::SetNOAdsModeActivate();
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::NoAds);
    engine::Log::Info("offers: no-ads mode granted");
    StartVisualEffectAddBankItem();
    OfferPanelParts::EndOffer(realTimeTimer.get(), _coinsPanelLogic.get());
}

// Without a display or a coins icon to fly to there will be no arrival callback, so this branch
// does its work itself: it clears the flag and closes the owner.
void NoAdsOfferLogic::StartVisualEffectAddBankItem() {
    AddItemCntLogic* display = ShopScreenLinks::AddItemDisplay();
    engine::Entity* target = _coinsPanelLogic ? _coinsPanelLogic->CoinsIconObj.get() : nullptr;
    if (!display || !target) {
        isGranting = false;
        OfferPanelParts::CloseOwner(bankDialogModule.get(), _speсialOfferDialogLogic.get());
        return;
    }
    engine::Ref<NoAdsOfferLogic> self(this);
    display->OpenAddItemDialog();
    display->InitializeAddItemDialog(
        *target, ResourceManager::LoadTexture(noAdsSpr),
        [self](engine::Entity& item) {
            // If the panel is gone when the icon lands, the icon still has to be destroyed here,
            // since nobody else receives it.
            if (auto* s = self.get()) s->AddBankItemCallbackHandler(item);
            else engine::Entity::Destroy(&item);
        },
        0.8f, 31, false);
}

// End of the flight: the icon is removed, taking is unlocked and the owner closes.
void NoAdsOfferLogic::AddBankItemCallbackHandler(engine::Entity& addItemObj) {
    engine::Entity::Destroy(&addItemObj);
    isGranting = false;
    OfferPanelParts::CloseOwner(bankDialogModule.get(), _speсialOfferDialogLogic.get());
}
