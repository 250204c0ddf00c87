#include "tutorial/TutorialManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"

void TutorialManager::OnCreate() { RegisterManagerInstance(this, instance); }
void TutorialManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

bool TutorialManager::IsCurrentStageComplete(int curStageIndex) const {
    return UserDataManager::IsTutorialStageComplete(curStageIndex);
}

void TutorialManager::UserDataSaveStageAsComplete(int stage) { UserDataManager::SaveTutorialStageAsComplete(stage); }

bool TutorialManager::StartTutorialStage(int stage, bool) {
    engine::Log::Info("tutorial stage " + std::to_string(stage) + " requested");
    return false;
}

void TutorialManager::FinishTutorial(bool) { isTutorialActive = false; }

bool TutorialManager::StartDynamicTutorial(int levelIndex) {
    const int skin = engine::json::GetInt(UserDataManager::UserData["user"], "currentSkinIndex", 0);
    isDynamicTutorialActive = levelIndex == 1 || (levelIndex == 2 && skin == 0);
    return isDynamicTutorialActive;
}
