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

/// Where the level reaches the layers above it: the shop's bank, energy and life dialogs, the
/// diary, the tutorial's start and hint, the map's daily quest. The level's own parts (the
/// special planets, obstacles, skills, rewind and respawn) are called directly. A level run
/// without those layers (tools, tests) leaves a slot empty and takes its plain course.
struct LevelHooks {
    using Obj = engine::Entity;

    // ---- the player's pickups -------------------------------------------------------------------

    /// The star panel refresh after a pickup.
    std::function<void()> updateStarPanel;

    // ---- the field builder ---------------------------------------------------------------------

    /// On a first start before the tutorial's opening stage is done, the tutorial brings the
    /// player in itself. True: it has taken that over. Empty or false: the builder brings the
    /// player in as on any other start.
    std::function<bool(CreateGameField&)> tutorialBringsPlayerIn;

    // ---- the end of a try ----------------------------------------------------------------------
    // Without one the end of a try takes the next follower (hint, rewind, respawn, result).

    /// Shows the in-level hint of a type (0 fall off the field, 1 fall past a border) and calls
    /// `onClose` when the player closes it (ActiveTutorialDialog::OpenActiveTutorialDialog).
    std::function<void(std::function<void()> onClose, int dialogType)> openHintDialog;

    /// The rewind (SlowMobiusSkillLogic::OnStartPlayerFailCallback) after a fail, and the hiding
    /// of the skill's badge.
    std::function<void(float delay, const std::string& completeType, Obj* curObj, Obj* completeAnimObj)> startRewind;
    std::function<void()> hideAlienSkillAnimObj;

    /// Opens the respawn dialog (RespawnDialogLogic::OpenRespawnDialog on the screen's dialog).
    std::function<void(Obj* respawnDlgObj, const std::string& mode, const std::string& completeType, Obj* activeObject)>
        openRespawnDialog;

    // ---- the level screen ----------------------------------------------------------------------
    /// The shop's and the diary's dialogs, made from the map's templates.
    std::function<void(Obj* bank, std::function<void(bool)> callback)> openBankDialog;
    std::function<void(Obj* bank)> closeBankDialog;
    std::function<void(Obj* dialog, std::function<void()> callback)> openEnergyDialog;
    std::function<void(Obj* dialog)> openBuyLifeDialog;
    std::function<void(Obj* diary)> openDiaryDialog;

    // ---- the map -------------------------------------------------------------------------------
    /// DailyQuestManager::DailyQuestCompleteGoal (the map's manager sits above this layer).
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)> dailyQuestCompleteGoal;

    /// The one set of level hooks.
    static LevelHooks& Get();
    /// Empties every slot (scene teardown, tests).
    static void Reset();
};
