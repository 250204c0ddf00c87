#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <array>
#include <string>

namespace engine {
class Entity;
}
class ObstacleLightningCntLogic;

/// A point of a lightning chain: its sparks and its two beams (0 towards the previous point,
/// 1 towards the next, which carries the hit box).
class ObstacleLightningObjLogic : public engine::Component {
public:
    static inline const std::string kKillAnim = "LightningObstacleKillAnim";

    engine::Ref<engine::Entity> obstacleCntObj;
    engine::Ref<engine::Entity> ptcObj;
    std::array<engine::Ref<engine::Entity>, 2> LightObj;
    std::string _nullSprite;

    /// The group object and the point's number, counted from 1.
    void InitLightningObsObj(engine::Entity& instLightObstacle, int i);
    ObstacleLightningCntLogic* Group() const;
};

/// A beam of a point; its animation events ask the group for the cycle sound.
class ObstacleLightningAnimObjLogic : public engine::Component {
public:
    static inline const std::string kStartEffect = "StartEffect";
    static inline const std::string kFinishEffect = "FinishEffect";
    static inline const std::string kPlayAnim = "LightningPlayAnim";
    static inline const std::string kStartSoundEvent = "StartLightCycleSoundHandler";
    static inline const std::string kStopSoundEvent = "StopLightCycleSoundHandler";

    engine::Ref<ObstacleLightningObjLogic> _obstacleLightningObjLogic;

    void StartLightCycleSoundHandler();
    void StopLightCycleSoundHandler();
    void OnCreate() override;
};

/// On the struck-player animation: its end event puts its turn back to none.
class ObstacleLightningCompleteAnim : public engine::Component {
public:
    static inline const std::string kFinishEvent = "CompleteAnimOnFinishHandler";
    void CompleteAnimOnFinishHandler();
    void OnCreate() override;
};
