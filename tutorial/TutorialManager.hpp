#pragma once

#include "core/data/TutorialFlags.hpp"

#include "engine/Component.hpp"

/// The tutorial's singleton: stage completion in the save and the in-level hint flags. The
/// stage chains themselves come with the tutorial work.
class TutorialManager : public engine::Component {
public:
    static inline TutorialManager* instance = nullptr;
    // The flags live below the level and the map, which read them.
    static inline bool& isTutorialActive = TutorialFlags::isTutorialActive;
    static inline bool& isDynamicTutorialActive = TutorialFlags::isDynamicTutorialActive;
    static inline bool& isDynamicTutorialStageActive = TutorialFlags::isDynamicTutorialStageActive;
    static inline bool& isTutorialLvl = TutorialFlags::isTutorialLvl;

    void OnCreate() override;
    void OnDestroy() override;

    bool IsCurrentStageComplete(int curStageIndex) const;
    static void UserDataSaveStageAsComplete(int stage);
    /// True when a stage chain runs the stage (and gives the screen back when it ends).
    bool StartTutorialStage(int stage, bool isInitStart);
    void FinishTutorial(bool cancelUnlock);
    /// Arms the in-level hints for level 1, and for level 2 with the yellow alien.
    static bool StartDynamicTutorial(int levelIndex);
};
