#include "worldmap/DailyQuestManager.hpp"

#include "core/ManagerRule.hpp"

void DailyQuestManager::Awake() { RegisterManagerInstance(this, inst); }
void DailyQuestManager::OnDestroy() { UnregisterManagerInstance(this, inst); }
