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

constexpr double kStarterPackMaxCoins = 1'000'000;

} // namespace

StarterPackLogic& StarterPackLogic::Create(engine::Entity& parent) {
    OfferPanelParts::Frame f = OfferPanelParts::BuildFrame(parent, "StarterPackPanel", "offerStarterPackTitleLbl");
    auto& logic = f.root->AddComponent<StarterPackLogic>();
    OfferPanelParts::Wire(f, OfferPanelParts::Call(logic, &StarterPackLogic::GoToBankClickHandler),
                          OfferPanelParts::Call(logic, &StarterPackLogic::TakeOfferClickHandler));
    logic.BankBtnObj = f.bankBtn;
    logic.TakeOfferBtnObj = f.takeOfferBtn;
    logic.realTimeTimer = f.timer;
    UiFactory::Picture(*f.root, "CoinsImg", "coin_icon", {80, 80}, {-360, 0});
    auto& coins = UiFactory::Label(*f.root, "CoinsCountLbl", "", 48, {200, 60}, {-230, 0});
    coins.bold = true;
    logic.CoinsCountLbl = &coins;
    UiFactory::Picture(*f.root, "EnergyImg", "energy_icon", {80, 80}, {-360, -90});
    auto& hours = UiFactory::Label(*f.root, "UnlimEnergyCountLbl", "", 44, {200, 60}, {-230, -90});
    SetLocalizationText::Attach(hours.entity(), "");
    logic.UnlimEnergyCountLbl = &hours.entity();
    return logic;
}

int StarterPackLogic::WholeHours(double actionTimeSeconds) {
    if (!std::isfinite(actionTimeSeconds) || actionTimeSeconds <= 0) return 0;
    return static_cast<int>(std::floor(actionTimeSeconds / 3600.0));
}

std::string StarterPackLogic::UnlimPackId() const {
    if (!entry.is_object()) return {};
    auto it = entry.find("itemPacksId");
    if (it == entry.end() || !it->is_array() || it->empty() || !(*it)[0].is_string()) return {};
    return (*it)[0].get<std::string>();
}

int StarterPackLogic::CoinsAmount() const {
    if (!entry.is_object()) return 0;
    auto it = entry.find("coinsAmount");
    if (it == entry.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) && v > 0 && v <= kStarterPackMaxCoins ? static_cast<int>(v) : 0;
}

void StarterPackLogic::InitStarterPackOffer() {
    const engine::Json* found = BalanceManager::GetCurrentInAppData(packId);
    entry = found ? *found : engine::Json();
    if (!found) engine::Log::Warning("offers: no balance entry for pack \"" + packId + "\"");
    if (!_coinsPanelLogic)
        _coinsPanelLogic = OfferPanelParts::OwnerCoinsPanel(bankDialogModule.get(), _specialOfferDialogLogic.get());
    SetActualCoinsCount();
}

void StarterPackLogic::SetActualCoinsCount() {
    if (auto* o = UnlimEnergyCountLbl.get()) {
        const std::string pack = UnlimPackId();
        const engine::Json& item = BalanceManager::GetPackItemBalance(pack);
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
    OfferPanelParts::SetDialogLook(BankBtnObj.get(), TakeOfferBtnObj.get(), isActive);
}

void StarterPackLogic::CheckUpdateRealTimeTimer() {
    OfferPanelParts::CheckUpdateCountdown(
        realTimeTimer.get(), kTimerName, OfferType::StarterPack,
        OfferPanelParts::CallWithCount(*this, &StarterPackLogic::StarterPackRealTimerOnFinishCallback),
        OfferPanelParts::Call(*this, &StarterPackLogic::StarterPackRealTimerOnLastCallCallback));
}

void StarterPackLogic::StartSpecialOfferRealTimeTimer() {
    OfferPanelParts::StartCountdown(realTimeTimer.get(), OfferType::StarterPack);
}

void StarterPackLogic::InitLastCallRealTimeTimer() {
    OfferPanelParts::InitLastCallCountdown(
        realTimeTimer.get(), kTimerName,
        OfferPanelParts::CallWithCount(*this, &StarterPackLogic::StarterPackRealTimerOnFinishCallback));
}

void StarterPackLogic::StarterPackRealTimerOnLastCallCallback() {
    OfferPanelParts::LastCallReached(bankDialogModule.get(), _specialOfferDialogLogic.get(),
                                     OfferType::StarterPackLastCall);
}

void StarterPackLogic::GoToBankClickHandler() {
    if (auto* dialog = _specialOfferDialogLogic.get()) dialog->GoToBankDialogClickHandler();
}

void StarterPackLogic::TakeOfferClickHandler() {
    if (!OfferPanelParts::BeginGrant(isGranting, bankDialogModule.get(), kTimerName)) return;
    if (!entry.is_object()) InitStarterPackOffer();
    const int coins = CoinsAmount();
    if (coins > 0) UserDataManager::ChangeCoinsCountInUserData(coins, "Purchase", packId);
    if (auto* panel = _coinsPanelLogic.get()) panel->InstantUpdateCoinsPanel();
    const std::string unlim = UnlimPackId();
    if (!unlim.empty()) UserDataManager::SetActiveUnlimEnergyUserData(true, unlim);
    UserDataManager::SetPurchaseStarterPackOffer(OfferType::StarterPack);
    engine::Log::Info("offers: starter pack granted, " + std::to_string(coins) + " coins and " + unlim);
    UserDataManager::SaveUserData();
    StartVisualEffectAddBankItem();
    OfferPanelParts::EndOffer(realTimeTimer.get(), _coinsPanelLogic.get());
}

void StarterPackLogic::StartVisualEffectAddBankItem() {
    if (auto* energy = ShopScreenLinks::EnergyPanel()) energy->StartUnlimEnergyMode();
    OfferPanelParts::ShowGrant(kPackSprite, true, _coinsPanelLogic.get(),
                               [self = engine::Ref<StarterPackLogic>(this)](engine::Entity* item) {
                                   if (auto* s = self.get()) s->FirstItemCallBackHandler(item);
                                   else if (item) engine::Entity::Destroy(item);
                               });
}

void StarterPackLogic::FirstItemCallBackHandler(engine::Entity* addItemObj) {
    if (addItemObj) engine::Entity::Destroy(addItemObj);
    StartVisualEffectAddEnergyItem();
}

void StarterPackLogic::StartVisualEffectAddEnergyItem() {
    OfferPanelParts::ShowGrant(kEnergySprite, false, _coinsPanelLogic.get(),
                               [self = engine::Ref<StarterPackLogic>(this)](engine::Entity* item) {
                                   if (auto* s = self.get()) s->AddBankItemCallbackHandler(item);
                                   else if (item) engine::Entity::Destroy(item);
                               });
}

void StarterPackLogic::AddBankItemCallbackHandler(engine::Entity* addItemObj) {
    if (addItemObj) engine::Entity::Destroy(addItemObj);
    isGranting = false;
    OfferPanelParts::HandEnergyToBuyDialog();
    OfferPanelParts::CloseOwner(bankDialogModule.get(), _specialOfferDialogLogic.get());
}
