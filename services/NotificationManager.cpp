#include "services/NotificationManager.hpp"

#include "core/ManagerRule.hpp"

void NotificationManager::Awake() { RegisterManagerInstance(this, instance); }
void NotificationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }
