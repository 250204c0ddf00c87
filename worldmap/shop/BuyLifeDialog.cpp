/*
 * Runs the life dialog: it opens at once, sells a pack for coins or gives one life for an ad, and
 * closes while the life flies to its panel. Both paths add the lives to the user data first and
 * only then start CoroutineStartAddItemVisualEffect, so the animation never decides what the
 * player owns. When the item arrives, the panel is rebuilt from the new count and addLifeCallback
 * tells the waiting caller. The ads listener runs from the opening to the closing, with OnDestroy
 * as the second way out.
 */
#include "worldmap/shop/BuyLifeDialog.hpp"

#include "worldmap/shop/BuyDialogParts.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/LifePartLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Text.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

#include <memory>

namespace {

constexpr float kBuyLifeShowSpeed = 8.f;
constexpr float kBuyLifeHideSpeed = 5.f;

} // namespace

BuyLifeDialog& BuyLifeDialog::Create(engine::Entity& parent, CoinsPanelLogic* coins, LifePanelLogic* lives) {
    // The close button is made before the component, so its handler reaches the dialog through a
    // shared Ref that is filled in below. Until then a click finds it empty and does nothing.
    auto handle = std::make_shared<engine::Ref<BuyLifeDialog>>();
    auto via = [handle](void (BuyLifeDialog::*fn)()) {
        return [handle, fn] {
            if (auto* d = handle->get()) (d->*fn)();
        };
    };
    BuyDialogParts::Frame f = BuyDialogParts::BuildFrame(parent, kObjectName, "buyLifeDialogTitleLbl",
                                                         via(&BuyLifeDialog::CloseDialogBtnClickHandler));
    auto& dlg = f.root->AddComponent<BuyLifeDialog>();
    *handle = &dlg;
    dlg.commonDialog = f.common;
    dlg.CloseBtn = f.closeBtn;
    dlg.CoinPanelObj = coins;
    dlg.LifePanelObj = lives;
    dlg.OneLifeItemObj =
        &UiFactory::Picture(*f.panel, "OneLifeItem", HudNames::kHeartIcon, {150, 150}, {-200, 120}).entity();
    dlg.PackLifeItemObj =
        &UiFactory::Picture(*f.panel, "PackLifeItem", HudNames::kHeartIcon, {220, 220}, {200, 120}).entity();
    auto& ads =
        BuyButtonLayout::AdsButton(*f.panel, "AddOneLifeBtn", "buyLifeOneLbl", AdNetworkManager::PlacementType::respawn,
                                   {-210, -200}, via(&BuyLifeDialog::AddOneLifeBtnClickHandler));
    dlg.AddOneLifeBtn = &ads.entity();
    dlg._adsBtnLogic = &ads;
    // Kept for OnAdResult, which restores the ad button's look when the player closes the ad
    // early.
    dlg._adsPriceLogic = ads.entity().GetComponent<PriceBtnLogic>();
    auto& pack = BuyButtonLayout::PriceButton(*f.panel, "AddPackLifeItemBtn", "respawnLifePackLbl", {210, -200},
                                              via(&BuyLifeDialog::AddLifePackBtnClickHandler));
    dlg.AddPackLifeItemBtn = &pack.entity();
    dlg._packPriceLogic = &pack;
    return dlg;
}

// Covers a dialog that is destroyed while still open; after a normal closing the id is 0 and
// nothing happens.
void BuyLifeDialog::OnDestroy() { BuyDialogParts::StopListeningToAdsState(adsStateHandlerId_); }

int BuyLifeDialog::LifePackCost() const {
    // The getter hands back a plain number, so it counts as present and only Price's own finite
    // and range checks can reject it.
    return BuyDialogParts::Price(BalanceManager::GetPackLifeCost(), true, 0, "life.lifePackCost");
}

bool BuyLifeDialog::CheckAvailableNeedLifeAmount(int needCount) {
    // Having exactly the needed count is enough: with 2 lives a need of 2 passes and a need of 3
    // does not.
    return needCount <= UserDataManager::GetActiveLifeCount();
}

void BuyLifeDialog::OpenBuyLifeDialogClickHandler() {
    // The active flag alone guards against a second opening, as this dialog has no queued state.
    if (entity().isActive()) return;
    ShopScreenLinks::CancelAllAdviser();
    BuyDialogParts::ListenToAdsState(adsStateHandlerId_, [self = engine::Ref<BuyLifeDialog>(this)] {
        if (auto* d = self.get()) d->AdsLifeButtonUpdateState();
    });
    if (auto* c = commonDialog.get()) c->ShowDialog(kBuyLifeShowSpeed);
    SetCloseEnabled(true);
    if (auto* p = _packPriceLogic.get()) p->PriceBtnSetActive(true);
    AdsLifeButtonUpdateState();
    // Read at each opening, so the button shows the same cost that AddPackLife will charge.
    if (auto* p = _packPriceLogic.get()) p->SetCorrectPrice(LifePackCost());
}

void BuyLifeDialog::ShowLifeNeedDialog(std::function<void()> callback) {
    // Set before the opening, so a call while the dialog is already open still swaps in the new
    // callback.
    addLifeCallback = std::move(callback);
    OpenBuyLifeDialogClickHandler();
}

void BuyLifeDialog::AdsLifeButtonUpdateState() {
    // Unlike energy, lives have no need count here, so both offers stay on whatever the player
    // has.
    if (auto* ads = _adsBtnLogic.get()) ads->AdsBtnUpdateState(true);
    if (auto* p = _packPriceLogic.get()) p->PriceBtnSetActive(true);
}

void BuyLifeDialog::SetCloseEnabled(bool enabled) {
    if (auto* b = CloseBtn.get()) b->interactable = enabled;
}

