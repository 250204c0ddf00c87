#pragma once

#include "core/save/SaveEnums.hpp"
#include "services/AdNetworkManager.hpp"
#include "services/AdsBtnLogic.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

class EnergyPanelLogic;
class CoinsPanelLogic;
class GameScreen;

/// The result dialog of every finished try, won or lost. Opening it writes the try's coins
/// (and on a win its new stars and the energy spent at the start) to the save; it shows coins,
/// stars and the result picture, offers the coins once more for a rewarded ad, and its way out
/// flies the coins into the HUD, reports the level result, clears the try and leaves the level.
class GameCompleteDialog : public engine::Component {
public:
    static inline const std::string kObjectName = "GameCompleteDialog";
    static inline const std::string kDoubleSendMessage = "Double send this function! Hack fix";
    static inline const std::string kAdErrorMessage = "The ad did not finish due to an error.";
    static inline const std::string kAddStarLTemplate = "AddStarLAnim";
    static inline const std::string kAddStarCTemplate = "AddStarCAnim";
    static inline const std::string kAddStarRTemplate = "AddStarRAnim";
    static inline const std::string kCoinTemplateName = "CoinTemplate";
    static inline const std::string kCoinImgName = "CoinImg";
    static inline const std::string kAddsBtnOpenAnim = "AddsBtnOpenAnim";
    /// The "x2" button once its reward is taken: a grey tint and a faded label.
    static constexpr engine::Color kUsedButtonTint{0.5f, 0.52f, 0.58f, 1.f};
    static constexpr float kUsedLabelAlpha = 0.55f;
    static inline const std::string kIsAnimCompleteParam = "isAnimComplete";
    static inline const std::string kGiftRoutine = "CoroutineStartMoveCoinX2Gift";

    // ---- scene references ---------------------------------------------------------------
    std::vector<engine::Ref<engine::Entity>> starUpGCObj;
    std::vector<engine::Ref<engine::Entity>> starDisGCObj;   ///< its length is the number of slots
    std::vector<engine::Ref<engine::Entity>> CompleteImgObj; ///< one picture per row of completeTypeTbl
    std::string AddStarLAnimObj = kAddStarLTemplate;
    std::string AddStarCAnimObj = kAddStarCTemplate;
    std::string AddStarRAnimObj = kAddStarRTemplate;
    engine::Ref<engine::Entity> StarBlockObj;
    engine::Ref<engine::Entity> CoinCountLbl;
    engine::Ref<engine::Entity> CoinIconImgObj;
    engine::Ref<engine::Entity> BankBtnObj;
    engine::Ref<engine::Entity> CoinsPanelObj; ///< the HUD coins panel (CoinsPanelLogic)
    engine::Ref<engine::Entity> LifePanelObj;
    engine::Ref<engine::Entity> GameScene; ///< the screen root carrying GameScreen
    engine::Ref<engine::Entity> KeysCountCntObj;
    engine::Ref<engine::Entity> KeysCountLblObj;    ///< not used by code
    engine::Ref<engine::Entity> StarPanelLogic;     ///< the level's star panel object
    engine::Ref<engine::Entity> BuyEnergyDialogObj; ///< not used by code
    engine::Ref<engine::Entity> EnergyPanelObj;     ///< the HUD energy panel (EnergyPanelLogic)

    // ---- state -------------------------------------------------------------------------
    float coinsCollectInLevelCount = 0;
    float addedCoinsCollectInLevelCount = 0;
    float coinsCollectAllCount = 0;
    std::string completeType;
    engine::Ref<engine::Entity> AddsBtn;
    engine::Ref<engine::Entity> CompleteCloseBtn;
    engine::Ref<engine::Entity> HomeBtnObj, RestartBtnObj;
    engine::Ref<engine::Entity> BlueRestartBtnObj, SelectorBtnObj;
    std::string AddedCoinsSummaryAnimPref;
    engine::Ref<engine::Entity> inst_move_coin_obj; ///< not used by code
    float delayCreateFlyCoin = 0.11f;
    float delayStartFlyCoin = 1.4f;
    float delayStartNextStarEffect = 0.4f;
    float delayStarAddEffect = 0.5f;
    int starAddEffectCount = 0;
    int keyFoundAmount = 0;
    bool isFirstComplete = false;
    engine::Json completeTypeTbl;
    engine::Ref<EnergyPanelLogic> _energyPanelLogic;

    /// The doubled-coins ad button's component on `AddsBtn`, taken at creation.
    engine::Ref<AdsBtnLogic> _adsBtnLogic;

    GameCompleteDialog();
    void OnCreate() override;
    void OnDeactivate() override;

    /// Builds the dialog (hidden) under `parent`; the scene sets the HUD panels and the screen.
    static GameCompleteDialog& Create(engine::Entity& parent);

    /// Opens and fills the dialog and writes the try's rewards to the save.
    void OpenGameCompleteDialog();
    void ButtonOnGameCompleteSetActive(bool isActive);
    /// The counter text: " " + coinsCollectInLevelCount.
    void UpdateCoinsCounter();
    void UpdateStarStatus();
    engine::Routine CoroutineStartEffectAddStar(int k);
    engine::Entity* CreateAddStarAnimObj(engine::Entity& starObj, int btnIndex);
    void CreateAddedSummaryEffect();
    void UpdateRestartBtnState();
    void SetCorrectStateRestartBtn(bool isLvlComplete);
    void UpdateKeyCounterState();
    void UpdateCompleteimage(const std::string& _completeType);
    void FinishSpentOneEnergy() {}

    // ---- buttons and the way out -------------------------------------------------------
    void GameCompleteHomeBtnClickHandler();
    void GameCompleteRestartBtnClickHandler();
    void RestartLevelLogic();
    void AdsBtnX2CoinsClickHandler();
    void AddCoinsX2EffectCallback(AdNetworkManager::ShowResult showResult);
    void AddCoinsX2EffectFreeSpinCallback();
    void StartEffectAddCoinsX2();
    /// Gives the "x2" button its used look.
    void ShowX2ButtonUsed();
    engine::Routine CoroutineStartMoveCoinX2Gift();
    /// The way out: flies the coins, reports the level, clears the try. A second call finds
    /// no try and does nothing.
    void StartMoveCoinInHud();
    void FinishMoveObjectCallbackHandler();
    void FinishCycleCallbackHandler(float flyObjectCount);

    /// Coins per flying icon of a doubled reward of `total` coins.
    static int CoinsPerGiftIcon(int total);
    /// Whether the try's start spent one energy: "energySpent" of the current level when the
    /// level-start dialog noted it, else true unless unlimited energy is active.
    static bool TrySpentEnergy();

private:
    /// While the dialog offers the ad, a change of the ads' availability refreshes its button.
    void SubscribeAdsState();
    void UnsubscribeAdsState();
    bool IsAdReady() const;

    int adsStateHandler_ = 0;
    bool adsOffered_ = false;
    GameScreen* Screen() const;
    EnergyPanelLogic* EnergyPanel();
    CoinsPanelLogic* CoinsPanel() const;
    int RewardCoins() const;
};
