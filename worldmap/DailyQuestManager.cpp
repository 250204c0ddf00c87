/*
 * Hands the manager and its shared inst pointer to the common register and unregister helpers.
 */
#include "worldmap/DailyQuestManager.hpp"

#include "core/startup/ManagerRule.hpp"

void DailyQuestManager::OnCreate() { RegisterManagerInstance(this, inst); }
void DailyQuestManager::OnDestroy() { UnregisterManagerInstance(this, inst); }
