#pragma once

#include "engine/Component.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>

namespace engine {
class Entity;
}

/// The tulip: sits on a planet and circles it with the planet's turn plus a speed of its own.
/// It carries the picture child and the touched trigger (tagged "ObstacleTulip").
class ObstacleTulipLogic final : public Obstacle {
public:
    const std::string& ResultName() const override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void SetFieldState(const std::string& state) override;
    void ReleaseParts(CreateGameField& field) override;

    float parentRotateSpeed = 0.f;
    float multiplySpeed = 1.f;
    engine::Vec3 anchorPos{};
    engine::Ref<engine::Entity> planetObj;
    std::string tulipAnimPref;
    bool isObstacleTulipMove = true;
    bool isObstacleTulipRotate = true;
    engine::Ref<engine::Entity> TulipImgObj;
    float curSpeed = 0.f;
    std::string _tag;

    /// Row, entry, the row's container, the planet and the row's index text.
    void InitTulipObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                         engine::Entity& curGameObjCnt, engine::Entity& curGameObj, const std::string& parentInd);
    /// "Stop" and "Pause": still at once.
    void StoppedRotateObject();
    /// The tulip that caught the player stops moving.
    void StopMoving() { isObstacleTulipMove = false; }
    /// "Start": circling again.
    void StartedRotateObject();
    /// The player knocked off under the planet's parent; returns the animation.
    engine::Entity* CreateObstTulipCompleteAnimation(engine::Entity* curObj, engine::Entity* playerObj);

    void Update() override;
};
