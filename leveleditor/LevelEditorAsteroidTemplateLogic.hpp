#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// An asteroid-field row of the editor: its asteroid container, asteroids, border tiles and
/// items, with the record it was loaded from.
class LevelEditorAsteroidTemplateLogic : public engine::Component {
public:
    engine::Entity* asteroidCntObj = nullptr;
    /// Height of the asteroid container.
    float containerHeight = 0.f;
    engine::Json sourceRecord = engine::Json::object();
    std::string borderSprite;
    std::vector<engine::Entity*> asteroidList;
    std::vector<engine::Entity*> leftBordersObjList, rightBordersObjList;
    std::vector<engine::Entity*> additionalObjList;
    bool transformPanelActive = false;

    void TransformPanelSetActive(bool isActive) { transformPanelActive = isActive; }
};
