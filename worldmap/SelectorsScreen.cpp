/*
 * Handles the map screen's entry and exit: it clears the first-start flag, restores normal time
 * and music, fades the music out, and opens the exit dialog unless a tutorial is running.
 */
#include "worldmap/SelectorsScreen.hpp"

#include "core/AudioManager.hpp"
#include "core/InfoDialog.hpp"
#include "core/UserDataManager.hpp"
#include "tutorial/TutorialManager.hpp"

#include "engine/Time.hpp"

void SelectorsScreen::Awake() {
    auto& td = UserDataManager::UserData["tutorialData"];
    // The type checks come first, so get is only asked of a real boolean.
    if (td.is_object() && td["isFirstStart"].is_boolean() && td["isFirstStart"].get<bool>()) td["isFirstStart"] = false;
}

void SelectorsScreen::FadeIn() {
    if (engine::Time::timeScale != 1.f) engine::Time::timeScale = 1.f;
    AudioManager::PlayMusic("SelectorMusic_Funny");
}

void SelectorsScreen::FadeOut() {
    if (AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
}

void SelectorsScreen::SelectorScreenOpenGameExitDialog() {
    if (TutorialManager::isTutorialActive || !InfoDialogObj) return;
    if (auto* d = InfoDialogObj->GetComponent<InfoDialog>()) d->OpenInfoDialog("ExitGameDialog", -1);
}
