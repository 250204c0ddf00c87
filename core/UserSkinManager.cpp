/*
 * Registers the manager as the shared `instance` and unregisters it when destroyed.
 */
#include "core/UserSkinManager.hpp"

#include "core/ManagerRule.hpp"

void UserSkinManager::Awake() { RegisterManagerInstance(this, instance); }
void UserSkinManager::OnDestroy() { UnregisterManagerInstance(this, instance); }
