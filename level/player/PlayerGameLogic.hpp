#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/physics/Shape.hpp"
#include "level/field/BorderStyles.hpp"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Image;
class Body;
class SteadyForce;
class Shape;
} // namespace engine
class TrajectoryLogic;
class GameScreen;

/// The player ("player"): its motion modes, run once per physics step, and its contacts with
/// everything on the field. Mode flags are independent; each step runs the block of every
/// flag that is set, in a fixed order. Contacts land it, put it on a border, end the try or
/// collect pickups, by the tag of the other object.
class PlayerGameLogic : public engine::Component {
public:
    // Motion-step constants.
    static constexpr float kGravityOpenSpace = -1700.f;
    static constexpr float kGravityLevel = -2000.f;
    static constexpr int kArriveSpeed = 400;
    static constexpr int kDragOutStartSpeed = 100;
    static constexpr int kDragOutSpeedStep = 10;
    static constexpr float kDragOutDistance = 200.f;
    static constexpr float kDragOutDelay = 1.f;
    static constexpr float kBorderLocalX = 340.f;

    // ---- flight targets and modes -----------------------------------------------------
    engine::Vec3 EndPosition{};     ///< flight target, local to the field container
    engine::Vec3 DragOutPosition{}; ///< drag-out target, world
    engine::Vec3 PlanetPosition{};  ///< arrive target, world
    float DragOutAngle = 0.f;       ///< degrees per second during the drag-out
    float PlanetArriveAngle = 0.f;  ///< degrees per second during arrive mode
    bool isPlayerMove = false;
    bool isPlayerFall = false;
    std::string borderType = BorderStyles::kGrass;
    bool isPlayerDisappear = false;
    bool isPlayerDragOut = false;
    bool isPlayerArriveToPlanet = false;
    bool isPlayerAppear = false;
    bool isStartAppear = false;    ///< the running appearance is the level's first
    bool isPlayerOnObject = false; ///< landed on the try's "currentObjectName"
    bool isStoppedFall = false;    ///< brake of the fall (tutorial)
    bool isPlayerRewindTime = false;
    bool isPaused = false; ///< written by the field states
    int multiplySpeed = 900;
    int multiplyDragOutSpeed = 100;
    int multiplyArriveSpeed = kArriveSpeed;
    int multiplyFallSpeed = 210;
    int multiplyDisappearSpeed = 100;
    engine::Ref<engine::Entity> playerObject; ///< the player itself
    engine::Ref<engine::Entity> magnittoPtcObj;
    engine::Ref<engine::Entity> obstacleKillerOtcObj;
    std::vector<engine::Ref<engine::Entity>> glidePtcTbl; ///< one per border style, named by it
    std::string appearObjName;
    std::string MoveVector = "MoveUp";
    float fallAccelerationCount = 1.f;
    float SpeedScaleIndex = 1.f;
    engine::Ref<engine::Entity> currentGameObj; ///< planet, asteroid or border tile stood on
    engine::Ref<TrajectoryLogic> trajectoryLogic;
    bool isBorderGlideActive = false;
    bool isBorderGlideUpActive = false;
    std::function<void(engine::Entity*)> _playerMoveUpCallback;
    const std::array<std::string, 3> gravityState{"On", "Off", "Freeze"};
    engine::Transform* _transform = nullptr;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Body> _rigidbody2D;
    engine::Ref<engine::SteadyForce> _constantForce2D;
    int lvlIndex = 0;
    /// The current screen's visible box in world units (the 2D view frustum), set at Start.
    engine::Bounds2D planes{};

    void OnCreate() override;
    void Start() override;
    void PhysicsStep() override;
    void OnOverlapBegin(engine::Shape& other) override;
    void OnOverlapStay(engine::Shape& other) override;

