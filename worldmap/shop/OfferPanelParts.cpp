/*
 * Carries out the steps that the timed-offer panels share: building the frame, running the
 * countdown, guarding and showing a grant, and passing the result to the owner. A grant goes
 * through BeginGrant, the panel's own writes, ShowGrant and EndOffer, and the panel finishes with
 * CloseOwner from the popup's callback. The functions keep no state of their own; they work on the
 * pointers, the flag and the Common they are handed. Where both owners are set, the offer dialog
 * wins over the bank.
 */
#include "worldmap/shop/OfferPanelParts.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Image.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace OfferPanelParts {

namespace {

// The balance table is keyed by the enum's name, so renaming an OfferType value also changes the
// key looked up here.
float OfferDuration(OfferType offer) {
    return BalanceManager::GetOffersDurationBalance(OfferTypeEnums::OfferTypeNames.Name(offer));
}

} // namespace

Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey) {
    Frame f;
    auto& root = UiFactory::Picture(parent, name, "panel_offer", {900, 300}).entity();
    f.root = &root;
    SetLocalizationText::Attach(UiFactory::Label(root, "TitleLbl", "", 46, {600, 60}, {-80, 110}).entity(), titleKey);
    auto& timerLbl = UiFactory::Label(root, "OfferTimerLbl", "", 40, {260, 60}, {300, 110});
    // The countdown shows the table's own time format.
    SetLocalizationText::Attach(timerLbl.entity(), "");
    f.timer = &timerLbl.entity().AddComponent<RealTimeTimer>();
    // Both buttons share one size and position because SetDialogLook shows one and hides the
    // other. Their click handlers stay empty until Wire adds the panel's, as the panel component
    // does not exist yet.
    f.bankBtn =
        &UiFactory::LocalizedButton(root, "GoToBankBtn", "btn_green", "offerGoToBankLbl", {300, 110}, {300, -80}, {})
             .entity();
    f.takeOfferBtn =
        &UiFactory::LocalizedButton(root, "TakeOfferBtn", "btn_yellow", "offerTakeLbl", {300, 110}, {300, -80}, {})
             .entity();
    // The panel starts hidden, so its owner has to activate the root to show it.
    root.SetActive(false);
    return f;
}

void Wire(const Frame& frame, std::function<void()> onBank, std::function<void()> onTakeOffer) {
    if (auto* b = frame.bankBtn ? frame.bankBtn->GetComponent<engine::Button>() : nullptr)
        b->AddListener(std::move(onBank));
    if (auto* b = frame.takeOfferBtn ? frame.takeOfferBtn->GetComponent<engine::Button>() : nullptr)
        b->AddListener(std::move(onTakeOffer));
}

bool BeginGrant(bool& isGranting, BankDialogModule* bank, const std::string& timerName) {
    if (isGranting) return false;
    // The saved countdown entry is what makes the offer takeable. EndOffer stops the countdown and
    // so removes the entry, which means a tap after a finished grant gets false here even though
    // isGranting is clear again.
    if (!UserDataManager::RealTimerGetUserData(timerName)) {
        engine::Log::Info("offers: " + timerName + " has ended; nothing granted");
        return false;
    }
    // The flag stays set until the panel's last popup callback clears it, so a caller that gets
    // true must see that callback through.
    isGranting = true;
    if (bank) bank->StartGrant();
    return true;
}

void ShowGrant(const std::string& sprite, bool fly, CoinsPanelLogic* coins, std::function<void(engine::Entity*)> next) {
    AddItemCntLogic* display = ShopScreenLinks::AddItemDisplay();
    engine::Entity* target = coins ? coins->CoinsIconObj.get() : nullptr;
    // The popup needs the coins icon as its target even when `fly` is false, so a missing coins
    // panel skips the popup too. Calling `next` at once keeps the panel's chain going, and the
    // caller must be ready for that to happen inside this call.
    if (!display || !target) {
        if (next) next(nullptr);
        return;
    }
    display->OpenAddItemDialog();
    display->InitializeAddItemDialog(
        *target, ResourceManager::LoadTexture(sprite),
        [next](engine::Entity& item) {
            // The item passes to `next`, which has to destroy it; without a `next` it is destroyed
            // here.
            if (next) next(&item);
            else engine::Entity::Destroy(&item);
        },
        0.8f, 31, fly);
}

