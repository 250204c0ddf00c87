#pragma once

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "worldmap/map/WorldMapScene.hpp"

#include "fuzz/FuzzQuiet.hpp"

/// LLVMFuzzerInitialize of a target that loads a save: FuzzInitialize, and one fixed time for
/// every input, so the same input makes the same save (and a crash found repeats).
inline void FuzzInitializeWithSave(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    const std::int64_t fixed = Utils::LocalNowTicks();
    Utils::SetTimeSource([fixed] { return fixed; });
}

// What the game reads of a save it has loaded: the accessors the map and the level start use,
// then the world map built from it for a few frames (once per distinct save, unless the caller
// varies something else the map is built from).
inline void FuzzUseTheSave(bool oncePerSave = true) {
    using M = UserDataManager;
    for (int level : {-1, 0, 1, 2, 12, 98, 99, 1000}) {
        (void)M::GetLevelState(level);
        (void)M::GetLevelCollectStarCount(level);
        for (int star : {0, 1, 2, 3}) (void)M::GetLevelStarState(level, star);
        (void)M::IsKeyFound(level, "key1");
        engine::Json stored;
        (void)M::TryGetCheckpointLevelUserData(level, stored);
    }
    (void)M::GetCompleteLevelCount();
    (void)M::IsFirstCompleteCurrentLevel();
    (void)M::IsCurrentLevelComplete();
    (void)M::GetActiveSelBtnObjIndex();
    (void)M::GetActiveSelector();
    (void)M::GetLastActiveLevelIndex();
    (void)M::GetLastActiveBtnIndex();
    for (const char* sel : {"Grass", "Ice", "Sand", "Volcano", "Stone", "x"}) {
        (void)M::IsSelectorUnlocked(sel);
        (void)M::IsPrevSelectorNeedStarComplete(sel);
        (void)M::IsPrevSelectorNeedKeyComplete(sel);
    }
    (void)M::GetCurrentLevelIndex();
    (void)M::GetRespawnCount();
    (void)M::GetRespawnCountForAds();
    (void)M::CheckAvailableNeedEnergyAmount(1);
    (void)M::GetNeedEnergyCount();
    (void)M::GetExtraEnergyCount();
    (void)M::IsUnlimEnergyModeActivate();
    (void)M::GetActiveLifeCount();
    (void)M::GetNeedLifeCountToMax(5);
    (void)M::GetExtraLifeCount(5);
    for (int alien : {-1, 0, 1, 5, 100}) (void)M::GetAlienItemAmount(alien);
    (void)M::GetCurrentSkinIndex();
    (void)M::IsPrivacyPolicyAccepted();
    (void)M::GetCurrentScreenName();
    (void)M::GetInterstitialGameCompleteCount();
    for (int stage : {-1, 0, 1, 40}) (void)M::IsTutorialStageComplete(stage);

    // The map only for a save it has not been built from yet.
    if (oncePerSave && !FuzzFirstTimeForDocument(UserDataManager::UserData)) return;
    FuzzFreshWorld();
    WorldMapScene::Build();
    FuzzFrames(10);
    FuzzFreshWorld();
}
