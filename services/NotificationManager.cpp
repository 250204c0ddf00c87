#include "services/NotificationManager.hpp"

#include "core/ManagerRule.hpp"

void NotificationManager::OnCreate() { RegisterManagerInstance(this, instance); }
void NotificationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }
