#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {
class Entity;
}

/// Where the end of a try reaches what the level installs around it: the fail effects of the
/// special planets and obstacles, the in-level hint, the white alien's rewind and the respawn
/// dialog. An empty function means nothing is installed: the end of a try
/// then takes the next follower (hint → rewind → respawn → result dialog).
struct EndOfTryHooks {
    using Obj = engine::Entity;

    /// The fail effect of a result name ("IcePlanet", "Geyser", "ObstacleTulip" …) on the
    /// object that ended the try; returns the fail animation object (null: none).
    using FailEffect = std::function<Obj*(Obj* curObj, Obj* playerObj)>;
    static std::map<std::string, FailEffect>& failEffects() {
        static std::map<std::string, FailEffect> table;
        return table;
    }
    /// The net's player holder (ObstacleNetLogic.playerCnt) of a net that caught the player.
    static inline std::function<Obj*(Obj& net)> netPlayerHolder;

    /// Shows the in-level hint of a type (0 fall off the field, 1 fall past a border) and calls
    /// `onClose` when the player closes it (ActiveTutorialDialog.OpenActiveTutorialDialog).
    static inline std::function<void(std::function<void()> onClose, int dialogType)> openHintDialog;

    /// The rewind (SlowMobiusSkillLogic): starts it after a fail.
    static inline std::function<void(float delay, const std::string& completeType, Obj* curObj, Obj* completeAnimObj)>
        startRewind;
    static inline std::function<void()> stopRecordingTimeFrame;
    static inline std::function<void()> resetRewindDataCollect;
    static inline std::function<void()> hideAlienSkillAnimObj;

    /// Opens the respawn dialog (RespawnDialogLogic.OpenRespawnDialog on the screen's dialog).
    static inline std::function<void(Obj* respawnDlgObj, const std::string& mode, const std::string& completeType,
                                     Obj* activeObject)>
        openRespawnDialog;

    /// Removes every installed function (scene teardown, tests).
    static void Clear() {
        failEffects().clear();
        netPlayerHolder = nullptr;
        openHintDialog = nullptr;
        startRewind = nullptr;
        stopRecordingTimeFrame = resetRewindDataCollect = hideAlienSkillAnimObj = nullptr;
        openRespawnDialog = nullptr;
    }
};
