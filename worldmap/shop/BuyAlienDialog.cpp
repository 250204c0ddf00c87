/*
 * Builds and runs the dialog that gives aliens of one type for coins or for an ad.
 * OpenBuyAlienDialog stores the type and the tile that opened it, and the later price, grant and
 * flight steps read them, so it must run before a tap can make sense. Coins go through
 * BuyDialogParts::BuyForCoins and ads through AdsBtnLogic. Both ways add the aliens to the user
 * data first and then meet in CoroutineStartAddItemVisualEffect, which starts the flying picture,
 * readies the tile and closes the dialog.
 */
#include "worldmap/shop/BuyAlienDialog.hpp"

#include "worldmap/shop/BuyDialogParts.hpp"
#include "worldmap/shop/ShopScreenLinks.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/SetUserSkin.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "services/AdsBtnLogic.hpp"
#include "services/BuyButtonLayout.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Text.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

#include <memory>

namespace {

constexpr float kBuyAlienShowSpeed = 8.f;
constexpr float kBuyAlienHideSpeed = 5.f;
constexpr int kBuyAlienFallbackPrice = 250;

// A missing key and a value that is not a number are both reported to Price as absent, together
// with the fallback. A "coinPrice" written as the text "300" therefore counts as absent.
int BuyAlienBalanceInt(const engine::Json& e, const char* key, int fallback, const std::string& what) {
    const bool present = e.is_object() && e.contains(key) && e[key].is_number();
    return BuyDialogParts::Price(present ? e[key].get<double>() : 0, present, fallback, what);
}

} // namespace

BuyAlienDialog& BuyAlienDialog::Create(engine::Entity& parent, CoinsPanelLogic* coins) {
    // The frame wants its close handler before the dialog component exists. The handlers therefore
    // share this handle, which is filled once the component is added; while it is empty a click
    // does nothing.
    auto handle = std::make_shared<engine::Ref<BuyAlienDialog>>();
    // Wraps a member function as a plain callback that looks the dialog up at the time of the
    // click.
    auto via = [handle](void (BuyAlienDialog::*fn)()) {
        return [handle, fn] {
            if (auto* d = handle->get()) (d->*fn)();
        };
    };
    BuyDialogParts::Frame f = BuyDialogParts::BuildFrame(parent, kObjectName, "buyAlienDialogTitleLbl",
                                                         via(&BuyAlienDialog::CloseBuyAlienDialogClickHandler));
    auto& dlg = f.root->AddComponent<BuyAlienDialog>();
    *handle = &dlg;
    dlg.commonDialog = f.common;
    dlg.CloseBtn = f.closeBtn;
    dlg.CoinPanelObj = coins;
    auto& img = UiFactory::Picture(*f.panel, "AlienImg", "", {200, 200}, {-220, 130}).entity();
    // Only a starting look, matching the default alienType of 1; each opening sets the real type.
    img.AddComponent<SetUserSkin>().playerTypeIndex = 1;
    dlg.AlienImgObj.emplace_back(&img);
    auto& tile = AlienItemLogic::Create(*f.panel, 1, {180, 130});
    tile.entity().SetName("AlienItemInfo");
    dlg.AlienItemInfoObj = &tile;
    auto& ads = BuyButtonLayout::AdsButton(*f.panel, "AdsBtn", "buyAlienOneLbl", dlg._placementType, {-210, -200},
                                           via(&BuyAlienDialog::AdsBuyAlienItemClickHandler));
    dlg.AdsBtnObj = &ads.entity();
    dlg._adsBtnLogic = &ads;
    // The ad button's entity carries a PriceBtnLogic as well, which AdsAlienCallback passes on
    // with the ad's result.
    dlg._adsPriceLogic = ads.entity().GetComponent<PriceBtnLogic>();
    auto& pack = BuyButtonLayout::PriceButton(*f.panel, "BuyPackBtn", "buyAlienPackLbl", {210, -200},
                                              via(&BuyAlienDialog::BuyAlienItemPackClickHandler));
    dlg.BuyPackBtnObj = &pack.entity();
    dlg._packPriceLogic = &pack;
    return dlg;
}

// Looked up anew on each call, so the price follows the alien type of the latest opening.
int BuyAlienDialog::CoinPrice() const {
    return BuyAlienBalanceInt(BalanceManager::GetAlienShopBalance(static_cast<Utils::AlienType>(alienType)),
                              "coinPrice", kBuyAlienFallbackPrice, "alienShop coinPrice");
}

