#include "core/ui/BigPlanetRotate.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"

#include <cmath>
#include <numbers>

void BigPlanetRotate::OnCreate() {
    // Put on the planet itself unless the scene names another.
    if (!planet.get()) planet = &entity();
    if (auto* p = planet.get()) p->transform().localRotationZ = 6.f;
}

void BigPlanetRotate::PhysicsStep() {
    engine::Entity* p = planet.get();
    if (!p) return;
    // The z part of the rotation's quaternion: sin(angle / 2), the angle taken in (−180, 180].
    float angle = std::remainder(p->transform().localRotationZ, 360.f);
    const float z = std::sin(angle * std::numbers::pi_v<float> / 360.f);
    if (z > 0.15f) param = -1.f;
    if (z < -0.15f) param = 1.f;
    p->transform().Rotate(param * engine::GameClock::fixedStep);
}
