#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "level/dialogs/LevelStartDialogHost.hpp"
#include "level/screen/TryFollowers.hpp"

#include <functional>
#include <string>
#include <vector>

class CreateGameField;
class MoveItemManager;

/// Root controller of the level scene (on the "Camera" root tagged "GameScreen"): the HUD and
/// dialog references, the field lock, the level's dialogs, the ways out of the level, the two
/// scene-switch hooks and the end of a try with its hand-over to exactly one follower.
class GameScreen : public engine::Component, public LevelStartDialogHost {
public:
    // ---- what the level-start dialog asks of this screen ------------------------------------
    void LevelStartPointAdviser(engine::Entity& target, engine::Vec2 offset) override;
    void LevelStartShowAdviser(engine::Entity& target) override;
    void LevelStartCancelAdvisers() override;
    bool LevelStartNeedsEnergy(std::function<void()> retry) override;
    bool LevelStartCloseRestartDialog() override;
    void LevelStartRefreshSkillBadge() override;
    void LevelStartArmRewind() override;
    void LevelStartCatchUpVisibleObjects() override;

    /// What the in-level hint keeps between the fail and the rewind.
    struct RewindParam {
        float delayOpenCompleteDialog = 0.f;
        std::string completeType;
        std::string correctCompleteType;
        engine::Ref<engine::Entity> targetObj;
        engine::Ref<engine::Entity> curObj;
        engine::Ref<engine::Entity> completeAnimObj;
        int dialogType = 0; ///< ActiveTutorialDialog::Type: 0 LoseTrigger, 1 LoseTriggerBorder
    };
    static constexpr int kHintLoseTrigger = 0;
    static constexpr int kHintLoseTriggerBorder = 1;

    // Animation states and templates the screen plays or creates.
    static inline const std::string kMoveUpGameUIAnim = "MoveUpGameUIUpCntAnim";
    static inline const std::string kNetCaughtAnim = "ObstacleNetPlayerCaughtAnim";
    static inline const std::string kNetCaughtBool = "isPlayer\u0421aught"; // Cyrillic "С"
    static inline const std::string kKeyIconSprite = "key_icon";
    static inline const std::string kDiaryDialogName = "DiaryDialog";

    // ---- scene references (set by the scene builder; any may be absent) ----------------
    engine::Ref<engine::Entity> GameField;       ///< full-screen field object with GameLogic
    engine::Ref<engine::Entity> MoveFieldCntObj; ///< "MoveContainer": CreateGameField, MoveGameField
    engine::Ref<engine::Entity> GameUI;          ///< root of the HUD
    engine::Ref<engine::Entity> PausePanel;      ///< carries PausePanelLogic
    engine::Ref<engine::Entity> TutorialDialogCnt;
    engine::Ref<engine::Entity> GameComplete;      ///< the result dialog
    engine::Ref<engine::Entity> GameFieldClickBtn; ///< the field's tap button; inactive while locked
    engine::Ref<engine::Entity> LockBtnObj;        ///< blocker shown while the level is left
    engine::Ref<engine::Entity> AddsBtnObj;
    engine::Ref<engine::Entity> RespawnDlgObj;
    engine::Ref<engine::Entity> BankDialogObj;
    engine::Ref<engine::Entity> GameTopHudPanelObj;
    engine::Ref<engine::Entity> AddItemDialogObj; ///< AddItemCntLogic
    std::string AddItemAnimPref = "AddItemAnimObj";
    engine::Ref<engine::Entity> LevelStartDialogObj;
    engine::Ref<engine::Entity> BuyEnergyDialogObj;
    engine::Ref<engine::Entity> BuyAlienDialogObj;
    engine::Ref<engine::Entity> BuyLifeDialogObj;
    engine::Ref<engine::Entity> GameFieldClickerObj; ///< its button is off during level 1's first stage
    engine::Ref<engine::Entity> PauseBtnObj;         ///< its Button is disabled while locked
    engine::Ref<engine::Entity> EnergyPanelObj;      ///< EnergyPanelLogic of the UI panel
    engine::Ref<engine::Entity> CoinPanelObj;        ///< CoinsPanelLogic of the UI panel
    engine::Ref<engine::Entity> GameSceneUIPanelCnt; ///< coins and energy above a dialog (CommonDialog)
    engine::Ref<engine::Entity> InfoDialogObj;
    engine::Ref<engine::Entity> LifePanelObj;
    engine::Ref<engine::Entity> AlienSkillCntObj;
    std::string HandPointerAnimPref = "HandPointerAnim";
    engine::Ref<engine::Entity> KeyItemFoundObj; ///< HUD key icon lit when a key arrives
    engine::Ref<MoveItemManager> moveItemManager;

