#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

class CreateGameField;

/// On the field container ("MoveContainer"): continues a try after a granted respawn. It
/// scrolls the field back to the last planet the player stood on, resets the special planets
/// of the window, clears the obstacles near that planet, shows the respawn effect above it and
/// brings a new player onto it, then lets the field run again (3.5 s in all).
class RespawnGameLogic : public engine::Component {
public:
    static inline const std::string kTemplateName = "RespawnAnim";
    static constexpr float kScrollWait = 1.5f;
    static constexpr float kEffectWait = 1.f;
    static constexpr float kAppearWait = 1.f;
    static constexpr float kEffectLifetime = 5.f;
    /// Obstacles nearer than this to the last planet are cleared.
    static constexpr float kDangerDistance = 500.f;
    static constexpr float kPlayerHeight = 150.f;
    static constexpr float kEffectHeight = 200.f;
    static constexpr int kLastPlanetCount = 15;
    static constexpr int kOtherPlanetCount = 5;
    static constexpr float kFailDialogDelay = 0.5f;

    std::string RespawnAnimPref = kTemplateName;
    engine::Ref<engine::Entity> EffectLayerObj; ///< not used by code
    engine::Ref<engine::Entity> lastObjectCnt;
    engine::Ref<engine::Entity> lastObject;
    engine::Ref<engine::Entity> respawnAnimObj;
    engine::Ref<engine::Entity> playerObj;
    engine::Ref<CreateGameField> createGameField;
    std::string lastObjectName, lastObjectTag, lastObjectCntName;

    /// Registers the respawn effect's template (once).
    static void RegisterTemplate();
    /// The rewind's reset of the field window round the try's last planet's container: every
    /// other planet comes back; returns the window's obstacles.
    static std::vector<engine::Entity*> ResetWindowForRewind(engine::Entity& lastPlanetCnt);
    /// ClearDangerousObstacle of the screen's respawn, for the rewind.
    static void ClearDangerousObstacleForRewind(const std::vector<engine::Entity*>& obstacles);

    /// Starts a respawn from the try's "lastObject".
    void StartRespawnAnimEffect();
    /// Resets the special planets of the window except `excludeObj` (a planet container);
    /// returns the additional objects of the window. Without `excludeObj` nothing is reset.
    std::vector<engine::Entity*> RespawnAllActivatePlanet(engine::Entity* excludeObj);
    /// Destroys the dangerous obstacles of the list with the obstacle kill effect.
    void ClearDangerousObstacle(const std::vector<engine::Entity*>& addedObjList);
    /// An active obstacle nearer than 500 to the last planet.
    bool ThisObstacleIsDangerous(engine::Entity& obstacleObj);
    /// The respawn effect above the last planet.
    engine::Entity* ShowRespawnAnim();
    engine::Entity* CreateRespawnAnim(engine::Entity& cntObj);

    /// Resets a special planet by its tag; isLast: the planet the player comes back on.
    static void RespawnHazardPlanet(engine::Entity& planetCnt, engine::Entity& planet, bool isLast);

private:
    engine::Routine StartRespawnEffectCoroutine();
    CreateGameField* Field();
    /// The planet of the try's "lastObject", looked up by name and kept.
    engine::Entity* FindLastObject();
    engine::Entity* FindContainer(const std::string& name);
};
