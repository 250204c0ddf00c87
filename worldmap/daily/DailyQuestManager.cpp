/*
 * Keeps the day's quest progress going from a level's report to the map's button. A level reaches
 * ReportGoal through the hook set by InstallLevelHook, and DailyQuestCompleteGoal then updates the
 * task and gift states held by UserDataManager. A RealTimeTimer on the same entity counts down to
 * the end of the day and ends the challenge through a callback. The saved challenge is the source
 * of truth, so Start can pick up one that is still active.
 */
#include "worldmap/daily/DailyQuestManager.hpp"

#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/startup/ScreenNames.hpp"

#include "level/screen/LevelHooks.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"

#include <climits>

namespace {

// Does nothing when the map screen isn't there, as during a level. The dialog is closed before the
// button reads the new state.
void DailyQuestManagerRefreshMap(bool closeDialog) {
    auto [root, screen] = Utils::GetSelectorScreenObj<SelectorsScreen>();
    if (!screen) return;
    if (closeDialog)
        if (DailyQuestDialog* dlg = DailyQuestDialog::OfScreen(*screen); dlg && dlg->IsShown())
            dlg->CloseDailyQuestDialog();
    if (DailyQuestBtnLogic* btn = DailyQuestBtnLogic::OfScreen(*screen)) btn->UpdateBtnState();
}

} // namespace

// A duplicate instance stops here without a timer, and Start skips it by the same test.
void DailyQuestManager::OnCreate() {
    RegisterManagerInstance(this, inst);
    if (inst != this) return;
    _realTimeTimer = &entity().AddComponent<RealTimeTimer>();
}

void DailyQuestManager::Start() {
    if (inst == this) InitializeManager();
}

void DailyQuestManager::OnDestroy() { UnregisterManagerInstance(this, inst); }

engine::Json DailyQuestManager::BuildTaskArray() {
    auto task = [](TaskType type, int goal) {
        return engine::Json{{"type", DailyQuestManagerEnums::TaskTypeNames.Name(type)},
                            {"state", DailyQuestManagerEnums::UIStateNames.Name(UIState::Available)},
                            {"value", 0},
                            {"goal", goal}};
    };
    return engine::Json::array(
        {task(TaskType::CompleteLevel, 1), task(TaskType::SpentAlien, 3), task(TaskType::CollectStar, 10)});
}

void DailyQuestManager::StartNewDailyChallenge() {
    UserDataManager::InitNewDailyQuestChallenge(BuildTaskArray());
    // Has to come before StartTimer, because it computes questChallengeTime. The isActive test
    // below keeps a countdown that is already running from being restarted.
    InitRealTimeTimer();
    if (RealTimeTimer* timer = _realTimeTimer.get(); timer && !timer->isActive) timer->StartTimer(questChallengeTime);
}

void DailyQuestManager::ReportGoal(TaskType curTaskType, int amount, int levelIndex) {
    if (inst) inst->DailyQuestCompleteGoal(curTaskType, amount, levelIndex);
}

void DailyQuestManager::InstallLevelHook() {
    LevelHooks::Get().dailyQuestCompleteGoal = &DailyQuestManager::ReportGoal;
}

void DailyQuestManager::DailyQuestCompleteGoal(TaskType curTaskType, int amount, int levelIndex) {
    if (!UserDataManager::IsCurrentDailyChallengeActive()) return;
    if (amount <= 0) return;
    const int count = static_cast<int>(UserDataManager::GetDailyQuestActiveChallengeTasks().size());
    for (int i = 0; i < count; ++i) {
        const auto [type, value, goal] = UserDataManager::GetDailyQuestTaskData(i);
        // Tasks past Available are passed over, so a goal once reached can't earn a second gift.
        if (type != curTaskType || UserDataManager::GetDailyQuestTaskState(i) != UIState::Available) continue;
        // A damaged value near the integer limit must not wrap round below the goal.
        const long long reached = static_cast<long long>(value) + amount;
        // With a goal of 10 and a value of 7, a report of 2 stores 9 and stops here; a further 3
        // gives 12 and falls through to the reward.
        if (reached < goal) {
            auto& task = UserDataManager::GetDailyQuestActiveChallengeTasks()[static_cast<std::size_t>(i)];
            if (task.is_object()) task["value"] = static_cast<int>(reached);
            continue;
        }
        UserDataManager::SetDailyQuestTaskState(i, UIState::NeedView);
        // A negative index means there is no gift to mark; the task still counts as reached.
        const int gift = UserDataManager::GetDailyQuestLastActiveGiftIndex();
        if (gift >= 0) UserDataManager::SetDailyQuestGiftState(gift, UIState::NeedView);
        if (StatisticsManager* stats = StatisticsManager::instance)
            stats->ProgressAnalytics_SendCollectDailyQuestCompleteGoalEvent(gift);
        // A level that reaches two goals is listed twice.
        completeTaskActivity.push_back(levelIndex);
        DailyQuestManagerRefreshMap(false);
    }
}

void DailyQuestManager::FinishCurrentDailyChallengeCallback(int) {
    // Ended in the save first, so that the refreshed button reads the finished state.
    UserDataManager::FinishCurrentDailyQuestChallenge();
    DailyQuestManagerRefreshMap(true);
}

void DailyQuestManager::InitRealTimeTimer() {
    // Started at 18:00, for example, this gives 6 hours, or 21600 seconds.
    questChallengeTime = static_cast<float>(Utils::TicksToSeconds(Utils::GetRemainingTimeToEndDay()));
    RealTimeTimer* timer = _realTimeTimer.get();
    if (!timer) return;
    engine::Ref<DailyQuestManager> self(this);
    timer->RealTimeTimerInit(kTimerName, questChallengeTime, [self](int n) {
        if (auto* m = self.get()) m->FinishCurrentDailyChallengeCallback(n);
    });
}

void DailyQuestManager::InitializeManager() {
    if (!UserDataManager::IsCurrentDailyChallengeActive()) return;
    InitRealTimeTimer();
    // A challenge saved without its countdown would otherwise never end.
    if (RealTimeTimer* timer = _realTimeTimer.get();
        timer && !timer->isActive && UserDataManager::IsCurrentDailyChallengeActive())
        timer->StartTimer(questChallengeTime);
}
