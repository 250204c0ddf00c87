/*
 * Runs the energy dialog from its opening to the arrival of the bought energy on the panel. An
 * opening first passes the dialog queue, which can put it off; InitEnergyItemDialog then shows the
 * dialog and sets up its buttons. The coin path and the ad path both change the energy amount
 * first and then meet in CoroutineStartAddItemVisualEffect, which starts the flight and closes the
 * dialog. The arrival refreshes the panel and runs addEnergyCallback, so that callback must
 * survive the closing. Callbacks that may fire late hold an engine::Ref and check it before use.
 */
#include "worldmap/shop/BuyEnergyDialog.hpp"

#include "worldmap/shop/BuyDialogParts.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/HudNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Text.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

namespace {

constexpr float kBuyEnergyShowSpeed = 8.f;
constexpr float kBuyEnergyHideSpeed = 5.f;
// Used by FullTankCost when the balance holds no usable number.
constexpr int kBuyEnergyFallbackCost = 100;

} // namespace

BuyEnergyDialog& BuyEnergyDialog::Create(engine::Entity& parent, CoinsPanelLogic* coins, EnergyPanelLogic* energy) {
    // BuildFrame needs the close handler before the component exists. The handlers therefore share
    // a Ref that is filled in after AddComponent, and a click while it is empty does nothing.
    auto handle = std::make_shared<engine::Ref<BuyEnergyDialog>>();
    auto via = [handle](void (BuyEnergyDialog::*fn)()) {
        return [handle, fn] {
            if (auto* d = handle->get()) (d->*fn)();
        };
    };
    BuyDialogParts::Frame f = BuyDialogParts::BuildFrame(parent, kObjectName, "buyEnergyDialogTitleLbl",
                                                         via(&BuyEnergyDialog::CloseDialogBtnClickHandler));
    // Goes with the ShowDialogInQueue call in OpenBuyEnergyDialog; the life dialog, which opens
    // directly, does not set it.
    f.common->isQueueDialog = true;
    auto& dlg = f.root->AddComponent<BuyEnergyDialog>();
    *handle = &dlg;
    dlg.commonDialog = f.common;
    dlg.CloseBtn = f.closeBtn;
    dlg.CoinPanelObj = coins;
    dlg.EnergyPanelObj = energy;
    dlg.OneEnergyItemObj =
        &UiFactory::Picture(*f.panel, "OneEnergyItem", HudNames::kEnergyIcon, {150, 150}, {-200, 120}).entity();
    dlg.FullTankEnergyItemObj =
        &UiFactory::Picture(*f.panel, "FullTankEnergyItem", HudNames::kEnergyIcon, {220, 220}, {200, 120}).entity();
    auto& ads = BuyButtonLayout::AdsButton(*f.panel, "AddOneEnergyBtn", "buyEnergyOneLbl",
                                           AdNetworkManager::PlacementType::oneEnergy, {-210, -200},
                                           via(&BuyEnergyDialog::AddOneEnergyBtnClickHandler));
    dlg.AddOneEnergyBtn = &ads.entity();
    dlg._adsBtnLogic = &ads;
    // The ad button's entity is asked for its price look too, because OnAdResult turns that back
    // on after a closed ad.
    dlg._adsPriceLogic = ads.entity().GetComponent<PriceBtnLogic>();
    auto& full = BuyButtonLayout::PriceButton(*f.panel, "AddFullTankEnergyBtn", "buyEnergyFullTankLbl", {210, -200},
                                              via(&BuyEnergyDialog::AddFullTankEnergyBtnClickHandler));
    dlg.AddFullTankEnergyBtn = &full.entity();
    dlg._fullTankPriceLogic = &full;
    return dlg;
}

// A dialog destroyed while open never went through CloseBuyEnergyDialog, so its listener has to be
// removed here as well.
void BuyEnergyDialog::OnDestroy() { BuyDialogParts::StopListeningToAdsState(adsStateHandlerId_); }

int BuyEnergyDialog::FullTankCost() const {
    const engine::Json& e = BalanceManager::GetEnergyBalance();
    // Checked from the outside in, so the value is read only when the key exists and holds a
    // number. Otherwise Price gets present = false and returns the fallback of 100.
    const bool present = e.is_object() && e.contains("fullTankCost") && e["fullTankCost"].is_number();
    return BuyDialogParts::Price(present ? e["fullTankCost"].get<double>() : 0, present, kBuyEnergyFallbackCost,
                                 "energy.fullTankCost");
}

bool BuyEnergyDialog::CheckAvailableNeedEnergyAmount(int needCount) {
    return UserDataManager::CheckAvailableNeedEnergyAmount(needCount);
}

// ---- opening ---------------------------------------------------------------------------------------

void BuyEnergyDialog::ShowEnergyNeedDialog(std::function<void()> callback) {
    // Stored before the check for an open or queued dialog, so a second request replaces the
    // callback even when it opens nothing new.
    addEnergyCallback = std::move(callback);
    OpenBuyEnergyDialogClickHandler();
}

