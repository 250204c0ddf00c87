#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Entity;
}

/// Rocks a decoration planet between about −17 and +17 degrees at one degree per second.
class BigPlanetRotate : public engine::Component {
public:
    float speed = 0.f; ///< not used
    engine::Ref<engine::Entity> planet;
    float param = -1.f; ///< turn direction: −1 or +1

    /// Turns the planet (its own object unless set before) to 6 degrees.
    void OnCreate() override;
    /// Turns back at the ends of the swing (sine of the half angle beyond ±0.15).
    void PhysicsStep() override;
};
