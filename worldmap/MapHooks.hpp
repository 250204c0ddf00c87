#pragma once

#include "core/save/SaveEnums.hpp"

#include <functional>
#include <vector>

class SelBtnObj;
class SelectorsScreen;

/// Where the world map hands over to dialogs and systems that are built elsewhere (the
/// level-start dialog, the tutorial, chests, daily systems, offers, bank, diary). Each hook has
/// a working stand-in, so the map runs before its owner exists; the owner replaces it at any
/// time. The map fills the empty hooks with the stand-ins when its scene is built.
class MapHooks {
public:
    // ---- level start --------------------------------------------------------------------
    /// Opens the level-start dialog for a level. Stand-in: spends one energy when there is
    /// one (none with unlimited energy) and switches to the level scene.
    static inline std::function<void(int passthroughIndex, bool isRestartLevel)> LevelStartDialogHook;

    // ---- tutorial -----------------------------------------------------------------------
    /// Whether a stage is complete. Stand-in: "tutorialData"."completeStages" holds it.
    static inline std::function<bool(int stage)> IsTutorialStageComplete;

    // ---- arrival steps ------------------------------------------------------------------
    /// Queues the timed-offer dialog for an offer. Stand-in: one log line.
    static inline std::function<void(OfferType offer)> OpenSpecialOfferDialogInQueue;
    /// Queues the buy-energy dialog (automatic open after an offer). Stand-in: one log line.
    static inline std::function<void(bool isAutoOpenEvent)> ShowEnergyNeedDialog;
    /// The notification permission request. Stand-in: nothing.
    static inline std::function<void()> ShowRequestNotification;

    // ---- daily quest and daily reward ---------------------------------------------------
    /// Levels whose quest tasks were completed during play (DailyQuestManager.completeTaskActivity).
    static inline std::function<std::vector<int>()> DailyQuestCompletedLevels;
    static inline std::function<void()> ClearDailyQuestCompletedLevels;
    static inline std::function<void()> StartNewDailyChalenge;
    static inline std::function<void()> StartNewDailyReward;
    /// Reported when a star is shown as collected on the map (type, amount, level).
    static inline std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)>
        DailyQuestCompleteGoal;

    // ---- dialogs opened from the map ----------------------------------------------------
    static inline std::function<void()> OpenDailyQuestDialog;
    static inline std::function<void()> OpenDailyRewardDialog;
    static inline std::function<void()> OpenDiaryDialog;
    /// The bank, with a result callback (true after a granted pack, false at closing).
    static inline std::function<void(std::function<void(bool)> callback, bool isAutoOpen)> OpenBankDialog;

    // ---- chests -------------------------------------------------------------------------
    /// A tap on a chest slot. Stand-in: shows the chest's requirement in the log.
    static inline std::function<void(SelBtnObj& slot)> ChestClick;

    /// Fills every empty hook with its stand-in; hooks already set stay.
    static void EnsureDefaults();
    /// Puts every stand-in back, replacing what was set (tests).
    static void ResetToDefaults();
};
