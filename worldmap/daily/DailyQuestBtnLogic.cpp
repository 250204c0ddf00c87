/*
 * Ties the shared button behaviour to the daily quests: the countdown comes from the quest
 * manager, visibility and glow from the user data.
 */
#include "worldmap/daily/DailyQuestBtnLogic.hpp"

#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/save/UserDataManager.hpp"

DailyQuestBtnLogic& DailyQuestBtnLogic::Attach(engine::Entity& btn) {
    auto& logic = btn.AddComponent<DailyQuestBtnLogic>();
    Build(btn, logic, "DailyQuest", kActiveAnim);
    return logic;
}

DailyQuestBtnLogic* DailyQuestBtnLogic::OfScreen(SelectorsScreen& screen) { return screen._dailyQuestBtnLogic.get(); }

RealTimeTimer* DailyQuestBtnLogic::Timer() const {
    return DailyQuestManager::inst ? DailyQuestManager::inst->_realTimeTimer.get() : nullptr;
}

bool DailyQuestBtnLogic::IsRunning() const { return UserDataManager::IsCurrentDailyChallengeActive(); }

// The pair counts collected and waiting tasks: {1, 1} makes the button glow, {2, 0} does not.
bool DailyQuestBtnLogic::IsWaiting() const { return UserDataManager::GetDailyQuestTaskCompleteCount().second > 0; }
