#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <vector>

class RealTimeTimer;

/// The day's quest challenge: three fixed tasks that last until the next local midnight. Each
/// task that reaches its goal earns the next of three gifts; the quest dialog collects them.
class DailyQuestManager final : public engine::Component {
public:
    using TaskType = DailyQuestManagerEnums::TaskType;
    using UIState = DailyQuestManagerEnums::UIState;
    using RewardLevel = DailyQuestManagerEnums::RewardLevel;

    static inline DailyQuestManager* inst = nullptr;
    static inline const std::string kTimerName = "dailyChalengeRealTimer";

    engine::Ref<RealTimeTimer> _realTimeTimer;
    float questChallengeTime = 0.f;
    /// Levels whose report reached a goal since the map last started (never saved).
    std::vector<int> completeTaskActivity;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    /// The three tasks of every challenge, in save order.
    static engine::Json BuildTaskArray();
    void StartNewDailyChallenge();
    /// Progress of `amount` units for the open task of `curTaskType`; a reached goal earns the
    /// next gift.
    void DailyQuestCompleteGoal(TaskType curTaskType, int amount, int levelIndex);
    /// The same report to the running manager; nothing without one.
    static void ReportGoal(TaskType curTaskType, int amount, int levelIndex);
    /// Forgets the levels whose reports the map has shown.
    void ClearCompletedTaskLevels() { completeTaskActivity.clear(); }
    /// Gives the level's result dialog and alien tiles their route to the running manager.
    static void InstallLevelHook();
    /// The end of the day: the challenge goes, uncollected gifts with it.
    void FinishCurrentDailyChallengeCallback(int count);
    void InitRealTimeTimer();
    void InitializeManager();
};
