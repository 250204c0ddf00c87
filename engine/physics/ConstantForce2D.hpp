#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

/// Pushes the Dynamic Rigidbody2D on the same object every physics step while enabled.
class ConstantForce2D : public Component {
public:
    Vec2 force{};         ///< world space, mass × units/s²
    Vec2 relativeForce{}; ///< in the body's own axes
    float torque = 0.f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
