/*
 * Ties the shared inst pointer to this component's lifetime through the common manager helpers.
 */
#include "worldmap/DailyRewardManager.hpp"

#include "core/startup/ManagerRule.hpp"

void DailyRewardManager::OnCreate() { RegisterManagerInstance(this, inst); }
void DailyRewardManager::OnDestroy() { UnregisterManagerInstance(this, inst); }
