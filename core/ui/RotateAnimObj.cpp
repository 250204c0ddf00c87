#include "core/ui/RotateAnimObj.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"

#include <cmath>

void RotateAnimObj::PhysicsStep() {
    if (!isObjectRotate) return;
    // Checked before turning, so an object that is already upright does not turn at all.
    float euler = std::fmod(transform().localRotationZ, 360.f);
    if (euler < 0.f) euler += 360.f;
    if (std::fabs(euler) < 5.f) {
        isObjectRotate = false;
        return;
    }
    const float a = std::fabs(curAngle);
    float r = 360.f - a;
    if (r > 180.f) r = a - 360.f;
    transform().Rotate(r * engine::GameClock::fixedStep);
}
