/*
 * Fills one item of the coin bank from its balance entry and turns a tap or a watched ad into
 * coins. BankItemSetState comes first: it stores the state, has UpdatePrice copy the entry, then
 * picks the icon and the stickers or the ad button's look. Both ways of granting read their amount
 * from that copied entry, mark the bank as granting, add the coins to the user data and start the
 * flying display. The display's end reaches FinishGrant on the bank, so the coins are already
 * counted while the picture still flies.
 */
#include "worldmap/shop/BankItemLogic.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/save/UserDataManager.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>

namespace {

// A pack above this is taken for a broken table rather than granted.
constexpr double kBankItemMaxCoins = 1'000'000;

} // namespace

// Built on the first call and shared by all items. An id without a row here keeps whatever picture
// the item had, because SetCorrectIcon returns early.
const std::map<std::string, std::string>& BankItemLogic::goldPackSprites() {
    static const std::map<std::string, std::string> table = {
        {"goldenpack1", "bank_item_coin_pack_1"}, {"goldenpack2", "bank_item_coin_pack_2"},
        {"goldenpack3", "bank_item_coin_pack_3"}, {"goldenpack4", "bank_item_coin_pack_4"},
        {"goldenpack5", "bank_item_coin_pack_5"}, {"freepack", "bank_item_coin_pack_free"}};
    return table;
}

// If addsBtnObj is not set when this runs, _adsBtnLogic stays as it was, and AdsBtnClickHandler
// does nothing while it is null.
void BankItemLogic::OnCreate() {
    if (auto* o = addsBtnObj.get()) _adsBtnLogic = o->GetComponent<AdsBtnLogic>();
}

void BankItemLogic::BankItemSetState(BankItemState newState) {
    _state = newState;
    // An item without a usable entry is hidden by now, so its icon, stickers and ad button are
    // left alone.
    if (!UpdatePrice()) return;
    SetCorrectIcon();
    if (_state == BankItemState::Pack) SetStickerState();
    else UpdateAdsBankItemBtnState();
}

bool BankItemLogic::UpdatePrice() {
    const engine::Json* found = BalanceManager::GetCurrentInAppData(packId);
    // The entry is copied, so a later tap grants the amount read at this filling. A pack missing
    // from the table gets a null entry, which GetAmountFreeCoins counts as 0 coins.
    entry = found ? *found : engine::Json();
    if (!found || GetAmountFreeCoins() <= 0) {
        // An item the table cannot fill would sell nothing for a tap: it is not offered.
        engine::Log::Warning("bank: no usable balance entry for pack \"" + packId + "\"; item hidden");
        if (entity().isActive()) entity().SetActive(false);
        return false;
    }
    // Brings back an item that an earlier filling had hidden.
    if (!entity().isActive()) entity().SetActive(true);
    if (auto* lbl = coinCountLbl.get())
        if (auto* t = lbl->GetComponent<engine::Text>()) t->text = std::to_string(GetAmountFreeCoins());
    return true;
}