    // ---- state ------------------------------------------------------------------------
    bool GameFieldUnlock = false;
    bool IsFirstComplete = false;
    std::vector<engine::Ref<engine::Entity>> ActivatePursuitObjectList;
    engine::Ref<CreateGameField> _createGameField;
    std::string DiaryDialogPref; ///< template; empty while the level has no diary
    engine::Ref<engine::Entity> DiaryDialogCnt;
    engine::Ref<engine::Entity> DiaryDialogObj;
    std::string VictoryAnimPref = "VictoryAnim";
    engine::Ref<engine::Entity> EffectOverSceneObj; ///< layer for effects and flying icons
    int CoinsCollectInLevelCount = 0;
    int AddedCoinsCollectInLevelCount = 0;
    int CoinsCollectAllCount = 0;
    std::string CurrentLevelTag;
    engine::Json KeyFoundArray = engine::Json::array();
    std::string CompleteType;
    engine::Ref<engine::Entity> UfoAnimCnt;
    engine::Ref<engine::Entity> StartPlanetObj; ///< star panel holder
    engine::Ref<engine::Entity> GameEnergyPanelObj;
    std::string DisappearCoinPtcPref = "DisappearCoinPtc"; ///< template name of the coin burst
    engine::Ref<engine::Entity> UpUICntObj;                ///< animated up before the result dialog
    engine::Ref<engine::Entity> ActiveObject;              ///< what ended the try
    float delayRestartLevel = 0.7f;
    float delayOpenCompleteDialog = 0.5f;
    float delayFadeOutGameScene = 0.f;
    bool isGameCompleteActivate = false; ///< a try is ending
    bool isPlayerFall = false;           ///< the player's falling flag when a fail contact came
    bool isPlayerMove = false;           ///< the player's flying flag when a fail contact came
    std::vector<engine::Ref<engine::Entity>> visibleCoinsCntObj;
    std::vector<engine::Ref<engine::Entity>> visibleRewindObjList;
    RewindParam callbackData;
    bool activeAdviser = false;
    engine::Ref<engine::Entity> _curObj;
    engine::Vec2 _offset{};
    engine::Ref<engine::Entity> _handPointerAnimObj;
    /// The rewind, the skill badge and the respawn dialog a try ends in (a test gives its own).
    TryFollowers* tryFollowers = &TryFollowers::Real();

    /// The scene's GameScreen (on the object tagged "GameScreen"), or null.
    static GameScreen* Get();

    GameScreen();
    ~GameScreen() override;

    /// Shows the HUD and hides the dialogs that wait for their turn.
    void OnCreate() override;
    /// The first tutorial stages of levels 1 and 5 and the level music.
    void Start() override;
    void OnDestroy() override;

    // ---- field lock -------------------------------------------------------------------
    /// Locks taps on the field and the pause button; a given player tagged "Player" loses its
    /// circle collider.
    void LockGameFieldBtn(engine::Entity* playerObj);
    /// Unlocks them unless a tutorial stage runs; a given player gets its circle collider back.
    void UnlockGameFieldBtn(engine::Entity* playerObj);

    // ---- dialogs ----------------------------------------------------------------------
    /// The back key: the exit question with the field paused, unless the field is locked, a
    /// tutorial stage runs, the info dialog is up or the player flies.
    void GameScreenOpenLevelExitDialog();
    /// The exit question without conditions and without pausing.
    void ShowOpenLevelExitDialogClickHandler();
    /// The exit-game question while the field is unlocked and no tutorial stage runs.
    void GameScreenOpenGameExitDialog();
    void GameScreenOpenAlienItemUnlockInfoDialog(int needLevelToUnlockAlien);
    void GameScreenOpenAlienItemUnlockToUpdateInfoDialog();
    /// Coins and energy shown above a dialog, refreshed from the save.
    void OpenGameSceneUIPanel();
    void CloseGameSceneUIPanel();
    /// The level-start dialog of a restart (the field stays locked behind it).
    void OpenLevelRestartDialog(int _passthroughIndex, bool _isRestartLevel);
    void CloseLevelRestartDialog();
    void GameScreenOpenBankDialogClickHandler();
    void GameScreenOpenBankDialog(std::function<void(bool)> callback);
    void GameScreenOpenEnergyDialogClickHandler();
    void GameScreenOpenEnergyDialog(std::function<void()> callback);
    void GameScreenOpenBuyLifeDialogClickHandler();
    /// Creates the diary once per scene and opens it.
    void GameScreenOpenDiaryDialog();
    void OpenThisLevelOnLevelEditor();
    /// Closes an open pause panel without touching the field state (the respawn dialog opens).
    void HidePausePanelIfNeed();

