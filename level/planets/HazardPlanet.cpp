/*
 * Finds the hazard part behind an object: a component on the object itself wins over the one its
 * ObjectGameLogic holds; null means none.
 */
#include "level/planets/HazardPlanet.hpp"

#include "level/planets/ObjectGameLogic.hpp"

HazardPlanet* HazardPlanet::Of(engine::Entity& obj) {
    if (auto* own = obj.GetComponent<HazardPlanet>()) return own;
    auto* logic = obj.GetComponent<ObjectGameLogic>();
    return logic ? logic->hazardPlanet.get() : nullptr;
}

HazardPlanet* HazardPlanet::OfZone(engine::Entity& zone) {
    engine::Entity* holder = zone.parent();
    return holder ? holder->GetComponent<HazardPlanet>() : nullptr;
}