// Maps each unusable value to 0, which the filling and both grants take as nothing to give.
// Fractions are cut: 1500.9 gives 1500 and 0.5 gives 0. The limit itself passes, so 1000000 is
// granted while 1000001 gives 0.
int BankItemLogic::GetAmountFreeCoins() const {
    if (!entry.is_object()) return 0;
    auto it = entry.find("coinsAmount");
    if (it == entry.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // NaN would pass both comparisons, hence the separate finite test. The range has to be checked
    // before the cast, since converting a double that does not fit an int is undefined.
    if (!std::isfinite(v) || v < 0 || v > kBankItemMaxCoins) return 0;
    return static_cast<int>(v);
}

void BankItemLogic::SetCorrectIcon() {
    auto it = goldPackSprites().find(packId);
    if (it == goldPackSprites().end()) return;
    // The path is kept in packSprite because the grant display flies the same picture later.
    packSprite = ResourceManager::LoadTexture(kPictureFolder + it->second);
    if (auto* o = bankItemImgObj.get())
        if (auto* img = o->GetComponent<engine::Image>()) img->sprite = packSprite;
}

void BankItemLogic::ShowSticker(const engine::Ref<engine::Entity>& sticker, bool show) {
    if (auto* s = sticker.get()) s->SetActive(show);
}

// At most one sticker ends up shown, and the order of the cases decides which. An entry with both
// "mostBobular" and "bestPrice" shows the first with no offer or the no-ads offer, and the second
// under the starter pack. "noAds" gets its turn only under the starter pack and only without
// "bestPrice".
void BankItemLogic::SetStickerState() {
    const OfferType state = bankDialogModule ? bankDialogModule->_state : OfferType::None;
    // Each filling starts from the scene's look (no sticker), so a sticker of the last opening
    // does not stay on under another offer.
    ShowSticker(stickerMostPopularObj, false);
    ShowSticker(stickerBestPriceObj, false);
    ShowSticker(stickerNoAdsObj, false);
    if (entry.contains("mostBobular") && (state == OfferType::None || state == OfferType::NoAds)) {
        ShowSticker(stickerMostPopularObj, true);
        ShowSticker(stickerNoAdsObj, false);
    } else if (entry.contains("bestPrice")) {
        ShowSticker(stickerBestPriceObj, true);
    } else if (entry.contains("noAds") && state == OfferType::StarterPack) {
        ShowSticker(stickerMostPopularObj, false);
        ShowSticker(stickerNoAdsObj, true);
    }
}

void BankItemLogic::UpdateAdsBankItemBtnState() {
    auto* o = addsBtnObj.get();
    if (!o || !o->isActive()) return;
    if (auto* ads = _adsBtnLogic.get()) ads->AdsBtnUpdateState(true);
}

// Grants the pack if the bank is open and no other grant is showing. StartGrant comes before the
// coins are added, so a second tap during the display stops at isGrantShowing and pays nothing.
void BankItemLogic::BuyPackClickHandler() {
    BankDialogModule* bank = bankDialogModule.get();
    if (_state != BankItemState::Pack || !bank || !bank->isOpen() || bank->isGrantShowing()) return;
    const int amount = GetAmountFreeCoins();
    if (amount <= 0) return;
    bank->StartGrant();
    UserDataManager::ChangeCoinsCountInUserData(amount, "Purchase", packId);
    if (auto* coins = bank->_coinsPanelLogic.get()) coins->InstantUpdateCoinsPanel();
    // The type is tested before the value is read, so a "noAds" that is not a boolean counts as
    // false.
    const bool noAds = entry.contains("noAds") && entry["noAds"].is_boolean() && entry["noAds"].get<bool>();
    // The same pack turns the ads off only while the starter pack offer is on; under another offer
    // it gives just its coins.
    if (noAds && bank->_state == OfferType::StarterPack) UserDataManager::SetNOAdsModeActivate();
    engine::Log::Info("bank: pack " + packId + " granted, " + std::to_string(amount) + " coins");
    // A purchase is written out at once, not at the next scene switch.
    UserDataManager::SaveUserData();
    // Has to stay last: without a display it calls FinishGrant at once, which ends the bank.
    StartVisualEffectAddBankItem();
}

// Hands the ad button two outcomes: a show result to be judged, and a grant that needs no ad. The
// callbacks hold a Ref and check it, because the item may be gone by the time they run.
void BankItemLogic::AdsBtnClickHandler() {
    BankDialogModule* bank = bankDialogModule.get();
    AdsBtnLogic* ads = _adsBtnLogic.get();
    if (!ads || (bank && bank->isGrantShowing())) return;
    engine::Ref<BankItemLogic> self(this);
    ads->CommonAdsBtnClick(
        [self](AdNetworkManager::ShowResult r) {
            if (auto* s = self.get()) s->AdsFreeCoinsInBankCallback(r);
        },
        [self] {
            if (auto* s = self.get()) s->AdsFreeCoinsInBankFreeSpinCallback();
        },
        AdNetworkManager::PlacementId::AddItem, AdNetworkManager::PlacementType::bankFreeCoins, "");
}

// Shared by the ad and the free path; `type` tells the user data which one it was. The bank is
// optional here: without it the coins are still added, and only the panel update and the display
// fall away.
void BankItemLogic::GrantFreeCoins(const std::string& type) {
    const int amount = GetAmountFreeCoins();
    if (amount <= 0) return;
    BankDialogModule* bank = bankDialogModule.get();
    if (bank) bank->StartGrant();
    UserDataManager::ChangeCoinsCountInUserData(amount, type, "bankFreePack");
    if (auto* coins = bank ? bank->_coinsPanelLogic.get() : nullptr) coins->InstantUpdateCoinsPanel();
    StartVisualEffectAddBankItem();
}

// Only Finished pays. Closed and Failed just refresh the ad button so that it can be used again,
// and FailedLoad changes nothing.
void BankItemLogic::AdsFreeCoinsInBankCallback(AdNetworkManager::ShowResult showResult) {
    Utils::Print("Complete Revarded Ad state", static_cast<int>(showResult));
    AdsBtnLogic* ads = _adsBtnLogic.get();
    switch (showResult) {
        case AdNetworkManager::ShowResult::Finished:
            GrantFreeCoins("Ads");
            if (ads) ads->CommonShowAdsOnFinishHandler();
            if (StatisticsManager::instance)
                StatisticsManager::instance->ProgressAnalytics_SendAdsClickBankDialogEvent();
            break;
        case AdNetworkManager::ShowResult::Closed:
            if (ads) ads->AdsBtnUpdateState(true);
            break;
        case AdNetworkManager::ShowResult::Failed:
            Utils::Print("The ad did not finish due to an error.");
            if (ads) ads->AdsBtnUpdateState(true);
            break;
        case AdNetworkManager::ShowResult::FailedLoad: break;
    }
}

// No ad was shown on this path, so the button's CommonShowAdsOnFinishHandler is not called, though
// the same statistics event is sent.
void BankItemLogic::AdsFreeCoinsInBankFreeSpinCallback() {
    GrantFreeCoins("Free");
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendAdsClickBankDialogEvent();
}

// Flies the pack's picture to the coin icon of the bank's panel. It needs both the display and
// that icon; the bank waits for the landing callback before it ends.
void BankItemLogic::StartVisualEffectAddBankItem() {
    AddItemCntLogic* display = ShopScreenLinks::AddItemDisplay();
    BankDialogModule* bank = bankDialogModule.get();
    CoinsPanelLogic* coins = bank ? bank->_coinsPanelLogic.get() : nullptr;
    engine::Entity* target = coins ? coins->CoinsIconObj.get() : nullptr;
    engine::Ref<BankItemLogic> self(this);
    if (!display || !target) {
        // Nothing to show the pack on: the grant is in the save already, so the bank ends now.
        if (bank) bank->FinishGrant();
        return;
    }
    display->OpenAddItemDialog();
    display->InitializeAddItemDialog(
        *target, packSprite,
        [self](engine::Entity& item) {
            // The flown entity is destroyed on either path: by the handler while the item lives,
            // otherwise right here.
            if (auto* s = self.get()) s->AddBankItemCallbackHandler(item);
            else engine::Entity::Destroy(&item);
        },
        0.8f, 31, true);
    display->InitItemCountLbl(GetAmountFreeCoins());
}

void BankItemLogic::AddBankItemCallbackHandler(engine::Entity& addItemObj) {
    engine::Entity::Destroy(&addItemObj);
    if (auto* bank = bankDialogModule.get()) bank->FinishGrant();
}
