#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <array>
#include <functional>
#include <string>

class AdsBtnLogic;
class CommonDialog;
class CoinsPanelLogic;
class GameScreen;
class LifePanelCntLogic;
class LifePanelLogic;
class PriceBtnLogic;
class RespawnGameLogic;

/// The respawn dialog after a fail: it offers exactly one way to continue the try from the
/// last planet (a life, a rewarded ad or coins), beside the ad and coin ways a pack of lives for
/// coins, and counts down; at zero, or when closed, the try ends with the result dialog.
class RespawnDialogLogic : public engine::Component {
public:
    static inline const std::string kObjectName = "RespawnDialog";
    static inline const std::string kLifeMode = "Life";
    static inline const std::string kAdsMode = "Ads";
    static inline const std::string kBuyMode = "Buy";
    static inline const std::string kAddLiveEffectTemplate = "AddLiveEffect";
    static inline const std::string kAdErrorMessage = "The ad did not finish due to an error.";
    static inline const std::string kAdLoadErrorMessage = "Unknow error.";
    static inline const std::string kNoCallbackMessage = "ALARM INVOKE NOT EXIST CALLBACK";
    static inline const std::string kAddsBtnLiveAnim = "AddsBtnLiveAnim";
    static inline const std::string kAddsBtnLiveHideAnim = "AddsBtnLiveHideAnim";
    static inline const std::string kSpentLifeAnim = "SpentLifeAnim";
    static constexpr float kShowSpeed = 8.f;
    static constexpr float kHideSpeed = 3.f;
    static constexpr float kFailDialogDelay = 0.5f;
    static constexpr float kEffectDelay = 0.9f;
    static constexpr float kEffectLifetime = 5.f;
    static constexpr float kHeartLifetime = 2.f;
    static constexpr float kCoinFlyDelay = 0.1f;
    static constexpr float kPackHeartGap = 0.2f;
    static constexpr float kPackLastHeartGap = 0.5f;

    // ---- scene references ---------------------------------------------------------------
    engine::Ref<LifePanelCntLogic> _lifePanelCntLogic;
    engine::Ref<LifePanelLogic> _lifePanelLogic;
    engine::Ref<engine::Entity> LifeBtnObj;
    engine::Ref<engine::Entity> SpentLifeTemplateObj;
    engine::Ref<engine::Entity> radialProgressObj;
    engine::Ref<engine::Entity> progressLblObj;
    engine::Ref<engine::Entity> gameScreen;
    engine::Ref<engine::Entity> CloseBtnObj;
    engine::Ref<engine::Entity> AddsLiveObj;
    std::string AddLiveEffectPref = kAddLiveEffectTemplate;
    engine::Ref<engine::Entity> EffectLayerObj;
    engine::Ref<engine::Entity> CoinsPanelObj;
    engine::Ref<engine::Entity> CoinMoveTemplateObj;
    engine::Ref<engine::Entity> BuyRespawnBtnObj;
    engine::Ref<engine::Entity> FieldMoveCnt;
    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<engine::Entity> LifePackOfferCnt;
    /// The life-pack price button; its CoinMoveTemplateObj is where the pack's coins fly.
    engine::Ref<PriceBtnLogic> lifePackPriceBtnLogic;
    std::array<engine::Ref<engine::Entity>, 3> LifeIconObj;
    engine::Ref<engine::Entity> RespawnOfferTransform;

    // ---- state -------------------------------------------------------------------------
    bool isTimerWork = true;
    float timerCount = 10.f;
    float newValue = 10.f;
    float multiplier = 10.f;
    std::string completeType;
    engine::Ref<engine::Entity> activeGO;
    std::string respawnMode = kBuyMode;
    engine::Vec3 respawnCntInitPos{0, 0, 0};
    engine::Vec3 respawnOfferCntPos{0, 50, 0};
    engine::Ref<AdsBtnLogic> _adsBtnLogic;

