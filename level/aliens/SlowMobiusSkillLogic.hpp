#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

namespace engine {
class Animator;
}

#include <string>
#include <vector>

/// The white alien's rewind, also used by the in-level hints: arms the recorders (TimeBody) for
/// the try, trims their recordings while the player stands, and after a fail waits for the fail
/// effect and the skill badge, replays every recorder back to before the last launch, resets
/// the planets and the obstacle that ended the try, and hands play back to the game screen.
/// One per level scene; everything but creation is static.
class SlowMobiusSkillLogic : public engine::Component {
public:
    static inline SlowMobiusSkillLogic* instance = nullptr;
    /// True while a rewind is armed for the try; then a failed player is hidden, not destroyed.
    static inline bool isRewindSystemActive = false;
    static inline float recordTime = 12.f;
    /// Longest wait for a fail or rewind animation that never reports (seconds of game time).
    static constexpr float kAnimationWaitLimit = 4.f;
    static inline const std::string kBadgeAnim = "AlianSkillSlowmobiusActivateAnim";
    static inline const std::string kRewindSuffix = "Rewind";

    std::vector<engine::Ref<engine::Entity>> rewindingObjectList;
    int rewindingFinishCount = 0;
    bool isFinishFailAnim = false;
    bool isStartRewindAnim = false;
    engine::Ref<engine::Entity> obstacleObj;
    std::string lastObjectName, lastObjectTag, lastObjectCntName;
    engine::Ref<engine::Entity> alienSkillAnimObj;
    bool isClearCoroutineWork = false;
    bool isFinishedCallback = false;
    bool isStartRecord = true;

    void OnCreate() override;
    void OnDestroy() override;

    /// Arms the rewind for the white alien or the in-level hints, disarms it otherwise.
    static void InitializeManager();
    static void AddRewindingObject(engine::Entity* obj);
    static bool IsRewindObjAdd(engine::Entity* obj);
    /// Unregisters a recorded object and stops its recording (the obstacle kill, asteroid belts).
    static void RemoveRewindingObject(engine::Entity* obj);
    /// Registers the object afresh (a reused planet); adds its recorder when it has none.
    static void ReInitRewindingObj(engine::Entity* obj);
    static void StartRecordingTimeFrame();
    static void StopRecordingTimeFrame();
    static void StartRewindingTimeFrame();
    /// While armed: every recorder drops all its samples (true) or keeps its newest 50 (false).
    static void ClearRewindingDataList(bool isAllClear);
    /// Drops every sample of one object.
    static void ClearRewindingDataList(engine::Entity* curObj);
    static void StartClearLongRewindingData();
    static void StopClearLongRewindingData();
    /// Starts the rewind after a fail: `delay` is the result's dialog delay.
    static void OnStartPlayerFailCallback(float delay, const std::string& completeType, engine::Entity* curObj,
                                          engine::Entity* completeAnimObj);
    /// A recorder has played all its samples back.
    static void OnFinishRewindingCallback();
    /// Arms again after a hint rewind.
    static void ResetRewindDataCollect();
    static void HideAlienSkillAnimObj();
    /// The skill badge of the rewind, flying from the HUD panel to the middle of the screen.
    static engine::Entity* CreateSlowMobiusSkillAnimObj(engine::Entity* inversePosObj, int order, float speedCorrect);
    static void AlienSkillOnFinishMoveCallbackHandler(engine::Entity& /*curAnimObj*/) {}
    /// Plays the rewind state of a fail animation ("…Anim" → "…Rewind", or the clip backwards).
    static void SetRewindFailAnimNeedStart(const std::string& completeType, engine::Entity* completeAnimObj);

    /// The animation-state hooks: a fail state was left; a rewind state was entered.
    static void OnFinishFailAnimation();
    static void OnStartRewindAnimation();

    /// Registers an object with the recorder (a recorder is added when it has none).
    static void InitRewindRecorder(engine::Entity& obj);

private:
    engine::Routine CoroutineClearLongData();
    engine::Routine CoroutineRewind(float delay, std::string completeType, engine::Ref<engine::Entity> animObj);
    engine::Routine CoroutinePlayerColliderBlink();
    /// Marks the fail animation ended when its state is left or has run out.
    engine::Routine CoroutineWatchFailAnim(engine::Ref<engine::Animator> animator, std::string failState);
    /// Waits until the flag is set or the limit has passed, with a log line on the limit.
    engine::Routine WaitFlag(const bool* flag, const char* what);
    /// The fail animation is a figure an obstacle made of the player (not the obstacle itself).
    bool IsObstacleFailFigure(const std::string& completeType, engine::Entity* animObj) const;
    /// Removes that figure once its clip has played back.
    engine::Routine CoroutineRemoveReversedFailAnim(engine::Ref<engine::Entity> figure);
    void DropDeadObjects();
    void ResetLastObject(const std::string& completeType);
    void Finish();
};
