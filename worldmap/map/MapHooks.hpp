#pragma once

#include "core/hud/MoveItemManager.hpp"
#include "core/save/SaveEnums.hpp"

#include "engine/Math.hpp"

#include <functional>
#include <vector>

class SelBtnObj;
class SelectorsScreen;

/// Where the world map hands over to dialogs and systems that are built elsewhere (the
/// level-start dialog, the tutorial, chests, daily systems, offers, bank, diary). Each hook has
/// a working stand-in, so the map runs before its owner exists; the owner replaces it at any
/// time. The map fills the empty hooks with the stand-ins when its scene is built.
struct MapHooks {
    // ---- level start --------------------------------------------------------------------
    /// Opens the level-start dialog for a level. Stand-in: spends one energy when there is
    /// one (none with unlimited energy) and switches to the level scene.
    std::function<void(int passthroughIndex, bool isRestartLevel)> levelStartDialogHook;

    // ---- tutorial -----------------------------------------------------------------------
    /// Whether a stage is complete. Stand-in: "tutorialData"."completeStages" holds it.
    std::function<bool(int stage)> isTutorialStageComplete;

    // ---- arrival steps ------------------------------------------------------------------
    /// Queues the timed-offer dialog for an offer. Stand-in: one log line.
    std::function<void(OfferType offer)> openSpecialOfferDialogInQueue;
    /// Queues the buy-energy dialog (automatic open after an offer). Stand-in: one log line.
    std::function<void(bool isAutoOpenEvent)> showEnergyNeedDialog;
    /// The notification permission request. Stand-in: nothing.
    std::function<void()> showRequestNotification;

    // ---- daily quest and daily reward ---------------------------------------------------
    /// Levels whose quest tasks were completed during play (DailyQuestManager.completeTaskActivity).
    std::function<std::vector<int>()> dailyQuestCompletedLevels;
    std::function<void()> clearDailyQuestCompletedLevels;
    std::function<void()> startNewDailyChallenge;
    std::function<void()> startNewDailyReward;
    /// Reported when a star is shown as collected on the map (type, amount, level).
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)> dailyQuestCompleteGoal;

    // ---- dialogs opened from the map ----------------------------------------------------
    std::function<void()> openDailyQuestDialog;
    std::function<void()> openDailyRewardDialog;
    /// Default: the map screen's own diary.
    std::function<void()> openDiaryDialog;
    /// The bank, with a result callback (true after a granted pack, false at closing).
    std::function<void(std::function<void(bool)> callback, bool isAutoOpen)> openBankDialog;

    // ---- chests -------------------------------------------------------------------------
    /// A tap on a chest slot. Default: the chest's own tap (ChestRewardLogic).
    std::function<void(SelBtnObj& slot)> chestClick;

    // ---- level buttons and chests ------------------------------------------------------------
    /// Tells whether a level can be played (its level file exists). Empty: the shipped
    /// "Levels/lvl_NNN" or its override in the app-data folder (LevelBtnLogic.DefaultLevelFileExists).
    std::function<bool(int levelIndex)> levelFileExists;
    /// Called when a chest's stars have all flown. Empty: the chest opens
    /// (ChestRewardLogic.OpenActiveChest).
    std::function<void(SelBtnObj& chest)> openActiveChestHook;
    /// Makes a dropped item (coins, lives … jumping out of a chest). Empty: the map's own
    /// DropItemLogic item.
    std::function<void(SelectorsScreen&, MoveItemManager::DropItemType type, engine::Vec3 pos,
                       MoveItemManager::DropDirection direction, int order)>
        createDropItemHook;

    /// The one set of map hooks.
    static MapHooks& Get();
    /// Fills every empty stand-in hook with its stand-in; hooks already set stay.
    static void EnsureDefaults();
    /// Empties every slot and puts every stand-in back (tests).
    static void ResetToDefaults();
};
