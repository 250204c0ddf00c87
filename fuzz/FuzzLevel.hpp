#pragma once

#include "core/save/UserDataManager.hpp"
#include "level/screen/GameScene.hpp"

#include "fuzz/FuzzQuiet.hpp"

// A fresh save that has level 1 chosen, as the map leaves it before the level scene loads.
inline void FuzzChooseLevelOne() {
    UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
    UserDataManager::UserData["tutorialData"]["isFirstStart"] = false;
    UserDataManager::UserData["game"] = nullptr;
    UserDataManager::UserData["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 1}, {"selBtnIndex", 1}};
}

// The level scene built for the chosen level, and its field run for a few frames.
inline void FuzzPlayChosenLevel() {
    FuzzFreshWorld();
    GameScene::Build();
    // The hooks put the special planets and the rest of the level's parts into play.
    GameScene::RegisterHooks();
    FuzzFrames(20);
    FuzzFreshWorld();
}