    /// Stand-ins for the ads manager and the dialog's ad button (tests set them); an empty
    /// one means the real manager (AdNetworkManager::inst) and button (_adsBtnLogic) answer.
    struct AdsLinks {
        /// AdNetworkManager::IsAdsReady(Respawn).
        std::function<bool()> isAdsReady;
        /// AdsBtnLogic::CommonAdsBtnClick for the respawn placement.
        std::function<void(std::function<void(AdNetworkManager::ShowResult)> onResult, std::function<void()> onFree)>
            commonAdsBtnClick;
        /// CommonShowAdsOnFinishHandler and the ads manager's prevAdsShow after a finished ad.
        std::function<void()> onAdsFinished;
    };
    static inline AdsLinks adsLinks;

    /// Builds the dialog (hidden) under `parent`; its flights run under `effectLayer`.
    static RespawnDialogLogic& Create(engine::Entity& parent, engine::Entity* effectLayer);
    /// Opens the dialog on `dialogObj` at the end of a failed try; without one there the try
    /// ends with the result dialog.
    static void OpenOn(engine::Entity* dialogObj, const std::string& mode, const std::string& completeType,
                       engine::Entity* activeObject);

    void OnCreate() override;
    void PhysicsStep() override;
    void OnDestroy() override;

    void OpenRespawnDialog(const std::string& mode, const std::string& _completeType, engine::Entity* _activeObject);
    void RespawnDialogSetActive(bool isActive);
    void UpdateTimerValue();
    void UpdateCoinsPanel();
    void UpdateLiveOfferState();
    void UpdateAddLiveBtnState();

    // ---- buttons ------------------------------------------------------------------------
    void SpentLifeClickHandler();
    void AddNewLiveHandler();
    void BuyNewLiveClickHandler();
    void BuyLifePackClickHandler();
    void CloseRespawnBtnClickHandler();

    // ---- handlers -----------------------------------------------------------------------
    void StartRespawnEffectCallback(AdNetworkManager::ShowResult showResult);
    void StartRespawnEffectFreeSpinCallback();
    void BuyNewLiveHandler(bool isPurchased);
    void BuyLifePackHandler(bool isPurchased);
    void StartRespawnEffect();
    void StartAddPackLifeEffect();
    void OnFinishItemMoveCallback(engine::Entity& moveItemObj);
    void AdsRespawnButtonUpdateState();
    engine::Entity* CreateAddLiveEffect();

    void CloseRespawnDialog(bool _needDestroyed);

private:
    engine::Routine TimerCoroutine();
    engine::Routine ShowNewLiveEffectCoroutine(float delay, float delayCloseRespawn);
    engine::Routine CoroutineStartAddLifeEffect();

    GameScreen* Screen() const;
    /// Redraws the level HUD's lives panel after the dialog changed the lives.
    void RedrawLevelLivesPanel() const;
    CoinsPanelLogic* CoinsPanel() const;
    /// The try's result name as the analytics read it.
    std::string RefinedCompleteType() const;
    void ReportSpent(const std::string& currency, const std::string& itemType);
    void ReportAcquired(const std::string& currency, const std::string& itemType, int cost);
    /// Flies one heart; when it cannot fly the arrival runs at once so the way is not lost.
    void FlyHeart(int change, engine::Entity* panelSide, engine::Entity* other, bool arrivalRespawns);

    /// Pays a way's coins; too few go to the bank first, which calls `retry` back. True when
    /// paid (the coins fly to `flyTo`, then `arrived` runs).
    bool PayCoins(bool isPurchased, int cost, void (RespawnDialogLogic::*retry)(bool), engine::Entity* flyTo,
                  void (RespawnDialogLogic::*arrived)());
    bool IsRespawnAdReady() const;
    void SubscribeAdsState();
    void LeaveAdsState();

    engine::Ref<AdNetworkManager> adsStateSource_;
    int adsStateHandle_ = 0;
};