// Without a usable "packAmount" the fallback is a pack of one alien.
int BuyAlienDialog::PackAmount() const {
    return BuyAlienBalanceInt(BalanceManager::GetAlienShopBalance(static_cast<Utils::AlienType>(alienType)),
                              "packAmount", 1, "alienShop packAmount");
}

void BuyAlienDialog::SetCloseEnabled(bool enabled) {
    if (auto* b = CloseBtn.get()) b->interactable = enabled;
}

// Refits the one dialog to the given alien. The type is stored first because the pictures, the
// info tile and CoinPrice below all depend on it.
void BuyAlienDialog::OpenBuyAlienDialog(int _alienType, AlienItemLogic& _alienItemObj,
                                        engine::Entity* levelStartDialog) {
    alienType = _alienType;
    alienItemObj = &_alienItemObj;
    _levelStartDialog = levelStartDialog;
    if (auto* c = commonDialog.get()) c->ShowDialog(kBuyAlienShowSpeed);
    SetCloseEnabled(true);
    using PT = AdNetworkManager::PlacementType;
    // Must come before the ad button is set up, which takes the placement from here. A type
    // outside these four keeps the placement of the previous opening.
    switch (static_cast<Utils::AlienType>(alienType)) {
        case Utils::AlienType::redAlien: _placementType = PT::redAlienCharge; break;
        case Utils::AlienType::turquoiseAlien: _placementType = PT::turquoiseAlienCharge; break;
        case Utils::AlienType::greenAlien: _placementType = PT::greenAlienCharge; break;
        case Utils::AlienType::whiteAlien: _placementType = PT::whiteAlienCharge; break;
        default: break;
    }
    for (auto& ref : AlienImgObj)
        if (auto* o = ref.get())
            if (auto* skin = o->GetComponent<SetUserSkin>()) {
                skin->playerTypeIndex = alienType;
                skin->UpdateUserSkin();
            }
    if (auto* ads = _adsBtnLogic.get()) {
        // The placement goes in before the timer and state calls, so that they run with this
        // alien's placement on the button.
        ads->placementType = _placementType;
        ads->AdsBtnInitRealTimeTimer();
        ads->AdsBtnUpdateState(true);
    }
    if (auto* tile = AlienItemInfoObj.get()) {
        // This is the dialog's own info tile; the tile that opened the dialog is kept in
        // alienItemObj and changes only after a grant.
        tile->alienIndex = alienType;
        tile->UpdateAlienItemStateForInfoTile();
    }
    ShopScreenLinks::CancelAllAdviser();
    if (auto* p = _packPriceLogic.get()) {
        p->PriceBtnSetActive(true);
        p->SetCorrectPrice(CoinPrice());
    }
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendOpenBuyAlienDialogEvent();
}

// The player's own way out. The closing after a grant calls CloseBuyAlienDialog directly, and so
// sends no close event and does not bring back the play button's adviser.
void BuyAlienDialog::CloseBuyAlienDialogClickHandler() {
    CloseBuyAlienDialog();
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendCloseBuyAlienDialogEvent();
    if (auto* o = _levelStartDialog.get())
        if (auto* start = o->GetComponent<LevelStartDialog>()) start->ShowPlayBtnAdviser();
}

void BuyAlienDialog::CloseBuyAlienDialog() { BuyDialogParts::FadeOut(commonDialog.get(), kBuyAlienHideSpeed); }

// Packs the purchase into one set of callbacks for BuyForCoins. `retry` enters this method again
// with the flag it is given, and the price and amount are then read afresh.
void BuyAlienDialog::BuyAlienItemPack(bool isPurchased) {
    engine::Ref<BuyAlienDialog> self(this);
    BuyDialogParts::CoinPurchase p;
    p.price = _packPriceLogic.get();
    p.closeBtn = CloseBtn.get();
    p.coins = CoinPanelObj.get();
    p.cost = CoinPrice();
    p.item = UserSkinManager::GetAlienNameByType(alienType);
    p.delayFlyCoins = 0.07f;
    p.retry = [self](bool granted) {
        if (auto* d = self.get()) d->BuyAlienItemPack(granted);
    };
    // The amount is fixed when the purchase is set up, while the alien type is read when the grant
    // runs.
    p.grant = [self, amount = PackAmount()] {
        BuyAlienDialog* d = self.get();
        if (!d) return;
        UserDataManager::AddAlienItemUserData(d->alienType, amount, "Buy");
        if (StatisticsManager::instance)
            StatisticsManager::instance->ProgressAnalytics_SendBuyClickAlienBuyDialogEvent();
        // Clears the mark of the previous purchase, so it must happen before this purchase's coins
        // report in; otherwise a second pack would get no flight.
        d->packFlightStarted_ = false;
    };
    // The flight starts when the last coin has gone; the end callback covers a run with none.
    p.perCoin = [self](int flying) {
        if (auto* d = self.get()) d->BuyPackAlienOnFinishHandler(flying);
    };
    p.landed = [self] {
        if (auto* d = self.get()) d->BuyPackAlienOnFinishHandler(0);
    };
    BuyDialogParts::BuyForCoins(isPurchased, p);
}

