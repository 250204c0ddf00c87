/*
 * Runs a rewarded-ad button as a small state machine: AdsBtnSetState stores a state and applies
 * the look that belongs to it. AdsBtnUpdateState derives the state from the no-ads switch, the
 * cooldown and the caller's flag, while a press, a finished ad and the timer's completion set it
 * directly. The cooldown lives in a RealTimeTimer component that AdsBtnInitRealTimeTimer binds to
 * the placement type's name. The looks only switch child objects, the price look and the gift
 * animation, so they can be applied again at any time.
 */
#include "services/AdsBtnLogic.hpp"

#include "services/PriceBtnLogic.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"

using PlacementType = AdNetworkManager::PlacementType;
using PlacementId = AdNetworkManager::PlacementId;
using ShowResult = AdNetworkManager::ShowResult;

namespace {
// Name under which ActivateChargeMode asks the timer whether its countdown routine runs; it has to
// match the name the timer itself uses.
const std::string kTimerRoutine = "CoroutineRealTimeTimer";
} // namespace

void AdsBtnLogic::OnCreate() {
    _transform = &transform();
    _priceBtnLogic = entity().GetComponent<PriceBtnLogic>();
    _button = entity().GetComponent<engine::Button>();
    // Sets the field alone; the matching look is not applied here.
    _state = AdsBtnState::DisableAds;
}

bool AdsBtnLogic::IsGiftBtn() const { return entity().CompareTag(kGiftAdsBtnTag); }

// A missing timer counts as not charging.
bool AdsBtnLogic::IsCharging() const {
    auto* t = _realTimeTimer.get();
    return t && t->isActive;
}

// An unset or vanished object is skipped, so a button may lack any of its parts.
void AdsBtnLogic::ShowObj(const engine::Ref<engine::Entity>& obj, bool show) {
    if (auto* o = obj.get()) o->SetActive(show);
}

// The gift button keeps its free label where its layout put it.
void AdsBtnLogic::PlaceFreeLbl(const engine::Vec3& pos) {
    if (IsGiftBtn()) return;
    if (auto* o = FreeLblObj.get()) o->transform().localPosition = pos;
}

void AdsBtnLogic::SetPriceBtnActive(bool isActive) {
    if (auto* p = _priceBtnLogic.get()) p->PriceBtnSetActive(isActive);
}

// Needs both the gift tag and the coinsX2 type; other buttons return before an Animator is looked
// up.
void AdsBtnLogic::PlayGiftAnim(const std::string& stateName) {
    if (!IsGiftBtn() || placementType != PlacementType::coinsX2) return;
    if (auto* anim = entity().GetComponent<engine::Animator>()) anim->Play(stateName);
}

// ---- state -----------------------------------------------------------------------------------

void AdsBtnLogic::AdsBtnSetState(AdsBtnState newState) {
    _state = newState;
    switch (newState) {
        case AdsBtnState::EnableAds: ActivateAdsMode(); break;
        case AdsBtnState::EnableNoAds: ActivateNoAdsMode(); break;
        case AdsBtnState::Charging: ActivateChargeMode(); break;
        case AdsBtnState::DisableNoAds: DisableNoAdsMode(); break;
        case AdsBtnState::DisableAds: DisableAdsMode(); break;
    }
}

void AdsBtnLogic::AdsBtnUpdateState(bool setActive) {
    // Binding comes first because it may be what fills _realTimeTimer, which both IsCharging calls
    // below read.
    if (placementType != PlacementType::none) AdsBtnInitRealTimeTimer();
    if (!setActive && IsCharging()) _realTimeTimer->StopTimer();
    // Read after the stop above, so the choice rests on what the timer reports now.
    const bool charging = IsCharging();
    AdsBtnState next;
    if (!UserDataManager::GetNOAdsModeState()) {
        // With ads on, a false setActive wins over the cooldown: false gives DisableAds, true
        // gives Charging or EnableAds.
        next = !setActive ? AdsBtnState::DisableAds : charging ? AdsBtnState::Charging : AdsBtnState::EnableAds;
    } else {
        // With ads off the cooldown wins. When nothing charges, true gives EnableNoAds and false
        // DisableNoAds.
        next = charging ? AdsBtnState::Charging : setActive ? AdsBtnState::EnableNoAds : AdsBtnState::DisableNoAds;
    }
    AdsBtnSetState(next);
}

// ---- press -----------------------------------------------------------------------------------

void AdsBtnLogic::CommonAdsBtnClick(std::function<void(ShowResult)> callback, std::function<void()> freeCallback,
                                    PlacementId placementId, PlacementType type, const std::string& /*completeType*/) {
    if (UserDataManager::GetNOAdsModeState()) {
        // Respawn has no cooldown, so its free reward leaves the state alone. The test uses the
        // button's own placementType; the type argument only goes to the ad request.
        if (placementType != PlacementType::respawn) {
            // The state goes first because its look shows the countdown object, and a timer bound
            // to a hidden display does not tick.
            AdsBtnSetState(AdsBtnState::Charging);
            StartChargingMode();
        }
        if (freeCallback) freeCallback();
        return;
    }
    auto* ads = AdNetworkManager::inst;
    if (ads && AdNetworkManager::IsOnline()) {
        // Set before the request, so a state chosen by the callback is not overwritten afterwards.
        AdsBtnSetState(AdsBtnState::DisableAds);
        ads->ShowRewardedAd(std::move(callback), placementId, type);
        return;
    }
    // Without a manager no dialog opens, yet the callback still receives Failed. The state is
    // recomputed last and so replaces whatever the callback set.
    if (ads) ads->OpenInternetConnectionLostDialog();
    if (callback) callback(ShowResult::Failed);
    AdsBtnUpdateState(true);
}

