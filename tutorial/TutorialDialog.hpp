#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Entity;
}
class CommonDialog;
class CreateGameField;
class ObjectGameLogic;
class PlayerGameLogic;
class TutorialCharacterLogic;

/// The tutorial overlay: lays itself out for a stage from its node, shows the talking character
/// and its speech, darkens the screen with cut-outs over the things to look at, points at them
/// with the hand and turns taps into the stage's finish. Each stage is a pair of routines found
/// by name: "CoroutineStage" + stage name + "Start" / "Finish".
class TutorialDialog : public engine::Component {
public:
    using StageRoutine = engine::Routine (TutorialDialog::*)(engine::Json node);

    engine::Ref<CreateGameField> createGameField;
    engine::Ref<engine::Entity> silhouettePlanet2Obj;
    float planet2Angle = 0.f;
    engine::Ref<engine::Entity> activeObj;
    engine::Ref<engine::Entity> CharacterObj;
    engine::Ref<engine::Entity> BigSpeechBubbleObj, BigSpeechBubbleText, BigSpeechBubbleNextArrowObj;
    engine::Ref<engine::Entity> MiddleSpeechBubbleObj, MiddleSpeechBubbleText, MiddleSpeechBubbleNextArrowObj;
    engine::Ref<engine::Entity> DialogFadeCnt;
    engine::Ref<engine::Entity> ClickHandlerObj;
    /// Laid over one highlighted target so that only a tap there counts.
    engine::Ref<engine::Entity> CustomClickHandlerObj;
    engine::Ref<CommonDialog> _commonDialog;
    engine::Ref<CommonDialog> _fadeObjCommonDialog;
    engine::Ref<engine::Entity> curBubbleObj;
    engine::Ref<engine::Entity> handPointerAnimObj;
    engine::Ref<engine::Entity> playerObj;
    std::map<std::string, engine::Ref<engine::Entity>> externalMaskGO;

    /// Builds the overlay, named "TutorialDialog", under `parent`.
    static TutorialDialog& Create(engine::Entity& parent);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The bubble's picture: the speech shape of the picture library.
    static inline const std::string kSpeechBubbleSprite = "tutorial_speech";
    /// A rect in world (canvas) units.
    struct Box {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    /// Room kept between the speech bubble and what a stage points at.
    static constexpr float kSpeechMargin = 20.f;
    /// What the stage points at now: its cut-outs, its click-through target and what it asked
    /// the speech to leave in sight.
    std::vector<Box> StageTargets() const;
    /// The speech also keeps clear of `obj` while it is shown (for the rest of the overlay's life).
    void KeepSpeechClearOf(engine::Entity& obj);
    /// Moves the speech bubble up or down off the stage's targets, staying on the screen.
    void KeepSpeechClearOfTargets();

    // ---- framework --------------------------------------------------------------------------
    void StartTutorialStage(int stage);
    static engine::Json GetCurrentTutorialData(int stage);
    /// False when the stage has no start routine.
    bool TutorialStageStartAction(int stage, const engine::Json& node);
    bool TutorialStageFinishAction(int stage, const engine::Json& node);
    void FinishTutorialStage(int stage);
    /// A tap on the full-screen button or on the click-through button.
    void TutorialButtonClickHandler();
    void ClickHandlerSetActive(bool state);
    void CustomClickHandlerSetActive(bool state, engine::Entity* templateObj = nullptr);
    void ActivateMaskMode(bool isActivate);
    bool maskMode() const;
    void InitTutorialDialogState(const engine::Json& node);
    /// Fades the overlay out and removes it once the fade and every finish routine are over;
    /// `evenWhileShowing` also cuts a fade-in short.
    void CloseOverlay(bool evenWhileShowing);

    // ---- cut-outs and shown objects ----------------------------------------------------------
    engine::Entity* CreateDefaultMaskObj(engine::Entity& cntObj);
    engine::Entity* CreateMaskByObject(engine::Entity& templateObj);
    engine::Entity* GetExternalObjByName(const std::string& name) const;
    /// Keeps a cut-out under its name (once per name in the overlay's life) and grows it.
    engine::Entity* KeepMask(const std::string& name, engine::Entity* cut, float finScale, float speed);
    void ClearAllExternalMaskObj();
    engine::Routine CoroutineShowScaledObject(engine::Ref<engine::Entity> curObj, float finScale, float speedMultiply);
    engine::Routine CoroutineHideScaledObject(engine::Ref<engine::Entity> curObj, float finScale, float speedMultiply);
    engine::Entity* CreateHandPointerAnim();
    /// The hand plays its hide state and goes 0.5 s later.
    void RemoveHandPointer();
    engine::Entity* CreateSilhouettePlayerObj(engine::Entity& parentObj);
    TutorialCharacterLogic* Character() const;
    /// Fades a part of the overlay in (speed 8) or out (speed 5, kept).
    static void ShowPart(engine::Entity* obj);
    static void HidePart(engine::Entity* obj);
    /// Types the node's speech key; clears the text with none.
    void TypeText(const engine::Json& node);
    void ClearText();
    /// Ready for the tap: the tap button on and taps no longer held back.
    void ReadyForTap();

