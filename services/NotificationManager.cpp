#include "services/NotificationManager.hpp"

#include "core/startup/ManagerRule.hpp"

void NotificationManager::OnCreate() { RegisterManagerInstance(this, instance); }
void NotificationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }
