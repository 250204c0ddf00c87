#pragma once

#include "engine/Component.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
class Image;
class PolygonShape;
} // namespace engine

/// The up-and-down obstacle: shuttles between two heights of its row at the level's speed,
/// eases to a halt on "Pause" and back to speed on "Start".
class ObstacleMrGreenLogic final : public Obstacle {
public:
    const std::string& ResultName() const override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void SetFieldState(const std::string& state) override;

    float areaStartPosY = 0.f, areaFinishPosY = 0.f;
    bool isMrGreenMove = true;
    bool isMrGreenMoveUp = true; ///< heading for areaFinishPosY
    engine::Ref<engine::Entity> planetCntObj;
    std::string failAnimPref;
    float finPointY = 0.f;
    float multiplySpeed = 0.f;
    float deltaSpeed = 1.f;
    float multiply = 0.f;
    bool isObjectStarted = false, isObjectStopped = false;
    std::string _tag;
    engine::Ref<engine::Image> _uiFlip;
    engine::Ref<engine::PolygonShape> _polygonCollider2D;
    /// The rail drawn between the two heights; it stays where it is while the obstacle moves.
    engine::Ref<engine::Entity> pathObj;

    /// The hit outline unmirrored and mirrored.
    static const std::vector<engine::Vec2>& mrGreenRightPath();
    static const std::vector<engine::Vec2>& mrGreenLeftPath();

    /// Row, entry, the row's container and the row's index text.
    void InitMrGreenObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                           engine::Entity& curGameObjCnt, const std::string& parentInd);
    /// "Stop": stands still at once.
    void StopMoveObject();
    /// "Pause": glides to a halt at the easing rate speedIndex.
    void PausedMoveObject(float speedIndex);
    /// "Start": moves again, easing in.
    void StartedMoveObject();
    /// The player knocked off, under the row's container; returns the animation.
    engine::Entity* CreateObstMrGreenCompleteAnimation(engine::Entity* curObj, engine::Entity* playerObj);

    void Update() override;

private:
    void PlacePath();
};
