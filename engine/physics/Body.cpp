/*
 * Passes a body component's requests to the physics world, which holds the simulated counterpart.
 * Forces and move targets wait here until the next step collects them, while teleports and
 * impulses are handed over at once. Pose reads ask the world first and fall back to the transform
 * when it has no body for this component.
 */
#include "engine/physics/Body.hpp"

#include "engine/Entity.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

Body::~Body() {
    // The world can be destroyed before the last components are, and registered_ stays true then,
    // so both checks are needed.
    if (registered_ && PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

void Body::OnActivate() { PhysicsWorld::Get().Add(*this); }

void Body::OnDeactivate() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

Vec2 Body::position() const {
    Vec2 p;
    float r;
    if (PhysicsWorld::Alive() && PhysicsWorld::Get().GetBodyPose(*this, p, r)) return p;
    return transform().position().xy();
}

float Body::rotation() const {
    Vec2 p;
    float r;
    if (PhysicsWorld::Alive() && PhysicsWorld::Get().GetBodyPose(*this, p, r)) return r;
    return transform().rotationZ();
}

void Body::SetPosition(Vec2 worldPosition) {
    Transform& t = transform();
    t.SetPosition({worldPosition.x, worldPosition.y, t.position().z});
    // TeleportBody records the transform's pose as already synced, so the transform has to be
    // moved before this call.
    PhysicsWorld::Get().TeleportBody(*this, worldPosition, rotation());
}

void Body::SetRotation(float worldDegrees) {
    transform().SetRotationZ(worldDegrees);
    PhysicsWorld::Get().TeleportBody(*this, position(), worldDegrees);
}

void Body::MovePosition(Vec2 worldPosition) {
    moveTarget_ = worldPosition;
    hasMoveTarget_ = true;
}

void Body::MoveRotation(float worldDegrees) {
    rotationTarget_ = worldDegrees;
    hasRotationTarget_ = true;
}

void Body::AddForce(Vec2 force, ForceMode mode) {
    if (mode == ForceMode::Force) {
        pendingForce_ += force;
    } else if (!PhysicsWorld::Get().ApplyImpulseNow(*this, force, 0.f)) {
        // Without a dynamic body in the world yet, the impulse waits for the next step.
        pendingImpulse_ += force;
    }
}

void Body::AddTorque(float torque, ForceMode mode) {
    if (mode == ForceMode::Force) {
        pendingTorque_ += torque;
    } else if (!PhysicsWorld::Get().ApplyImpulseNow(*this, {}, torque)) {
        pendingAngularImpulse_ += torque;
    }
}

} // namespace engine