void AdsBtnLogic::CommonShowAdsOnFinishHandler() {
    // With ads on, only bankFreeCoins cools down after an ad; the other types offer the next ad at
    // once.
    if (UserDataManager::GetNOAdsModeState() || placementType == PlacementType::bankFreeCoins) {
        AdsBtnSetState(AdsBtnState::Charging);
        StartChargingMode();
        return;
    }
    AdsBtnSetState(AdsBtnState::EnableAds);
}

// ---- cooldown --------------------------------------------------------------------------------

void AdsBtnLogic::AdsBtnInitRealTimeTimer() {
    auto* timer = _realTimeTimer.get();
    if (!timer) {
        // The leading colons pick the class, since the member RealTimeTimer, the display object,
        // hides its name here.
        if (auto* obj = RealTimeTimer.get()) timer = obj->GetComponent<::RealTimeTimer>();
        if (!timer) return;
        _realTimeTimer = timer;
    }
    const std::string name = AdNetworkManager::PlacementTypeName(placementType);
    // The handler holds a Ref instead of this, so a completion that arrives after the button is
    // gone does nothing.
    engine::Ref<AdsBtnLogic> self(this);
    timer->RealTimeTimerInit(name, BalanceManager::GetFreeSpinTimerBalance(name), [self](int count) {
        if (auto* b = self.get()) b->ActivateFreeAdsBtnCallbackHandler(count);
    });
}

void AdsBtnLogic::AdsButtonInitRealTimeTimer() {
    if (placementType != PlacementType::none) AdsBtnInitRealTimeTimer();
}

void AdsBtnLogic::StartChargingMode() {
    if (placementType == PlacementType::none) return;
    // Binds only when the reference is empty. A button built by AdsButton has it preset and relies
    // on an earlier AdsBtnUpdateState or AdsButtonInitRealTimeTimer for the binding.
    if (!_realTimeTimer) AdsBtnInitRealTimeTimer();
    auto* timer = _realTimeTimer.get();
    if (!timer || timer->isActive) return;
    timer->StartTimer(BalanceManager::GetFreeSpinTimerBalance(AdNetworkManager::PlacementTypeName(placementType)));
}

void AdsBtnLogic::ActivateFreeAdsBtnCallbackHandler(int /*count*/) {
    // With ads on, only bankFreeCoins starts a cooldown after an ad, so it alone returns to the ad
    // offer; otherwise the free offer shows.
    if (placementType != PlacementType::bankFreeCoins || UserDataManager::GetNOAdsModeState())
        AdsBtnSetState(AdsBtnState::EnableNoAds);
    else AdsBtnSetState(AdsBtnState::EnableAds);
}

// ---- looks -----------------------------------------------------------------------------------

void AdsBtnLogic::ActivateAdsMode() {
    ShowObj(AdsLblObj, true);
    ShowObj(PlayImgObj, true);
    ShowObj(FreeLblObj, !IsGiftBtn());
    PlaceFreeLbl(AdsPos);
    ShowObj(RealTimeTimer, false);
    bool ready = false;
    if (auto* ads = AdNetworkManager::inst)
        ready = ads->IsAdsReady(placementType == PlacementType::respawn ? PlacementId::Respawn : PlacementId::AddItem);
    // EnableAds does not promise a pressable look: with no ad ready, or no manager, the price look
    // stays inactive.
    SetPriceBtnActive(ready);
    PlayGiftAnim(kAdsAnim);
}

void AdsBtnLogic::ActivateNoAdsMode() {
    ShowObj(AdsLblObj, false);
    ShowObj(PlayImgObj, false);
    // Unlike the ad looks, this one shows the free label on the gift button too.
    ShowObj(FreeLblObj, true);
    PlaceFreeLbl(NoAdsPos);
    ShowObj(RealTimeTimer, false);
    SetPriceBtnActive(true);
    PlayGiftAnim(kFreeAnim);
}

void AdsBtnLogic::ActivateChargeMode() {
    ShowObj(AdsLblObj, false);
    ShowObj(PlayImgObj, false);
    ShowObj(FreeLblObj, false);
    ShowObj(RealTimeTimer, true);
    // A timer bound while its display was hidden does not tick; binding it again now that it
    // shows starts its countdown.
    if (auto* timer = _realTimeTimer.get(); timer && timer->isActive && !timer->IsRoutineRunning(kTimerRoutine))
        AdsBtnInitRealTimeTimer();
    SetPriceBtnActive(false);
    PlayGiftAnim(kChargeAnim);
}

// Same objects as ActivateNoAdsMode, but with the price look inactive and no gift animation.
void AdsBtnLogic::DisableNoAdsMode() {
    ShowObj(AdsLblObj, false);
    ShowObj(PlayImgObj, false);
    ShowObj(FreeLblObj, true);
    PlaceFreeLbl(NoAdsPos);
    ShowObj(RealTimeTimer, false);
    SetPriceBtnActive(false);
}

// Same objects as ActivateAdsMode, but ad readiness is not asked and the price look is always
// inactive.
void AdsBtnLogic::DisableAdsMode() {
    ShowObj(AdsLblObj, true);
    ShowObj(PlayImgObj, true);
    ShowObj(FreeLblObj, !IsGiftBtn());
    PlaceFreeLbl(AdsPos);
    ShowObj(RealTimeTimer, false);
    SetPriceBtnActive(false);
}

void AdsBtnLogic::ActivateNoLblMode() {
    ShowObj(AdsLblObj, false);
    ShowObj(PlayImgObj, false);
    ShowObj(FreeLblObj, false);
    ShowObj(RealTimeTimer, false);
    SetPriceBtnActive(false);
}
