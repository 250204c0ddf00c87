/*
 * Shows and grants the starter pack, whose coins and unlimited energy come from the pack's balance
 * entry. TakeOfferClickHandler writes the rewards and saves, then starts a chain of two popups:
 * the pack picture, whose end starts the energy picture, whose end clears isGranting and closes
 * the owner. The labels and the grant read the entry through the same CoinsAmount and UnlimPackId,
 * so the coins shown are the coins given. The entry has to be loaded before either is read,
 * otherwise they report zero coins and no energy pack.
 */
#include "worldmap/shop/StarterPackLogic.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/OfferPanelParts.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/ui/Button.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <memory>

namespace {

// An amount above this limit is treated as invalid and gives no coins; it is not cut down to the
// limit.
constexpr double kStarterPackMaxCoins = 1'000'000;

} // namespace

StarterPackLogic& StarterPackLogic::Create(engine::Entity& parent) {
    OfferPanelParts::Frame f = OfferPanelParts::BuildFrame(parent, "StarterPackPanel", "offerStarterPackTitleLbl");
    auto& logic = f.root->AddComponent<StarterPackLogic>();
    OfferPanelParts::Wire(f, OfferPanelParts::Call(logic, &StarterPackLogic::GoToBankClickHandler),
                          OfferPanelParts::Call(logic, &StarterPackLogic::TakeOfferClickHandler));
    logic.common.BankBtnObj = f.bankBtn;
    logic.common.TakeOfferBtnObj = f.takeOfferBtn;
    logic.common.realTimeTimer = f.timer;
    UiFactory::Picture(*f.root, "CoinsImg", "coin_icon", {80, 80}, {-360, 0});
    auto& coins = UiFactory::Label(*f.root, "CoinsCountLbl", "", 48, {200, 60}, {-230, 0});
    coins.bold = true;
    logic.CoinsCountLbl = &coins;
    UiFactory::Picture(*f.root, "EnergyImg", "energy_icon", {80, 80}, {-360, -90});
    auto& hours = UiFactory::Label(*f.root, "UnlimEnergyCountLbl", "", 44, {200, 60}, {-230, -90});
    // Attached with an empty key because the hours are not known until SetActualCoinsCount sends
    // the key and number to this component.
    SetLocalizationText::Attach(hours.entity(), "");
    logic.UnlimEnergyCountLbl = &hours.entity();
    return logic;
}

// Part hours are dropped: 5400 seconds gives 1, 86400 gives 24, and 3599 gives 0. Zero, negative
// and non-finite times give 0, which also keeps NaN and infinity out of the cast to int.
int StarterPackLogic::WholeHours(double actionTimeSeconds) {
    if (!std::isfinite(actionTimeSeconds) || actionTimeSeconds <= 0) return 0;
    return static_cast<int>(std::floor(actionTimeSeconds / 3600.0));
}

// Takes the first element of the pack list and ignores any others. A missing key, an empty list or
// a first element that is not a string gives an empty id, which TakeOfferClickHandler reads as no
// energy to grant.
std::string StarterPackLogic::UnlimPackId() const {
    if (!common.entry.is_object()) return {};
    auto it = common.entry.find("itemPacksId");
    if (it == common.entry.end() || !it->is_array() || it->empty() || !(*it)[0].is_string()) return {};
    return (*it)[0].get<std::string>();
}