    // ---- the level's field, for the level stages ----------------------------------------------
    static engine::Entity* FieldPlanet(CreateGameField* field, int templateIndex);
    static ObjectGameLogic* PlanetLogic(engine::Entity* planet);
    static PlayerGameLogic* PlayerLogic(engine::Entity* player);
    /// A point beside a planet, given in the field's units, in world units.
    static engine::Vec3 FieldPointBeside(engine::Entity* planet, engine::Vec2 offset);
    /// The tutorial's tap goes on to the field as a jump.
    static void TapThrough();
    /// The level screen's field tap works again.
    static void UnlockTap();

    static const std::map<std::string, StageRoutine>& StartRoutines();
    static const std::map<std::string, StageRoutine>& FinishRoutines();

    // ---- the level stages -------------------------------------------------------------------
    engine::Routine CoroutineStageTutorialHelloWorldStart(engine::Json node);
    engine::Routine CoroutineStageTutorialHelloWorldFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialLookGoalStart(engine::Json node);
    engine::Routine CoroutineStageTutorialLookGoalFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialReadyToGoStart(engine::Json node);
    engine::Routine CoroutineStageTutorialReadyToGoFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialFirstTapStart(engine::Json node);
    engine::Routine CoroutineStageTutorialFirstTapFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialSecondTapStart(engine::Json node);
    engine::Routine CoroutineStageTutorialSecondTapFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialDownJumpStart(engine::Json node);
    engine::Routine CoroutineStageTutorialDownJumpFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialLoseTriggerBorderStart(engine::Json node);
    engine::Routine CoroutineStageTutorialLoseTriggerBorderFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderShowStart(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderShowFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderAimingStart(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderAimingFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderGlideStart(engine::Json node);
    engine::Routine CoroutineStageTutorialBorderGlideFinish(engine::Json node);

    // ---- the daily quest and daily reward stages on the map ------------------------------------
    engine::Routine CoroutineStageTutorialMoveDailyQuestBtnOnPanelStart(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToDailyQuestBtnStart(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToDailyQuestBtnFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialMoveDailyRewardBtnOnPanelStart(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToDailyRewardBtnStart(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToDailyRewardBtnFinish(engine::Json node);
    void TutorialMoveDailyQuestBtnOnPanelCallback(engine::Entity& icon);
    void TutorialMoveDailyRewardBtnOnPanelCallback(engine::Entity& icon);
    // ---- the map stages: the diary chain and the alien chains --------------------------------
    engine::Routine CoroutineStageTutorialStartDiaryStart(engine::Json node);
    engine::Routine CoroutineStageTutorialStartDiaryFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialMoveDiaryOnPanelStart(engine::Json node);
    engine::Routine CoroutineStageTutorialMoveDiaryOnPanelFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToOpenDiaryStart(engine::Json node);
    engine::Routine CoroutineStageTutorialTapToOpenDiaryFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialAddRedAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialAddRedAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckRedAlienItemStart(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckRedAlienItemFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithRedAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithRedAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialAddTurquoiseAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialAddTurquoiseAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckTurquoiseAlienItemStart(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckTurquoiseAlienItemFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithTurquoiseAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithTurquoiseAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialAddGreenAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialAddGreenAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckGreenAlienItemStart(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckGreenAlienItemFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithGreenAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithGreenAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialAddWhiteAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialAddWhiteAlienFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialCoolWhiteAlienItemStart(engine::Json node);
    engine::Routine CoroutineStageTutorialCoolWhiteAlienItemFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckWhiteAlienItemStart(engine::Json node);
    engine::Routine CoroutineStageTutorialCheckWhiteAlienItemFinish(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithWhiteAlienStart(engine::Json node);
    engine::Routine CoroutineStageTutorialGoToLevelWithWhiteAlienFinish(engine::Json node);
    /// The landing of stage 100's flying diary icon: the button shows and the chain goes on.
    void TutorialMoveDiaryOnPanelOpenDiaryBtnObj(engine::Entity& icon);

private:
    engine::Routine RunFinish(StageRoutine routine, engine::Json node);
    // The alien chains share their steps; `chain` is the tile index (0 red … 3 white).
    engine::Routine AlienAddStart(int chain, engine::Json node);
    engine::Routine AlienAddFinish();
    engine::Routine AlienCheckStart(int chain, engine::Json node);
    engine::Routine AlienCheckFinish(int chain);
    engine::Routine AlienGoToLevelStart();
    engine::Routine AlienGoToLevelFinish(int chain);
    std::vector<engine::Ref<engine::Entity>> speechKeepsClearOf_;
    bool closing_ = false;
    bool fadeWhileFinishing_ = false;
    int finishesRunning_ = 0;
};
