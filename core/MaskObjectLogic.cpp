#include "core/MaskObjectLogic.hpp"

#include "engine/GameObject.hpp"
#include "engine/Time.hpp"

#include <cmath>

void MaskObjectLogic::MaskObjStartRotate(float angle) {
    finAngle = angle;
    totalRotate = 0.f;
    isMaskRotate = true;
}

void MaskObjectLogic::Update() {
    if (!isMaskRotate) return;
    // The counter moves twice per turning frame: the turn is meant to end early.
    totalRotate += rotateSpeed;
    if (std::fabs(totalRotate) < std::fabs(finAngle)) {
        transform().Rotate(rotateSpeed * engine::Time::deltaTime);
        totalRotate += rotateSpeed;
    } else {
        isMaskRotate = false;
    }
}
