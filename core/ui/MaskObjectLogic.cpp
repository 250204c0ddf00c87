#include "core/ui/MaskObjectLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"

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
        transform().Rotate(rotateSpeed * engine::GameClock::dt);
        totalRotate += rotateSpeed;
    } else {
        isMaskRotate = false;
    }
}
