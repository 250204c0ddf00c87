#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
}

/// On every obstacle, where a contact finds it: destroys the obstacle with its kill effect (the
/// red alien's touch, or play resuming after a respawn or a rewind).
class ObstacleKillerSkillLogic : public engine::Component {
public:
    static constexpr float kKillAnimLifetime = 4.f;
    static constexpr float kLightningHideDelay = 0.5f;

    std::string killAnimPref;
    std::string containerPref;

    /// The kill effect by the tag of obstacleObj; playerObj is the killing player or null;
    /// ObstacleCnt the obstacle's holding object where the kind needs one (net, tulip).
    void StartKillObstacleEffect(engine::Entity& obstacleObj, engine::Entity* playerObj, engine::Entity* ObstacleCnt);
    engine::Entity* CreateObstacleNetKillAnim(engine::Entity& curObstacleObj, engine::Entity& obstacleCnt);
    engine::Entity* CreateObstacleTulipKillAnim(engine::Entity& curObstacleObj, engine::Entity& obstacleCnt);
    engine::Entity* CreateObstacleCrystalKillAnim(engine::Entity& curObstacleObj);
    engine::Entity* CreateObstacleMrGreenKillAnim(engine::Entity& curObstacleObj);
    /// Waits `delay` seconds, then deactivates obstacleObj.
    engine::Routine CoroutineHideObjToDelay(float delay, engine::Ref<engine::Entity> obstacleObj);
};
