/*
 * Connects a body component to the physics world: it registers while enabled, reads its pose from
 * Box2D and passes on moves and forces. Where no Box2D body exists, the transform supplies the
 * pose. Move targets, forces and unapplied impulses are only stored here.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include "engine/GameObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
    // At exit the world may already be gone, hence the Alive test before Get.
    if (registered_ && PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

Vec2 Rigidbody2D::position() const {
    Vec2 p;
    float r;
    if (PhysicsWorld::Alive() && PhysicsWorld::Get().GetBodyPose(*this, p, r)) return p;
    return transform().position().xy();
}

float Rigidbody2D::rotation() const {
    Vec2 p;
    float r;
    if (PhysicsWorld::Alive() && PhysicsWorld::Get().GetBodyPose(*this, p, r)) return r;
    return transform().rotationZ();
}

void Rigidbody2D::SetPosition(Vec2 worldPosition) {
    Transform& t = transform();
    t.SetPosition({worldPosition.x, worldPosition.y, t.position().z});
    // The transform is written first, then the Box2D body, so both hold the new position; the
    // angle is kept.
    PhysicsWorld::Get().TeleportBody(*this, worldPosition, rotation());
}

void Rigidbody2D::SetRotation(float worldDegrees) {
    transform().SetRotationZ(worldDegrees);
    PhysicsWorld::Get().TeleportBody(*this, position(), worldDegrees);
}

void Rigidbody2D::MovePosition(Vec2 worldPosition) {
    // A second call before the target is used replaces the first.
    moveTarget_ = worldPosition;
    hasMoveTarget_ = true;
}

void Rigidbody2D::MoveRotation(float worldDegrees) {
    rotationTarget_ = worldDegrees;
    hasRotationTarget_ = true;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (mode == ForceMode::Force) {
        // Forces add up: two calls with (10, 0) leave (20, 0) pending.
        pendingForce_ += force;
    } else if (!PhysicsWorld::Get().ApplyImpulseNow(*this, force, 0.f)) {
        // Reached when the impulse could not be applied now; it is kept instead of lost.
        pendingImpulse_ += force;
    }
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (mode == ForceMode::Force) {
        pendingTorque_ += torque;
    } else if (!PhysicsWorld::Get().ApplyImpulseNow(*this, {}, torque)) {
        pendingAngularImpulse_ += torque;
    }
}

} // namespace engine
