#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Image;
}
class HazardPlanet;

/// A planet or an asteroid: set up from its level-file row, it spins with eased starts and
/// stops, can turn to an angle or until the player's line of sight meets a landing marker,
/// and owns the marker and the links to its special parts. Runs once per frame.
class ObjectGameLogic : public engine::Component {
public:
    static constexpr float kDefaultMultiply = 3.f;
    static constexpr float kAngleTolerance = 2.f;
    static constexpr float kGeyserRespawnAngle = 45.f;
    static constexpr float kTrexRespawnAngle = 335.f;
    static constexpr float kBombRespawnCount = 15.f;

    engine::Ref<engine::Entity> TargetObj; ///< landing marker child ("TargetObj")
    float startRotate = 0.f;
    float startRotateSpeed = 0.f, arrivedRotateSpeed = 0.f, defaultRotateSpeed = 0.f;
    std::vector<engine::Ref<engine::Entity>> linkedAdditionalObj;
    engine::Ref<engine::Entity> timerObject;
    /// The bubble, ice, geyser, T-rex or bomb part; empty on a plain planet.
    engine::Ref<HazardPlanet> hazardPlanet;
    float rotateSpeed = 0.f;
    float deltaRotateSpeed = 0.f;
    float multiply = kDefaultMultiply;
    float deltaPosX = 0.f, deltaPosY = 0.f, startPosY = 0.f;
    engine::Vec3 globalPosition{};
    int objectIndex = 0;
    bool isObjectRotate = false;
    bool isObjectStopped = false;
    bool isObjectStarted = false;
    bool isObjectFixedStop = false;
    bool isObjectStoppedToAngle = false;
    bool isRespawn = false;
    bool isObjectRotateToAngle = false;
    bool isObjectRotateToTarget = false;
    engine::Ref<engine::Entity> _playerObj;
    float finishAngle = 0.f, finishAngleSpeed = 0.f;
    float stopFinishAngle = 0.f;
    bool rotateHomePlanetToFinalAngle = false;
    bool isLerpSpeed = false;
    engine::Vec3 playerAngle{};
    engine::Ref<engine::Entity> playerObject;
    std::function<void()> _onFinishRotateToTargetCallback;
    engine::Json personObjectData = engine::Json::object();
    engine::Ref<engine::Entity> inst_boom_anim_obj;
    std::string BoomAnimPref = "BoomAnim"; ///< template name of the explosion
    bool isBombPlanetActivate = false;
    /// Planet pictures by index; the template may replace them.
    std::vector<std::string> PlanetSpr;
    static const std::map<std::string, int>& spriteNameToIndex();
    engine::Transform* _transform = nullptr;
    std::string _tag;

    ObjectGameLogic();
    void OnCreate() override;
    void Update() override;

    /// Set-up from a level-file row; returns itself.
    ObjectGameLogic& InitObjParam(const engine::Json& personObject, float CurrentPosY, float StartPos,
                                  const std::string& strInd);
    /// Shows PlanetSpr[index of the name]; an unknown name keeps the current picture.
    void SetCurrentSprite(const std::string& spriteName);
    /// The world rotation lies within 2 degrees of `angle`.
    bool IsPlanetOnCurrentAngle(float angle) const;
    /// Field state "Stop": an instant stop.
    void StoppedRotateObject();
    /// Field state "Pause": an eased stop with lerp factor multiplySpeed.
    void PausedRotateObject(float multiplySpeed, bool _isRespawn);
    /// Field state "Start": an eased start.
    void StartedRotateObject();
    void StoppedRotateToAngle(float angle);
    void StartRotateToAngle(float finAngle, float speed);
    void StartRotateToTarget(engine::Entity* playerObj, std::function<void()> callback);
    /// Line of sight from the planet towards the player: (found, marker).
    std::pair<bool, engine::Entity*> ShowTargetRayCast();
    /// Shows or hides the marker and sizes its circle (10, or the big target radius).
    void ActivateTargetObj(bool isActive, bool isBigTarget);
    /// Pauses or resumes the countdown and the pieces the planet has.
    void PausedTimePlanetObj(bool isPaused);
    /// The home planet's final turn under the winning player.
    void StartCompleteEffect(engine::Entity* playerObj);
    /// The bomb's explosion (one at a time); returns it.
    engine::Entity* CreateBoomEffect(engine::Entity& curObj, engine::Entity* playerObj);
    void ObjectGameLogicClearAdditionalObj();
    /// Takes an obstacle off the list of those that go with the planet.
    void UnlinkAdditionalObj(engine::Entity& obj);
    engine::Routine CoroutineHideActiveBombPlanet(engine::Ref<engine::Entity> playerObj);
    void RespawnBombPlanet(int resetTimer);
    void RewindBombPlanet();

    /// The special part as its own kind (null: none, or another kind).
    template <class T>
    T* SpecialPart() const {
        return dynamic_cast<T*>(SpecialComponent());
    }
    engine::Component* SpecialComponent() const;

    /// Radius of a big landing marker for a screen of the given width ÷ height.
    static float BigTargetRadius(float screenRatio);

private:
    void SpinStep(float dt);
};
