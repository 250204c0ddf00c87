#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

struct PhysicsBodyRecord;

/// A body that the physics step moves (Dynamic), that moves only as told (Kinematic) or that
/// stays (Static). Colliders on its object and below move with it. Units: canvas units,
/// degrees, seconds; mass in kg. Fields are read by the next physics step; velocity and
/// angularVelocity are written back after each step.
/// Moving the object's transform teleports the body at the next step (velocity kept).
class Body : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };
    enum class ForceMode { Force, Impulse };
    enum Constraints : unsigned {
        None = 0,
        FreezePositionX = 1,
        FreezePositionY = 2,
        FreezeRotation = 4,
        FreezePosition = FreezePositionX | FreezePositionY,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    BodyType bodyType = BodyType::Dynamic;
    float gravityScale = 1.f;
    float mass = 1.f;            ///< Dynamic only; kept at least 0.0001
    Vec2 velocity{};             ///< canvas units per second
    float angularVelocity = 0.f; ///< degrees per second
    float drag = 0.f;            ///< linear damping
    float angularDrag = 0.05f;
    unsigned constraints = None; ///< a mask of Constraints
    bool simulated = true;       ///< false: no motion and its colliders take no part

    ~Body() override;

    /// World position of the body in canvas units (the transform's when it has no body yet or
    /// the transform was moved since the last step).
    Vec2 position() const;
    /// World rotation in degrees.
    float rotation() const;
    /// Moves body and transform at once.
    void SetPosition(Vec2 worldPosition);
    void SetRotation(float worldDegrees);
    /// Places the body there at the start of the next physics step.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float worldDegrees);
    /// Force (mass × units/s²) for the next step, or an impulse (mass × units/s) at once there.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    void SetConstraint(Constraints c, bool on) {
        constraints = on ? (constraints | c) : (constraints & ~static_cast<unsigned>(c));
    }
    bool HasConstraint(Constraints c) const { return (constraints & c) == static_cast<unsigned>(c); }
    bool isKinematic() const { return bodyType == BodyType::Kinematic; }

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class PhysicsWorld;
    Vec2 pendingForce_{}, pendingImpulse_{};
    float pendingTorque_ = 0.f, pendingAngularImpulse_ = 0.f;
    bool hasMoveTarget_ = false, hasRotationTarget_ = false;
    Vec2 moveTarget_{};
    float rotationTarget_ = 0.f;
    bool registered_ = false;
    PhysicsBodyRecord* record_ = nullptr; ///< what the world keeps about this body, while registered
};

} // namespace engine
