#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

namespace engine {

/// Pushes the Dynamic Body on the same object every physics step while enabled.
class SteadyForce : public Component {
public:
    Vec2 force{};         ///< world space, mass × units/s²
    Vec2 relativeForce{}; ///< in the body's own axes
    float torque = 0.f;

    void OnActivate() override;
    void OnDeactivate() override;
};

} // namespace engine
