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

    /// The player lands on a geyser, T-rex, bubble or ice planet (after the common landing).
    std::function<void(PlayerGameLogic&, Obj& planet)> onLandGeyserPlanet;
    std::function<void(PlayerGameLogic&, Obj& planet)> onLandTrexPlanet;
    std::function<void(PlayerGameLogic&, Obj& planet)> onLandBubblePlanet;
    std::function<void(PlayerGameLogic&, Obj& planet)> onLandIcePlanet;
    /// The player leaves a bubble, ice or geyser planet at a launch.
    std::function<void(Obj& planet)> onLeaveBubblePlanet;
    std::function<void(Obj& planet)> onLeaveIcePlanet;
    std::function<void(Obj& planet)> onLeaveGeyserPlanet;
    /// A steerable player touches a T-rex or geyser trap zone.
    std::function<void(PlayerGameLogic&, Obj& zone)> onTrexZone;
    std::function<void(PlayerGameLogic&, Obj& zone)> onGeyserZone;

    /// Obstacle parts: the object a contact with this collider's object names (the
    /// obstacle or its container, by tag). Empty: the rule's own default (see the player).
    std::function<Obj*(const std::string& tag, Obj& contact)> resolveObstacle;
    /// The red alien may destroy this obstacle (it carries the kill component).
    std::function<bool(Obj& obstacle)> isKillable;
    /// Destroys an obstacle touched by the red alien; the player flies on.
    std::function<void(Obj& obstacle, Obj* player, Obj* obstacleCnt)> killObstacle;
    /// A tulip that caught the player stops moving.
    std::function<void(Obj& tulipCnt)> stopTulip;

    /// Turquoise alien: a pickup's pull zone touched; starts its pull towards the player.
    std::function<void(Obj& pickup, Obj& player)> activatePursuit;
    /// Ends a pickup's pull when it is collected.
    std::function<void(Obj& pickup)> stopPursuit;

    /// The star panel refresh after a pickup.
    std::function<void()> updateStarPanel;

    // ---- the field builder ---------------------------------------------------------------------
    // The field objects it does not build itself (special planets, obstacles, asteroid fields,
    // checkpoint levels, the green alien's twins); without them it makes what it can.

    /// Extras of a special planet ("BombPlanet", "IcePlanet", "BubblePlanet", "GeyserPlanet",
    /// "TrexPlanet") right after its planet: count-down and pieces, set up and linked.
    std::function<void(CreateGameField&, const engine::Json& row, Obj& container, Obj& planet,
                       const std::string& indexText)>
        buildPlanetExtras;
    /// Releases an asteroid field's asteroids ("AsteroidObj") back to the pool before its container.
    std::function<void(CreateGameField&, Obj& asteroidCnt)> releaseAsteroidObjs;
    /// An obstacle item (tag "Obstacle…"): builds and sets it up in the container, returns it
    /// (null: nothing made). isPaused tells the builder to add it to the paused list.
    std::function<Obj*(CreateGameField&, const engine::Json& row, const engine::Json& item, Obj& container, Obj* host,
                       const std::string& indexText, float y, bool& isPaused)>
        buildObstacle;
    /// Releases an obstacle (its own parts first) back to the pool.
    std::function<void(CreateGameField&, Obj& obstacle)> releaseObstacle;
    /// Field states on the moving obstacles of the window ("ObstacleMrGreen", "ObstacleTulip"):
    /// state is "Stop", "Pause" or "Start".
    std::function<void(Obj& obstacle, const std::string& state, bool isRespawn)> setObstacleState;
    /// An "Asteroid" row: builds its field container at height y (null: nothing built).
    std::function<Obj*(CreateGameField&, const engine::Json& row, float y, const std::string& indexText)>
        buildAsteroidField;
    /// The asteroid at an index of an asteroid field's container (crystals stand on it); null:
    /// no such asteroid, or the fields are not in the game.
    std::function<Obj*(Obj& asteroidCnt, int index)> asteroidOfField;
    /// Checkpoint levels: generates the level object in place from its frame and stores it.
    /// False: it could not be generated (the builder then builds nothing).
    std::function<bool(CreateGameField&, engine::Json& levelData, int levelIndex)> generateCheckpointLevel;
    /// On a first start before the tutorial's opening stage is done, the tutorial brings the
    /// player in itself. True: it has taken that over. Empty (no tutorial stages yet) or false:
    /// the builder brings the player in as on any other start.
    std::function<bool(CreateGameField&)> tutorialBringsPlayerIn;
    /// The skin index of the green alien (its coins get twins); -1 while the skins do not say.
    std::function<int()> greenAlienSkinIndex;

    // ---- the end of a try ----------------------------------------------------------------------
    // Without them the end of a try takes the next follower (hint, rewind, respawn, result).

    /// The fail effect of a result name ("IcePlanet", "Geyser", "ObstacleTulip" …) on the
    /// object that ended the try; returns the fail animation object (null: none).
    using FailEffect = std::function<Obj*(Obj* curObj, Obj* playerObj)>;
    std::map<std::string, FailEffect> failEffects;
    /// The net's player holder (ObstacleNetLogic.playerCnt) of a net that caught the player.
    std::function<Obj*(Obj& net)> netPlayerHolder;

    /// Shows the in-level hint of a type (0 fall off the field, 1 fall past a border) and calls
    /// `onClose` when the player closes it (ActiveTutorialDialog.OpenActiveTutorialDialog).
    std::function<void(std::function<void()> onClose, int dialogType)> openHintDialog;

    /// The rewind (SlowMobiusSkillLogic): starts it after a fail.
    std::function<void(float delay, const std::string& completeType, Obj* curObj, Obj* completeAnimObj)> startRewind;
    std::function<void()> stopRecordingTimeFrame;
    std::function<void()> resetRewindDataCollect;
    std::function<void()> hideAlienSkillAnimObj;
    /// The respawn's reset of the field window around the last planet's container
    /// (RespawnGameLogic.RespawnAllActivatePlanet): every other planet comes back; returns the
    /// window's obstacles. Empty: the planets stay as they are.
    std::function<std::vector<Obj*>(Obj& lastPlanetCnt)> respawnAllActivatePlanet;
    /// RespawnGameLogic.ClearDangerousObstacle on those obstacles.
    std::function<void(const std::vector<Obj*>& obstacles)> clearDangerousObstacle;
    /// The rewind's reset of a special planet by its tag ("IcePlanet", "BubblePlanet",
    /// "GeyserPlanet", "TrexPlanet": the planet the player last stood on; "TrexPlanetCaught":
    /// the T-rex planet that caught the player, once the replay is over). Empty: kept as it is.
    std::function<void(Obj& planet, const std::string& tag)> rewindHazardPlanet;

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
    /// Whether a pickup's pull runs; the turquoise alien's skill installs it. Empty: no
    /// pickup is ever pulled.
    std::function<bool(Obj& pickup)> isPursuitActive;
    /// Installed by the skills: the green alien's split, the turquoise pull of one coin, the
    /// rewind recorder's registration.
    std::function<void(Obj& coinsCnt)> activateAlchemistCoins;
    std::function<void(Obj& coinsCnt)> activateMagnittoCoins;
    std::function<void(Obj& recorder)> initRewindRecorder;

    // ---- field objects -------------------------------------------------------------------------
    /// Special pieces' pause and resume, filled in by the special planets (empty: nothing).
    std::function<void(Obj& pieces, bool paused)> pausePiecesHook;
    /// Obstacle kill effect used when linked obstacles go; empty: the obstacle is destroyed.
    std::function<void(Obj& obstacle)> killLinkedObstacleHook;
    /// The respawn's reset of a special planet by its tag ("BombPlanet", "IcePlanet", "BubblePlanet",
    /// "GeyserPlanet", "TrexPlanet"); isLast: the planet the player comes back on, else another
    /// planet of the window. It resets the planet's own parts only; the respawn clears what stands
    /// on the last planet. Empty: the planet keeps its state, except that the respawn gives a bomb
    /// planet's count-down back itself (15 last, else 5).
    std::function<void(Obj& planetCnt, Obj& planet, const std::string& tag, bool isLast)> respawnHazardPlanet;
    /// What the countdown at zero does with the player on its planet; the ice planet's part
    /// installs its own (empty: the try ends with the tag's result).
    std::function<void(PlanetTimerLogic&)> iceTimerFiredHook;

    // ---- the map -------------------------------------------------------------------------------
    /// DailyQuestManager.DailyQuestCompleteGoal (the map's manager sits above this layer).
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex)> dailyQuestCompleteGoal;

    /// The one set of level hooks.
    static LevelHooks& Get();
    /// Empties every slot (scene teardown, tests).
    static void Reset();
};
