/*
 * Holds the steps the timed-offer panels share, as free functions that keep no state of their own.
 * A panel passes in its timer, buttons and owner links, and null ones are skipped. BuildFrame
 * creates the objects, the countdown functions set up either the full offer or its last call from
 * balance values, and the rest act on the owner. Where both owner links are given, the dialog
 * takes precedence over the bank.
 */
#include "worldmap/OfferPanelParts.hpp"

#include "worldmap/BankDialogModule.hpp"
#include "worldmap/BuyEnergyDialog.hpp"
#include "worldmap/SelectorsScreen.hpp"
#include "worldmap/ShopScreenLinks.hpp"
#include "worldmap/TimedOfferDialogLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Image.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace OfferPanelParts {

namespace {

// Durations are looked up in the balance by the offer type's name, so renaming an entry in
// OfferTypeNames also changes the key searched for.
float OfferDuration(OfferType offer) {
    return BalanceManager::GetOffersDurationBalance(OfferTypeEnums::OfferTypeNames.Name(offer));
}

} // namespace

Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey,
                 std::function<void()> onBank, std::function<void()> onTakeOffer) {
    Frame f;
    auto& root = UiFactory::Picture(parent, name, "panel_offer", {900, 300}).entity();
    f.root = &root;
    SetLocalizationText::Attach(UiFactory::Label(root, "TitleLbl", "", 46, {600, 60}, {-80, 110}).entity(), titleKey);
    auto& timerLbl = UiFactory::Label(root, "OfferTimerLbl", "", 40, {260, 60}, {300, 110});
    f.timer = &timerLbl.entity().AddComponent<RealTimeTimer>();
    // Both buttons share the same size and position because SetDialogLook shows just one of them
    // at a time. Until it has been called, both are active and overlap.
    f.bankBtn = &UiFactory::LocalizedButton(root, "GoToBankBtn", "btn_green", "offerGoToBankLbl", {300, 110},
                                            {300, -80}, std::move(onBank))
                     .entity();
    f.takeOfferBtn = &UiFactory::LocalizedButton(root, "TakeOfferBtn", "btn_yellow", "offerTakeLbl", {300, 110},
                                                 {300, -80}, std::move(onTakeOffer))
                          .entity();
    // The panel starts hidden; whoever owns it has to activate the returned root.
    root.SetActive(false);
    return f;
}

// With isDialog true the bank button shows and the take button hides; false swaps them.
void SetDialogLook(engine::Entity* bankBtn, engine::Entity* takeOfferBtn, bool isDialog) {
    if (bankBtn) bankBtn->SetActive(isDialog);
    if (takeOfferBtn) takeOfferBtn->SetActive(!isDialog);
}

// Init hands over the name, length and finish callback first, then last-call mode is switched on
// with its own callback. Without a timer both callbacks are dropped unused.
void CheckUpdateCountdown(RealTimeTimer* timer, const std::string& name, OfferType offer,
                          std::function<void(int)> onFinish, std::function<void()> onLastCall) {
    if (!timer) return;
    timer->RealTimeTimerInit(name, OfferDuration(offer), std::move(onFinish));
    timer->RealTimeTimerLastCallModeOn(std::move(onLastCall));
}

void StartCountdown(RealTimeTimer* timer, OfferType offer) {
    if (timer) timer->StartTimer(OfferDuration(offer));
}

// Uses the last-call length from the balance in place of the offer's full duration, both for the
// set-up and for the start.
void InitLastCallCountdown(RealTimeTimer* timer, const std::string& name, std::function<void(int)> onFinish) {
    if (!timer) return;
    const float lastCall = BalanceManager::GetOffersLastCallTimeBalance();
    // Only a countdown already in its last call carries on from its saved entry; a longer one
    // is cut to the last call's length.
    const bool keep = UserDataManager::RealTimerGetUserData(name) && UserDataManager::IsRealTimerCompleteNow(name);
    if (!keep) {
        // StopTimer takes no name, and the Init call that supplies one comes later, so the name
        // has to be set by hand for the stop to concern this countdown.
        timer->timerName = name;
        timer->StopTimer();
    }
    timer->RealTimeTimerInit(name, lastCall, std::move(onFinish));
    timer->RealTimeTimerLastCallModeOn();
    timer->StartTimer(lastCall);
}

void LastCallReached(BankDialogModule* bank, SpecialOfferDialogLogic* dialog, OfferType lastCallType) {
    if (dialog) dialog->SetState(lastCallType);
    else if (bank) bank->SetBankState(lastCallType);
}

// The timer and the coins panel are handled independently, so a panel without a coins panel still
// stops its countdown.
void EndOffer(RealTimeTimer* timer, CoinsPanelLogic* coins) {
    if (timer) timer->StopTimer();
    if (coins) coins->HideSaleStiker();
}

void CloseOwner(BankDialogModule* bank, SpecialOfferDialogLogic* dialog) {
    if (dialog) dialog->CloseSpecialOfferDialog();
    else if (bank) bank->CloseBankDialog();
}

// Each condition ends the hand-over quietly: not on the map, no unlimited energy, no map screen,
// no dialog, or a dialog that is not open.
void HandEnergyToBuyDialog() {
    if (!ShopScreenLinks::OnMap() || !UserDataManager::IsUnlimEnergyModeActivate()) return;
    auto* map = Utils::GetSelectorScreenObj<SelectorsScreen>().second;
    BuyEnergyDialog* dialog = map ? map->_buyEnergyDialog.get() : nullptr;
    if (!dialog || !dialog->isOpen()) return;
    // The dialog is told that the energy arrived before it is closed; null is passed because no
    // flying item belongs to this grant.
    dialog->FinishAddEnergyItemOnPanelCallback(nullptr);
    dialog->CloseDialogBtnClickHandler();
}

// When a dialog is given, its answer is final: if its coins panel is null, the bank is not asked.
CoinsPanelLogic* OwnerCoinsPanel(BankDialogModule* bank, SpecialOfferDialogLogic* dialog) {
    if (dialog) return dialog->_coinsPanelLogic.get();
    return bank ? bank->_coinsPanelLogic.get() : nullptr;
}

} // namespace OfferPanelParts
