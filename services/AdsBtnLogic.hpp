#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

class RealTimeTimer;
class PriceBtnLogic;

namespace engine {
class Button;
class Transform;
} // namespace engine

/// The one rewarded-ad button of the game. It shows an ad offer, a free offer (ads off for
/// good), a cooldown countdown or a disabled look; turns a press into a rewarded ad or, with ads
/// off, straight into the reward; and keeps a cooldown per placement type on a real-time timer
/// named after the type, so every button of a type shares it across dialogs and restarts.
class AdsBtnLogic : public engine::Component {
public:
    enum class AdsBtnState { EnableAds = 0, EnableNoAds = 1, Charging = 2, DisableNoAds = 3, DisableAds = 4 };

    /// The result dialog's doubled-coins gift button carries this tag.
    static inline const std::string kGiftAdsBtnTag = "GiftAdsBtn";
    static inline const std::string kAdsAnim = "AddsBtnAnim";
    static inline const std::string kFreeAnim = "AdsBtnFreeAnim";
    static inline const std::string kChargeAnim = "AdsBtnChargeAnim";

    AdNetworkManager::PlacementType placementType = AdNetworkManager::PlacementType::none;
    engine::Ref<engine::Entity> AdsLblObj;  ///< the "ad" label
    engine::Ref<engine::Entity> FreeLblObj; ///< the "free" label
    engine::Ref<engine::Entity> PlayImgObj; ///< the play icon
    engine::Ref<::RealTimeTimer> _realTimeTimer;
    engine::Ref<engine::Entity> RealTimeTimer; ///< the countdown display object
    AdsBtnState _state = AdsBtnState::DisableAds;
    engine::Vec3 AdsPos{-6.5f, 2.5f, 0}; ///< free label's local position in the ad looks
    engine::Vec3 NoAdsPos{0, 2.5f, 0};   ///< free label's local position in the no-ads looks
    engine::Transform* _transform = nullptr;
    engine::Ref<PriceBtnLogic> _priceBtnLogic;
    engine::Ref<engine::Button> _button;

    /// Caches the transform, the price look and the button of its object; the state starts
    /// DisableAds.
    void OnCreate() override;

    /// Stores the state and applies its look.
    void AdsBtnSetState(AdsBtnState newState);
    /// Recomputes the state from the ads switch, the cooldown and `setActive`.
    void AdsBtnUpdateState(bool setActive);
    /// The press: a rewarded ad whose result reaches `callback` once, or with ads off
    /// `freeCallback` at once. `completeType` is carried and not used.
    void CommonAdsBtnClick(std::function<void(AdNetworkManager::ShowResult)> callback,
                           std::function<void()> freeCallback, AdNetworkManager::PlacementId placementId,
                           AdNetworkManager::PlacementType placementType, const std::string& completeType = {});
    /// Called by the owning dialog once it has granted a finished ad's reward.
    void CommonShowAdsOnFinishHandler();
    /// Starts the cooldown unless it runs.
    void StartChargingMode();
    /// Binds the cooldown timer of this button's placement type.
    void AdsBtnInitRealTimeTimer();
    /// Binds the timer only for a type other than none.
    void AdsButtonInitRealTimeTimer();
    /// The cooldown's completion.
    void ActivateFreeAdsBtnCallbackHandler(int count);

    // The looks; applied alone they leave _state as it is.
    void ActivateAdsMode();
    void ActivateNoAdsMode();
    void ActivateChargeMode();
    void DisableNoAdsMode();
    void DisableAdsMode();
    /// Hides labels, icon and timer and disables the price look, state unchanged (while a
    /// reward animation runs).
    void ActivateNoLblMode();

    AdsBtnState state() const { return _state; }
    /// The cooldown of this type is running now.
    bool IsCharging() const;

private:
    bool IsGiftBtn() const;
    void PlayGiftAnim(const std::string& stateName);
    void SetPriceBtnActive(bool isActive);
    void ShowObj(const engine::Ref<engine::Entity>& obj, bool show);
    void PlaceFreeLbl(const engine::Vec3& pos);
};