int StarterPackLogic::CoinsAmount() const {
    if (!common.entry.is_object()) return 0;
    auto it = common.entry.find("coinsAmount");
    if (it == common.entry.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // The range is tested before the cast, so the value fits an int. A fraction is cut off: 250.9
    // becomes 250, while 0, -5 and 1000001 all become 0.
    return std::isfinite(v) && v > 0 && v <= kStarterPackMaxCoins ? static_cast<int>(v) : 0;
}

void StarterPackLogic::InitStarterPackOffer() {
    OfferPanelParts::LoadEntry(common);
    // Runs after the load because both labels are computed from the entry just stored.
    SetActualCoinsCount();
}

void StarterPackLogic::SetActualCoinsCount() {
    if (auto* o = UnlimEnergyCountLbl.get()) {
        const std::string pack = UnlimPackId();
        // The starter pack's entry holds only the id of the energy pack; its duration is in that
        // pack's own balance item.
        const engine::Json& item = BalanceManager::GetPackItemBalance(pack);
        // Stays 0 when the item has no numeric duration, so the label then shows 0 hours.
        double seconds = 0;
        if (item.is_object() && item.contains("actionTime") && item["actionTime"].is_number())
            seconds = item["actionTime"].get<double>();
        // All the hours: a day-long pack reads 24, not the hour of the day it would end on.
        if (auto* loc = o->GetComponent<SetLocalizationText>())
            loc->SetNewLocalizationText({kHoursKey, std::to_string(WholeHours(seconds))});
    }
    if (auto* lbl = CoinsCountLbl.get()) lbl->text = std::to_string(CoinsAmount());
}

void StarterPackLogic::SpecialOfferDialogModeSetActive(bool isActive) {
    OfferPanelParts::SetDialogLook(common.BankBtnObj.get(), common.TakeOfferBtnObj.get(), isActive);
}

// The last-call callback passes the starter pack's own last-call type to the owner, while the
// finish callback is shared with InitLastCallRealTimeTimer.
void StarterPackLogic::CheckUpdateRealTimeTimer() {
    OfferPanelParts::CheckUpdateCountdown(
        common.realTimeTimer.get(), kTimerName, OfferType::StarterPack,
        OfferPanelParts::CallWithCount(*this, &StarterPackLogic::StarterPackRealTimerOnFinishCallback),
        OfferPanelParts::Call(*this, &StarterPackLogic::StarterPackRealTimerOnLastCallCallback));
}

void StarterPackLogic::StartSpecialOfferRealTimeTimer() {
    OfferPanelParts::StartCountdown(common.realTimeTimer.get(), OfferType::StarterPack);
}

void StarterPackLogic::InitLastCallRealTimeTimer() {
    OfferPanelParts::InitLastCallCountdown(
        common.realTimeTimer.get(), kTimerName,
        OfferPanelParts::CallWithCount(*this, &StarterPackLogic::StarterPackRealTimerOnFinishCallback));
}

void StarterPackLogic::StarterPackRealTimerOnLastCallCallback() {
    OfferPanelParts::LastCallReached(common.bankDialogModule.get(), common.specialOfferDialogLogic.get(),
                                     OfferType::StarterPackLastCall);
}

void StarterPackLogic::GoToBankClickHandler() {
    if (auto* dialog = common.specialOfferDialogLogic.get()) dialog->GoToBankDialogClickHandler();
}

void StarterPackLogic::TakeOfferClickHandler() {
    // Must come first: it refuses a second tap during the popups and a tap after the countdown has
    // gone, before any coins are added.
    if (!OfferPanelParts::BeginGrant(common.isGranting, common.bankDialogModule.get(), kTimerName)) return;
    // Covers a tap on a panel whose entry was not loaded. If the load finds no entry either, the
    // code goes on with zero coins and an empty energy pack.
    if (!common.entry.is_object()) InitStarterPackOffer();
    const int coins = CoinsAmount();
    if (coins > 0) UserDataManager::ChangeCoinsCountInUserData(coins, "Purchase", common.packId);
    // The coins label is refreshed after the balance changes, so it shows the new total before the
    // popup opens.
    if (auto* panel = common._coinsPanelLogic.get()) panel->InstantUpdateCoinsPanel();
    const std::string unlim = UnlimPackId();
    if (!unlim.empty()) UserDataManager::SetActiveUnlimEnergyUserData(true, unlim);
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::StarterPack);
    engine::Log::Info("offers: starter pack granted, " + std::to_string(coins) + " coins and " + unlim);
    // Coins, energy and the purchase mark are all set before this save, and the popups follow it,
    // so the rewards do not wait for the animation.
    UserDataManager::SaveUserData();
    StartVisualEffectAddBankItem();
    // Ending the countdown is what makes a later tap fail in BeginGrant. Without a popup the whole
    // callback chain has already run by this point, including the owner's closing.
    OfferPanelParts::EndOffer(common.realTimeTimer.get(), common._coinsPanelLogic.get());
}

void StarterPackLogic::StartVisualEffectAddBankItem() {
    // The energy panel switches to unlimited mode before the first popup, so the unlimited-energy
    // write in TakeOfferClickHandler has to come earlier.
    if (auto* energy = ShopScreenLinks::EnergyPanel()) energy->StartUnlimEnergyMode();
    // The pack picture is shown with `fly` true, so it travels to the coins icon; the energy
    // picture that follows passes false.
    OfferPanelParts::ShowGrant(kPackSprite, true, common._coinsPanelLogic.get(),
                               [self = engine::Ref<StarterPackLogic>(this)](engine::Entity* item) {
                                   // If the panel has gone, the chain stops here: the item is
                                   // destroyed and the energy popup is not shown.
                                   if (auto* s = self.get()) s->FirstItemCallBackHandler(item);
                                   else if (item) engine::Entity::Destroy(item);
                               });
}

void StarterPackLogic::FirstItemCallBackHandler(engine::Entity* addItemObj) {
    if (addItemObj) engine::Entity::Destroy(addItemObj);
    // isGranting stays set between the two popups, so the offer cannot be taken again while the
    // second is showing.
    StartVisualEffectAddEnergyItem();
}

void StarterPackLogic::StartVisualEffectAddEnergyItem() {
    OfferPanelParts::ShowGrant(kEnergySprite, false, common._coinsPanelLogic.get(),
                               [self = engine::Ref<StarterPackLogic>(this)](engine::Entity* item) {
                                   if (auto* s = self.get()) s->AddBankItemCallbackHandler(item);
                                   else if (item) engine::Entity::Destroy(item);
                               });
}

void StarterPackLogic::AddBankItemCallbackHandler(engine::Entity* addItemObj) {
    if (addItemObj) engine::Entity::Destroy(addItemObj);
    // Cleared only at the end of the second popup, the point at which the grant is over.
    common.isGranting = false;
    // The buy-energy dialog is dealt with before the owner closes, so its waiting caller learns of
    // the energy first.
    OfferPanelParts::HandEnergyToBuyDialog();
    OfferPanelParts::CloseOwner(common.bankDialogModule.get(), common.specialOfferDialogLogic.get());
}
