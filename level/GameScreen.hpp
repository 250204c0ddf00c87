#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

/// Root controller of the level scene (on the "Camera" root tagged "GameScreen"): the field
/// lock, the end of a try, the scene hooks, the exit question and the ways out. Dialogs, the
/// HUD and the full end-of-try dispatch arrive with later work; their entry points exist.
class GameScreen : public engine::Component {
public:
    // ---- scene references (set by the scene builder) ----------------------------------
    engine::Ref<engine::GameObject> GameField;          ///< full-screen field object with GameLogic
    engine::Ref<engine::GameObject> MoveFieldCntObj;    ///< "MoveContainer": CreateGameField, MoveGameField
    engine::Ref<engine::GameObject> GameFieldCkickBtn;  ///< the field's tap button; inactive while locked
    engine::Ref<engine::GameObject> PauseBtnObj;        ///< its Button is disabled while locked
    engine::Ref<engine::GameObject> InfoDialogObj;
    engine::Ref<engine::GameObject> LockBtnObj;         ///< blocker shown while the level is left
    engine::Ref<engine::GameObject> EffectOverSceneObj; ///< layer for effects and flying icons
    engine::Ref<engine::GameObject> KeyItemFoundObj;    ///< HUD key icon lit when a key arrives
    engine::Ref<engine::GameObject> StatrPlanetObj;     ///< star panel holder
    std::string DisappearCoinPtcPref = "DisappearCoinPtc"; ///< template name of the coin burst

    // ---- state ------------------------------------------------------------------------
    bool GameFieldUnlock = false;
    bool IsFirstComplete = false;
    std::vector<engine::Ref<engine::GameObject>> ActivatePursuitObjectList;
    int CoinsCollectInLevelCount = 0;
    int AddedCoinsCollectInLevelCount = 0;
    int CoinsCollectAllCount = 0;
    engine::Json KeyFoundArray = engine::Json::array();
    std::string CompleteType;
    engine::Ref<engine::GameObject> ActiveObject;
    float deleyRestartLevel = 0.7f;
    float deleyOpenCompleteDialog = 0.5f;
    float deleyFadeOutGameScene = 0.f;
    bool isGameCompleteActivate = false; ///< a try is ending
    bool isPlayerFall = false;           ///< the player's falling flag when a fail contact came
    bool isPlayerMove = false;           ///< the player's flying flag when a fail contact came

    /// The scene's GameScreen (on the object tagged "GameScreen"), or null.
    static GameScreen* Get();

    void Awake() override;
    void OnDestroy() override;

    // ---- field lock -------------------------------------------------------------------
    /// Locks taps on the field and the pause button; a given player tagged "Player" loses its
    /// circle collider.
    void LockGameFieldBtn(engine::GameObject* playerObj);
    /// Unlocks them unless a tutorial stage runs; a given player gets its circle collider back.
    void UnlockGameFieldBtn(engine::GameObject* playerObj);

    // ---- end of a try -----------------------------------------------------------------
    /// Ends the try with a result name: records counts and name, locks the field and logs
    /// one line "result NAME". The effects and hand-over per result come later.
    void StartGameCompleteEffectOnField(const std::string& completeType, engine::GameObject* curObj = nullptr,
                                        engine::GameObject* playerObj = nullptr, bool _isFirstComplete = false);
    /// Border hint of the first levels (called by the falling player); does nothing yet.
    void StartDynamicTutorialOnLooseTriggerBorder(engine::GameObject* targetObj);

    // ---- start of a try and HUD -------------------------------------------------------
    /// Writes the current skin's name as "alianSpent" into the current try.
    void GameScreenStartLevelCallback();
    /// Sets up the star panel with the level's coin count (panel comes later; logs nothing).
    void SetCorrectStateGameStarPanel(int coinsInLevel);
    /// Opens the level-start dialog in restart mode (dialog comes later: locks the field only).
    void OpenLevelRestartDialog(int _passthroughIndex, bool _isRestartLevel);
    /// Coin burst at a collected coin, added coin or key, plus the collect sound.
    void StartDisappearCoinEffect(engine::GameObject* coinObj);
    /// Lights the HUD key icon for a collected key.
    void FoundKeyItemOnPanel(engine::GameObject* curObj);
    void AddActivatePursuitObject(engine::GameObject* pursuitObj);
    /// Removes it only while its pull is active (isPursuitActive says so).
    void RemoveActivatePursuitObject(engine::GameObject* pursuitObj);
    /// Whether a pickup's pull runs; the turquoise alien's skill installs it. Empty: no
    /// pickup is ever pulled.
    static inline std::function<bool(engine::GameObject& pickup)> isPursuitActive;

    // ---- scene hooks and leaving ------------------------------------------------------
    void FadeIn();
    void FadeOut();
    void GameScreenOpenLevelExitDialog();
    void GotoSelector();
    void RestartThisLevel();

private:
    bool leaving_ = false;
};
