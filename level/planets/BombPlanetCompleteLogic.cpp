/*
 * Switches a bomb planet and its countdown off on one call and back on at the next, with isEnabled
 * remembering which half comes next.
 */
#include "level/planets/BombPlanetCompleteLogic.hpp"

#include "core/ui/EnableObject.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/PlanetTimerLogic.hpp"

namespace {
constexpr int kRespawnCount = 15;
constexpr float kRemoveDelay = 0.5f;
} // namespace

void BombPlanetCompleteLogic::EnableBombPlanet() {
    engine::Entity* planet = PlanetObject.get();
    engine::Entity* timer = TimerObject.get();
    if (isEnabled) {
        if (planet) EnableObject::Of(*planet).Enable(false);
        if (timer) EnableObject::Of(*timer).Enable(false);
        isEnabled = false;
        return;
    }
    if (planet) EnableObject::Of(*planet).Enable(true);
    if (timer) {
        EnableObject::Of(*timer).Enable(true);
        if (auto* t = timer->GetComponent<PlanetTimerLogic>()) t->RespawnTimerPlanet(kRespawnCount);
    }
    isEnabled = true;
    // Only the restoring call removes the explosion; after the hiding one it must live on to make
    // the second call.
    engine::Entity::Destroy(&entity(), kRemoveDelay);
}