    // ---- leaving the level ------------------------------------------------------------
    /// To the world map after delayFadeOutGameScene; a second way out while one runs does nothing.
    void GotoSelector();
    /// Into a restart of this level; a second way out while one runs does nothing.
    void RestartThisLevel();
    void CorrectFadeOutDelay();
    void LockAddsBtn();
    /// True once GotoSelector or RestartThisLevel has begun.
    bool isLeaving() const { return leaving_; }
    /// The scene switch's hook before the level is left: energy panel state, skin back to 0,
    /// music fade-out unless this try was a restart.
    void FadeOut();
    /// After the level faded in: nothing.
    void FadeIn();

    // ---- start of a try and HUD -------------------------------------------------------
    /// Writes the current skin's name as "alienSpent" into the current try.
    void GameScreenStartLevelCallback();
    void SetCorrectStateGameStarPanel(int coinsInLevel);
    /// Coin burst at a collected coin, added coin or key, plus the collect sound.
    void StartDisappearCoinEffect(engine::Entity* coinObj);
    /// A key icon flies from the key to the HUD key icon, which lights up on arrival.
    void FoundKeyItemOnPanel(engine::Entity* curObj);
    void FoundKeyMoveOnFinishHandler(engine::Entity* moveObj);
    /// The added-item popup's icon under the effect layer, set up but not started.
    engine::Entity* CreateAddItemAnimObj(engine::Entity& _finishObj, const std::string& _curSpr, int _order,
                                         float _speedCorrect);

    // ---- alien skills -----------------------------------------------------------------
    void AddActivatePursuitObject(engine::Entity* pursuitObj);
    /// Removes it only while its pull is active (isPursuitActive says so).
    void RemoveActivatePursuitObject(engine::Entity* pursuitObj);
    /// Catch-up of skills after an alien was chosen in the running scene.
    void CheckOnVisibleCoinsForStartAlchemistSkill();
    void CheckOnVisibleRewindObjectForStartSlowMobiusSkill();
    void ClearObstacleOnLastActivePlanet(const std::string& /*lastObjectTag*/) {}

    // ---- advisers ---------------------------------------------------------------------
    void GameScreenAppointAdviserOnBtnObject(engine::Entity* curObj, engine::Vec2 offset);
    void GameScreenShowAdviser(engine::Entity* showObj);
    engine::Entity* CreateHandPointerAnim();
    void GameScreenCancelAllAdviser();

    // ---- end of a try (GameScreenEndOfTry.cpp) ----------------------------------------
    /// Ends the try with a result name: records counts and name, locks the field, logs one
    /// line "result NAME", plays the result's effect and hands over to exactly one follower.
    void StartGameCompleteEffectOnField(const std::string& completeType, engine::Entity* curObj = nullptr,
                                        engine::Entity* playerObj = nullptr, bool _isFirstComplete = false);
    /// Opens the result dialog after `delay` seconds (field paused, upper HUD moved away).
    void ShowFailDialog(float delay);
    /// Opens the respawn dialog after delayOpenCompleteDialog.
    void ShowRespawnDlg();
    engine::Entity* CreateVictoryAnimObj();
    /// The hint dialog's close handler: starts the hint's rewind.
    void CloseActiveTutorialDialogCallback();
    /// The rewind's last step: resumes play (or continues the hint) 0.02 s later.
    void FinishRewindingLogicCallback();
    /// Border hint of the first levels, started by the falling player without a fail.
    void StartDynamicTutorialOnLoseTriggerBorder(engine::Entity* targetObj);
    void RotateToTargetOnFinishHandler();
    void MovePlayerToTargetPositionOnFinishHandler(engine::Entity* targetObj);

    /// Builds the level's HUD, pause panel, UI panel, popups and layers under the screen root
    /// and sets this screen's references (GameScreenLayout.cpp).
    static void BuildSceneObjects(engine::Entity& cam, GameScreen& screen);
    /// Registers the screen's hooks in the layers below (info dialog, options, popups).
    static void RegisterHooks();

private:
    /// The common start of both ways out; false when the level is already being left.
    bool BeginLeaving();
    engine::Routine CoroutineGotoSelector();
    engine::Routine CoroutineRestartThisLevel();
    engine::Routine CoroutineDelay(float delay);
    engine::Routine CoroutineShowFailDialog(float delay);
    engine::Routine CoroutineShowRespawnDialog(float delay);
    engine::Routine CoroutineShowDynamicTutorialDialogWithDelay(int dialogType);
    engine::Routine CoroutineStartMoveGameFieldWithDelay();
    void SetFieldState(const std::string& state, bool isRespawn);
    /// The fail effect of a result; sets the delay and says whether the player is gone.
    engine::Entity* PlayFailEffect(const std::string& completeType, engine::Entity* curObj, engine::Entity* playerObj,
                                   bool& playerGone);
    void LogHandOver(const std::string& follower) const;
    bool leaving_ = false;
    double tryEndTime_ = 0.0;
};
