#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <string>

namespace engine {
class Entity;
}
class CreateGameField;

/// Where the field builder reaches the field objects it does not build itself (special planets,
/// obstacles, asteroid fields, checkpoint levels, the green alien's twins). An empty function
/// means nothing is installed: the builder then makes what it can without it.
struct FieldBuildHooks {
    using Obj = engine::Entity;

    /// Extras of a special planet ("BombPlanet", "IcePlanet", "BubblePlanet", "GeyserPlanet",
    /// "TrexPlanet") right after its planet: count-down and pieces, set up and linked.
    static inline std::function<void(CreateGameField&, const engine::Json& row, Obj& container, Obj& planet,
                                      const std::string& indexText)>
        buildPlanetExtras;
    /// Releases an asteroid field's asteroids ("AsteroidObj") back to the pool before its container.
    static inline std::function<void(CreateGameField&, Obj& asteroidCnt)> releaseAsteroidObjs;
    /// An obstacle item (tag "Obstacle…"): builds and sets it up in the container, returns it
    /// (null: nothing made). isPaused tells the builder to add it to the paused list.
    static inline std::function<Obj*(CreateGameField&, const engine::Json& row, const engine::Json& item,
                                     Obj& container, Obj* host, const std::string& indexText, float y,
                                     bool& isPaused)>
        buildObstacle;
    /// Releases an obstacle (its own parts first) back to the pool.
    static inline std::function<void(CreateGameField&, Obj& obstacle)> releaseObstacle;
    /// Field states on the moving obstacles of the window ("ObstacleMrGreen", "ObstacleTulip"):
    /// state is "Stop", "Pause" or "Start".
    static inline std::function<void(Obj& obstacle, const std::string& state, bool isRespawn)> setObstacleState;
    /// An "Asteroid" row: builds its field container at height y (null: nothing built).
    static inline std::function<Obj*(CreateGameField&, const engine::Json& row, float y,
                                     const std::string& indexText)>
        buildAsteroidField;
    /// Checkpoint levels: generates the level object in place from its frame and stores it.
    /// False: it could not be generated (the builder then builds nothing).
    static inline std::function<bool(CreateGameField&, engine::Json& levelData, int levelIndex)>
        generateCheckpointLevel;
    /// On a first start before the tutorial's opening stage is done, the tutorial brings the
    /// player in itself. True: it has taken that over. Empty (no tutorial stages yet) or false:
    /// the builder brings the player in as on any other start.
    static inline std::function<bool(CreateGameField&)> tutorialBringsPlayerIn;
    /// The skin index of the green alien (its coins get twins); -1 while the skins do not say.
    static inline std::function<int()> greenAlienSkinIndex;

    static void Clear() {
        buildPlanetExtras = nullptr;
        releaseAsteroidObjs = nullptr;
        buildObstacle = nullptr;
        releaseObstacle = nullptr;
        setObstacleState = nullptr;
        buildAsteroidField = nullptr;
        generateCheckpointLevel = nullptr;
        greenAlienSkinIndex = nullptr;
        tutorialBringsPlayerIn = nullptr;
    }
};
