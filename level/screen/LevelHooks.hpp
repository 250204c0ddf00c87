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
/// diary, the tutorial's start and hint, the map's daily quest. The game fills every slot when
/// it assembles itself; a level run without those layers (tools, tests) keeps each slot's
/// plain default, named below.
struct LevelHooks {
    using Obj = engine::Entity;

    LevelHooks();

    // ---- the field builder ---------------------------------------------------------------------

    /// On a first start before the tutorial's opening stage is done, the tutorial brings the
    /// player in itself. True: it has taken that over. False (the default): the builder brings
    /// the player in as on any other start.
    std::function<bool(CreateGameField&)> tutorialBringsPlayerIn;

    // ---- the end of a try ----------------------------------------------------------------------

    /// Shows the in-level hint of a type (0 fall off the field, 1 fall past a border) and calls
    /// `onClose` when the player closes it (ActiveTutorialDialog::OpenActiveTutorialDialog).
    /// Default: no hint, `onClose` at once.
    std::function<void(std::function<void()> onClose, int dialogType)> openHintDialog;

    // ---- the level screen ----------------------------------------------------------------------
    /// The shop's and the diary's dialogs, made from the map's templates. Default: a warning
    /// (closing the bank: nothing), and the bank answers as one closed without coins.
    std::function<void(Obj* bank, std::function<void(bool)> callback)> openBankDialog;
    std::function<void(Obj* bank)> closeBankDialog;
    std::function<void(Obj* dialog, std::function<void()> callback)> openEnergyDialog;
    std::function<void(Obj* dialog)> openBuyLifeDialog;
    std::function<void(Obj* diary)> openDiaryDialog;

    // ---- the map -------------------------------------------------------------------------------
    /// DailyQuestManager::DailyQuestCompleteGoal (the map's manager sits above this layer).
    /// Default: nothing counted.
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)> dailyQuestCompleteGoal;

    /// The one set of level hooks.
    static LevelHooks& Get();
    /// Gives every slot its default back (tests).
    static void Reset();
};
