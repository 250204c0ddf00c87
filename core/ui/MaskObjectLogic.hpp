#pragma once

#include "engine/Component.hpp"

/// A mask that turns for a while after MaskObjStartRotate.
class MaskObjectLogic : public engine::Component {
public:
    bool isMaskRotate = false;
    float finAngle = 0.f; ///< the bound of the turn counter
    float rotateSpeed = 1.f;
    float totalRotate = 0.f; ///< the turn counter

    /// Starts a turn bounded by `angle`.
    void MaskObjStartRotate(float angle);
    /// Turns by rotateSpeed × frame time each frame until the counter reaches finAngle.
    void Update() override;
};
