#include "tutorial/TutorialManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "core/save/UserDataManager.hpp"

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
    int skin = 0;
    const auto& user = UserDataManager::UserData["user"];
    if (user.is_object() && user.contains("currentSkinIndex") && user["currentSkinIndex"].is_number_integer())
        skin = user["currentSkinIndex"].get<int>();
    isDynamicTutorialActive = levelIndex == 1 || (levelIndex == 2 && skin == 0);
    return isDynamicTutorialActive;
}
