/*
 * Registers the component with the physics world on activation and removes it on deactivation if
 * the world is still alive.
 */
#include "engine/physics/SteadyForce.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void SteadyForce::OnActivate() { PhysicsWorld::Get().Add(*this); }

void SteadyForce::OnDeactivate() {
    if (PhysicsWorld::Alive()) PhysicsWorld::Get().Remove(*this);
}

} // namespace engine
