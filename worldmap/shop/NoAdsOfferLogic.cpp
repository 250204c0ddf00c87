/*
 * Turns a tap on the no-ads panel into a saved purchase, and forwards the panel's countdown and
 * look to the helpers in OfferPanelParts. TakeOfferClickHandler writes and saves the user data
 * first, then starts the popup, whose end reaches AddBankItemCallbackHandler to release isGranting
 * and close the owner. Create leaves the two owner references in common empty, and while both stay
 * so, the last-call and closing steps have nothing to act on.
 */
#include "worldmap/shop/NoAdsOfferLogic.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/OfferPanelParts.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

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

NoAdsOfferLogic& NoAdsOfferLogic::Create(engine::Entity& parent) {
    OfferPanelParts::Frame f = OfferPanelParts::BuildFrame(parent, "NoAdsOfferPanel", "offerNoAdsTitleLbl");
    auto& logic = f.root->AddComponent<NoAdsOfferLogic>();
    OfferPanelParts::Wire(f, OfferPanelParts::Call(logic, &NoAdsOfferLogic::GoToBankClickHandler),
                          OfferPanelParts::Call(logic, &NoAdsOfferLogic::TakeOfferClickHandler));
    logic.common.BankBtnObj = f.bankBtn;
    logic.common.TakeOfferBtnObj = f.takeOfferBtn;
    logic.common.realTimeTimer = f.timer;
    UiFactory::Picture(*f.root, "NoAdsImg", "icon_no_ads", {160, 160}, {-300, -30});
    return logic;
}

void NoAdsOfferLogic::InitNoAdsOffer() { OfferPanelParts::LoadEntry(common); }

void NoAdsOfferLogic::SpecialOfferDialogModeSetActive(bool isActive) {
    OfferPanelParts::SetDialogLook(common.BankBtnObj.get(), common.TakeOfferBtnObj.get(), isActive);
}

// Name, offer type and callbacks go in together because the timer is set up afresh from them. The
// finish callback is an empty method here, so when the countdown runs out the panel itself does
// nothing more.
void NoAdsOfferLogic::CheckUpdateRealTimeTimer() {
    OfferPanelParts::CheckUpdateCountdown(
        common.realTimeTimer.get(), kTimerName, OfferType::NoAds,
        OfferPanelParts::CallWithCount(*this, &NoAdsOfferLogic::NoAdsRealTimerOnFinishCallback),
        OfferPanelParts::Call(*this, &NoAdsOfferLogic::NoAdsRealTimerOnLastCallCallback));
}

void NoAdsOfferLogic::StartSpecialOfferRealTimeTimer() {
    OfferPanelParts::StartCountdown(common.realTimeTimer.get(), OfferType::NoAds);
}

void NoAdsOfferLogic::InitLastCallRealTimeTimer() {
    OfferPanelParts::InitLastCallCountdown(
        common.realTimeTimer.get(), kTimerName,
        OfferPanelParts::CallWithCount(*this, &NoAdsOfferLogic::NoAdsRealTimerOnFinishCallback));
}

void NoAdsOfferLogic::NoAdsRealTimerOnLastCallCallback() {
    OfferPanelParts::LastCallReached(common.bankDialogModule.get(), common.specialOfferDialogLogic.get(),
                                     OfferType::NoAdsLastCall);
}

void NoAdsOfferLogic::GoToBankClickHandler() {
    // The bank has no branch because SetDialogLook hides this button whenever the panel has its
    // bank look.
    if (auto* dialog = common.specialOfferDialogLogic.get()) dialog->GoToBankDialogClickHandler();
}

void NoAdsOfferLogic::TakeOfferClickHandler() {
    if (!OfferPanelParts::BeginGrant(common.isGranting, common.bankDialogModule.get(), kTimerName)) return;
    // The coins panel is looked up late if no load has found it yet: ShowGrant needs its icon as a
    // target and EndOffer hides its sticker. The grant goes on even if the lookup still finds
    // none.
    if (!common._coinsPanelLogic) InitNoAdsOffer();
    UserDataManager::SetNOAdsModeActivate();
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::NoAds);
    engine::Log::Info("offers: no-ads mode granted");
    // Saving comes before the popup, so the purchase does not depend on the animation reaching its
    // end.
    UserDataManager::SaveUserData();
    // Without a popup this runs AddBankItemCallbackHandler before it returns, so the owner may
    // already have been told to close when EndOffer runs.
    StartVisualEffectAddBankItem();
    OfferPanelParts::EndOffer(common.realTimeTimer.get(), common._coinsPanelLogic.get());
}

void NoAdsOfferLogic::StartVisualEffectAddBankItem() {
    OfferPanelParts::ShowGrant(noAdsSpr, false, common._coinsPanelLogic.get(),
                               [self = engine::Ref<NoAdsOfferLogic>(this)](engine::Entity* item) {
                                   // The popup can outlive the panel; the item is then destroyed
                                   // here, since no handler is left to take it.
                                   if (auto* s = self.get()) s->AddBankItemCallbackHandler(item);
                                   else if (item) engine::Entity::Destroy(item);
                               });
}

void NoAdsOfferLogic::AddBankItemCallbackHandler(engine::Entity* addItemObj) {
    // The item is null when ShowGrant found no popup or no coins icon.
    if (addItemObj) engine::Entity::Destroy(addItemObj);
    common.isGranting = false;
    OfferPanelParts::CloseOwner(common.bankDialogModule.get(), common.specialOfferDialogLogic.get());
}
