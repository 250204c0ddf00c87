#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

class EnableObject;
class TargetPointerLogic;
class CoinsCntLogic;

/// The field builder on "MoveContainer": loads the current level, builds the window of rows
/// around the player (planet containers, border columns, coins, keys), keeps the object pool,
/// brings the player in and runs the field states "Stop", "Pause" and "Start".
class CreateGameField : public engine::Component {
public:
    // ---- pool ---------------------------------------------------------------------------
    engine::Ref<engine::Entity> CachedObjectCnt; ///< scene: parent of free pooled objects
    std::map<std::string, std::vector<engine::Ref<engine::Entity>>> gamePlayFreeObjCache;
    std::map<std::string, std::vector<engine::Ref<engine::Entity>>> gamePlayUsedObjCache;
    std::map<std::string, int> totalUseTagCount;
    engine::Json objCacheCount; ///< pool tag → {"defaultInitObjCount", "curCount"}

    // ---- templates (engine::Templates names; set on the scene) --------------------------
    std::string AsteroidFieldCntPref, AsteroidObjPref;
    std::string BorderCntPref, BorderObjPref;
    std::string bubblePlanetPiecePref, CoinsCntPref, CoinObjPref, CrystalObsPref;
    std::string containerPref, playerPref, keyPref, playerAppearancePref, particleRaysPref;
    std::string geyserPlanetPiecePref, icePlanetPiecePref, LightObstCntPref, LightObstObjPref;
    std::string MrGreenObstPref, NetObstPref, planetCntPref, TimerObjPref, trexPlanetPiecePref, TulipObsPref;

    float borderHeight = 96.f;
    float borderStartOffset = 383.f;
    int leftBorderSprInd = 1, rightBorderSprInd = 1;
    bool isGOReuseActivate = false;
    engine::Ref<engine::Entity> StartPlanetObj;
    engine::Json ObjectDataArray = engine::Json::array();
    engine::Ref<TargetPointerLogic> targetPointerObj; ///< scene
    engine::Ref<engine::Entity> bordersCntObj;        ///< scene: parent of all border columns
    engine::Json LevelData = engine::Json::object();
    engine::Ref<engine::Entity> playerObject;

    // ---- window ---------------------------------------------------------------------------
    std::vector<engine::Ref<engine::Entity>> leftBorderGameObjList, rightBorderGameObjList;
    int objectAfterActive = 3;
    int objectBeforeActive = 2;
    int prevActiveObjIndex = 0;
    int activeObjectIndex = 0;
    float CurrentPosY = 286.f;
    int objectIndex = 0;
    float StartPos = 286.f;
    float DeltaPos = 576.f;
    bool isFieldPaused = false;
    engine::Vec2 finResolution{1000.f, 1024.f};
    std::vector<engine::Ref<engine::Entity>> activeGO;
    std::map<int, engine::Ref<engine::Entity>> activeGoTemplate;
    engine::Json goTemplateData = engine::Json::array();
    engine::Ref<engine::Entity> instPlanetCntObj, instPlanetObj;
    engine::Ref<EnableObject> _enableObject; ///< the show/hide component of the planet built last
    int passthroughIndex = 0;                ///< the level number being played
    bool isRestart = false;

    /// The builder on the scene's "MoveContainer", or null.
    static CreateGameField* Get();

    CreateGameField();
    ~CreateGameField() override;
    void OnCreate() override;
    void Start() override;

    // ---- start-up and field states -----------------------------------------------------
    /// The whole first-frame start-up (called by Start; tests may call it on a set level).
    void StartUp();
    /// The current try for the level: a try in the save only loses its "isInitLoad"; without
    /// one a new try for `levelIndex` begins.
    void InitGameDataOnUserData(int levelIndex);
    /// Builds from an already loaded level object (no file, no save changes): template
    /// heights, advance creation, the build. Used by StartUp and by tests.
    /// False when nothing was built (a chest level, or a checkpoint level that cannot be made).
    bool BuildLevel(const engine::Json& levelData);
    /// "Stop", "Pause" or "Start"; a request that would not change the state does nothing.
    void GameFieldSetActiveState(const std::string& state, bool isRespawn = false);
    void ShowNewPlayerEffect();
    engine::Routine CoroutineStartAppearPlayerEffect();
    engine::Routine CoroutineStartEffectChangeResolution();
    engine::Routine CoroutineOpenLevelRestartDialogWithDelay();
    /// New player "player" under container, scale 1.21.
    engine::Entity* CreatePlayerObject(engine::Entity& container);

    // ---- queries ---------------------------------------------------------------------------
    engine::Entity* GetNearestActiveGameObj(engine::Entity& obj) const;
    void ActivateAllActiveTargetColliderObj(bool isActive);
    engine::Entity* GetPlanetObjByTemplateIndex(int index) const;
    /// Picture variant of the next tile of a side: 1, 2, 3, 0, 1 … per side over the level.
    int GetBorderSpriteIndex(const std::string& tag);
    /// New hidden "AddedCoin" twins for the given coins; they replace the group's twin list.
    void CreateAdditionalCoinObj(const std::vector<engine::Entity*>& coins, engine::Entity& group,
                                 CoinsCntLogic& groupLogic, const std::string& indexText, float coinAngle);