    // ---- flight -----------------------------------------------------------------------
    /// "On" frees the body and applies the field's force, "Off" drops the force, "Freeze"
    /// locks y. Nothing unless the user parameter "isGravetyActivate" is on.
    void PlayerGravitySetState(const std::string& state);
    /// Aim test along the next jump from a border: (found, planet).
    std::pair<bool, engine::Entity*> ShowPlayerTargetRayCast(bool isMoveUp);
    /// Starts the glide up a border; callback gets the planet the aim test found.
    void StartMoveUpOnBorder(std::function<void(engine::Entity*)> callback);
    /// True when the collider's bounds, centre moved by -offset, lie in or cross the screen.
    bool IsCurObjectAllOnScreen(const engine::Shape& planet, engine::Vec3 offset) const;
    /// "RightBorder" when the player's local x > 0, else "LeftBorder".
    std::string GetCurrentBorderTag() const;
    /// The landing angle on the planet the player is now a child of, rounded half to even.
    double CalculateAngleRotate(engine::Entity& planet, engine::Entity& player);
    double CorrectAngleByQuadrant(engine::Vec3 pointC, engine::Vec3 pointA, double angleDegrees) const;
    /// Pushes the player sideways off the field for 1 s, then hides or destroys it.
    void CreatePlayerDragOutEffect(engine::Entity* curDragOutObj);
    void ActivateBorderGlideParticle(engine::Entity& borderGameObj, bool isActive);
    void DeactivateBorderGlideParticle();
    float GetScaleSpeedIndex() const { return 1.f; }

    // ---- contacts and pickups ---------------------------------------------------------
    /// The contact dispatch for one other object (trigger enter).
    void HandleContact(engine::Entity& other);
    /// A fail: the game screen ends the try, pulled pickups are collected, aim line off.
    void StartGameCompleteEffectOnField(const std::string& completeType, engine::Entity* curObj,
                                        engine::Entity* playerObj);
    /// Collects, once each, every pickup of the game screen's pull list still alive.
    void CaughtPursuitObject(GameScreen& gameScreenLogic);
    void CaughtCoinObject(engine::Entity& curObj);
    void CaughtAddedCoinObject(engine::Entity& curObj);
    void CaughtKeyObject(engine::Entity& curObj);
    /// Writes the play state into the try's record and makes planet the current object.
    void SerializeGameData(engine::Entity& planet, float newAngle, engine::Vec3 endPosition);
    /// rotateSpeed and defaultRotateSpeed of the object take its arrivedRotateSpeed.
    static void ChangeObjectRotateSpeed(engine::Entity& go);
    /// Opens the result dialog after 0.5 s (GameScreen::ShowFailDialog); nothing in the game calls it.
    void ShowGameComplete(const std::string& completeType);

    // ---- shared with the launch and the other field objects -------------------------------
    /// What leaving a planet does to it at a launch (countdowns stop, special planets learn
    /// the player left).
    static void OnLeavePlanet(engine::Entity& planet);
    /// A player a trap pulled in lands caught: the field stays locked, the try is over.
    void LandCaught();

private:
    void StepFlightOrFall(float dt, bool& stop);
    void StepGlideUp(float dt);
    void StepDisappear(float dt);
    void StepAppear(float dt);
    void StepDragOut(float dt);
    void StepArrive(float dt);
    engine::Routine CoroutineStartDragOutDelay(float delay);

    void LandOnObject(engine::Entity& planet, const std::string& tag);
    void WinOnHomePlanet(engine::Entity& planet, float newAngle, engine::Vec3 endPosition);
    void SteerableContact(engine::Entity& other, const std::string& tag, int skin);
    void PutOnBorder(engine::Entity& tile, const std::string& tag);
    void FailByFieldEdge(engine::Entity& other, const std::string& resultName, bool dragOut);
    void ObstacleContact(engine::Entity& other, const std::string& tag, int skin);
    void CollectPickup(engine::Entity& other, const std::string& tag);
    void ClearFlags() { isPlayerMove = isPlayerFall = false; }
    void HideOrDestroySelf();
    engine::Shape* OwnCollider() const;
};
