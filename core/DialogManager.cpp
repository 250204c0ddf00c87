/*
 * Registers the manager as the shared `inst` and unregisters it when destroyed.
 */
#include "core/DialogManager.hpp"

#include "core/ManagerRule.hpp"

void DialogManager::Awake() { RegisterManagerInstance(this, inst); }
void DialogManager::OnDestroy() { UnregisterManagerInstance(this, inst); }