    // ---- building --------------------------------------------------------------------------
    void UpdateTemplateHeights();
    /// Builds row i (planet rows; an "Asteroid" row as an asteroid field; other tags nothing).
    void BuildRow(int i);
    engine::Entity* CreatePlanet(const engine::Json& row, const std::string& tag, float y, int i,
                                 const std::string& indexText);
    /// A special planet's countdown and parts right after its planet, set up and linked; the
    /// builder is found by the row's tag. A plain planet keeps none from an earlier row.
    void CreateHazardPlanetParts(const engine::Json& row, engine::Entity& container, engine::Entity& planet,
                                 const std::string& indexText);
    /// The row's border columns under bordersCntObj; returns (left, right), either may be null.
    std::pair<engine::Entity*, engine::Entity*> CreateBorderCnt(const engine::Json& row, engine::Entity& container);
    /// Objects made for the row's additional items.
    std::vector<engine::Entity*> CreateAdditionalObject(const engine::Json& row, engine::Entity& container,
                                                        engine::Entity* host, const std::string& indexText, float y,
                                                        int i, std::vector<engine::Ref<engine::Entity>>& pausedList);
    /// An obstacle item: built by the builder its "tag" names, set up in the container and
    /// returned (null: nothing made). isPaused: it goes on the paused list.
    engine::Entity* CreateObstacle(const engine::Json& row, const engine::Json& item, engine::Entity& container,
                                   engine::Entity* host, const std::string& indexText, bool& isPaused);
    /// Gives an obstacle (its own parts first) back to the pool.
    void ReleaseObstacle(engine::Entity& obstacle);
    engine::Entity* CreateCoinsGroup(const engine::Json& row, const engine::Json& item, engine::Entity& container,
                                     const std::string& indexText);
    engine::Entity* CreateKeyObject(const engine::Json& row, const engine::Json& item, float y, int i);
    /// An asteroid field's container at height y with one asteroid per entry of "asteroids";
    /// returns it and its asteroids (the borders and additional items are the row's build).
    std::pair<engine::Entity*, std::vector<engine::Entity*>>
    CreateAsteroidCnt(const engine::Json& row, float y, const std::string& indexText, const std::string& tag);
    /// The asteroid at an index of an asteroid field's container (null: none there).
    static engine::Entity* AsteroidOfField(engine::Entity& asteroidCnt, int index);
    /// Gives an asteroid field's asteroids back to the pool (before its container goes).
    void ReleaseAsteroidObjs(engine::Entity& asteroidCnt);

    // ---- checkpoint levels -----------------------------------------------------------------
    /// Fills the frame's sectors with rows drawn from the sector templates, sets the start
    /// angles and stores the level in the save. False (nothing stored, levelData unchanged)
    /// when the templates cannot fill the frame.
    bool GenerateCheckpointLevel(engine::Json& levelData, int levelInd);
    /// The same from given templates (the sector file's element 0) and random source.
    static bool GenerateCheckpointLevel(engine::Json& levelData, const engine::Json& templates, std::mt19937& random,
                                        int levelInd);
    /// The angle of `from`'s planet facing the next row `to` (a planet or the nearest asteroid
    /// of a field); nullopt when `to` is a field without asteroids.
    static std::optional<float> UpdateStartAngle(const engine::Json& from, const engine::Json& to);

    // ---- window and pool -----------------------------------------------------------------
    /// Moves the window to index a (rows a − 2 … a + 2).
    void UpdateObjectFieldState(int activeObjIndex);
    void UpdateActiveGoLists(int activeObjIndex);
    /// Takes an object of a pool tag (a batch is made when the free list is empty); it comes
    /// back active and under parent.
    engine::Entity* GetCachedObjByTag(const std::string& objectTag, const std::string& templateName,
                                      engine::Entity* parentObj);
    /// An object of a pool tag under parent: from the pool when reuse is on, else a new one
    /// from the template (null, logged: neither could be made).
    engine::Entity* TakeObject(const std::string& poolTag, const std::string& templateName, engine::Entity& parent);
    /// The other way: back to the pool when reuse is on, else destroyed. Null is skipped.
    void GiveBackObject(const std::string& poolTag, engine::Entity* obj);
    /// Returns an object to its pool: renamed tag + "CahedObj", tagged, inactive, at the front
    /// of the free list. A missing object is skipped.
    void CheckCachedObjAsUnusedByTag(const std::string& objectTag, engine::Entity* curObj,
                                     engine::Entity* parentTr = nullptr);
    void InitPreCachedGamePlayObjSystem();
    /// Creates c objects (0: the tag's default count) of a pool tag under parent.
    void CreateCachedObjBatch(const std::string& objectTag, const std::string& templateName, int c,
                              engine::Entity* parent);
    /// The template name of a pool tag.
    std::string TemplateForPoolTag(const std::string& poolTag) const;
    /// Lays the border chain colliders over one side's tiles.
    void CorrectDragOutCollider(const std::vector<engine::Ref<engine::Entity>>& tiles);
    void RecoveryAdditionalObj(engine::Entity& container);
    /// Takes a container down (reuse: back to the pools; else destroyed).
    void ReleaseContainer(engine::Entity& container);

    /// Rows lo … hi − 1 of the window at a.
    int WindowLo(int a) const;
    int WindowHi(int a) const;
    int RowCount() const;

private:
    engine::Transform* _transform = nullptr;
    float prevPlanetAngle_ = 0.f;
};
