#pragma once

#include "core/hud/MoveItemManager.hpp"
#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "level/dialogs/LevelStartDialogHost.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

class AddItemCntLogic;
class BankDialogModule;
class BuyAlienDialog;
class BuyEnergyDialog;
class BuyLifeDialog;
class CoinsPanelLogic;
class DailyQuestBtnLogic;
class DailyQuestDialog;
class DailyRewardBtnLogic;
class DailyRewardDialog;
class DiaryDialog;
class EnergyPanelLogic;
class InfoDialog;
class LevelStartDialog;
class LifePanelCntLogic;
class PolicyAcceptDialog;
class RateUsDialog;
class SceneLockUiDialog;
class SelBtnObj;
class SelectorCntLogic;
class SelectorStarPanelLogic;
class SpecialOfferDialogLogic;

/// Root controller of the world map (on the "Camera" root tagged "SelectorScreen"). Holds the
/// links to everything the map shows, runs the start step, the arrival sequence after the
/// fade-in, the key and star flights, the hand pointers and the openers of the map's dialogs.
/// Other subsystems reach the map's dialogs and panels through its fields.
class SelectorsScreen : public engine::Component, public LevelStartDialogHost {
public:
    // ---- what the level-start dialog asks of this screen ------------------------------------
    void LevelStartPointAdviser(engine::Entity& target, engine::Vec2 offset) override;
    void LevelStartShowAdviser(engine::Entity& target) override;
    void LevelStartCancelAdvisers() override;
    /// Play with no energy: the buy-energy dialog, which starts the level once energy came.
    bool LevelStartNeedsEnergy(std::function<void()> retry) override;

    /// The chest the last key flew to, and that key.
    struct AddKeyItemData {
        engine::Ref<SelBtnObj> _nextChestRewardLogic;
        std::string _keyId;
        int _levelIndex = -1;
    };
    /// A star flight to a chest.
    struct SpentStarData {
        float delayStartNextStarEffect = 0.15f;
        float delayCloseDialog = 0.f;
        int weightIndex = 1;
        engine::Ref<SelBtnObj> chestRewardLogic;
    };

    // ---- links (set by the scene builder) --------------------------------------------------
    engine::Ref<SelectorCntLogic> _selectorCntLogic;
    engine::Ref<CoinsPanelLogic> _coinsPanelLogic;
    engine::Ref<EnergyPanelLogic> _energyPanelLogic;
    engine::Ref<LifePanelCntLogic> _lifePanelCntLogic;
    engine::Ref<SelectorStarPanelLogic> _selectorStarPanelLogic;
    engine::Ref<MoveItemManager> _moveItemManager;
    engine::Ref<InfoDialog> _infoDialog;
    engine::Ref<LevelStartDialog> _levelStartDialog;
    engine::Ref<RateUsDialog> _rateUsDialog;
    engine::Ref<PolicyAcceptDialog> _policyAcceptDialog;
    engine::Ref<AddItemCntLogic> _addItemCntLogic;
    engine::Ref<SceneLockUiDialog> _sceneLockUiDialog;
    engine::Ref<DiaryDialog> _diaryDialog;
    engine::Ref<BankDialogModule> _bankDialogModule;
    /// The timed-offer dialog; the fourth letter is a Cyrillic small es.
    engine::Ref<SpecialOfferDialogLogic> specialOfferDialogLogic;
    engine::Ref<BuyEnergyDialog> _buyEnergyDialog;
    engine::Ref<BuyAlienDialog> _buyAlienDialog;
    engine::Ref<BuyLifeDialog> _buyLifeDialog;
    /// The HUD spot lives and aliens (and keys with no chest to take them) fly to.
    engine::Ref<engine::Entity> _inventoryTemplObj;
    engine::Ref<engine::Entity> SelectorTopHudPanelObj;
    engine::Ref<engine::Entity> SelectorDownUICnt;
    /// Receives flying icons, dropped items and hand pointers.
    engine::Ref<engine::Entity> _effectLayerTrm;
    engine::Ref<engine::Entity> DiaryBtnObj;
    engine::Ref<engine::Entity> DiaryBtnCheckObj;
    engine::Ref<engine::Entity> DailyQuestBtnObj;
    engine::Ref<engine::Entity> DailyRewardBtnObj;
    engine::Ref<DailyQuestBtnLogic> _dailyQuestBtnLogic;
    engine::Ref<DailyRewardBtnLogic> _dailyRewardBtnLogic;
    engine::Ref<DailyQuestDialog> _dailyQuestDialog;
    engine::Ref<DailyRewardDialog> _dailyRewardDialog;
    engine::Ref<engine::Entity> BankBtnObj;
    engine::Ref<engine::Entity> SelectorLockUIBtn;
    engine::Ref<engine::Entity> TutorialDialogCnt;
    engine::Ref<engine::Entity> CharacterOnSelectorObj;
    std::string HandPointerAnimPref = "HandPointerAnimPref";

    // ---- state -----------------------------------------------------------------------------
    /// The delay of the last star fly-in started on a level button.
    float delayAddNewStar = 0.f;
    AddKeyItemData curData;
    SpentStarData spentStarData;
    bool activeAdviser = false;
    engine::Ref<engine::Entity> _curObj;
    engine::Vec2 _offset{50, -80};
    std::vector<engine::Ref<engine::Entity>> _handPointerAnimObj;
    /// The arrival steps that acted, in order ("OpenNext", "KeyFlight", "TutorialStage146",
    /// "RateUs", "Offer", "BuyEnergy", "Scroll", "Notification"); kept for the visit.
    std::vector<std::string> arrivalLog;
    bool startStepDone = false;

