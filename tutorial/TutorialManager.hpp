#pragma once

#include "engine/Component.hpp"

/// The tutorial's singleton: stage completion in the save and the in-level hint flags. The
/// stage chains themselves come with the tutorial work.
class TutorialManager : public engine::Component {
public:
    static inline TutorialManager* instance = nullptr;
    static inline bool isTutorialActive = false;
    static inline bool isDynamicTutorialActive = false;
    static inline bool isDynamicTutorialStageActive = false;
    bool isTutorialLvl = false;

    void OnCreate() override;
    void OnDestroy() override;

    bool IsCurrentStageComplete(int curStageIndex) const;
    static void UserDataSaveStageAsComplete(int stage);
    void StartTutorialStage(int stage, bool isInitStart);
    void FinishTutorial(bool cancelUnlock);
    /// Arms the in-level hints for level 1, and for level 2 with the yellow alien.
    static bool StartDynamicTutorial(int levelIndex);
};