void BuyEnergyDialog::ShowEnergyNeedDialogFromMap(bool autoOpen) {
    // Has to be set before the opening: InitEnergyItemDialog picks the statistics event by it,
    // possibly much later if the dialog is queued, and then resets it.
    isAutoOpenEvent = autoOpen;
    ShowEnergyNeedDialog(nullptr);
}

void BuyEnergyDialog::OpenBuyEnergyDialogClickHandler() {
    // Shown or already waiting its turn: one dialog is enough.
    if (entity().isActive() || queued_) return;
    OpenBuyEnergyDialog(DialogQueueParam::array());
}

void BuyEnergyDialog::OpenBuyEnergyDialog(const DialogQueueParam& _serializeParam) {
    CommonDialog* common = commonDialog.get();
    if (!common) return;
    // False means the dialog has to wait. This same method is bound as the queue's callback, so
    // the next run repeats the check, clears queued_ and goes on to show the dialog.
    if (!common->ShowDialogInQueue(DialogQueueCallback::Bind(*this, &BuyEnergyDialog::OpenBuyEnergyDialog),
                                   _serializeParam)) {
        queued_ = true;
        return;
    }
    queued_ = false;
    _param = {};
    InitEnergyItemDialog();
}

void BuyEnergyDialog::InitEnergyItemDialog() {
    ShopScreenLinks::CancelAllAdviser();
    // Registered once per opening; the closing and OnDestroy both remove it through the same id.
    BuyDialogParts::ListenToAdsState(adsStateHandlerId_, [self = engine::Ref<BuyEnergyDialog>(this)] {
        if (auto* d = self.get()) d->AdsEnergyButtonUpdateState();
    });
    if (auto* c = commonDialog.get()) c->ShowDialog(kBuyEnergyShowSpeed);
    SetCloseEnabled(true);
    if (auto* p = _fullTankPriceLogic.get()) p->PriceBtnSetActive(true);
    // Has the last word over the line above: the full tank button stays active only if more than
    // one unit is needed.
    AdsEnergyButtonUpdateState();
    // The cost is read at each opening, so the label follows the current balance.
    if (auto* p = _fullTankPriceLogic.get()) p->SetCorrectPrice(FullTankCost());
    if (StatisticsManager::instance) {
        if (isAutoOpenEvent) StatisticsManager::instance->ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent();
        else StatisticsManager::instance->ProgressAnalytics_SendOpenBuyEnergyDialogEvent();
    }
    isAutoOpenEvent = false;
}

void BuyEnergyDialog::AdsEnergyButtonUpdateState() {
    const int need = UserDataManager::GetNeedEnergyCount();
    // One unit is worth offering from a need of 1, a full tank only from 2. A need of 0 turns both
    // off, 1 leaves just the ad button, and 3 turns both on.
    if (auto* ads = _adsBtnLogic.get()) ads->AdsBtnUpdateState(need > 0);
    if (auto* p = _fullTankPriceLogic.get()) p->PriceBtnSetActive(need > 1);
}

void BuyEnergyDialog::SetCloseEnabled(bool enabled) {
    if (auto* b = CloseBtn.get()) b->interactable = enabled;
}

// ---- closing ---------------------------------------------------------------------------------------

void BuyEnergyDialog::CloseDialogBtnClickHandler() {
    if (!entity().isActive()) return;
    // The player gave up, so the waiting caller must not be called back. A closing after a
    // purchase calls CloseBuyEnergyDialog directly and keeps the callback for the arrival.
    addEnergyCallback = nullptr;
    CloseBuyEnergyDialog();
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendCloseBuyEnergyDialogEvent();
}

void BuyEnergyDialog::CloseBuyEnergyDialog() {
    if (commonDialog && commonDialog->state() == CommonDialog::DialogState::Hide) return;
    // Stopped before the fade, so a change of the ads state no longer touches the buttons of a
    // closing dialog.
    BuyDialogParts::StopListeningToAdsState(adsStateHandlerId_);
    BuyDialogParts::FadeOut(commonDialog.get(), kBuyEnergyHideSpeed);
}

// ---- buying -----------------------------------------------------------------------------------------

void BuyEnergyDialog::AddFullTankEnergy(bool isPurchased) {
    // The bank and the coin flight may answer after the dialog is gone, so the callbacks hold a
    // Ref instead of a plain pointer.
    engine::Ref<BuyEnergyDialog> self(this);
    BuyDialogParts::CoinPurchase p;
    p.price = _fullTankPriceLogic.get();
    p.closeBtn = CloseBtn.get();
    p.coins = CoinPanelObj.get();
    p.cost = FullTankCost();
    p.item = "EnergyFullTank";
    // The bank's answer enters this method again: true repeats the whole purchase with a fresh
    // cost and coin check, false only gives the buttons back.
    p.retry = [self](bool granted) {
        if (auto* d = self.get()) d->AddFullTankEnergy(granted);
    };
    p.grant = [self, cost = p.cost] {
        BuyEnergyDialog* d = self.get();
        // The amount goes through the panel if there is one and straight to the user data if not.
        // It must be one or the other, or the tank would count twice.
        if (auto* energy = d ? d->EnergyPanelObj.get() : nullptr) energy->SilentInitEnergyPanel(kFullTankAmount);
        else UserDataManager::ChangeEnergyAmount(kFullTankAmount);
        if (StatisticsManager::instance) {
            // The cost is reported as a negative number: a price of 100 is sent as -100.
            StatisticsManager::instance->ItemAcquiredEvent("Energy", kFullTankAmount, "Buy", "EnergyFullTank", -cost);
            StatisticsManager::instance->ProgressAnalytics_SendBuyClickBuyEnergyDialogEvent();
        }
    };
    // If the dialog is gone by now, only the visual effect is lost; the grant has already run.
    p.landed = [self] {
        if (auto* d = self.get()) d->AddEnergyOnPanel();
    };
    BuyDialogParts::BuyForCoins(isPurchased, p);
}

