#pragma once

#include "engine/Component.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
class Image;
class PolygonShape;
} // namespace engine

/// The crystal: a standing obstacle in one of two colours, on a planet, an asteroid or a border.
class ObstacleCrystalLogic final : public Obstacle {
public:
    const std::string& ResultName() const override;
    engine::Entity* FailEffect(engine::Entity* curObj, engine::Entity* player) override;
    void ReleaseParts(CreateGameField& field) override;

    static inline const std::string kPurple = "purple";
    static inline const std::string kGreen = "green";

    std::string playerFailAnimPref;
    std::string _purpleCrystalKillPref, _greenCrystalKillPref;
    engine::Ref<engine::Entity> templateCntObj;
    std::string _purpleCrystalSpr, _greenCrystalSpr;
    std::string _type;
    std::string _tag;
    engine::Ref<engine::PolygonShape> _polygonCollider2D;
    engine::Ref<engine::Image> _image; ///< its picture, also the mirror switch

    static const std::vector<engine::Vec2>& purpleCrystalPath();
    static const std::vector<engine::Vec2>& greenCrystalPath();

    /// Row, entry, the row's container, the carrier it sits on (planet, asteroid, or the row's
    /// container for a border) and the row's index text. The crystal becomes the carrier's child.
    void InitCrystalObsObj(const engine::Json& personObject, const engine::Json& obstacleData,
                           engine::Entity& curGameObjCnt, engine::Entity& parentObj, const std::string& parentInd);
    /// The player knocked off, under the moving field container; returns the animation.
    engine::Entity* CreateObstCrystalCompleteAnimation(engine::Entity* curObj, engine::Entity* playerObj);
    /// The shattering template of its colour; empty for any other type.
    std::string GetObstacleKillAnimPref() const;
};
