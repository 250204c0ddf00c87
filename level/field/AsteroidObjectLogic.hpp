#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

namespace engine {
class Image;
class PolygonShape;
} // namespace engine
class ObjectGameLogic;

/// One asteroid of a field: a stone or ice picture with its own outline; its ObjectGameLogic
/// makes it spin and lets the player land on it.
class AsteroidObjectLogic : public engine::Component {
public:
    std::string StoneAsteroidSpr = "asteroid_stone";
    std::string IceAsteroidSpr = "asteroid_ice";
    engine::Transform* _transform = nullptr;
    engine::Ref<engine::PolygonShape> _polygonCollider2D;
    engine::Ref<engine::Image> _image;
    engine::Ref<ObjectGameLogic> _objectGameLogic;
    const std::vector<engine::Vec2> stoneAsteroidPath;
    const std::vector<engine::Vec2> iceAsteroidPath;

    AsteroidObjectLogic();
    void OnCreate() override;

    /// Set-up from the field row and one of its "asteroids" entries; number is the entry's
    /// index, strInd the row's index text (row index + 1).
    void InitAsteroidObjParam(const engine::Json& row, const engine::Json& asteroid, const engine::Json& speedRange,
                              float speed, int number, const std::string& strInd);

private:
    void LookUpComponents();
};
