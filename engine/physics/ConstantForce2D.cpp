/*
 * Registers the force with the physics world while enabled; disabling leaves a destroyed world
 * alone.
 */
#include "engine/physics/ConstantForce2D.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void ConstantForce2D::OnEnable() { PhysicsWorld::Get().Add(*this); }

void ConstantForce2D::OnDisable() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

} // namespace engine
