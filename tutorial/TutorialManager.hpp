#pragma once

#include "core/data/TutorialFlags.hpp"

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace engine {
class Entity;
}
class TutorialDialog;

/// The tutorial's singleton: starts a stage on the current screen in the overlay, chains it to
/// the next entry of the stage table, ends a chain, records finished stages in the save and
/// carries the flags by which the level, the map and the dialogs know that a tutorial runs.
class TutorialManager : public engine::Component {
public:
    static inline TutorialManager* instance = nullptr;
    // The flags live below the level and the map, which read them.
    static inline bool& isTutorialActive = TutorialFlags::isTutorialActive;
    static inline bool& isDynamicTutorialActive = TutorialFlags::isDynamicTutorialActive;
    static inline bool& isDynamicTutorialStageActive = TutorialFlags::isDynamicTutorialStageActive;
    static inline bool& isTutorialLvl = TutorialFlags::isTutorialLvl;
    /// The current stage is still setting itself up or finishing: taps on the overlay wait.
    static inline bool isTutorialShowing = false;
    static inline int curTutorialStage = 0;
    static inline engine::Json curTutorialData = engine::Json::object();
    /// The parsed stage nodes ("JsonData/tutorial").
    static inline engine::Json tutorialData = engine::Json::array();
    static inline std::int64_t startTime = 0;
    /// The overlay now in charge; null before the first stage and once a chain has ended.
    static inline engine::Ref<engine::Entity> tutorialDialog;

    void OnCreate() override;
    void OnDestroy() override;

    /// Reads the stage nodes and the saved flags.
    void InitializeManager();

    static bool IsCurrentStageComplete(int curStageIndex);
    static void UserDataSaveStageAsComplete(int stage);
    /// Starts one stage on the current screen. A stage of another chain asked for while a
    /// chain's stage shows or finishes waits its turn. False without a screen for the overlay.
    static bool StartTutorialStage(int stage, bool isInitStart);
    /// The chain step of a finish routine: the next table entry, else the overlay fades out.
    static void StartNextTutorialStageIfNeed();
    /// The number after the current one in table order; -1 at the end or off the table.
    static int GetNextTutorialStage();
    static std::string GetStageNameByIndex(int stage);
    static void FinishTutorial(bool cancelUnlock);
    /// Runs the current stage's finish as a tap would.
    static void FinishTutorialStage();
    /// Shrinks and removes every kept cut-out of the overlay.
    static void TutorialDestroyExternalObject();
    engine::Routine CoroutineDestroyExternalObj(float delay);
    /// Arms the in-level hints for level 1, and for level 2 with the yellow alien.
    static bool StartDynamicTutorial(int levelIndex);
    /// Makes the overlay under the current screen's tutorial container (null off those screens).
    engine::Entity* CreateTutorialDialog();

    /// The run a stage belongs to (stages of one run share the overlay); -1 off the table.
    static int ChainOf(int stage);
    /// A finish routine has begun / returned; a stage waiting for its turn starts on return.
    static void FinishRoutineBegan();
    static void FinishRoutineReturned();
    /// A stage waiting for the overlay, with the screen it was asked for on.
    struct PendingStage {
        int stage;
        bool isInitStart;
        engine::Ref<engine::Entity> screen;
    };
    /// The stages waiting for the overlay, oldest first.
    static const std::deque<PendingStage>& PendingStages() { return pendingStages; }
    /// Forgets the running state (a new game, tests).
    static void ResetState();
    /// The overlay component now in charge, or null.
    static TutorialDialog* Dialog();

private:
    static bool StartNow(int stage, bool isInitStart);
    static inline std::deque<PendingStage> pendingStages;
    static inline int finishRoutinesRunning = 0;
};
