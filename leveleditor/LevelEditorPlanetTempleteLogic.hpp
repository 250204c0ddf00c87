#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// A planet row of the editor: its planet image ("PlanetButtonTemplate"), its border tiles and
/// its items. Keeps the record it was loaded from, so a save changes only what the editor owns.
class LevelEditorPlanetTempleteLogic : public engine::Component {
public:
    engine::Entity* planetObj = nullptr;
    /// The row's record as read; empty for a row added in the editor.
    engine::Json sourceRecord = engine::Json::object();
    /// The sprite shown on the planet image (tag "Planet": the level's own sprite).
    std::string planetSprite;
    /// "rotate_arrow_l" or "rotate_arrow_r": the sign of the planet's spin.
    std::string rotateArrowSprite = "rotate_arrow_l";
    /// The counter input of bubble, bomb and ice planets.
    std::string timerText;
    /// The row's own border picture set, kept per row.
    std::string borderSprite;
    std::vector<engine::Entity*> leftBordersObjList, rightBordersObjList;
    std::vector<engine::Entity*> additionalObjList;
    bool transformPanelActive = false;

    void TransformPanelSetActive(bool isActive) { transformPanelActive = isActive; }
};
