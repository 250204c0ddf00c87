#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Json.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Entity;
}
class CreateGameField;
class PlanetTimerLogic;
class PlayerGameLogic;

/// Where the level reaches what is installed around it: the special planets, obstacles and
/// alien skills, the dialogs of later work, the in-level hint, the rewind and the map's daily
/// quest. An empty function means nothing is installed and the level takes its plain course.
struct LevelHooks {
    using Obj = engine::Entity;

    // ---- the player's contacts and launch ------------------------------------------------------

    /// The star panel refresh after a pickup.
    std::function<void()> updateStarPanel;

    // ---- the field builder ---------------------------------------------------------------------
    // The field objects it does not build itself (special planets, obstacles, asteroid fields,
    // checkpoint levels, the green alien's twins); without them it makes what it can.

    /// On a first start before the tutorial's opening stage is done, the tutorial brings the
    /// player in itself. True: it has taken that over. Empty (no tutorial stages yet) or false:
    /// the builder brings the player in as on any other start.
    std::function<bool(CreateGameField&)> tutorialBringsPlayerIn;

    // ---- the end of a try ----------------------------------------------------------------------
    // Without them the end of a try takes the next follower (hint, rewind, respawn, result).

    /// Shows the in-level hint of a type (0 fall off the field, 1 fall past a border) and calls
    /// `onClose` when the player closes it (ActiveTutorialDialog.OpenActiveTutorialDialog).
    std::function<void(std::function<void()> onClose, int dialogType)> openHintDialog;

    /// The rewind (SlowMobiusSkillLogic): starts it after a fail.
    std::function<void(float delay, const std::string& completeType, Obj* curObj, Obj* completeAnimObj)> startRewind;
    std::function<void()> hideAlienSkillAnimObj;
    /// The respawn's reset of the field window around the last planet's container
    /// (RespawnGameLogic.RespawnAllActivatePlanet): every other planet comes back; returns the
    /// window's obstacles. Empty: the planets stay as they are.
    std::function<std::vector<Obj*>(Obj& lastPlanetCnt)> respawnAllActivatePlanet;
    /// RespawnGameLogic.ClearDangerousObstacle on those obstacles.
    std::function<void(const std::vector<Obj*>& obstacles)> clearDangerousObstacle;

    /// Opens the respawn dialog (RespawnDialogLogic.OpenRespawnDialog on the screen's dialog).
    std::function<void(Obj* respawnDlgObj, const std::string& mode, const std::string& completeType, Obj* activeObject)>
        openRespawnDialog;

    // ---- the level screen ----------------------------------------------------------------------
    /// The level's dialogs of later work (empty: not in the game yet).
    std::function<void(Obj* bank, std::function<void(bool)> callback)> openBankDialog;
    std::function<void(Obj* bank)> closeBankDialog;
    std::function<void(Obj* dialog, std::function<void()> callback)> openEnergyDialog;
    std::function<void(Obj* dialog)> openBuyLifeDialog;
    std::function<void(Obj* diary)> openDiaryDialog;

    // ---- field objects -------------------------------------------------------------------------

    // ---- the map -------------------------------------------------------------------------------
    /// DailyQuestManager.DailyQuestCompleteGoal (the map's manager sits above this layer).
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)> dailyQuestCompleteGoal;

    /// The one set of level hooks.
    static LevelHooks& Get();
    /// Empties every slot (scene teardown, tests).
    static void Reset();
};
