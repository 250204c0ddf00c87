#include "worldmap/DailyRewardManager.hpp"

#include "core/ManagerRule.hpp"

void DailyRewardManager::Awake() { RegisterManagerInstance(this, inst); }
void DailyRewardManager::OnDestroy() { UnregisterManagerInstance(this, inst); }
