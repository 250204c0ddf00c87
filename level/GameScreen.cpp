#include "level/GameScreen.hpp"

#include "core/AudioManager.hpp"
#include "core/FadeManager.hpp"
#include "core/InfoDialog.hpp"
#include "core/ScreenNames.hpp"
#include "core/UserDataManager.hpp"

void GameScreen::FadeIn() { AudioManager::PlayMusic("GamePlayMusic_ItIsFunny"); }

void GameScreen::FadeOut() {
    if (AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
}

void GameScreen::GameScreenOpenLevelExitDialog() {
    if (!InfoDialogObj) return;
    if (auto* d = InfoDialogObj->GetComponent<InfoDialog>()) d->OpenInfoDialog("ExitLevelDialog", -1);
}

void GameScreen::GotoSelector() {
    if (leaving_) return;
    leaving_ = true;
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
}

void GameScreen::RestartThisLevel() {
    if (leaving_) return;
    leaving_ = true;
    auto& cur = UserDataManager::UserData["selectorsData"]["currentLevel"];
    if (cur.is_object()) cur["isRestart"] = true;
    FadeManager::FadeToScene(ScreenNames::kGameScene);
}