void BuyLifeDialog::CloseDialogBtnClickHandler() {
    if (!entity().isActive()) return;
    // Closing by hand cancels the request, so the caller is not called back. The closing after a
    // purchase skips this handler and keeps the callback.
    addLifeCallback = nullptr;
    CloseBuyLifeDialog();
}

void BuyLifeDialog::CloseBuyLifeDialog() {
    // A second close during the fade stops here.
    if (commonDialog && commonDialog->state() == CommonDialog::DialogState::Hide) return;
    BuyDialogParts::StopListeningToAdsState(adsStateHandlerId_);
    BuyDialogParts::FadeOut(commonDialog.get(), kBuyLifeHideSpeed);
}

void BuyLifeDialog::AddPackLife(bool isPurchased) {
    // The callbacks can outlive the dialog while the bank is open or the coins fly, so they go
    // through a Ref.
    engine::Ref<BuyLifeDialog> self(this);
    BuyDialogParts::CoinPurchase p;
    p.price = _packPriceLogic.get();
    p.closeBtn = CloseBtn.get();
    p.coins = CoinPanelObj.get();
    p.cost = LifePackCost();
    p.item = "LifePack";
    // True from the bank runs the purchase again from the coin check; false just brings the
    // buttons back.
    p.retry = [self](bool granted) {
        if (auto* d = self.get()) d->AddPackLife(granted);
    };
    // Needs nothing from the dialog: it adds the pack to the user data and uses the cost only for
    // the statistics, as a negative number.
    p.grant = [cost = p.cost] {
        UserDataManager::AddActiveLifeCount(kLifePackAmount);
        if (StatisticsManager::instance)
            StatisticsManager::instance->ItemAcquiredEvent("Life", kLifePackAmount, "Buy", "LifePack", -cost);
    };
    p.landed = [self] {
        if (auto* d = self.get()) d->AddLifeOnPanel();
    };
    BuyDialogParts::BuyForCoins(isPurchased, p);
}

void BuyLifeDialog::AddLifeOnPanel() {
    // The flight carries the pack's amount, 3, on a single item.
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.5f, kLifePackAmount));
}

void BuyLifeDialog::AddOneLifeBtnClickHandler() {
    AdsBtnLogic* ads = _adsBtnLogic.get();
    if (!ads) return;
    engine::Ref<BuyLifeDialog> self(this);
    ads->CommonAdsBtnClick(
        [self](AdNetworkManager::ShowResult r) {
            if (auto* d = self.get()) d->AdsLifeCallback(r);
        },
        [self] {
            if (auto* d = self.get()) d->AdsLifeFreeCallback();
        },
        AdNetworkManager::PlacementId::AddItem, AdNetworkManager::PlacementType::respawn, "");
}

void BuyLifeDialog::GrantOneLife(const std::string& type) {
    // Saved before the effect starts, so the life counts even if the dialog goes away during the
    // delay.
    UserDataManager::AddActiveLifeCount(1);
    if (StatisticsManager::instance) StatisticsManager::instance->ItemAcquiredEvent("Life", 1, type, "LifeItem", 0);
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.2f, 1));
}

void BuyLifeDialog::AdsLifeCallback(AdNetworkManager::ShowResult showResult) {
    // The lambda runs inside OnAdResult or not at all, so a plain this will do.
    BuyDialogParts::OnAdResult(showResult, _adsPriceLogic.get(), [this] {
        GrantOneLife("Ads");
        if (auto* ads = _adsBtnLogic.get()) ads->CommonShowAdsOnFinishHandler();
    });
    AdsLifeButtonUpdateState();
}

void BuyLifeDialog::AdsLifeFreeCallback() {
    // A life given without an ad in the no-ads mode is a free one, as for energy and aliens.
    GrantOneLife("Free");
    AdsLifeButtonUpdateState();
}

engine::Routine BuyLifeDialog::CoroutineStartAddItemVisualEffect(float delay, int amount) {
    co_await engine::WaitSeconds(delay);
    std::string sprite = HudNames::kHeartIcon;
    if (auto* o = OneLifeItemObj.get())
        if (auto* img = o->GetComponent<engine::Image>()) sprite = img->sprite;
    // Stays null without a panel or an active life slot; FlyResource then skips the flight and
    // reports the arrival at once.
    engine::Entity* target = nullptr;
    if (auto* lives = LifePanelObj.get())
        if (auto* slot = lives->GetLastActiveLifeLogic()) target = &slot->entity();
    engine::Ref<BuyLifeDialog> self(this);
    // The receiver owns the item, so it is destroyed here when the dialog no longer exists to do
    // it.
    BuyDialogParts::FlyResource(target, sprite, amount, 0.8f, [self](engine::Entity* item) {
        if (auto* d = self.get()) d->FinishAddLifeItemOnPanelCallback(item);
        else if (item) engine::Entity::Destroy(item);
    });
    // Lifts the lock from BuyForCoins before the dialog fades; after an ad the button was not
    // locked by it.
    SetCloseEnabled(true);
    CloseBuyLifeDialog();
}

void BuyLifeDialog::FinishAddLifeItemOnPanelCallback(engine::Entity* effectObj) {
    // Refreshed before the callback runs, so the panel already shows the new lives when the caller
    // goes on.
    if (auto* lives = LifePanelObj.get()) lives->InitLivePanel();
    if (addLifeCallback) {
        // The copy keeps the function alive if the callback calls ShowLifeNeedDialog and so
        // replaces the member.
        auto callback = addLifeCallback;
        callback();
    }
    if (effectObj) engine::Entity::Destroy(effectObj);
}
