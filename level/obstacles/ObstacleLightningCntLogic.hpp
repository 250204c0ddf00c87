#pragma once

#include "engine/Component.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// A lightning chain: points with beams between them (and from the last back to the first when
/// looped) that burn for "light_time" seconds and rest for "delay_cycle" seconds, without end.
class ObstacleLightningCntLogic final : public Obstacle {
public:
    const std::string& ResultName() const override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ReleaseParts(CreateGameField& field) override;

    float _delayCycle = 0.f, _lightTime = 0.f;
    engine::Ref<engine::Entity> ContainerObj;
    std::string CmplAnimObj;
    std::string DisappearPtcPref;
    float curTimeCount = 0.f;
    bool isTimerWork = true;
    bool isVisible = false;
    bool isLooped = false;
    /// The beams burn (from creation until the first "light_time" has passed).
    bool isLightOn = true;

    void InitLightningObsCnt(const engine::Json& personObject, const engine::Json& obstacleData,
                             engine::Entity& curGameObjCnt, const std::string& parentInd);
    /// Adds the next point of the chain at `offset` from the chain, with its two beams.
    void AddPoint(engine::Entity& point, engine::Vec2 offset, const std::array<engine::Ref<engine::Entity>, 2>& beams);
    const std::vector<engine::Ref<engine::Entity>>& Points() const { return LightDotObj; }
    /// Each point's two beams, in the points' order.
    const std::vector<std::array<engine::Ref<engine::Entity>, 2>>& Beams() const { return PointLightObj; }
    /// Clock to 0, points placed, beams laid out, the cycle started, the delayed start sound.
    void ReinitInitialAllLightningObstacle();
    /// Lays every segment's two beams between its points.
    void SetCorrectPositionForAnimation();
    void StartLightAnim();
    void StopLightAnim();
    void PlayObstacleSound();
    void PlayObstacleCycleSound();
    void StopObstacleCycleSound();
    /// The struck player: beams play their strike, the clock stops; returns the animation.
    engine::Entity* ObstacleLengthStartCompleteEffect(engine::Entity* curObj, engine::Entity* playerObj);
    /// The red alien's kill: every point vanishes in sparks.
    void StartLightObstacleKillAnim();
    /// One step of the cycle clock (the routine runs one a second).
    void CycleStep();
    /// Segments as (first, second) point indexes.
    std::vector<std::pair<int, int>> Segments() const;
    /// angle(P, Q): the direction from P to Q in degrees, −180 … 180.
    static float BeamAngle(engine::Vec2 p, engine::Vec2 q);

    void Update() override;
    void OnDeactivate() override;

private:
    std::vector<engine::Vec2> offsetDot;
    std::vector<engine::Ref<engine::Entity>> LightDotObj;
    std::vector<std::array<engine::Ref<engine::Entity>, 2>> PointLightObj;

    engine::Routine CoroutineCycle();
    engine::Routine FirstStartSoundForDelay();
    void SwitchBeams(bool on);
};
