#pragma once

#include "engine/Component.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
}

/// The net: opens and closes by its own animation; flying into it catches the player. The
/// net object and its catch object (obstacleAnimCntObj) both carry one, with the same parts.
class ObstacleNetLogic final : public Obstacle {
public:
    /// The holder of the caught player's picture, dressed as the player (null: none).
    engine::Entity* CaughtPlayerHolder();
    const std::string& ResultName() const override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;

    static inline const std::string kOpenAnim = "ObstacleNetOpenAnim";
    static inline const std::string kCaughtAnim = "ObstacleNetPlayerCaughtAnim";
    /// With a Cyrillic capital Es, as the animator's parameter is spelled.
    static inline const std::string kCaughtBool = "isPlayerСaught";

    engine::Ref<engine::Entity> playerCnt;          ///< holder of the caught-player picture
    engine::Ref<engine::Entity> obstacleCntObj;     ///< the part that takes the level's "scale"
    engine::Ref<engine::Entity> obstacleAnimCntObj; ///< the catch object with the animator
    bool isVisible = false;
    /// The caught-player holder's height on the template; each row's "scale" multiplies this,
    /// never the height a former row left.
    float playerCntBaseY = 0.f;

    /// Row, entry, the row's container and the row's index text (CurrentPosY is not used).
    void InitNetObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                       engine::Entity& curGameObjCnt, const std::string& parentInd, float CurrentPosY);
    /// Event of the open-and-close loop: its sound, only while the net is on camera.
    void ShowAndHideObstacleNetPlaySound();

    static inline const std::string kShowSoundEvent = "ShowAndHideObstacleNetPlaySound";

    void OnCreate() override;
    void Update() override;
};
