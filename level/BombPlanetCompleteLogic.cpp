/*
 * Toggles a bomb planet together with its timer: a call while disabled switches both on and starts
 * the countdown, and a call while enabled switches them off.
 */
#include "level/BombPlanetCompleteLogic.hpp"

#include "level/ObjectGameLogic.hpp"
#include "level/PlanetTimerLogic.hpp"

namespace {
constexpr int kRespawnCount = 15;
constexpr float kRemoveDelay = 0.5f;
} // namespace

void BombPlanetCompleteLogic::EnableBombPlanet() {
    engine::Entity* planet = PlanetObject.get();
    engine::Entity* timer = TimerObject.get();
    if (isEnabled) {
        if (planet) ObjectGameLogic::EnableTree(*planet, false);
        if (timer) ObjectGameLogic::EnableTree(*timer, false);
        isEnabled = false;
        return;
    }
    if (planet) ObjectGameLogic::EnableTree(*planet, true);
    if (timer) {
        ObjectGameLogic::EnableTree(*timer, true);
        if (auto* t = timer->GetComponent<PlanetTimerLogic>()) t->RespawnTimerPlanet(kRespawnCount);
    }
    isEnabled = true;
    // Scheduled on the enabling call alone; the branch above returns before reaching it.
    engine::Entity::Destroy(&entity(), kRemoveDelay);
}
