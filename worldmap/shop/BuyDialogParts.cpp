/*
 * Provides the steps the buy dialogs share: the frame, the price check, payment in coins, the ad
 * result, the resource flight and the fade-out. In a coin sale the dialog gets its cost from Price
 * and hands BuyForCoins a set of callbacks; the landed callback leads back to the dialog, which
 * then starts FlyResource. Nothing is kept here between calls: lasting state, such as the ads
 * listener id, belongs to the caller and is passed by reference.
 */
#include "worldmap/shop/BuyDialogParts.hpp"

#include "worldmap/shop/ShopScreenLinks.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogFadeLogic.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "services/PriceBtnLogic.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Text.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"

#include <cmath>

namespace BuyDialogParts {

namespace {

// The limit itself is still accepted, and it is small enough for the cast to int in Price to fit.
constexpr double kBuyDialogMaxPrice = 1'000'000;
constexpr int kBuyDialogFlightOrder = 20;

} // namespace

Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey,
                 std::function<void()> onClose) {
    Frame f;
    auto& root = UiFactory::Stretch(parent, name);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    f.common = &root.AddComponent<CommonDialog>();
    DialogFadeLogic::CreateStillBackdrop(root);
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 900}).entity();
    SetLocalizationText::Attach(UiFactory::Label(panel, "TitleLbl", "", 56, {700, 90}, {0, 370}).entity(), titleKey);
    f.closeBtn =
        &UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 400}, std::move(onClose));
    f.root = &root;
    f.panel = &panel;
    // The dialogs read the root's active flag as "open", so a new frame has to start inactive.
    root.SetActive(false);
    return f;
}

int Price(double value, bool present, int fallback, const std::string& what) {
    // The checks come before the cast because converting NaN or a double too large for int is
    // undefined. A fraction is cut off: 99.9 gives 99, while -1 and 1000001 give the fallback.
    if (present && std::isfinite(value) && value >= 0 && value <= kBuyDialogMaxPrice) return static_cast<int>(value);
    engine::Log::Error("buy dialog: the balance's " + what + " is missing or out of range; " +
                       std::to_string(fallback) + " is used");
    return fallback;
}

void FlyResource(engine::Entity* target, const std::string& sprite, int amount, float speedCorrect,
                 std::function<void(engine::Entity*)> onArrival) {
    AddItemCntLogic* display = ShopScreenLinks::AddItemDisplay();
    if (!display || !target) {
        // The arrival work still has to run, or a waiting caller would never hear back; null says
        // there is no item to destroy.
        if (onArrival) onArrival(nullptr);
        return;
    }
    display->OpenAddItemDialog();
    display->InitializeAddItemDialog(
        *target, sprite,
        [onArrival](engine::Entity& item) {
            // The callback takes over the flying item and has to destroy it; without a callback
            // that happens here.
            if (onArrival) onArrival(&item);
            else engine::Entity::Destroy(&item);
        },
        speedCorrect, kBuyDialogFlightOrder, true);
    display->InitItemCountLbl(amount);
}

void BuyForCoins(bool isPurchased, const CoinPurchase& p) {
    // Capturing p by reference is enough, as the lambda is used only within this call.
    auto setClose = [&p](bool on) {
        if (p.closeBtn) p.closeBtn->interactable = on;
    };
    if (!isPurchased) {
        if (p.price) p.price->PriceBtnSetActive(true);
        setClose(true);
        return;
    }
    setClose(true);
    // Goes off before the coin check, so it is off on the bank path too; a retry with false turns
    // it on again.
    if (p.price) p.price->PriceBtnSetActive(false);
    if (!CoinsPanelLogic::CheckAvailableNeedCoinsAmount(p.cost)) {
        // Nothing is spent: the bank answers, and the dialog tries again or gives its buttons back.
        ShopScreenLinks::OpenBank(p.retry);
        return;
    }
    // From here the coins are being spent. The energy and life dialogs unlock the close button in
    // their flight coroutine.
    setClose(false);
    UserDataManager::ChangeCoinsCountInUserData(-p.cost, "Buy", p.item);
    // The grant follows the charge directly and does not wait for the coins to land, so the player
    // has the resource even if the animation is cut short.
    if (p.grant) p.grant();
    engine::Entity* from = p.price ? p.price->CoinMoveTemplateObj.get() : nullptr;
    // With no coin panel or no template to fly from, landed runs at once; the dialog relies on it
    // to go on and close.
    if (p.coins && from) p.coins->AnimateChangeCoins(-p.cost, p.delayFlyCoins, from, p.landed, p.perCoin);
    else if (p.landed) p.landed();
}

void OnAdResult(AdNetworkManager::ShowResult result, PriceBtnLogic* adsPriceLook,
                const std::function<void()>& onFinished) {
    switch (result) {
        case AdNetworkManager::ShowResult::Finished:
            if (onFinished) onFinished();
            break;
        case AdNetworkManager::ShowResult::Closed:
            if (adsPriceLook) adsPriceLook->PriceBtnSetActive(true);
            break;
        case AdNetworkManager::ShowResult::Failed: Utils::Print("The ad did not finish due to an error."); break;
        case AdNetworkManager::ShowResult::FailedLoad: break;
    }
}

void ListenToAdsState(int& handlerId, std::function<void()> onChange) {
    // An id of 0 means "not listening", so a second call while a listener is registered adds
    // nothing.
    if (AdNetworkManager::inst && !handlerId)
        handlerId = AdNetworkManager::inst->OnAdsStateChanged.Add(std::move(onChange));
}

void StopListeningToAdsState(int& handlerId) {
    if (handlerId && AdNetworkManager::inst) AdNetworkManager::inst->OnAdsStateChanged.Remove(handlerId);
    // Cleared even when the manager is gone, so a repeated stop does nothing and a later opening
    // can listen again.
    handlerId = 0;
}

bool FadeOut(CommonDialog* common, float speed) {
    if (!common) return true;
    if (common->state() == CommonDialog::DialogState::Hide) return false;
    // Still fading in: the fade-out would be refused, so the dialog counts as shown now.
    common->CountAsShown();
    common->HideDialog(false, speed);
    return true;
}

} // namespace BuyDialogParts