void BuyEnergyDialog::AddEnergyOnPanel() {
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.5f, kFullTankAmount));
}

void BuyEnergyDialog::AddOneEnergyBtnClickHandler() {
    AdsBtnLogic* ads = _adsBtnLogic.get();
    if (!ads) return;
    engine::Ref<BuyEnergyDialog> self(this);
    // The first callback takes the result of a shown ad, the second grants the unit without one.
    ads->CommonAdsBtnClick(
        [self](AdNetworkManager::ShowResult r) {
            if (auto* d = self.get()) d->AdsEnergyCallback(r);
        },
        [self] {
            if (auto* d = self.get()) d->AdsEnergyFreeCallback();
        },
        AdNetworkManager::PlacementId::AddItem, AdNetworkManager::PlacementType::oneEnergy, "");
}

// `type` only names the source for the statistics, "Ads" or "Free"; the amount is one unit either
// way.
void BuyEnergyDialog::GrantOneEnergy(const std::string& type) {
    if (auto* energy = EnergyPanelObj.get()) energy->SilentInitEnergyPanel(1);
    else UserDataManager::ChangeEnergyAmount(1);
    if (StatisticsManager::instance) StatisticsManager::instance->ItemAcquiredEvent("Energy", 1, type, "EnergyItem", 0);
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.2f, 1));
}

void BuyEnergyDialog::AdsEnergyCallback(AdNetworkManager::ShowResult showResult) {
    // Capturing this is enough here, since OnAdResult runs the lambda before it returns and does
    // not keep it.
    BuyDialogParts::OnAdResult(showResult, _adsPriceLogic.get(), [this] {
        GrantOneEnergy("Ads");
        if (auto* ads = _adsBtnLogic.get()) ads->CommonShowAdsOnFinishHandler();
        if (StatisticsManager::instance)
            StatisticsManager::instance->ProgressAnalytics_SendAdsClickBuyEnergyDialogEvent();
    });
    // Runs for each result and after a possible grant, so the buttons follow the need as it is
    // now.
    AdsEnergyButtonUpdateState();
}

void BuyEnergyDialog::AdsEnergyFreeCallback() {
    GrantOneEnergy("Free");
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendAdsClickBuyEnergyDialogEvent();
    AdsEnergyButtonUpdateState();
}

engine::Routine BuyEnergyDialog::CoroutineStartAddItemVisualEffect(float delay, int amount) {
    co_await engine::WaitSeconds(delay);
    // The flying icon copies the picture shown in the dialog; the HUD icon is used when that
    // picture or its image is missing. The Refs are read after the wait because objects may have
    // gone in the meantime.
    std::string sprite = HudNames::kEnergyIcon;
    if (auto* o = OneEnergyItemObj.get())
        if (auto* img = o->GetComponent<engine::Image>()) sprite = img->sprite;
    EnergyPanelLogic* energy = EnergyPanelObj.get();
    engine::Ref<BuyEnergyDialog> self(this);
    // The arrival may run inside this call when there is no popup or target; otherwise the dialog
    // fades while the item is still flying.
    BuyDialogParts::FlyResource(energy ? energy->EnergyIconObj.get() : nullptr, sprite, amount, 0.8f,
                                [self](engine::Entity* item) {
                                    if (auto* d = self.get()) d->FinishAddEnergyItemOnPanelCallback(item);
                                    else if (item) engine::Entity::Destroy(item);
                                });
    // Undoes the lock that BuyForCoins put on the close button.
    SetCloseEnabled(true);
    // Not the click handler, which would drop addEnergyCallback before the item lands.
    CloseBuyEnergyDialog();
}

void BuyEnergyDialog::FinishAddEnergyItemOnPanelCallback(engine::Entity* effectObj) {
    // The panel is brought up to date before the callback, so the caller goes on with the new
    // amount already on display.
    if (auto* energy = EnergyPanelObj.get()) {
        energy->InstantUpdateEnergyCount();
        energy->StartEnergyTimerIfNeed();
    }
    if (addEnergyCallback) {
        // Called through a copy: the callback may ask for energy again, which assigns
        // addEnergyCallback and would destroy the function while it runs.
        auto callback = addEnergyCallback;
        callback();
    }
    // This is the end of the item's life; it is null when nothing flew.
    if (effectObj) engine::Entity::Destroy(effectObj);
}
