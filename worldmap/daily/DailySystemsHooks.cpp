/*
 * Fills the callback tables of the map and the level with functions that forward to the daily
 * managers and dialogs. Each callback looks up its manager or screen when it is called, so Install
 * does not need them to exist yet. A missing manager gives an empty list or no action, and the two
 * day starts also log a warning.
 */
#include "worldmap/daily/DailySystemsHooks.hpp"

#include "worldmap/daily/DailyQuestDialog.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/map/MapHooks.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/Utils.hpp"

#include "level/screen/LevelHooks.hpp"

#include "engine/Log.hpp"

namespace DailySystemsHooks {

void Install() {
    auto& map = MapHooks::Get();
    // The list is returned as a copy, so the clearing hook below does not empty a list already
    // fetched.
    map.dailyQuestCompletedLevels = [] {
        return DailyQuestManager::inst ? DailyQuestManager::inst->completeTaskActivity : std::vector<int>{};
    };
    map.clearDailyQuestCompletedLevels = [] {
        if (DailyQuestManager::inst) DailyQuestManager::inst->completeTaskActivity.clear();
    };
    map.startNewDailyChallenge = [] {
        if (DailyQuestManager::inst) DailyQuestManager::inst->StartNewDailyChallenge();
        else engine::Log::Warning("daily quest: no manager to start a challenge");
    };
    map.startNewDailyReward = [] {
        if (DailyRewardManager::inst) DailyRewardManager::inst->StartNewDailyReward();
        else engine::Log::Warning("daily reward: no manager to start a reward day");
    };
    // One function serves both tables, so progress made on the map and in a level reaches the same
    // manager.
    auto goal = [](DailyQuestManagerEnums::TaskType type, int amount, int levelIndex) {
        if (DailyQuestManager::inst) DailyQuestManager::inst->DailyQuestCompleteGoal(type, amount, levelIndex);
    };
    map.dailyQuestCompleteGoal = goal;
    LevelHooks::Get().dailyQuestCompleteGoal = goal;
    map.openDailyQuestDialog = [] {
        // Without a map screen the dialog pointer stays null and the request is dropped.
        auto [root, screen] = Utils::GetSelectorScreenObj<SelectorsScreen>();
        if (DailyQuestDialog* dlg = screen ? DailyQuestDialog::OfScreen(*screen) : nullptr) dlg->OpenDailyQuestDialog();
    };
    map.openDailyRewardDialog = [] {
        auto [root, screen] = Utils::GetSelectorScreenObj<SelectorsScreen>();
        if (DailyRewardDialog* dlg = screen ? DailyRewardDialog::OfScreen(*screen) : nullptr)
            dlg->OpenDailyRewardDialog();
    };
}

} // namespace DailySystemsHooks
