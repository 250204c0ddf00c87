/*
 * Finds the special-planet component that belongs to an object or to a trap zone: an object's own
 * component wins over the link kept by its planet logic, a zone asks its parent, and null means
 * there is none.
 */
#include "level/planets/SpecialPlanet.hpp"

#include "level/planets/ObjectGameLogic.hpp"

SpecialPlanet* SpecialPlanet::Of(engine::Entity& obj) {
    if (auto* own = obj.GetComponent<SpecialPlanet>()) return own;
    auto* logic = obj.GetComponent<ObjectGameLogic>();
    return logic ? logic->specialPlanet.get() : nullptr;
}

SpecialPlanet* SpecialPlanet::OfZone(engine::Entity& zone) {
    engine::Entity* holder = zone.parent();
    return holder ? holder->GetComponent<SpecialPlanet>() : nullptr;
}
