#pragma once

#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "level/field/PlanetCntLogic.hpp"

#include <string>
#include <vector>

class CreateGameField;

/// An asteroid field's container: its asteroids in the order of the row's "asteroids", and
/// (from the container lists it shares with a planet container) its two border columns, the
/// objects of its additional items and the objects the field states act on (its asteroids).
class AsteroidCntLogic : public PlanetCntLogic {
public:
    std::vector<engine::Ref<engine::Entity>> asteroidObjList;

    void OnCreate() override;

    /// Fresh lists (the asteroid list too); local scale 1; local position; name tag + strInd + "Cnt".
    void InitCntParam(const std::string& tag, const std::string& strInd, engine::Vec3 position);
    /// Sets up one asteroid per entry (activated, recorded by the rewind); asteroids beyond
    /// the entries go back to the pool (with reuse) or are destroyed.
    void InitAllAsteroidsObject(const engine::Json& row, const engine::Json& asteroids, CreateGameField& builder,
                                const std::string& strInd);

    std::vector<engine::Entity*> GetAsteroidList() const;

private:
    engine::Transform* _transform = nullptr;
};