// Starts the pack's flight once per purchase. With reports of 2, 1 and 0 coins still flying, the
// first two return and the 0 starts the routine; the 0 sent by `landed` afterwards finds
// packFlightStarted_ set and returns.
void BuyAlienDialog::BuyPackAlienOnFinishHandler(int flyCoinsCount) {
    if (flyCoinsCount != 0 || packFlightStarted_) return;
    packFlightStarted_ = true;
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.5f, PackAmount()));
}

void BuyAlienDialog::AdsBuyAlienItemClickHandler() {
    AdsBtnLogic* ads = _adsBtnLogic.get();
    if (!ads) return;
    engine::Ref<BuyAlienDialog> self(this);
    ads->CommonAdsBtnClick(
        [self](AdNetworkManager::ShowResult r) {
            if (auto* d = self.get()) d->AdsAlienCallback(r);
        },
        [self] {
            if (auto* d = self.get()) d->AdsAlienFreeCallback();
        },
        AdNetworkManager::PlacementId::AddItem, _placementType, "");
}

// The alien is in the user data before the routine starts, so the grant does not depend on the
// flight.
void BuyAlienDialog::GrantOne(const std::string& type) {
    UserDataManager::AddAlienItemUserData(alienType, 1, type);
    StartRoutine("CoroutineStartAddItemVisualEffect", CoroutineStartAddItemVisualEffect(0.2f, 1));
}

// OnAdResult decides which results earn the reward; the lambda is only the reward step.
void BuyAlienDialog::AdsAlienCallback(AdNetworkManager::ShowResult showResult) {
    BuyDialogParts::OnAdResult(showResult, _adsPriceLogic.get(), [this] {
        GrantOne("Ads");
        if (auto* ads = _adsBtnLogic.get()) ads->CommonShowAdsOnFinishHandler();
        if (StatisticsManager::instance)
            StatisticsManager::instance->ProgressAnalytics_SendAdsClickAlienBuyDialogEvent();
    });
}

void BuyAlienDialog::AdsAlienFreeCallback() {
    GrantOne("Free");
    if (StatisticsManager::instance) StatisticsManager::instance->ProgressAnalytics_SendAdsClickAlienBuyDialogEvent();
}

// The wait comes first, and the tile, the sprites and the type are read after it, so they are
// those of that moment. `amount` is the routine's own copy.
engine::Routine BuyAlienDialog::CoroutineStartAddItemVisualEffect(float delay, int amount) {
    co_await engine::WaitSeconds(delay);
    if (auto* p = _packPriceLogic.get()) p->PriceBtnSetActive(true);
    const auto sprites = UserSkinManager::GetSkinsSprites(alienType);
    // front() on an empty list is undefined, so an alien without sprites flies with an empty
    // sprite name.
    const std::string sprite = sprites.empty() ? std::string() : sprites.front();
    AlienItemLogic* tile = alienItemObj.get();
    engine::Entity* target = tile ? tile->alienItemImageObj[AlienItemLogic::kPanelReady].get() : nullptr;
    engine::Ref<BuyAlienDialog> self(this);
    // The callback may be handed no entity, so it is tested before being destroyed.
    BuyDialogParts::FlyResource(target, sprite, amount, 0.3f, [self](engine::Entity* item) {
        if (auto* d = self.get()) d->AddAlienItemOnFinishMove(item);
        else if (item) engine::Entity::Destroy(item);
    });
    // The flight is not awaited: the tile is made ready and the dialog starts closing while the
    // picture may still be moving.
    if (tile) {
        tile->AlienItemSetState(AlienItemLogic::kReadyToUse);
        // The click handler changes the active state, so it is called only for a tile not yet
        // active; an alien already selected stays selected.
        if (!tile->isActivate) tile->AlienItemChangeActiveStateClickHandler();
        if (auto* timer = tile->alienItemRealTimeTimer.get()) timer->StopTimer();
    }
    SetCloseEnabled(true);
    CloseBuyAlienDialog();
}

// Only the flown picture is left to clean up here, as the grant and the tile were settled earlier.
void BuyAlienDialog::AddAlienItemOnFinishMove(engine::Entity* item) {
    if (item) engine::Entity::Destroy(item);
}