    void Start() override;
    void OnDestroy() override;

    // ---- scene switch ------------------------------------------------------------------------
    /// The start step (runs once, at the first frame or before the fade-in).
    void RunStartStep();
    void FadeIn();
    void FadeOut();
    /// The arrival sequence, in its fixed order.
    void StartArrivalSequence();

    // ---- keys, stars, offers -----------------------------------------------------------------
    /// Credits every key found in a level and not yet counted, and flies each to the next chest
    /// (to the inventory spot when no chest is live); a key whose chest is past `Close` waits.
    void CheckCollectKeyItem();
    /// One found key: counted and flown, with the chest's bubble hidden until it lands.
    void CreditFoundKey(int level, const std::string& keyId);
    void AddKeyItemOnSelector(SelBtnObj* chest);
    void MoveKeyItemObjOnFinishHandler(engine::Entity& moveObj);
    /// True when it queued an offer dialog.
    bool SelectorScreenOpenSpecialOfferDialog();
    /// Spends stars on a chest: stars fly from the counter, then the chest opens.
    void StartFlyStarOnButton(int starCount, SelBtnObj& chest);
    /// A star flies from a level button to the counter, which counts one up.
    void StartFlyStarOnPanel(engine::Entity& startGameObj);

    // ---- hand pointers -----------------------------------------------------------------------
    void SelectorScreenShowAdviser(engine::Entity& showObj);
    void SelectorScreenCancelAllAdviser();
    void SelectorScreenAppointAdviserOnLvlBtn() { activeAdviser = true; }
    void SelectorScreenAppointAdviserOnBtnObject(engine::Entity* curObj, engine::Vec2 offset);
    bool SelectorScreenIsAdvisorActive() const;
    void ShowAdviserOnNextLevel();
    void SelectorChangeCompleteCallback();

    // ---- hand-overs to the map's dialogs and systems (virtual: a test records them) -------
    /// Whether a level can be played: its shipped "Levels/lvl_NNN" or an override in the
    /// app-data folder.
    virtual bool LevelFileExists(int levelIndex) const;
    /// Opens the level-start dialog for a level.
    virtual void OpenLevelStartDialog(int passthroughIndex, bool isRestartLevel);
    /// Queues the timed-offer dialog for an offer.
    virtual void OpenSpecialOfferDialogInQueue(OfferType offer);
    /// Queues the buy-energy dialog; `isAutoOpenEvent` when the arrival opens it after an offer.
    virtual void ShowEnergyNeedDialog(bool isAutoOpenEvent);
    /// The notification permission request; this build has no permission to ask for.
    virtual void ShowRequestNotification();
    /// Reports progress on a daily-quest task (a star shown as collected on the map).
    virtual void DailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex);
    /// Opens a chest whose stars have all flown to it.
    virtual void OpenActiveChest(SelBtnObj& chest);
    /// Makes a dropped item (coins, lives … jumping out of a chest) in the effect layer.
    virtual void CreateDropItem(MoveItemManager::DropItemType _type, engine::Vec3 pos,
                                MoveItemManager::DropDirection _direction, int order);

    // ---- created objects ---------------------------------------------------------------------
    engine::Entity* CreateAddItemAnimObj(engine::Entity& _finishObj, const std::string& _curSpr, int _order,
                                         float _speedCorrect);
    void OnFinishAnimOnSelectorCallback(int count);
    void OnFinishMoveItemObj(engine::Entity& moveObj);

    // ---- diary, daily systems ----------------------------------------------------------------
    void UpdateDiaryBtnState();
    void UpdateDiaryCheckImgState();
    void SetActiveDiaryCheckCountObj(bool isActive);
    int GetCountAddedNewPagesOnDiary() const;
    /// The furthest level that is not locked (1 when none): the one a player goes on with.
    static int FurthestLevel();
    void UpdateDailyQuestSystemUI();
    void UpdateDailyRewardSystemUI();

    // ---- dialog openers ----------------------------------------------------------------------
    void SelectorScreenOpenDailyQuestDialogClickHandler();
    void SelectorScreenOpenDailyRewardDialogClickHandler();
    void SelectorScreenOpenDiaryDialog();
    void SelectorScreenOpenBankDialog(std::function<void(bool)> callback, bool isAutoOpen);
    void SelectorScreenOpenBankDialogClickHandler();
    void SelectorScreenOpenGameExitDialog();
    void SelectorScreenOpenAlienItemUnlockInfoDialog(int needLevelToUnlockAlien);
    void SelectorScreenOpenAlienItemUnlockToUpdateInfoDialog();
    void OpenOptionsPolicyDialog();
    void SetActiveSelectorScreenClickHandler(bool) {}
    void SelectorScreenOpenBuyLifeDialog() {}

    // ---- routines ------------------------------------------------------------------------------
    engine::Routine CoroutineOpenChestRewardAnimation(float delay);
    engine::Routine CoroutineStartEffectGoalComplete(int lastLevelIndex);

    /// The previous scene's name as the scene switch recorded it ("" without one).
    static std::string PrevSceneId();
    /// Blocks or frees the map's input.
    void LockInput();
    void UnlockInput();

private:
    void ShowDailyButton(engine::Entity* btn, bool show);
    engine::Routine CoroutineStartSpentStar(int i);
    engine::Routine CoroutineStartCloseDialog();
    /// An object in the effect layer at another object's position (flights start there).
    engine::Entity* EffectAnchor(engine::Entity& at);
};
