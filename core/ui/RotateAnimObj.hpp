#pragma once

#include "engine/Component.hpp"

/// Turns its object back upright, at a rate equal to the way round the other side.
class RotateAnimObj : public engine::Component {
public:
    float curAngle = 0.f;        ///< the angle the turn starts from (set by the caller)
    bool isObjectRotate = false; ///< set by the caller to start

    /// One turn step per physics step; stops once within 5 degrees of upright.
    void PhysicsStep() override;
};
