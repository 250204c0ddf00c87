#pragma once

#include "level/planets/HazardPlanet.hpp"

/// The bomb planet's part, on its countdown: the count runs while the player stands on the
/// planet and at zero the planet explodes with the player on it.
class BombPlanetLogic final : public HazardPlanet {
public:
    static constexpr int kLastPlanetReset = 15;
    static constexpr int kOtherPlanetReset = 5;

    const std::string& PoolTag() const override;
    const std::string& ResultName() const override;
    void OnPlayerLands(PlayerGameLogic& player, engine::Entity& planet) override;
    void OnPlayerLeaves(engine::Entity& planet) override;
    void OnCountdownOver(PlanetTimerLogic& timer) override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ResetAtRespawn(ObjectGameLogic& planet, bool isLast) override;
    void RewindReset(ObjectGameLogic* planet) override;

private:
    PlanetTimerLogic* Timer() const;
};
