#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

/// On the explosion of a bomb planet: its animation calls EnableBombPlanet at the blast and
/// at its end, hiding and then restoring the planet and its countdown.
class BombPlanetCompleteLogic : public engine::Component {
public:
    bool isEnabled = true;
    engine::Ref<engine::Entity> PlanetObject;
    engine::Ref<engine::Entity> TimerObject;
    engine::Ref<engine::Entity> playerAnimObj;

    /// Toggles: hides planet and countdown, or shows them again, gives the count back to 15
    /// and removes the explosion 0.5 s later.
    void EnableBombPlanet();
};