void SetDialogLook(engine::Entity* bankBtn, engine::Entity* takeOfferBtn, bool isDialog) {
    if (bankBtn) bankBtn->SetActive(isDialog);
    if (takeOfferBtn) takeOfferBtn->SetActive(!isDialog);
}

void CheckUpdateCountdown(RealTimeTimer* timer, const std::string& name, OfferType offer,
                          std::function<void(int)> onFinish, std::function<void()> onLastCall) {
    if (!timer) return;
    timer->RealTimeTimerInit(name, OfferDuration(offer), std::move(onFinish));
    timer->RealTimeTimerLastCallModeOn(std::move(onLastCall));
}

void StartCountdown(RealTimeTimer* timer, OfferType offer) {
    if (timer) timer->StartTimer(OfferDuration(offer));
}

// Suppose the last call lasts 600 seconds and the saved countdown has 5000 left: `keep` is false,
// the old entry is stopped and a new one starts at 600. If the saved entry is already in its last
// call, it is kept, and the start at the end leaves the running countdown alone.
void InitLastCallCountdown(RealTimeTimer* timer, const std::string& name, std::function<void(int)> onFinish) {
    if (!timer) return;
    const float lastCall = BalanceManager::GetOffersLastCallTimeBalance();
    // Only a countdown already in its last call carries on from its saved entry; a longer one
    // is cut to the last call's length.
    const bool keep = UserDataManager::RealTimerGetUserData(name) && UserDataManager::IsRealTimerCompleteNow(name);
    if (!keep) {
        // StopTimer needs to know which countdown to stop, and RealTimeTimerInit, which otherwise
        // supplies the name, has not run yet on this path.
        timer->timerName = name;
        timer->StopTimer();
    }
    timer->RealTimeTimerInit(name, lastCall, std::move(onFinish));
    // Armed without a callback, because the owner is already in its last-call state and must not
    // be switched again.
    timer->RealTimeTimerLastCallModeOn();
    timer->StartTimer(lastCall);
}

void LastCallReached(BankDialogModule* bank, SpecialOfferDialogLogic* dialog, OfferType lastCallType) {
    if (dialog) dialog->SetState(lastCallType);
    else if (bank) bank->SetBankState(lastCallType);
}

void EndOffer(RealTimeTimer* timer, CoinsPanelLogic* coins) {
    if (timer) timer->StopTimer();
    if (coins) coins->HideSaleSticker();
}

void CloseOwner(BankDialogModule* bank, SpecialOfferDialogLogic* dialog) {
    if (dialog) dialog->CloseSpecialOfferDialog();
    else if (bank) bank->CloseBankDialog();
}

void HandEnergyToBuyDialog() {
    // Unlimited energy has to be active already, so the grant must be written before this is
    // called.
    if (!ShopScreenLinks::OnMap() || !UserDataManager::IsUnlimEnergyModeActivate()) return;
    auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    BuyEnergyDialog* dialog = map ? map->_buyEnergyDialog.get() : nullptr;
    if (!dialog || !dialog->isOpen()) return;
    // Null stands for the popup item, since this dialog showed none of its own. The waiting caller
    // is told before the dialog closes.
    dialog->FinishAddEnergyItemOnPanelCallback(nullptr);
    dialog->CloseDialogBtnClickHandler();
}

CoinsPanelLogic* OwnerCoinsPanel(BankDialogModule* bank, SpecialOfferDialogLogic* dialog) {
    if (dialog) return dialog->_coinsPanelLogic.get();
    return bank ? bank->_coinsPanelLogic.get() : nullptr;
}

void LoadEntry(Common& common) {
    const engine::Json* found = BalanceManager::GetCurrentInAppData(common.packId);
    // The entry is copied, so the panel does not hold a pointer into the balance data. A missing
    // pack also clears an entry loaded earlier, which readers detect by testing for an object.
    common.entry = found ? *found : engine::Json();
    if (!found) engine::Log::Warning("offers: no balance entry for pack \"" + common.packId + "\"");
    if (!common._coinsPanelLogic)
        common._coinsPanelLogic = OwnerCoinsPanel(common.bankDialogModule.get(), common.specialOfferDialogLogic.get());
}

} // namespace OfferPanelParts
