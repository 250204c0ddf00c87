/*
 * Supplies the shared daily button with the reward's own countdown, active flag and remaining
 * collections, taken from DailyRewardManager and the save.
 */
#include "worldmap/daily/DailyRewardBtnLogic.hpp"

#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/save/UserDataManager.hpp"

DailyRewardBtnLogic& DailyRewardBtnLogic::Attach(engine::Entity& btn) {
    auto& logic = btn.AddComponent<DailyRewardBtnLogic>();
    Build(btn, logic, "DailyReward", kActiveAnim);
    return logic;
}

DailyRewardBtnLogic* DailyRewardBtnLogic::OfScreen(SelectorsScreen& screen) {
    return screen._dailyRewardBtnLogic.get();
}

RealTimeTimer* DailyRewardBtnLogic::Timer() const {
    return DailyRewardManager::inst ? DailyRewardManager::inst->_realTimeTimer.get() : nullptr;
}

bool DailyRewardBtnLogic::IsRunning() const { return UserDataManager::IsCurrentDailyRewardActive(); }

// With a limit of 5, an index of 4 still gives true and 5 gives false. The literal 5 stands in for
// the limit while there is no manager.
bool DailyRewardBtnLogic::IsWaiting() const {
    return UserDataManager::GetActiveGuaranteedRewardIndex() <
           (DailyRewardManager::inst ? DailyRewardManager::inst->maxRewardCount : 5);
}
